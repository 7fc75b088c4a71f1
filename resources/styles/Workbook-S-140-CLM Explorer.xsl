<?xml version="1.0" encoding="UTF-8"?>
<!-- The printed schedule in a compact look for screens: coloured section bands and wider names. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Workbook-S-140.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:variable name="css-file" select="'Workbook-S-140-CLM Explorer.css'"/>

</xsl:stylesheet>

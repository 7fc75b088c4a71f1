<?xml version="1.0" encoding="UTF-8"?>
<!-- The chairman's worksheet laid out from right to left, whatever the document's direction. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Worksheet.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:variable name="css-file" select="'Worksheet RTL.css'"/>
  <xsl:variable name="direction" select="'rtl'"/>
</xsl:stylesheet>

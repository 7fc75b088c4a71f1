<?xml version="1.0" encoding="UTF-8"?>
<!-- Every brother (no sister) with the standard assignments he may take: the publishers'
     assignments report for the brothers alone. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="PublisherDB--Publishers%20Assignments%20Report.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:variable name="title">Brothers Assignments Report - Standard Assignments</xsl:variable>
  <xsl:variable name="people" select="$db/Publisher[not(@Gender = 1)]"/>
</xsl:stylesheet>

<?xml version="1.0" encoding="UTF-8"?>
<!-- The entry of the student assignments report: a button with the report's name, the period of the
     weeks on show and the number of weeks, in the texts of the
     report's "-Translations.xml" file. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Custom--S-140--Student-Assignments.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:template name="date">
    <xsl:param name="d"/>
    <xsl:if test="$d/@Day and $d/@Day != '-1'">
      <xsl:value-of select="concat($d/@Year, '-', format-number($d/@Month, '00'), '-', format-number($d/@Day, '00'))"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="/">
    <xsl:variable name="label">
      <xsl:call-template name="text"><xsl:with-param name="id" select="'Button'"/></xsl:call-template>
    </xsl:variable>
    <html dir="{$direction}" lang="{$language}">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="$label"/></title>
        <link rel="stylesheet" type="text/css" href="{$css-file}"/>
      </head>
      <body class="{$direction}">
        <button type="button" class="report-button">
          <xsl:attribute name="title">
            <xsl:call-template name="text"><xsl:with-param name="id" select="'ButtonHint'"/></xsl:call-template>
          </xsl:attribute>
          <xsl:value-of select="$label"/>
          <span class="period">
            <xsl:call-template name="date"><xsl:with-param name="d" select="$settings/StartDate"/></xsl:call-template>
            <xsl:text> &#8211; </xsl:text>
            <xsl:call-template name="date"><xsl:with-param name="d" select="$settings/EndDate"/></xsl:call-template>
            <xsl:value-of select="concat(' (', count(/*/Meeting), ')')"/>
          </span>
        </button>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>

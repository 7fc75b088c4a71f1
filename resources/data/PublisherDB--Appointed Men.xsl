<?xml version="1.0" encoding="UTF-8"?>
<!-- The elders and the ministerial servants, each under its heading, by name. The publishers come
     from the publisher database beside this style sheet in the data folder. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:variable name="db" select="document('HLVN_PublisherDatabase.XML')/PublisherDatabase"/>
  <xsl:variable name="settings" select="/FieldServiceGroupReport/Settings"/>
  <xsl:template match="/">
    <html lang="{$settings/LanguageCode}" dir="{$settings/Direction}">
      <head>
        <meta charset="UTF-8"/>
        <title>Appointed Men</title>
        <link rel="stylesheet" type="text/css" href="PublisherDB--Publishers Report.css"/>
      </head>
      <body>
        <h1>Appointed Men</h1>
        <div class="groups">
          <xsl:call-template name="men">
            <xsl:with-param name="heading">Elders</xsl:with-param>
            <xsl:with-param name="men" select="$db/Publisher[@Appointment = 2]"/>
          </xsl:call-template>
          <xsl:call-template name="men">
            <xsl:with-param name="heading">Ministerial Servants</xsl:with-param>
            <xsl:with-param name="men" select="$db/Publisher[@Appointment = 1]"/>
          </xsl:call-template>
        </div>
      </body>
    </html>
  </xsl:template>
  <xsl:template name="men">
    <xsl:param name="heading"/>
    <xsl:param name="men"/>
    <div class="group">
      <h2><xsl:value-of select="$heading"/> (<xsl:value-of select="count($men)"/>)</h2>
      <ul>
        <xsl:for-each select="$men">
          <xsl:sort select="@Name"/>
          <li><xsl:value-of select="@Name"/></li>
        </xsl:for-each>
      </ul>
    </div>
  </xsl:template>
</xsl:stylesheet>

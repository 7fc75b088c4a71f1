<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:template match="/">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title>Field Service Groups</title>
        <link rel="stylesheet" type="text/css" href="PublisherDB--Publishers Report.css"/>
      </head>
      <body>
        <h1>Field Service Groups</h1>
        <xsl:apply-templates select="*"/>
      </body>
    </html>
  </xsl:template>
  <xsl:template match="*">
    <div class="item">
      <span class="name"><xsl:value-of select="local-name()"/></span>
      <xsl:for-each select="@*">
        <span class="attribute"><xsl:value-of select="local-name()"/>: <xsl:value-of select="."/></span>
      </xsl:for-each>
      <xsl:if test="normalize-space(text()) != ''">
        <span class="text"><xsl:value-of select="normalize-space(text())"/></span>
      </xsl:if>
      <xsl:apply-templates select="*"/>
    </div>
  </xsl:template>
</xsl:stylesheet>

<?xml version="1.0" encoding="UTF-8"?>
<!-- Every publisher with the standard assignments he or she may take, by name, as the Publishers
     window names them. The publishers come from the publisher database beside this style sheet in
     the data folder; a sheet that imports this one may choose other publishers and another title. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:variable name="db" select="document('HLVN_PublisherDatabase.XML')/PublisherDatabase"/>
  <xsl:variable name="settings" select="/FieldServiceGroupReport/Settings"/>
  <xsl:variable name="title">Publishers Assignments Report</xsl:variable>
  <xsl:variable name="people" select="$db/Publisher"/>
  <xsl:template match="/">
    <html lang="{$settings/LanguageCode}" dir="{$settings/Direction}">
      <head>
        <meta charset="UTF-8"/>
        <title><xsl:value-of select="$title"/></title>
        <link rel="stylesheet" type="text/css" href="PublisherDB--Publishers Report.css"/>
      </head>
      <body>
        <h1><xsl:value-of select="$title"/></h1>
        <table class="publishers assignments">
          <thead><tr><th>Name</th><th>Assignments</th></tr></thead>
          <tbody>
            <xsl:for-each select="$people">
              <xsl:sort select="@Name"/>
              <tr>
                <td class="who"><xsl:value-of select="@Name"/></td>
                <td><xsl:call-template name="assignments"><xsl:with-param name="mask" select="@Assignments"/></xsl:call-template></td>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </body>
    </html>
  </xsl:template>

  <!-- The names of the flags set in the mask, in the order of the Publishers window's grid. -->
  <xsl:template name="assignments">
    <xsl:param name="mask"/>
    <xsl:variable name="m">
      <xsl:choose>
        <xsl:when test="number($mask) &gt;= 0"><xsl:value-of select="number($mask)"/></xsl:when>
        <xsl:otherwise>0</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <!-- Each name comes with a separator before it; the first one's is dropped. -->
    <xsl:variable name="names">
      <xsl:if test="floor($m div 256) mod 2 = 1">, Sound</xsl:if>
      <xsl:if test="floor($m div 32) mod 2 = 1">, Platform</xsl:if>
      <xsl:if test="floor($m div 16) mod 2 = 1">, Microphone</xsl:if>
      <xsl:if test="$m mod 2 = 1">, Attendant</xsl:if>
      <xsl:if test="floor($m div 2) mod 2 = 1">, CBS Conductor</xsl:if>
      <xsl:if test="floor($m div 4) mod 2 = 1">, CBS Reader</xsl:if>
      <xsl:if test="floor($m div 8) mod 2 = 1">, Midweek Chairman</xsl:if>
      <xsl:if test="floor($m div 64) mod 2 = 1">, Midweek Prayer</xsl:if>
      <xsl:if test="floor($m div 262144) mod 2 = 1">, Student — Bible Reading</xsl:if>
      <xsl:if test="floor($m div 524288) mod 2 = 1">, Student — Discussion</xsl:if>
      <xsl:if test="floor($m div 1048576) mod 2 = 1">, Student — Talk</xsl:if>
      <xsl:if test="floor($m div 2048) mod 2 = 1">, Demonstrations</xsl:if>
      <xsl:if test="floor($m div 4096) mod 2 = 1">, Assistant</xsl:if>
      <xsl:if test="floor($m div 8192) mod 2 = 1">, Host</xsl:if>
      <xsl:if test="floor($m div 16384) mod 2 = 1">, Co-host</xsl:if>
      <xsl:if test="floor($m div 32768) mod 2 = 1">, Midweek Meeting — Treasures</xsl:if>
      <xsl:if test="floor($m div 65536) mod 2 = 1">, Midweek Meeting — Gems</xsl:if>
      <xsl:if test="floor($m div 131072) mod 2 = 1">, Midweek Meeting — Living</xsl:if>
      <xsl:if test="floor($m div 2097152) mod 2 = 1">, Zoom Attendant</xsl:if>
      <xsl:if test="floor($m div 4194304) mod 2 = 1">, Auxiliary Classroom Counsellor</xsl:if>
      <xsl:if test="floor($m div 8388608) mod 2 = 1">, Weekend Chairman</xsl:if>
      <xsl:if test="floor($m div 134217728) mod 2 = 1">, Weekend Prayer</xsl:if>
      <xsl:if test="floor($m div 16777216) mod 2 = 1">, Interpreter</xsl:if>
      <xsl:if test="floor($m div 33554432) mod 2 = 1">, Watchtower Conductor</xsl:if>
      <xsl:if test="floor($m div 67108864) mod 2 = 1">, Watchtower Reader</xsl:if>
      <xsl:if test="floor($m div 268435456) mod 2 = 1">, Bible Verses Reader</xsl:if>
    </xsl:variable>
    <xsl:value-of select="substring-after($names, ', ')"/>
  </xsl:template>
</xsl:stylesheet>

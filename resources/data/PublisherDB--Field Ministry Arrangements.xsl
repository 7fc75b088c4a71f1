<?xml version="1.0" encoding="UTF-8"?>
<!-- The meetings for field service in the order of the week: day, time, place (with its map link
     where there is one) and conductor. They come from the publisher database beside this style
     sheet in the data folder. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:variable name="db" select="document('HLVN_PublisherDatabase.XML')/PublisherDatabase"/>
  <xsl:variable name="settings" select="/FieldServiceGroupReport/Settings"/>
  <xsl:template match="/">
    <html lang="{$settings/LanguageCode}" dir="{$settings/Direction}">
      <head>
        <meta charset="UTF-8"/>
        <title>Field Ministry Arrangements</title>
        <link rel="stylesheet" type="text/css" href="PublisherDB--Publishers Report.css"/>
      </head>
      <body>
        <h1>Field Ministry Arrangements</h1>
        <table class="publishers arrangements">
          <thead><tr><th>Day</th><th>Time</th><th>Place</th><th>Conductor</th></tr></thead>
          <tbody>
            <xsl:for-each select="$db/Arrangement[@Day &gt;= 0 and @Day &lt;= 6]">
              <xsl:sort select="@Day" data-type="number"/>
              <xsl:sort select="@Number" data-type="number"/>
              <tr>
                <td><xsl:call-template name="day"><xsl:with-param name="day" select="@Day"/></xsl:call-template></td>
                <td><xsl:value-of select="substring(@Time, 12, 5)"/></td>
                <td class="place">
                  <xsl:value-of select="@Location"/>
                  <xsl:if test="normalize-space(@LocationLink) != ''">
                    <div class="link">
                      <xsl:choose>
                        <!-- Only web addresses become links: anything else is shown as it stands. -->
                        <xsl:when test="starts-with(@LocationLink, 'https://') or starts-with(@LocationLink, 'http://')">
                          <a href="{@LocationLink}"><xsl:value-of select="@LocationLink"/></a>
                        </xsl:when>
                        <xsl:otherwise><xsl:value-of select="@LocationLink"/></xsl:otherwise>
                      </xsl:choose>
                    </div>
                  </xsl:if>
                </td>
                <td><xsl:value-of select="@Conductor"/></td>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </body>
    </html>
  </xsl:template>
  <xsl:template name="day">
    <xsl:param name="day"/>
    <xsl:choose>
      <xsl:when test="$day = 0">Sunday</xsl:when>
      <xsl:when test="$day = 1">Monday</xsl:when>
      <xsl:when test="$day = 2">Tuesday</xsl:when>
      <xsl:when test="$day = 3">Wednesday</xsl:when>
      <xsl:when test="$day = 4">Thursday</xsl:when>
      <xsl:when test="$day = 5">Friday</xsl:when>
      <xsl:otherwise>Saturday</xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>

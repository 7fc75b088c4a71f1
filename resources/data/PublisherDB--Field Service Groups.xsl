<?xml version="1.0" encoding="UTF-8"?>
<!-- The field service groups with their members, then every publisher. The publishers come from
     the publisher database beside this style sheet in the data folder. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:key name="members" match="Publisher" use="@Group"/>
  <xsl:variable name="db" select="document('HLVN_PublisherDatabase.XML')/PublisherDatabase"/>
  <xsl:variable name="direction" select="/FieldServiceGroupReport/Settings/Direction"/>
  <xsl:template match="/">
    <html lang="{/FieldServiceGroupReport/Settings/LanguageCode}" dir="{$direction}">
      <head>
        <meta charset="UTF-8"/>
        <title>Field Service Groups</title>
        <link rel="stylesheet" type="text/css" href="PublisherDB--Publishers Report.css"/>
      </head>
      <body>
        <h1>Field Service Groups</h1>
        <div class="groups">
          <xsl:for-each select="$db/Group">
            <xsl:sort select="@Name"/>
            <xsl:variable name="id" select="@Id"/>
            <div class="group">
              <h2><xsl:value-of select="@Name"/></h2>
              <ul>
                <xsl:for-each select="$db/Publisher[@Group = $id]">
                  <xsl:sort select="@GroupOverseer" order="descending"/>
                  <xsl:sort select="@GroupAssistant" order="descending"/>
                  <xsl:sort select="@Name"/>
                  <li>
                    <xsl:value-of select="@Name"/>
                    <xsl:if test="@GroupOverseer = 'true' or @GroupOverseer = '1'"> (Overseer)</xsl:if>
                    <xsl:if test="@GroupAssistant = 'true' or @GroupAssistant = '1'"> (Assistant)</xsl:if>
                  </li>
                </xsl:for-each>
              </ul>
            </div>
          </xsl:for-each>
          <xsl:if test="$db/Publisher[not(@Group) or @Group = 0]">
            <div class="group">
              <h2>Unassigned</h2>
              <ul>
                <xsl:for-each select="$db/Publisher[not(@Group) or @Group = 0]">
                  <xsl:sort select="@Name"/>
                  <li><xsl:value-of select="@Name"/></li>
                </xsl:for-each>
              </ul>
            </div>
          </xsl:if>
        </div>
        <h1>Publishers</h1>
        <table class="publishers">
          <tr><th>Name</th><th>Gender</th><th>Serving as</th><th>Appointed as</th></tr>
          <xsl:for-each select="$db/Publisher">
            <xsl:sort select="@Name"/>
            <tr>
              <td><xsl:value-of select="@Name"/></td>
              <td><xsl:choose><xsl:when test="@Gender = 1">Sister</xsl:when><xsl:otherwise>Brother</xsl:otherwise></xsl:choose></td>
              <td><xsl:choose>
                <xsl:when test="@ServingAs = 0">Unbaptised Publisher</xsl:when>
                <xsl:when test="@ServingAs = 2">Regular pioneer</xsl:when>
                <xsl:when test="@ServingAs = 3">Other</xsl:when>
                <xsl:otherwise>Publisher</xsl:otherwise>
              </xsl:choose></td>
              <td><xsl:choose>
                <xsl:when test="@Appointment = 1">Ministerial servant</xsl:when>
                <xsl:when test="@Appointment = 2">Elder</xsl:when>
                <xsl:otherwise></xsl:otherwise>
              </xsl:choose></td>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>

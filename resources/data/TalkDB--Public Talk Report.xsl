<?xml version="1.0" encoding="UTF-8"?>
<!-- The public talks report: the talk list (sorted as the settings say), the annual review of which
     talks were given in which years, or the summary of the home and away talks of each weekend. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:variable name="settings" select="/PublicTalkDatabaseReport/Settings"/>
  <xsl:variable name="order">
    <xsl:choose>
      <xsl:when test="$settings/SortOrder = 'false'">descending</xsl:when>
      <xsl:otherwise>ascending</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:template match="/">
    <html lang="{$settings/LanguageCode}" dir="{$settings/Direction}">
      <head>
        <meta charset="UTF-8"/>
        <title>Public Talk Report</title>
        <link rel="stylesheet" type="text/css" href="TalkDB--Public Talk Report.css"/>
      </head>
      <body>
        <xsl:choose>
          <xsl:when test="$settings/ReportMode = 'Review'"><xsl:call-template name="review"/></xsl:when>
          <xsl:when test="$settings/ReportMode = 'Summary'"><xsl:call-template name="summary"/></xsl:when>
          <xsl:otherwise><xsl:call-template name="list"/></xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>

  <xsl:template name="list">
    <h1>Public Talks</h1>
    <table>
      <xsl:call-template name="talk-head"/>
      <tbody>
        <xsl:for-each select="/PublicTalkDatabaseReport/PublicTalkList/PublicTalk">
          <xsl:sort select="Number[$settings/SortField = 'Number'] | Count[$settings/SortField = 'Count']"
                    data-type="number" order="{$order}"/>
          <xsl:sort select="Theme[$settings/SortField = 'Theme'] | Category[$settings/SortField = 'Category']
                            | LastInvitedSort[$settings/SortField = 'LastInvited']" order="{$order}"/>
          <xsl:sort select="Number" data-type="number"/>
          <xsl:call-template name="talk-row"/>
        </xsl:for-each>
      </tbody>
    </table>
  </xsl:template>

  <!-- The columns of a talk of the list, here and in the sheets that import this one. -->
  <xsl:template name="talk-head">
    <thead>
      <tr><th>#</th><th>Theme</th><th>Category</th><th>Outline</th><th>Count</th><th>Last given</th>
          <th>Next</th><th>Media</th><th>Excluded from</th><th>Note</th></tr>
    </thead>
  </xsl:template>
  <xsl:template name="talk-row">
    <tr>
      <xsl:if test="@Excluded = 'true'"><xsl:attribute name="class">excluded</xsl:attribute></xsl:if>
      <td class="number"><xsl:value-of select="Number"/></td>
      <td><xsl:value-of select="Theme"/></td>
      <td><xsl:value-of select="Category"/></td>
      <td><xsl:value-of select="OutlineDate"/></td>
      <td class="number"><xsl:value-of select="Count"/></td>
      <td><xsl:value-of select="LastInvited"/></td>
      <td><xsl:value-of select="NextInvited"/></td>
      <td><xsl:value-of select="Media"/></td>
      <td><xsl:value-of select="ExcludedFrom"/></td>
      <td><xsl:value-of select="Note"/></td>
    </tr>
  </xsl:template>

  <xsl:template name="review">
    <h1>Annual Review</h1>
    <table>
      <thead>
        <tr>
          <th>#</th><th>Theme</th>
          <xsl:for-each select="$settings/Years/Year"><th><xsl:value-of select="@Year"/></th></xsl:for-each>
        </tr>
      </thead>
      <tbody>
        <xsl:for-each select="/PublicTalkDatabaseReport/PublicTalkReview/PublicTalk">
          <tr>
            <td class="number"><xsl:value-of select="Number"/></td>
            <td><xsl:value-of select="Theme"/></td>
            <xsl:for-each select="Years/Year">
              <td>
                <xsl:if test="@Count">
                  <xsl:attribute name="class">given</xsl:attribute>
                  <xsl:value-of select="MeetingDate"/>
                  <xsl:if test="$settings/IncludeCount = 'true'"> (<xsl:value-of select="@Count"/>)</xsl:if>
                  <xsl:if test="$settings/IncludeSpeakerInfo = 'true' and Speaker != ''">
                    <div class="speaker">
                      <xsl:value-of select="Speaker"/>
                      <xsl:if test="Congregation != ''">, <xsl:value-of select="Congregation"/></xsl:if>
                    </div>
                  </xsl:if>
                </xsl:if>
              </td>
            </xsl:for-each>
          </tr>
        </xsl:for-each>
      </tbody>
    </table>
  </xsl:template>

  <xsl:template name="summary">
    <h1>Public Talk Summary</h1>
    <table>
      <thead>
        <tr><th>Date</th><th>Home talk</th><th>Away talks</th></tr>
      </thead>
      <tbody>
        <xsl:for-each select="/PublicTalkDatabaseReport/PublicTalkSummary/Meeting">
          <tr>
            <td><xsl:value-of select="Date"/></td>
            <td>
              <xsl:for-each select="HomeTalk">
                <xsl:call-template name="talk"/>
                <xsl:if test="Speaker2 != ''"> / <xsl:value-of select="Speaker2"/></xsl:if>
              </xsl:for-each>
            </td>
            <td>
              <xsl:for-each select="AwayTalks/AwayTalk">
                <div><xsl:call-template name="talk"/></div>
              </xsl:for-each>
            </td>
          </tr>
        </xsl:for-each>
      </tbody>
    </table>
  </xsl:template>

  <xsl:template name="talk">
    <xsl:if test="TalkNumber != 0">#<xsl:value-of select="TalkNumber"/>&#160;</xsl:if>
    <xsl:value-of select="Speaker"/>
    <xsl:if test="Congregation != ''"> (<xsl:value-of select="Congregation"/>)</xsl:if>
    <xsl:if test="Confirmed = 'false'"> <span class="unconfirmed">?</span></xsl:if>
  </xsl:template>
</xsl:stylesheet>

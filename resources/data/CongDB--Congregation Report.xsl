<?xml version="1.0" encoding="UTF-8"?>
<!-- The congregation report: the congregations (a short list, or each chosen congregation in full
     with its meetings, talk coordinator, memos and speakers), the chosen talk numbers with the
     speakers who give them, or the hospitality list; then the public talks of the date range.
     Meeting details and speakers come from the congregation database beside this style sheet in
     the data folder. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:variable name="report" select="/CongregationDatabaseReport"/>
  <xsl:variable name="settings" select="$report/Settings"/>
  <xsl:variable name="db" select="document('HLVN_CongregationDatabase.XML')/CongregationDatabase"/>
  <xsl:variable name="history" select="$report/AssignmentHistoryList/PublicTalkInfo"/>
  <xsl:variable name="order">
    <xsl:choose>
      <xsl:when test="$settings/SortOrder = 'false'">descending</xsl:when>
      <xsl:otherwise>ascending</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="byDate" select="$settings/SortField = 'Date'"/>

  <xsl:template match="/">
    <html lang="{$settings/LanguageCode}" dir="{$settings/Direction}">
      <head>
        <meta charset="UTF-8"/>
        <title>Congregation Report</title>
        <link rel="stylesheet" type="text/css" href="CongDB--Congregation Report.css"/>
      </head>
      <body>
        <h1>Congregation Report</h1>
        <p class="mode">
          <xsl:choose>
            <xsl:when test="$settings/ReportMode = 'Talk'">Report by talk number(s)</xsl:when>
            <xsl:when test="$settings/ReportMode = 'Congregation'">Report by congregation(s)</xsl:when>
            <xsl:when test="$settings/ReportMode = 'HospitalityList'">Hospitality List</xsl:when>
            <xsl:otherwise>Simple report</xsl:otherwise>
          </xsl:choose>
        </p>
        <xsl:choose>
          <xsl:when test="$settings/ReportMode = 'Talk'"><xsl:call-template name="talks"/></xsl:when>
          <xsl:when test="$settings/ReportMode = 'Congregation'"><xsl:call-template name="details"/></xsl:when>
          <xsl:when test="$settings/ReportMode = 'HospitalityList'"><xsl:call-template name="hospitality"/></xsl:when>
          <xsl:otherwise><xsl:call-template name="simple"/></xsl:otherwise>
        </xsl:choose>
        <xsl:call-template name="history"/>
      </body>
    </html>
  </xsl:template>

  <!-- Simple report: one row per congregation, sorted as the settings say. -->
  <xsl:template name="simple">
    <table>
      <thead>
        <tr><th>Congregation</th><th>Last invited</th><th>Weekend meeting</th><th>Midweek meeting</th>
            <th>Talk coordinator</th><th>Speakers</th></tr>
      </thead>
      <tbody>
        <xsl:for-each select="$report/CongregationList/Congregation">
          <xsl:sort select="Date/@Year[$byDate] * 10000 + Date/@Month * 100 + Date/@Day" data-type="number" order="{$order}"/>
          <xsl:sort select="Name" order="{$order}"/>
          <xsl:variable name="name" select="Name"/>
          <xsl:variable name="c" select="$db/Congregation[@Name = $name]"/>
          <tr>
            <td class="name">
              <xsl:value-of select="Name"/>
              <xsl:if test="$c/@Local = 'true' or $c/@Local = '1'"><xsl:text> </xsl:text><span class="local">(local)</span></xsl:if>
            </td>
            <td><xsl:value-of select="Date"/></td>
            <td><xsl:call-template name="meeting"><xsl:with-param name="c" select="$c"/><xsl:with-param name="kind" select="'Weekend'"/></xsl:call-template></td>
            <td><xsl:call-template name="meeting"><xsl:with-param name="c" select="$c"/><xsl:with-param name="kind" select="'Midweek'"/></xsl:call-template></td>
            <td><xsl:value-of select="$c/TalkCoordinator/@Name"/></td>
            <td>
              <xsl:for-each select="$c/Speaker">
                <xsl:sort select="@Name"/>
                <div><xsl:call-template name="speaker"/></div>
              </xsl:for-each>
            </td>
          </tr>
        </xsl:for-each>
      </tbody>
    </table>
    <xsl:if test="not($report/CongregationList/Congregation)"><p class="empty">No congregations chosen.</p></xsl:if>
  </xsl:template>

  <!-- Report by congregation: each chosen congregation in full. -->
  <xsl:template name="details">
    <xsl:for-each select="$report/CongregationList/Congregation">
      <xsl:variable name="name" select="Name"/>
      <xsl:variable name="c" select="$db/Congregation[@Name = $name]"/>
      <div class="congregation">
        <h2>
          <xsl:value-of select="Name"/>
          <xsl:if test="$c/@Local = 'true' or $c/@Local = '1'"><xsl:text> </xsl:text><span class="local">(local)</span></xsl:if>
        </h2>
        <table class="facts">
          <tr><th>Last invited</th><td><xsl:value-of select="Date"/></td></tr>
          <tr><th>Weekend meeting</th><td><xsl:call-template name="meeting"><xsl:with-param name="c" select="$c"/><xsl:with-param name="kind" select="'Weekend'"/></xsl:call-template></td></tr>
          <tr><th>Midweek meeting</th><td><xsl:call-template name="meeting"><xsl:with-param name="c" select="$c"/><xsl:with-param name="kind" select="'Midweek'"/></xsl:call-template></td></tr>
          <tr>
            <th>Talk coordinator</th>
            <td>
              <xsl:value-of select="$c/TalkCoordinator/@Name"/>
              <xsl:call-template name="memos"><xsl:with-param name="m" select="$c/TalkCoordinator/Memos"/></xsl:call-template>
            </td>
          </tr>
          <xsl:if test="$c/Memos/*[normalize-space() != '']">
            <tr><th>Memos</th><td><xsl:call-template name="memos"><xsl:with-param name="m" select="$c/Memos"/></xsl:call-template></td></tr>
          </xsl:if>
        </table>
        <xsl:if test="$c/Speaker">
          <h3>Speakers</h3>
          <table>
            <thead><tr><th>Speaker</th><th>Talks</th><th>Notes</th></tr></thead>
            <tbody>
              <xsl:for-each select="$c/Speaker">
                <xsl:sort select="@Name"/>
                <tr>
                  <td class="name">
                    <xsl:value-of select="@Name"/>
                    <xsl:if test="@MinisterialServant = 'true' or @MinisterialServant = '1'"> (MS)</xsl:if>
                    <xsl:if test="@NotAvailable = 'true' or @NotAvailable = '1'"> <span class="unavailable">(not available)</span></xsl:if>
                  </td>
                  <td><xsl:call-template name="talkNumbers"/></td>
                  <td><xsl:call-template name="memos"><xsl:with-param name="m" select="Memos"/></xsl:call-template></td>
                </tr>
              </xsl:for-each>
            </tbody>
          </table>
        </xsl:if>
        <xsl:variable name="talks" select="$history[PublicTalkCongregation = $name] | $history[AwayTalks/AwayTalk/Congregation = $name]"/>
        <xsl:if test="$talks">
          <h3>Talks in the date range</h3>
          <ul class="given">
            <xsl:for-each select="$history[PublicTalkCongregation = $name]">
              <li>
                <xsl:value-of select="MeetingDate"/>: <xsl:call-template name="homeTalk"/>
              </li>
            </xsl:for-each>
            <xsl:for-each select="$history/AwayTalks/AwayTalk[Congregation = $name]">
              <li>
                <xsl:value-of select="MeetingDate"/>: <xsl:call-template name="awayTalk"/>
              </li>
            </xsl:for-each>
          </ul>
        </xsl:if>
      </div>
    </xsl:for-each>
    <xsl:if test="not($report/CongregationList/Congregation)"><p class="empty">No congregations chosen.</p></xsl:if>
  </xsl:template>

  <!-- Report by talk number: each chosen talk, who gives it and when it was given. -->
  <xsl:template name="talks">
    <table>
      <thead><tr><th>#</th><th>Theme</th><th>Speakers</th><th>Given</th></tr></thead>
      <tbody>
        <xsl:for-each select="$report/TalkNumberList/TalkNumber">
          <xsl:variable name="number" select="@Number"/>
          <tr>
            <td class="number"><xsl:value-of select="@Number"/></td>
            <td><xsl:value-of select="."/></td>
            <td>
              <xsl:for-each select="$db/Congregation/Speaker[Talk/@Number = $number]">
                <xsl:sort select="@Name"/>
                <div>
                  <!-- A favourite talk; older databases kept the flag under the name Excluded. -->
                  <xsl:if test="Talk[@Number = $number][@Favourite = 'true' or @Favourite = '1' or (not(@Favourite) and (@Excluded = 'true' or @Excluded = '1'))]">
                    <xsl:attribute name="class">favourite</xsl:attribute>
                  </xsl:if>
                  <xsl:value-of select="@Name"/> (<xsl:value-of select="../@Name"/>)
                </div>
              </xsl:for-each>
            </td>
            <td>
              <xsl:for-each select="$history[PublicTalkNumber = $number]">
                <div><xsl:value-of select="MeetingDate"/>: <xsl:value-of select="PublicTalkSpeaker"/></div>
              </xsl:for-each>
              <xsl:for-each select="$history/AwayTalks/AwayTalk[TalkNumber = $number]">
                <div><xsl:value-of select="MeetingDate"/>: <xsl:value-of select="Speaker"/> → <xsl:value-of select="Congregation"/></div>
              </xsl:for-each>
            </td>
          </tr>
        </xsl:for-each>
      </tbody>
    </table>
    <xsl:if test="not($report/TalkNumberList/TalkNumber)"><p class="empty">No talks chosen.</p></xsl:if>
  </xsl:template>

  <!-- Hospitality list: the visiting speakers of the chosen congregations and who looks after them. -->
  <xsl:template name="hospitality">
    <xsl:variable name="names" select="$report/CongregationList/Congregation/Name"/>
    <xsl:variable name="visits" select="$history[PublicTalkCongregation = $names]"/>
    <table>
      <thead><tr><th>Date</th><th>Speaker</th><th>Congregation</th><th>Talk</th><th>Hospitality</th></tr></thead>
      <tbody>
        <xsl:for-each select="$visits">
          <xsl:sort select="MeetingDate/@Year[$byDate] * 10000 + MeetingDate/@Month * 100 + MeetingDate/@Day" data-type="number" order="{$order}"/>
          <xsl:sort select="PublicTalkCongregation" order="{$order}"/>
          <xsl:sort select="MeetingDate/@Year * 10000 + MeetingDate/@Month * 100 + MeetingDate/@Day" data-type="number"/>
          <tr>
            <td><xsl:value-of select="MeetingDate"/></td>
            <td><xsl:value-of select="PublicTalkSpeaker"/><xsl:if test="normalize-space(PublicTalkSpeaker2) != ''"> / <xsl:value-of select="PublicTalkSpeaker2"/></xsl:if></td>
            <td><xsl:value-of select="PublicTalkCongregation"/></td>
            <td><xsl:if test="PublicTalkNumber &gt; 0">#<xsl:value-of select="PublicTalkNumber"/>&#160;</xsl:if><xsl:value-of select="PublicTalkTheme"/></td>
            <td><xsl:value-of select="PublicTalkHospitality"/></td>
          </tr>
        </xsl:for-each>
      </tbody>
    </table>
    <xsl:if test="not($visits)"><p class="empty">No visiting speakers in the date range.</p></xsl:if>
  </xsl:template>

  <!-- The public talks of the date range: the home talk and the away talks of each weekend. -->
  <xsl:template name="history">
    <xsl:if test="$report/AssignmentHistoryList">
      <h2>Public Talks</h2>
      <xsl:choose>
        <xsl:when test="$history">
          <table class="history">
            <thead><tr><th>Date</th><th>Home talk</th><th>Chairman</th><th>Away talks</th></tr></thead>
            <tbody>
              <xsl:for-each select="$history">
                <tr>
                  <td><xsl:value-of select="MeetingDate"/></td>
                  <td><xsl:call-template name="homeTalk"/></td>
                  <td><xsl:value-of select="PublicTalkChairman"/></td>
                  <td>
                    <xsl:for-each select="AwayTalks/AwayTalk">
                      <div>
                        <xsl:call-template name="awayTalk"/>
                        <xsl:if test="normalize-space(MeetingDate) != '' and MeetingDate != ../../MeetingDate"> (<xsl:value-of select="MeetingDate"/>)</xsl:if>
                      </div>
                    </xsl:for-each>
                  </td>
                </tr>
              </xsl:for-each>
            </tbody>
          </table>
        </xsl:when>
        <xsl:otherwise><p class="empty">No public talks in the date range.</p></xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <xsl:template name="homeTalk">
    <xsl:if test="PublicTalkNumber &gt; 0">#<xsl:value-of select="PublicTalkNumber"/>&#160;</xsl:if>
    <xsl:if test="normalize-space(PublicTalkTheme) != ''"><xsl:value-of select="PublicTalkTheme"/> – </xsl:if>
    <xsl:value-of select="PublicTalkSpeaker"/>
    <xsl:if test="normalize-space(PublicTalkSpeaker2) != ''"> / <xsl:value-of select="PublicTalkSpeaker2"/></xsl:if>
    <xsl:if test="normalize-space(PublicTalkCongregation) != ''"> (<xsl:value-of select="PublicTalkCongregation"/>)</xsl:if>
    <xsl:if test="PublicTalkConfirmed = 'false'"> <span class="unconfirmed">?</span></xsl:if>
  </xsl:template>

  <xsl:template name="awayTalk">
    <xsl:if test="TalkNumber &gt; 0">#<xsl:value-of select="TalkNumber"/>&#160;</xsl:if>
    <xsl:value-of select="Speaker"/>
    <xsl:if test="normalize-space(Congregation) != ''"> → <xsl:value-of select="Congregation"/></xsl:if>
    <xsl:if test="Confirmed = 'false'"> <span class="unconfirmed">?</span></xsl:if>
  </xsl:template>

  <!-- A database speaker: name and talk numbers. -->
  <xsl:template name="speaker">
    <span class="name"><xsl:value-of select="@Name"/></span>
    <xsl:if test="Talk"> – <xsl:call-template name="talkNumbers"/></xsl:if>
  </xsl:template>

  <xsl:template name="talkNumbers">
    <xsl:for-each select="Talk">
      <xsl:sort select="@Number" data-type="number"/>
      <xsl:if test="position() &gt; 1">, </xsl:if>
      <span>
        <xsl:if test="@Favourite = 'true' or @Favourite = '1' or (not(@Favourite) and (@Excluded = 'true' or @Excluded = '1'))"><xsl:attribute name="class">favourite</xsl:attribute></xsl:if>
        <xsl:value-of select="@Number"/>
      </span>
    </xsl:for-each>
  </xsl:template>

  <!-- "Sunday 10:00" from a congregation's meeting day (0 Sunday … 6 Saturday) and time. -->
  <xsl:template name="meeting">
    <xsl:param name="c"/>
    <xsl:param name="kind"/>
    <xsl:variable name="day" select="$c/@*[local-name() = concat($kind, 'MeetingDay')]"/>
    <xsl:variable name="time" select="$c/@*[local-name() = concat($kind, 'MeetingTime')]"/>
    <xsl:if test="$c">
      <xsl:choose>
        <xsl:when test="$day = 0">Sunday</xsl:when>
        <xsl:when test="$day = 1">Monday</xsl:when>
        <xsl:when test="$day = 2">Tuesday</xsl:when>
        <xsl:when test="$day = 3">Wednesday</xsl:when>
        <xsl:when test="$day = 4">Thursday</xsl:when>
        <xsl:when test="$day = 5">Friday</xsl:when>
        <xsl:when test="$day = 6">Saturday</xsl:when>
      </xsl:choose>
      <xsl:if test="string-length($time) &gt;= 16">&#160;<xsl:value-of select="substring($time, 12, 5)"/></xsl:if>
    </xsl:if>
  </xsl:template>

  <xsl:template name="memos">
    <xsl:param name="m"/>
    <xsl:for-each select="$m/*[normalize-space() != '']">
      <div class="memo"><xsl:value-of select="."/></div>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>

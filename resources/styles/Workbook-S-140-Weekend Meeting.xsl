<?xml version="1.0" encoding="UTF-8"?>
<!-- The printed midweek schedule with each week's weekend meeting below it: the public talk with its
     speaker, the Watchtower study with conductor and reader, the songs and prayers, the chairman and
     the speakers who give a talk elsewhere. Reads the sectioned week form and its "PUBLICTALK". -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Workbook-S-140.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:variable name="css-file" select="'Workbook-S-140.css'"/>

  <xsl:template match="/">
    <html dir="{$direction}" lang="{$language}">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>
          <xsl:call-template name="label">
            <xsl:with-param name="key" select="'Title'"/>
            <xsl:with-param name="default" select="'Midweek Meeting Schedule'"/>
          </xsl:call-template>
        </title>
        <link rel="stylesheet" type="text/css" href="{$css-file}"/>
        <xsl:call-template name="weekend-style"/>
      </head>
      <body class="{$direction}">
        <xsl:call-template name="page-header"/>
        <xsl:apply-templates select="/*/Meeting"/>
      </body>
    </html>
  </xsl:template>

  <!-- The weekend rows' colours; a sheet with a CSS file of its own styles them there instead. -->
  <xsl:template name="weekend-style">
    <style type="text/css">
      tr.section.weekend td { background: #2a6f97; }
      tr.item.weekend .bullet { color: #2a6f97; }
      .congregation-of { color: #444; font-weight: normal; }
      div.weekend-meeting { margin-bottom: 14pt; break-inside: avoid; page-break-inside: avoid; }
    </style>
  </xsl:template>

  <!-- The week as the schedule shows it, and its weekend meeting under it. -->
  <xsl:template match="Meeting">
    <div class="week-group">
      <xsl:apply-imports/>
      <xsl:apply-templates select="PUBLICTALK"/>
    </div>
  </xsl:template>

  <!-- A role label of the weekend meeting, given without its colon in the document. -->
  <xsl:template name="role-label">
    <xsl:param name="key"/>
    <xsl:param name="default"/>
    <xsl:variable name="text">
      <xsl:call-template name="label">
        <xsl:with-param name="key" select="$key"/>
        <xsl:with-param name="default" select="$default"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:value-of select="$text"/>
    <xsl:if test="substring($text, string-length($text)) != ':'">:</xsl:if>
  </xsl:template>

  <xsl:template name="weekend-date">
    <xsl:param name="d"/>
    <xsl:if test="$d/@Day and $d/@Day != '-1'">
      <xsl:value-of select="concat($d/@DayFull, ' ', $d/@Day, ' ', $d/@MonthFull)"/>
    </xsl:if>
  </xsl:template>

  <xsl:template name="weekend-role-row">
    <xsl:param name="key"/>
    <xsl:param name="default"/>
    <xsl:param name="n"/>
    <xsl:if test="normalize-space($n) != ''">
      <tr class="item weekend role-row">
        <td class="time"/>
        <td class="item"/>
        <td class="role">
          <xsl:call-template name="role-label">
            <xsl:with-param name="key" select="$key"/>
            <xsl:with-param name="default" select="$default"/>
          </xsl:call-template>
        </td>
        <td class="names"><xsl:call-template name="name"><xsl:with-param name="n" select="$n"/></xsl:call-template></td>
      </tr>
    </xsl:if>
  </xsl:template>

  <xsl:template match="PUBLICTALK">
    <xsl:variable name="a" select="Assignments"/>
    <div class="weekend-meeting">
      <table class="schedule classes-1 weekend">
        <colgroup>
          <col class="c-time"/>
          <col class="c-item"/>
          <col class="c-role"/>
          <col class="c-names"/>
        </colgroup>
        <tr class="section weekend">
          <td colspan="3" class="section-title">
            <xsl:call-template name="label">
              <xsl:with-param name="key" select="'KVDX_WeekendMeeting'"/>
              <xsl:with-param name="default" select="'Weekend Meeting'"/>
            </xsl:call-template>
          </td>
          <td class="hall">
            <xsl:call-template name="weekend-date"><xsl:with-param name="d" select="MeetingDate"/></xsl:call-template>
          </td>
        </tr>
        <xsl:call-template name="weekend-role-row">
          <xsl:with-param name="key" select="'KVDX_Chairman'"/>
          <xsl:with-param name="default" select="'Chairman'"/>
          <xsl:with-param name="n" select="$a/Chairman"/>
        </xsl:call-template>
        <xsl:if test="SongInfo/SongOpen">
          <xsl:call-template name="song-row">
            <xsl:with-param name="song" select="SongInfo/SongOpen"/>
            <xsl:with-param name="prayer" select="$a/PrayerOpen[normalize-space(.) != '']"/>
            <xsl:with-param name="classes" select="1"/>
          </xsl:call-template>
        </xsl:if>
        <xsl:for-each select="HomeTalk">
          <tr class="item weekend public-talk">
            <td class="time"><xsl:call-template name="time"><xsl:with-param name="t" select="Time"/></xsl:call-template></td>
            <td class="item">
              <span class="bullet">&#8226;</span>
              <xsl:call-template name="label">
                <xsl:with-param name="key" select="'KVDX_Talk'"/>
                <xsl:with-param name="default" select="'Public Talk'"/>
              </xsl:call-template>
              <xsl:if test="ThemeNumber != '' and ThemeNumber != '0'">
                <xsl:text> </xsl:text><span class="number">#<xsl:value-of select="ThemeNumber"/></span>
              </xsl:if>
              <xsl:if test="normalize-space(Theme) != ''">
                <xsl:text>: </xsl:text><span class="theme"><xsl:value-of select="Theme"/></span>
              </xsl:if>
            </td>
            <td class="role">
              <xsl:call-template name="role-label">
                <xsl:with-param name="key" select="'KVDX_Speaker'"/>
                <xsl:with-param name="default" select="'Speaker'"/>
              </xsl:call-template>
            </td>
            <td class="names">
              <xsl:call-template name="name"><xsl:with-param name="n" select="Speaker"/></xsl:call-template>
              <xsl:if test="normalize-space(Speaker2) != ''">
                <xsl:text> / </xsl:text>
                <xsl:call-template name="name"><xsl:with-param name="n" select="Speaker2"/></xsl:call-template>
              </xsl:if>
              <xsl:if test="normalize-space(Congregation) != ''">
                <span class="congregation-of"><xsl:text> (</xsl:text><xsl:value-of select="Congregation"/>)</span>
              </xsl:if>
            </td>
          </tr>
        </xsl:for-each>
        <xsl:if test="SongInfo/SongMiddle">
          <xsl:call-template name="song-row">
            <xsl:with-param name="song" select="SongInfo/SongMiddle"/>
            <xsl:with-param name="classes" select="1"/>
          </xsl:call-template>
        </xsl:if>
        <xsl:for-each select="$a/WatchtowerStudy">
          <tr class="item weekend watchtower">
            <td class="time"><xsl:call-template name="time"><xsl:with-param name="t" select="Time"/></xsl:call-template></td>
            <td class="item">
              <span class="bullet">&#8226;</span>
              <xsl:call-template name="label">
                <xsl:with-param name="key" select="'KVDX_WTStudy'"/>
                <xsl:with-param name="default" select="'Watchtower Study'"/>
              </xsl:call-template>
              <xsl:if test="normalize-space(Time) != ''">
                <span class="duration"> (<xsl:value-of select="Time"/>)</span>
              </xsl:if>
              <xsl:if test="normalize-space(Theme) != ''">
                <span class="material"><xsl:text> </xsl:text><xsl:value-of select="Theme"/></span>
              </xsl:if>
            </td>
            <td class="role">
              <xsl:call-template name="role-label">
                <xsl:with-param name="key" select="'KVDX_WTConductor'"/>
                <xsl:with-param name="default" select="'Conductor'"/>
              </xsl:call-template>
              <br/>
              <xsl:call-template name="role-label">
                <xsl:with-param name="key" select="'KVDX_WTReader'"/>
                <xsl:with-param name="default" select="'Reader'"/>
              </xsl:call-template>
            </td>
            <td class="names">
              <xsl:call-template name="name"><xsl:with-param name="n" select="../Conductor"/></xsl:call-template>
              <br/>
              <xsl:call-template name="name"><xsl:with-param name="n" select="../Reader"/></xsl:call-template>
            </td>
          </tr>
        </xsl:for-each>
        <xsl:for-each select="$a/ServiceTalk">
          <tr class="item weekend service-talk">
            <td class="time"><xsl:call-template name="time"><xsl:with-param name="t" select="Time"/></xsl:call-template></td>
            <td class="item">
              <span class="bullet">&#8226;</span>
              <xsl:call-template name="label">
                <xsl:with-param name="key" select="'KVDX_ServiceTalk'"/>
                <xsl:with-param name="default" select="'Service Talk'"/>
              </xsl:call-template>
              <xsl:if test="normalize-space(Theme) != ''">
                <xsl:text>: </xsl:text><span class="theme"><xsl:value-of select="Theme"/></span>
              </xsl:if>
            </td>
            <td class="role"/>
            <td class="names"/>
          </tr>
        </xsl:for-each>
        <xsl:if test="SongInfo/SongEnd">
          <xsl:call-template name="song-row">
            <xsl:with-param name="song" select="SongInfo/SongEnd"/>
            <xsl:with-param name="prayer" select="$a/PrayerClose[normalize-space(.) != '']"/>
            <xsl:with-param name="classes" select="1"/>
          </xsl:call-template>
        </xsl:if>
        <xsl:call-template name="weekend-role-row">
          <xsl:with-param name="key" select="'KVDX_Hospitality'"/>
          <xsl:with-param name="default" select="'Hospitality'"/>
          <xsl:with-param name="n" select="$a/Hospitality"/>
        </xsl:call-template>
        <xsl:for-each select="AwayTalk[normalize-space(Speaker) != '']">
          <tr class="item weekend away-talk">
            <td class="time"/>
            <td class="item">
              <span class="bullet">&#8226;</span>
              <xsl:call-template name="label">
                <xsl:with-param name="key" select="'KVDX_AwaySpeaker'"/>
                <xsl:with-param name="default" select="'Outgoing Speaker'"/>
              </xsl:call-template>
              <xsl:if test="ThemeNumber != '' and ThemeNumber != '0'">
                <xsl:text> </xsl:text><span class="number">#<xsl:value-of select="ThemeNumber"/></span>
              </xsl:if>
              <xsl:if test="normalize-space(MeetingDate) != ''">
                <span class="material"><xsl:text> </xsl:text><xsl:value-of select="MeetingDate"/></span>
              </xsl:if>
            </td>
            <td class="role">
              <xsl:call-template name="role-label">
                <xsl:with-param name="key" select="'KVDX_Congregation'"/>
                <xsl:with-param name="default" select="'Congregation'"/>
              </xsl:call-template>
              <xsl:value-of select="concat(' ', Congregation)"/>
            </td>
            <td class="names"><xsl:call-template name="name"><xsl:with-param name="n" select="Speaker"/></xsl:call-template></td>
          </tr>
        </xsl:for-each>
      </table>
    </div>
  </xsl:template>
</xsl:stylesheet>

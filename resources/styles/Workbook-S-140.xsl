<?xml version="1.0" encoding="UTF-8"?>
<!-- The printed midweek meeting schedule: one block per week, the three sections with their items,
     start times and names. Reads the sectioned week form; labels come from the document's "Labels"
     with English texts when a label is missing. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:key name="s140-label" match="/*/Labels/*" use="local-name()"/>
  <xsl:key name="s140-highlight" match="/*/NamesToHighlight/Name" use="normalize-space(.)"/>

  <!-- Sheets that import this one replace these. -->
  <xsl:variable name="css-file" select="'Workbook-S-140.css'"/>
  <xsl:variable name="personal" select="false()"/>

  <xsl:variable name="settings" select="/*/Settings"/>
  <xsl:variable name="use24" select="$settings/Use24HourFormat = '1'"/>
  <xsl:variable name="show-start" select="not($settings/UseStartTime = '0')"/>
  <xsl:variable name="direction">
    <xsl:choose>
      <xsl:when test="$settings/ForeignGroupMode = '1' and $settings/ForeignGroupDirection">
        <xsl:value-of select="$settings/ForeignGroupDirection"/>
      </xsl:when>
      <xsl:when test="$settings/Direction = 'rtl'">rtl</xsl:when>
      <xsl:otherwise>ltr</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="language">
    <xsl:choose>
      <xsl:when test="$settings/ForeignGroupMode = '1' and $settings/ForeignGroupLanguageCode">
        <xsl:value-of select="$settings/ForeignGroupLanguageCode"/>
      </xsl:when>
      <xsl:when test="$settings/LanguageCode != ''"><xsl:value-of select="$settings/LanguageCode"/></xsl:when>
      <xsl:otherwise>en</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <!-- A text as the editors store it: the tags their keys insert (<b>, <i>, <u>, <em>, <strong>,
       <font color="...">, <br/>) become formatting; anything else, an unclosed tag included,
       stays text, so nothing in a week's data can put other markup or script into the page. -->
  <xsl:template name="inline-markup">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="not(contains($text, '&lt;'))"><xsl:value-of select="$text"/></xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="substring-before($text, '&lt;')"/>
        <xsl:variable name="tail" select="substring-after($text, '&lt;')"/>
        <xsl:variable name="tag" select="substring-before($tail, '&gt;')"/>
        <xsl:variable name="after" select="substring-after($tail, '&gt;')"/>
        <xsl:variable name="name">
          <xsl:choose>
            <xsl:when test="$tag = 'b' or $tag = 'i' or $tag = 'u' or $tag = 'em' or $tag = 'strong'"><xsl:value-of select="$tag"/></xsl:when>
            <xsl:when test="starts-with($tag, 'font color=&quot;') and substring($tag, string-length($tag)) = '&quot;'">font</xsl:when>
          </xsl:choose>
        </xsl:variable>
        <xsl:variable name="close" select="concat('&lt;/', $name, '&gt;')"/>
        <xsl:choose>
          <xsl:when test="$tag = 'br' or $tag = 'br/' or $tag = 'br /'">
            <br/>
            <xsl:call-template name="inline-markup"><xsl:with-param name="text" select="$after"/></xsl:call-template>
          </xsl:when>
          <xsl:when test="$name != '' and contains($after, $close)">
            <xsl:element name="{$name}">
              <xsl:if test="$name = 'font'">
                <xsl:attribute name="color"><xsl:value-of select="substring-before(substring-after($tag, '&quot;'), '&quot;')"/></xsl:attribute>
              </xsl:if>
              <xsl:call-template name="inline-markup"><xsl:with-param name="text" select="substring-before($after, $close)"/></xsl:call-template>
            </xsl:element>
            <xsl:call-template name="inline-markup"><xsl:with-param name="text" select="substring-after($after, $close)"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <xsl:text>&lt;</xsl:text>
            <xsl:call-template name="inline-markup"><xsl:with-param name="text" select="$tail"/></xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="label">
    <xsl:param name="key"/>
    <xsl:param name="default"/>
    <xsl:variable name="found" select="key('s140-label', $key)"/>
    <xsl:choose>
      <xsl:when test="normalize-space($found) != ''"><xsl:value-of select="$found"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$default"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The labels every week shows, looked up once for the whole page rather than in each row. -->
  <xsl:variable name="label-Title">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'Title'"/>
      <xsl:with-param name="default" select="'Midweek Meeting Schedule'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-PersonalCopy">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'PersonalCopy'"/>
      <xsl:with-param name="default" select="'Personal Copy:'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-Chairman">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'Chairman'"/>
      <xsl:with-param name="default" select="'Chairman:'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-AuxCounsellor">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'AuxCounsellor'"/>
      <xsl:with-param name="default" select="'Auxiliary Classroom Counsellor:'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-Song">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'Song'"/>
      <xsl:with-param name="default" select="'Song'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-Prayer">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'Prayer'"/>
      <xsl:with-param name="default" select="'Prayer:'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-AuxClass1">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'AuxClass1'"/>
      <xsl:with-param name="default" select="'Auxiliary Classroom 1'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-AuxClass2">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'AuxClass2'"/>
      <xsl:with-param name="default" select="'Auxiliary Classroom 2'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-MainHall">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'MainHall'"/>
      <xsl:with-param name="default" select="'Main Hall'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-Student">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'Student'"/>
      <xsl:with-param name="default" select="'Student:'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-Assistant">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'Assistant'"/>
      <xsl:with-param name="default" select="'Assistant:'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-CBS">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'CBS'"/>
      <xsl:with-param name="default" select="'Congregation Bible Study'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-Conductor">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'Conductor'"/>
      <xsl:with-param name="default" select="'Conductor:'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="label-Reader">
    <xsl:call-template name="label">
      <xsl:with-param name="key" select="'Reader'"/>
      <xsl:with-param name="default" select="'Reader:'"/>
    </xsl:call-template>
  </xsl:variable>

  <!-- The start time of an item (or its length when the user prefers durations). -->
  <xsl:template name="time">
    <xsl:param name="t"/>
    <xsl:choose>
      <xsl:when test="not($t)"/>
      <xsl:when test="not($show-start)"><xsl:value-of select="$t/@DurationShort"/></xsl:when>
      <xsl:when test="$use24"><xsl:value-of select="$t/@StartTime24"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$t/@StartTime12"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A name, marked when it is held twice in the week (editor) or is one of the personal copy's names. -->
  <xsl:template name="name">
    <xsl:param name="n"/>
    <xsl:if test="normalize-space($n) != ''">
      <xsl:choose>
        <!-- Most names are neither: the plain span without working out its class. -->
        <xsl:when test="not($personal or $n/@Duplicate)"><span class="name"><xsl:value-of select="$n"/></span></xsl:when>
        <xsl:otherwise>
          <span>
            <xsl:attribute name="class">
              <xsl:text>name</xsl:text>
              <xsl:if test="$n/@Duplicate = '1' or $n/@Duplicate = 'true'"> duplicate</xsl:if>
              <xsl:if test="$personal and key('s140-highlight', normalize-space($n))"> highlight</xsl:if>
            </xsl:attribute>
            <xsl:value-of select="$n"/>
          </span>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <xsl:template match="/">
    <html dir="{$direction}" lang="{$language}">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>
          <xsl:value-of select="$label-Title"/>
        </title>
        <link rel="stylesheet" type="text/css" href="{$css-file}"/>
      </head>
      <body class="{$direction}">
        <xsl:call-template name="page-header"/>
        <xsl:apply-templates select="/*/Meeting"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template name="page-header">
    <div class="page-header">
      <span class="congregation"><xsl:value-of select="key('s140-label', 'Congregation')"/></span>
      <span class="title">
        <xsl:value-of select="$label-Title"/>
      </span>
    </div>
    <xsl:if test="$personal and /*/NamesToHighlight/Name">
      <div class="personal-copy">
        <xsl:value-of select="$label-PersonalCopy"/>
        <xsl:for-each select="/*/NamesToHighlight/Name">
          <xsl:text> </xsl:text>
          <span class="name highlight"><xsl:value-of select="."/></span>
          <xsl:if test="position() != last()">,</xsl:if>
        </xsl:for-each>
      </div>
    </xsl:if>
  </xsl:template>

  <xsl:template match="Meeting">
    <xsl:variable name="classes">
      <xsl:choose>
        <xsl:when test="@NumberClasses = '3'">3</xsl:when>
        <xsl:when test="@NumberClasses = '2'">2</xsl:when>
        <xsl:otherwise>1</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <div id="week{@BookmarkId}">
      <xsl:attribute name="class">
        <xsl:text>week</xsl:text>
        <xsl:if test="@PageBreak = '1' and position() != 1"> page-break</xsl:if>
      </xsl:attribute>
      <table class="schedule classes-{$classes}">
        <colgroup>
          <col class="c-time"/>
          <col class="c-item"/>
          <col class="c-role"/>
          <xsl:call-template name="class-cols"><xsl:with-param name="classes" select="$classes"/></xsl:call-template>
        </colgroup>
        <tr class="week-heading">
          <td colspan="2" class="week-date">
            <span class="date"><xsl:value-of select="Date"/></span>
            <xsl:if test="normalize-space(WeeklyBibleReading) != ''">
              <xsl:text> | </xsl:text>
              <span class="bible-reading"><xsl:value-of select="WeeklyBibleReading"/></span>
            </xsl:if>
          </td>
          <td class="role">
            <xsl:if test="Chairman">
              <xsl:value-of select="$label-Chairman"/>
            </xsl:if>
          </td>
          <td class="names" colspan="{$classes}">
            <xsl:call-template name="name"><xsl:with-param name="n" select="Chairman"/></xsl:call-template>
          </td>
        </tr>
        <xsl:if test="AuxCounsellor1">
          <tr class="counsellor">
            <td colspan="2"/>
            <td class="role">
              <xsl:value-of select="$label-AuxCounsellor"/>
            </td>
            <td class="names" colspan="{$classes}">
              <xsl:call-template name="name"><xsl:with-param name="n" select="AuxCounsellor1"/></xsl:call-template>
              <xsl:if test="AuxCounsellor2">
                <xsl:text> / </xsl:text>
                <xsl:call-template name="name"><xsl:with-param name="n" select="AuxCounsellor2"/></xsl:call-template>
              </xsl:if>
            </td>
          </tr>
        </xsl:if>
        <xsl:if test="MeetingDate">
          <tr class="meeting-date"><td colspan="{3 + $classes}"><xsl:value-of select="MeetingDate"/></td></tr>
        </xsl:if>
        <xsl:if test="normalize-space(Note) != ''">
          <tr class="note"><td colspan="{3 + $classes}"><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="Note"/></xsl:call-template></td></tr>
        </xsl:if>
        <xsl:if test="SongOpen">
          <xsl:call-template name="song-row">
            <xsl:with-param name="song" select="SongOpen"/>
            <xsl:with-param name="prayer" select="PrayerOpen"/>
            <xsl:with-param name="classes" select="$classes"/>
          </xsl:call-template>
        </xsl:if>
        <xsl:apply-templates select="OpeningComments" mode="simple">
          <xsl:with-param name="classes" select="$classes"/>
        </xsl:apply-templates>
        <xsl:apply-templates select="TFGW | AYFM | LAC">
          <xsl:with-param name="classes" select="$classes"/>
        </xsl:apply-templates>
      </table>
    </div>
  </xsl:template>

  <xsl:template name="class-cols">
    <xsl:param name="classes"/>
    <col class="c-names"/>
    <xsl:if test="$classes &gt; 1"><col class="c-names"/></xsl:if>
    <xsl:if test="$classes &gt; 2"><col class="c-names"/></xsl:if>
  </xsl:template>

  <xsl:template name="song-title">
    <xsl:param name="song"/>
    <xsl:if test="normalize-space($song/@Title) != ''">
      <span class="song-title"><xsl:text> </xsl:text><xsl:value-of select="$song/@Title"/></span>
    </xsl:if>
  </xsl:template>

  <xsl:template name="song-row">
    <xsl:param name="song"/>
    <xsl:param name="prayer"/>
    <xsl:param name="classes"/>
    <tr class="song">
      <td class="time"><xsl:call-template name="time"><xsl:with-param name="t" select="$song"/></xsl:call-template></td>
      <td class="item">
        <span class="bullet">&#8226;</span>
        <xsl:choose>
          <!-- A song given as free text has the number 0 and the text as its title. -->
          <xsl:when test="number($song) = 0 and normalize-space($song/@Title) != ''">
            <span class="song-title"><xsl:value-of select="$song/@Title"/></span>
          </xsl:when>
          <xsl:when test="string(number($song)) != 'NaN'">
            <xsl:value-of select="$label-Song"/>
            <xsl:text> </xsl:text>
            <xsl:value-of select="$song"/>
            <xsl:call-template name="song-title"><xsl:with-param name="song" select="$song"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <xsl:value-of select="$song"/>
            <xsl:call-template name="song-title"><xsl:with-param name="song" select="$song"/></xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </td>
      <td class="role">
        <xsl:if test="$prayer">
          <xsl:value-of select="$label-Prayer"/>
        </xsl:if>
      </td>
      <td class="names" colspan="{$classes}">
        <xsl:call-template name="name"><xsl:with-param name="n" select="$prayer"/></xsl:call-template>
      </td>
    </tr>
  </xsl:template>

  <!-- Opening and concluding comments: a theme and a time, the chairman's. -->
  <xsl:template match="OpeningComments | ClosingComments" mode="simple">
    <xsl:param name="classes"/>
    <tr class="comments">
      <td class="time"><xsl:call-template name="time"><xsl:with-param name="t" select="Time"/></xsl:call-template></td>
      <td class="item">
        <span class="bullet">&#8226;</span>
        <span class="theme"><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="Theme"/></xsl:call-template></span>
        <span class="duration"> (<xsl:value-of select="Time"/>)</span>
      </td>
      <td class="role"/>
      <td class="names" colspan="{$classes}"/>
    </tr>
  </xsl:template>

  <xsl:template name="section-heading">
    <xsl:param name="css"/>
    <xsl:param name="key"/>
    <xsl:param name="default"/>
    <xsl:param name="classes"/>
    <xsl:param name="show-halls" select="false()"/>
    <tr class="section {$css}">
      <td colspan="3" class="section-title">
        <xsl:call-template name="label">
          <xsl:with-param name="key" select="$key"/>
          <xsl:with-param name="default" select="$default"/>
        </xsl:call-template>
      </td>
      <xsl:choose>
        <xsl:when test="$show-halls and $classes &gt; 1">
          <td class="hall">
            <xsl:value-of select="$label-AuxClass1"/>
          </td>
          <xsl:if test="$classes &gt; 2">
            <td class="hall">
              <xsl:value-of select="$label-AuxClass2"/>
            </td>
          </xsl:if>
          <td class="hall">
            <xsl:value-of select="$label-MainHall"/>
          </td>
        </xsl:when>
        <xsl:otherwise><td colspan="{$classes}"/></xsl:otherwise>
      </xsl:choose>
    </tr>
  </xsl:template>

  <!-- One cell per class in the document's order (auxiliary classes, then the main hall). -->
  <xsl:template name="class-cells">
    <xsl:param name="groups"/>
    <xsl:param name="classes"/>
    <xsl:param name="mode" select="'single'"/>
    <xsl:choose>
      <xsl:when test="count($groups) = 0"><td class="names" colspan="{$classes}"/></xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="$groups">
          <td class="names">
            <xsl:choose>
              <xsl:when test="$mode = 'students' and (@ChairmanHandleSampleVideo = '1' or @ChairmanHandleSampleVideo = 'true')"/>
              <xsl:when test="$mode = 'students'">
                <xsl:call-template name="name"><xsl:with-param name="n" select="Student"/></xsl:call-template>
                <xsl:if test="normalize-space(Assistant) != ''">
                  <span class="assistant">
                    <xsl:call-template name="name"><xsl:with-param name="n" select="Assistant"/></xsl:call-template>
                  </span>
                </xsl:if>
              </xsl:when>
              <xsl:otherwise>
                <xsl:call-template name="name"><xsl:with-param name="n" select="."/></xsl:call-template>
              </xsl:otherwise>
            </xsl:choose>
          </td>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="TFGW">
    <xsl:param name="classes"/>
    <xsl:call-template name="section-heading">
      <xsl:with-param name="css" select="'tfgw'"/>
      <xsl:with-param name="key" select="'TFGW'"/>
      <xsl:with-param name="default" select='"TREASURES FROM GOD&apos;S WORD"'/>
      <xsl:with-param name="classes" select="$classes"/>
      <xsl:with-param name="show-halls" select="true()"/>
    </xsl:call-template>
    <xsl:for-each select="TFGWItem">
      <xsl:call-template name="plain-item">
        <xsl:with-param name="css" select="'tfgw'"/>
        <xsl:with-param name="classes" select="$classes"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="BibleReadingItem">
      <tr class="item tfgw bible-reading">
        <td class="time"><xsl:call-template name="time"><xsl:with-param name="t" select="Time"/></xsl:call-template></td>
        <td class="item">
          <span class="bullet">&#8226;</span>
          <span class="number"><xsl:value-of select="@Index"/>. </span>
          <span class="theme"><xsl:value-of select="Type"/></span>
          <span class="duration"> (<xsl:value-of select="Time"/>)</span>
          <xsl:if test="normalize-space(Material) != ''">
            <span class="material"><xsl:text> </xsl:text><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="Material"/></xsl:call-template></span>
          </xsl:if>
          <xsl:if test="normalize-space(Material/@StudyPointReference) != ''">
            <span class="study-point"><xsl:text> </xsl:text><xsl:value-of select="Material/@StudyPointReference"/></span>
          </xsl:if>
        </td>
        <td class="role">
          <xsl:value-of select="$label-Student"/>
        </td>
        <xsl:call-template name="class-cells">
          <xsl:with-param name="groups" select="Readers/Reader"/>
          <xsl:with-param name="classes" select="$classes"/>
        </xsl:call-template>
      </tr>
    </xsl:for-each>
  </xsl:template>

  <!-- An item with one theme, one name and a time (Treasures and Living items). -->
  <xsl:template name="plain-item">
    <xsl:param name="css"/>
    <xsl:param name="classes"/>
    <tr class="item {$css}">
      <td class="time"><xsl:call-template name="time"><xsl:with-param name="t" select="Time"/></xsl:call-template></td>
      <td class="item">
        <span class="bullet">&#8226;</span>
        <xsl:if test="@Index"><span class="number"><xsl:value-of select="@Index"/>. </span></xsl:if>
        <span class="theme"><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="Theme"/></xsl:call-template></span>
        <xsl:if test="normalize-space(Time) != ''">
          <span class="duration"> (<xsl:value-of select="Time"/>)</span>
        </xsl:if>
      </td>
      <td class="role"/>
      <td class="names" colspan="{$classes}">
        <xsl:call-template name="name"><xsl:with-param name="n" select="Name"/></xsl:call-template>
      </td>
    </tr>
  </xsl:template>

  <xsl:template match="AYFM">
    <xsl:param name="classes"/>
    <xsl:call-template name="section-heading">
      <xsl:with-param name="css" select="'ayfm'"/>
      <xsl:with-param name="key" select="'AYFM'"/>
      <xsl:with-param name="default" select="'APPLY YOURSELF TO THE FIELD MINISTRY'"/>
      <xsl:with-param name="classes" select="$classes"/>
      <xsl:with-param name="show-halls" select="true()"/>
    </xsl:call-template>
    <xsl:for-each select="Teaching | StudentItem">
      <tr class="item ayfm">
        <td class="time"><xsl:call-template name="time"><xsl:with-param name="t" select="Time"/></xsl:call-template></td>
        <td class="item">
          <span class="bullet">&#8226;</span>
          <span class="number"><xsl:value-of select="@Index"/>. </span>
          <span class="theme"><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="Theme | Type"/></xsl:call-template></span>
          <span class="duration"> (<xsl:value-of select="Time"/>)</span>
          <xsl:if test="normalize-space(Material | SourceMaterial) != ''">
            <span class="material"><xsl:text> </xsl:text><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="Material | SourceMaterial"/></xsl:call-template></span>
          </xsl:if>
          <xsl:if test="normalize-space(Material/@StudyPointReference) != ''">
            <span class="study-point"><xsl:text> </xsl:text><xsl:value-of select="Material/@StudyPointReference"/></span>
          </xsl:if>
        </td>
        <td class="role">
          <xsl:if test="self::StudentItem and not(@IsSampleVideo = '1')">
            <xsl:value-of select="$label-Student"/>
            <xsl:if test="Students/Assistant[normalize-space(.) != '']">
              <br/>
              <xsl:value-of select="$label-Assistant"/>
            </xsl:if>
          </xsl:if>
        </td>
        <xsl:choose>
          <xsl:when test="self::Teaching">
            <xsl:call-template name="class-cells">
              <xsl:with-param name="groups" select="Names/Name"/>
              <xsl:with-param name="classes" select="$classes"/>
            </xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="class-cells">
              <xsl:with-param name="groups" select="Students"/>
              <xsl:with-param name="classes" select="$classes"/>
              <xsl:with-param name="mode" select="'students'"/>
            </xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </tr>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="LAC">
    <xsl:param name="classes"/>
    <xsl:call-template name="section-heading">
      <xsl:with-param name="css" select="'lac'"/>
      <xsl:with-param name="key" select="'LAC'"/>
      <xsl:with-param name="default" select="'LIVING AS CHRISTIANS'"/>
      <xsl:with-param name="classes" select="$classes"/>
    </xsl:call-template>
    <xsl:if test="SongMiddle">
      <xsl:call-template name="song-row">
        <xsl:with-param name="song" select="SongMiddle"/>
        <xsl:with-param name="classes" select="$classes"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:for-each select="LACItem">
      <xsl:call-template name="plain-item">
        <xsl:with-param name="css" select="'lac'"/>
        <xsl:with-param name="classes" select="$classes"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="CongregationBibleStudy">
      <tr class="item lac cbs">
        <td class="time"><xsl:call-template name="time"><xsl:with-param name="t" select="Time"/></xsl:call-template></td>
        <td class="item">
          <span class="bullet">&#8226;</span>
          <span class="number"><xsl:value-of select="@Index"/>. </span>
          <span class="theme">
            <xsl:value-of select="$label-CBS"/>
          </span>
          <span class="duration"> (<xsl:value-of select="Time"/>)</span>
          <xsl:if test="normalize-space(SourceMaterial) != ''">
            <span class="material"><xsl:text> </xsl:text><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="SourceMaterial"/></xsl:call-template></span>
          </xsl:if>
        </td>
        <td class="role">
          <xsl:value-of select="$label-Conductor"/>
          <br/>
          <xsl:value-of select="$label-Reader"/>
        </td>
        <td class="names" colspan="{$classes}">
          <xsl:call-template name="name"><xsl:with-param name="n" select="Conductor"/></xsl:call-template>
          <br/>
          <xsl:call-template name="name"><xsl:with-param name="n" select="Reader"/></xsl:call-template>
        </td>
      </tr>
    </xsl:for-each>
    <xsl:apply-templates select="ClosingComments" mode="simple">
      <xsl:with-param name="classes" select="$classes"/>
    </xsl:apply-templates>
    <xsl:for-each select="CircuitVisit/LACItem">
      <xsl:call-template name="plain-item">
        <xsl:with-param name="css" select="'lac circuit-visit'"/>
        <xsl:with-param name="classes" select="$classes"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:if test="SongEnd">
      <xsl:call-template name="song-row">
        <xsl:with-param name="song" select="SongEnd"/>
        <xsl:with-param name="prayer" select="PrayerEnd"/>
        <xsl:with-param name="classes" select="$classes"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>

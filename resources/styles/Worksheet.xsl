<?xml version="1.0" encoding="UTF-8"?>
<!-- The chairman's worksheet: each week's programme with start and finish times, the names, and the
     chairman's own notes beside the items. Reads the plain week form. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:exsl="http://exslt.org/common" exclude-result-prefixes="exsl">
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:key name="ws-label" match="/*/Labels/*" use="local-name()"/>
  <!-- The children of a week by name: the student slots are named by number and class. -->
  <xsl:key name="ws-child" match="Meeting/*" use="concat(generate-id(..), '|', local-name())"/>

  <xsl:variable name="css-file" select="'Worksheet.css'"/>
  <xsl:variable name="settings" select="/*/Settings"/>
  <xsl:variable name="use24" select="$settings/Use24HourFormat = '1'"/>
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

  <xsl:template name="label">
    <xsl:param name="key"/>
    <xsl:param name="default"/>
    <xsl:variable name="found" select="key('ws-label', $key)"/>
    <xsl:choose>
      <xsl:when test="normalize-space($found) != ''"><xsl:value-of select="$found"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$default"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="clock">
    <xsl:param name="t"/>
    <xsl:param name="end" select="false()"/>
    <xsl:choose>
      <xsl:when test="not($t)"/>
      <xsl:when test="$end and $use24"><xsl:value-of select="$t/@EndTime24"/></xsl:when>
      <xsl:when test="$end"><xsl:value-of select="$t/@EndTime12"/></xsl:when>
      <xsl:when test="$use24"><xsl:value-of select="$t/@StartTime24"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$t/@StartTime12"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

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

  <!-- A row's theme or detail: a stored text (with its markup), or a fragment built here. -->
  <xsl:template name="marked-up">
    <xsl:param name="content"/>
    <xsl:choose>
      <xsl:when test="exsl:node-set($content)/*"><xsl:copy-of select="$content"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="inline-markup"><xsl:with-param name="text" select="string($content)"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="name">
    <xsl:param name="n"/>
    <xsl:if test="normalize-space($n) != ''">
      <span class="name"><xsl:value-of select="$n"/></span>
    </xsl:if>
  </xsl:template>

  <!-- One programme row: start, the item, the assigned names, finish, and the chairman's note. -->
  <xsl:template name="row">
    <xsl:param name="css" select="''"/>
    <xsl:param name="time"/>
    <xsl:param name="index" select="''"/>
    <xsl:param name="theme"/>
    <xsl:param name="detail" select="''"/>
    <xsl:param name="names"/>
    <xsl:param name="note" select="''"/>
    <tr class="item {$css}">
      <td class="time"><xsl:call-template name="clock"><xsl:with-param name="t" select="$time"/></xsl:call-template></td>
      <td class="programme">
        <xsl:if test="string($index) != ''"><span class="number"><xsl:value-of select="$index"/>. </span></xsl:if>
        <span class="theme"><xsl:call-template name="marked-up"><xsl:with-param name="content" select="$theme"/></xsl:call-template></span>
        <xsl:if test="normalize-space($time/@DurationShort) != ''">
          <span class="duration"> (<xsl:value-of select="$time/@DurationShort"/>)</span>
        </xsl:if>
        <xsl:if test="normalize-space($detail) != ''">
          <div class="detail"><xsl:call-template name="marked-up"><xsl:with-param name="content" select="$detail"/></xsl:call-template></div>
        </xsl:if>
        <xsl:if test="normalize-space($note) != ''">
          <div class="note">
            <xsl:call-template name="inline-markup"><xsl:with-param name="text" select="string($note)"/></xsl:call-template>
          </div>
        </xsl:if>
      </td>
      <td class="names"><xsl:copy-of select="$names"/></td>
      <td class="time finish">
        <xsl:call-template name="clock">
          <xsl:with-param name="t" select="$time"/>
          <xsl:with-param name="end" select="true()"/>
        </xsl:call-template>
      </td>
    </tr>
  </xsl:template>

  <xsl:template name="section">
    <xsl:param name="css"/>
    <xsl:param name="key"/>
    <xsl:param name="default"/>
    <tr class="section {$css}">
      <td colspan="4">
        <xsl:call-template name="label">
          <xsl:with-param name="key" select="$key"/>
          <xsl:with-param name="default" select="$default"/>
        </xsl:call-template>
      </td>
    </tr>
  </xsl:template>

  <xsl:template match="/">
    <html dir="{$direction}" lang="{$language}">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>
          <xsl:call-template name="label">
            <xsl:with-param name="key" select="'ReportTitleChairman'"/>
            <xsl:with-param name="default" select='"CHAIRMAN&apos;S WORKSHEET"'/>
          </xsl:call-template>
        </title>
        <link rel="stylesheet" type="text/css" href="{$css-file}"/>
      </head>
      <body class="{$direction}">
        <xsl:apply-templates select="/*/Meeting"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Meeting">
    <xsl:variable name="id" select="generate-id()"/>
    <xsl:variable name="classes">
      <xsl:choose>
        <xsl:when test="NumberClasses &gt; 0"><xsl:value-of select="NumberClasses"/></xsl:when>
        <xsl:otherwise>1</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="notes" select="ChairmanNotes"/>
    <div id="week{BookmarkId}">
      <xsl:attribute name="class">
        <xsl:text>week</xsl:text>
        <xsl:if test="InsertPageBreak = '1' and position() != 1"> page-break</xsl:if>
      </xsl:attribute>
      <div class="report-title">
        <xsl:call-template name="label">
          <xsl:with-param name="key" select="'ReportTitleChairman'"/>
          <xsl:with-param name="default" select='"CHAIRMAN&apos;S WORKSHEET"'/>
        </xsl:call-template>
      </div>
      <div class="week-heading">
        <span class="date"><xsl:value-of select="Date"/></span>
        <xsl:if test="normalize-space(WeeklyBibleReading) != ''">
          <xsl:text> | </xsl:text><span class="bible-reading"><xsl:value-of select="WeeklyBibleReading"/></span>
        </xsl:if>
      </div>
      <div class="meeting-line">
        <span class="meeting-date"><xsl:value-of select="MeetingDate"/></span>
        <span class="chairman">
          <xsl:call-template name="label">
            <xsl:with-param name="key" select="'Chairman'"/>
            <xsl:with-param name="default" select="'Chairman'"/>
          </xsl:call-template>
          <xsl:text>: </xsl:text>
          <xsl:call-template name="name"><xsl:with-param name="n" select="Chairman"/></xsl:call-template>
        </span>
      </div>
      <xsl:if test="normalize-space(Note) != ''">
        <div class="week-note"><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="Note"/></xsl:call-template></div>
      </xsl:if>
      <xsl:choose>
        <xsl:when test="NoMeeting = '1'"/>
        <xsl:otherwise>
          <table class="worksheet">
            <colgroup><col class="c-time"/><col class="c-programme"/><col class="c-names"/><col class="c-time"/></colgroup>
            <tr class="columns">
              <th>
                <xsl:call-template name="label">
                  <xsl:with-param name="key" select="'Start'"/>
                  <xsl:with-param name="default" select="'Start'"/>
                </xsl:call-template>
              </th>
              <th/>
              <th/>
              <th>
                <xsl:call-template name="label">
                  <xsl:with-param name="key" select="'Finish'"/>
                  <xsl:with-param name="default" select="'Finish'"/>
                </xsl:call-template>
              </th>
            </tr>
            <xsl:call-template name="song">
              <xsl:with-param name="song" select="SongOpen"/>
              <xsl:with-param name="prayer" select="Prayer1"/>
            </xsl:call-template>
            <xsl:call-template name="row">
              <xsl:with-param name="css" select="'comments'"/>
              <xsl:with-param name="time" select="OpeningComments/Time"/>
              <xsl:with-param name="theme" select="string(OpeningComments/Theme)"/>
              <xsl:with-param name="note" select="$notes/OpeningComments/Comments"/>
            </xsl:call-template>
            <xsl:if test="normalize-space(ReviewQuestion) != ''">
              <tr class="review"><td/><td colspan="3">
                <xsl:call-template name="label">
                  <xsl:with-param name="key" select="'ReviewQuestion'"/>
                  <xsl:with-param name="default" select="'Review question:'"/>
                </xsl:call-template>
                <xsl:text> </xsl:text><xsl:value-of select="ReviewQuestion"/>
              </td></tr>
            </xsl:if>

            <xsl:call-template name="section">
              <xsl:with-param name="css" select="'tfgw'"/>
              <xsl:with-param name="key" select="'TreasuresFromGodsWord'"/>
              <xsl:with-param name="default" select='"TREASURES FROM GOD&apos;S WORD"'/>
            </xsl:call-template>
            <xsl:for-each select="Treasures1 | Treasures2">
              <xsl:variable name="which" select="local-name()"/>
              <xsl:call-template name="row">
                <xsl:with-param name="css" select="'tfgw'"/>
                <xsl:with-param name="time" select="Time"/>
                <xsl:with-param name="index" select="@Index"/>
                <xsl:with-param name="theme" select="string(Theme)"/>
                <xsl:with-param name="names"><xsl:call-template name="name"><xsl:with-param name="n" select="Name"/></xsl:call-template></xsl:with-param>
                <xsl:with-param name="note" select="$notes/*[local-name() = $which]"/>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:if test="BibleReadingM">
              <xsl:call-template name="row">
                <xsl:with-param name="css" select="'tfgw'"/>
                <xsl:with-param name="time" select="BibleReadingTime"/>
                <xsl:with-param name="index" select="BibleReadingM/@Index"/>
                <xsl:with-param name="theme">
                  <xsl:call-template name="label">
                    <xsl:with-param name="key" select="'BibleReading'"/>
                    <xsl:with-param name="default" select="'Bible Reading'"/>
                  </xsl:call-template>
                </xsl:with-param>
                <xsl:with-param name="detail" select="string(StudentSourceMaterial/BibleReadingMaterial)"/>
                <xsl:with-param name="names">
                  <xsl:call-template name="class-names">
                    <xsl:with-param name="id" select="$id"/>
                    <xsl:with-param name="main" select="'BibleReadingM'"/>
                    <xsl:with-param name="aux1" select="'BibleReading1'"/>
                    <xsl:with-param name="aux2" select="'BibleReading2'"/>
                    <xsl:with-param name="classes" select="$classes"/>
                  </xsl:call-template>
                </xsl:with-param>
              </xsl:call-template>
            </xsl:if>

            <xsl:call-template name="section">
              <xsl:with-param name="css" select="'ayfm'"/>
              <xsl:with-param name="key" select="'ApplyYourselfToTheFieldMinistry'"/>
              <xsl:with-param name="default" select="'APPLY YOURSELF TO THE FIELD MINISTRY'"/>
            </xsl:call-template>
            <xsl:for-each select="Teaching | Teaching2">
              <xsl:call-template name="row">
                <xsl:with-param name="css" select="'ayfm'"/>
                <xsl:with-param name="time" select="Time"/>
                <xsl:with-param name="index" select="@Index"/>
                <xsl:with-param name="theme" select="string(Theme)"/>
                <xsl:with-param name="detail" select="string(SourceMaterial)"/>
                <xsl:with-param name="names">
                  <xsl:for-each select="Names/Name[normalize-space(.) != '']">
                    <div class="class-name">
                      <xsl:call-template name="class-label"><xsl:with-param name="class" select="@Class"/><xsl:with-param name="classes" select="$classes"/></xsl:call-template>
                      <xsl:call-template name="name"><xsl:with-param name="n" select="."/></xsl:call-template>
                    </div>
                  </xsl:for-each>
                </xsl:with-param>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:call-template name="student"><xsl:with-param name="k" select="1"/><xsl:with-param name="id" select="$id"/><xsl:with-param name="classes" select="$classes"/></xsl:call-template>
            <xsl:call-template name="student"><xsl:with-param name="k" select="2"/><xsl:with-param name="id" select="$id"/><xsl:with-param name="classes" select="$classes"/></xsl:call-template>
            <xsl:call-template name="student"><xsl:with-param name="k" select="3"/><xsl:with-param name="id" select="$id"/><xsl:with-param name="classes" select="$classes"/></xsl:call-template>
            <xsl:call-template name="student"><xsl:with-param name="k" select="4"/><xsl:with-param name="id" select="$id"/><xsl:with-param name="classes" select="$classes"/></xsl:call-template>

            <xsl:call-template name="section">
              <xsl:with-param name="css" select="'lac'"/>
              <xsl:with-param name="key" select="'LivingAsChristians'"/>
              <xsl:with-param name="default" select="'LIVING AS CHRISTIANS'"/>
            </xsl:call-template>
            <xsl:call-template name="song"><xsl:with-param name="song" select="SongMiddle"/></xsl:call-template>
            <xsl:for-each select="LivingAsChristians/Item1 | LivingAsChristians/Item2 | LivingAsChristians/Item3">
              <xsl:variable name="which" select="concat('Living', substring-after(local-name(), 'Item'))"/>
              <xsl:call-template name="row">
                <xsl:with-param name="css" select="'lac'"/>
                <xsl:with-param name="time" select="Time"/>
                <xsl:with-param name="index" select="@Index"/>
                <xsl:with-param name="theme" select="string(Theme)"/>
                <xsl:with-param name="detail">
                  <xsl:for-each select="DemoInfo/Demo">
                    <span class="demo">
                      <xsl:if test="normalize-space(Prefix) != ''"><xsl:value-of select="Prefix"/><xsl:text> </xsl:text></xsl:if>
                      <xsl:for-each select="*[starts-with(local-name(), 'Participant')]">
                        <xsl:value-of select="Task"/><xsl:text>: </xsl:text>
                        <span class="name"><xsl:value-of select="Name"/></span>
                        <xsl:if test="position() != last()">; </xsl:if>
                      </xsl:for-each>
                    </span>
                    <xsl:choose>
                      <xsl:when test="@InsertNewLine = '1'"><br/></xsl:when>
                      <xsl:otherwise><xsl:text> </xsl:text></xsl:otherwise>
                    </xsl:choose>
                  </xsl:for-each>
                </xsl:with-param>
                <xsl:with-param name="names"><xsl:call-template name="name"><xsl:with-param name="n" select="Name"/></xsl:call-template></xsl:with-param>
                <xsl:with-param name="note" select="$notes/*[local-name() = $which]"/>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:for-each select="LivingAsChristians/CongregationBibleStudy">
              <xsl:call-template name="row">
                <xsl:with-param name="css" select="'lac'"/>
                <xsl:with-param name="time" select="Time"/>
                <xsl:with-param name="index" select="@Index"/>
                <xsl:with-param name="theme">
                  <xsl:call-template name="label">
                    <xsl:with-param name="key" select="'CongregationBibleStudy'"/>
                    <xsl:with-param name="default" select="'Congregation Bible Study'"/>
                  </xsl:call-template>
                </xsl:with-param>
                <xsl:with-param name="detail" select="string(SourceMaterial)"/>
                <xsl:with-param name="names">
                  <xsl:call-template name="name"><xsl:with-param name="n" select="Conductor"/></xsl:call-template>
                  <xsl:if test="normalize-space(Reader) != ''">
                    <div class="class-name">
                      <span class="class-label">
                        <xsl:call-template name="label">
                          <xsl:with-param name="key" select="'CBSReader'"/>
                          <xsl:with-param name="default" select="'Reader'"/>
                        </xsl:call-template>
                        <xsl:text>: </xsl:text>
                      </span>
                      <xsl:call-template name="name"><xsl:with-param name="n" select="Reader"/></xsl:call-template>
                    </div>
                  </xsl:if>
                </xsl:with-param>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:variable name="closing">
              <xsl:value-of select="$notes/ClosingComments/Comments"/>
            </xsl:variable>
            <xsl:call-template name="row">
              <xsl:with-param name="css" select="'comments'"/>
              <xsl:with-param name="time" select="ClosingComments/Time"/>
              <xsl:with-param name="theme" select="string(ClosingComments/Theme)"/>
              <xsl:with-param name="detail">
                <xsl:if test="$notes/ClosingComments/ClosingAnnouncements/Announcement">
                  <span class="announcements-label">
                    <xsl:call-template name="label">
                      <xsl:with-param name="key" select="'Announcements'"/>
                      <xsl:with-param name="default" select="'Announcements'"/>
                    </xsl:call-template>
                  </span>
                  <ul class="announcements">
                    <xsl:for-each select="$notes/ClosingComments/ClosingAnnouncements/Announcement">
                      <li><xsl:value-of select="."/></li>
                    </xsl:for-each>
                  </ul>
                </xsl:if>
              </xsl:with-param>
              <xsl:with-param name="note" select="$closing"/>
            </xsl:call-template>
            <xsl:for-each select="LivingAsChristians/ItemCircuitOverseer">
              <xsl:call-template name="row">
                <xsl:with-param name="css" select="'lac circuit-visit'"/>
                <xsl:with-param name="time" select="Time"/>
                <xsl:with-param name="index" select="@Index"/>
                <xsl:with-param name="theme" select="string(Theme)"/>
                <xsl:with-param name="names"><xsl:call-template name="name"><xsl:with-param name="n" select="Name"/></xsl:call-template></xsl:with-param>
                <xsl:with-param name="note" select="SpeakerNotes"/>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:call-template name="song">
              <xsl:with-param name="song" select="SongEnd"/>
              <xsl:with-param name="prayer" select="Prayer2"/>
            </xsl:call-template>
          </table>
        </xsl:otherwise>
      </xsl:choose>
    </div>
  </xsl:template>

  <xsl:template name="song">
    <xsl:param name="song"/>
    <xsl:param name="prayer"/>
    <xsl:if test="$song">
      <xsl:call-template name="row">
        <xsl:with-param name="css" select="'song'"/>
        <xsl:with-param name="time" select="$song"/>
        <xsl:with-param name="theme">
          <xsl:variable name="custom" select="number($song) = 0 and normalize-space($song/@Title) != ''"/>
          <xsl:choose>
            <!-- A song given as free text has the number 0 and the text as its title. -->
            <xsl:when test="$custom"/>
            <xsl:when test="string(number($song)) != 'NaN'">
              <xsl:call-template name="label">
                <xsl:with-param name="key" select="'Song'"/>
                <xsl:with-param name="default" select="'Song'"/>
              </xsl:call-template>
              <xsl:text> </xsl:text>
              <xsl:value-of select="$song"/>
            </xsl:when>
            <xsl:otherwise><xsl:value-of select="$song"/></xsl:otherwise>
          </xsl:choose>
          <xsl:choose>
            <xsl:when test="$custom">
              <span class="song-title"><xsl:value-of select="$song/@Title"/></span>
            </xsl:when>
            <xsl:when test="normalize-space($song/@Title) != ''">
              <span class="song-title"><xsl:text> </xsl:text><xsl:value-of select="$song/@Title"/></span>
            </xsl:when>
          </xsl:choose>
        </xsl:with-param>
        <xsl:with-param name="names">
          <xsl:if test="normalize-space($prayer) != ''">
            <span class="class-label">
              <xsl:call-template name="label">
                <xsl:with-param name="key" select="'Prayer'"/>
                <xsl:with-param name="default" select="'Prayer:'"/>
              </xsl:call-template>
              <xsl:text> </xsl:text>
            </span>
            <xsl:call-template name="name"><xsl:with-param name="n" select="$prayer"/></xsl:call-template>
          </xsl:if>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template name="class-label">
    <xsl:param name="class"/>
    <xsl:param name="classes"/>
    <xsl:if test="$classes &gt; 1">
      <span class="class-label">
        <xsl:choose>
          <xsl:when test="$class = '2'">
            <xsl:call-template name="label"><xsl:with-param name="key" select="'AuxClass1'"/><xsl:with-param name="default" select="'Aux Class 1'"/></xsl:call-template>
          </xsl:when>
          <xsl:when test="$class = '3'">
            <xsl:call-template name="label"><xsl:with-param name="key" select="'AuxClass2'"/><xsl:with-param name="default" select="'Aux Class 2'"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="label"><xsl:with-param name="key" select="'MainHall'"/><xsl:with-param name="default" select="'Main Hall'"/></xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
        <xsl:text>: </xsl:text>
      </span>
    </xsl:if>
  </xsl:template>

  <!-- Student and assistant of one slot in each class that meets: main hall first. -->
  <xsl:template name="class-names">
    <xsl:param name="id"/>
    <xsl:param name="main"/>
    <xsl:param name="aux1"/>
    <xsl:param name="aux2"/>
    <xsl:param name="classes"/>
    <xsl:param name="with-assistant" select="false()"/>
    <xsl:call-template name="class-pair">
      <xsl:with-param name="student" select="key('ws-child', concat($id, '|', $main))"/>
      <xsl:with-param name="assistant" select="key('ws-child', concat($id, '|', $main, 'A'))[$with-assistant]"/>
      <xsl:with-param name="class" select="'1'"/>
      <xsl:with-param name="classes" select="$classes"/>
    </xsl:call-template>
    <xsl:if test="$classes &gt; 1">
      <xsl:call-template name="class-pair">
        <xsl:with-param name="student" select="key('ws-child', concat($id, '|', $aux1))"/>
        <xsl:with-param name="assistant" select="key('ws-child', concat($id, '|', $aux1, 'A'))[$with-assistant]"/>
        <xsl:with-param name="class" select="'2'"/>
        <xsl:with-param name="classes" select="$classes"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$classes &gt; 2">
      <xsl:call-template name="class-pair">
        <xsl:with-param name="student" select="key('ws-child', concat($id, '|', $aux2))"/>
        <xsl:with-param name="assistant" select="key('ws-child', concat($id, '|', $aux2, 'A'))[$with-assistant]"/>
        <xsl:with-param name="class" select="'3'"/>
        <xsl:with-param name="classes" select="$classes"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template name="class-pair">
    <xsl:param name="student"/>
    <xsl:param name="assistant"/>
    <xsl:param name="class"/>
    <xsl:param name="classes"/>
    <xsl:if test="normalize-space($student) != '' or normalize-space($assistant) != ''">
      <div class="class-name">
        <xsl:call-template name="class-label"><xsl:with-param name="class" select="$class"/><xsl:with-param name="classes" select="$classes"/></xsl:call-template>
        <xsl:call-template name="name"><xsl:with-param name="n" select="$student"/></xsl:call-template>
        <xsl:if test="normalize-space($assistant) != ''">
          <xsl:text> / </xsl:text>
          <xsl:call-template name="name"><xsl:with-param name="n" select="$assistant"/></xsl:call-template>
        </xsl:if>
        <xsl:if test="normalize-space($student/@StudyPointDescription) != ''">
          <span class="study-point"><xsl:text> </xsl:text><xsl:value-of select="$student/@StudyPointDescription"/></span>
        </xsl:if>
      </div>
    </xsl:if>
  </xsl:template>

  <xsl:template name="student">
    <xsl:param name="k"/>
    <xsl:param name="id"/>
    <xsl:param name="classes"/>
    <xsl:variable name="slot" select="key('ws-child', concat($id, '|StudentTalk', $k, 'M'))"/>
    <xsl:if test="$slot and not($slot/@Included = '0')">
      <xsl:variable name="type" select="key('ws-child', concat($id, '|StudentSourceMaterial'))/*[local-name() = concat('StudentTalk', $k, 'Type')]"/>
      <xsl:variable name="material" select="key('ws-child', concat($id, '|StudentSourceMaterial'))/*[local-name() = concat('StudentTalk', $k, 'Material')]"/>
      <xsl:call-template name="row">
        <xsl:with-param name="css" select="'ayfm'"/>
        <xsl:with-param name="time" select="key('ws-child', concat($id, '|StudentTalk', $k, 'Time'))"/>
        <xsl:with-param name="index" select="$slot/@Index"/>
        <xsl:with-param name="theme" select="string($type)"/>
        <xsl:with-param name="detail" select="string($material)"/>
        <xsl:with-param name="names">
          <xsl:if test="not($type/@IsSampleVideo = '1')">
            <xsl:call-template name="class-names">
              <xsl:with-param name="id" select="$id"/>
              <xsl:with-param name="main" select="concat('StudentTalk', $k, 'M')"/>
              <xsl:with-param name="aux1" select="concat('StudentTalk', $k, '1')"/>
              <xsl:with-param name="aux2" select="concat('StudentTalk', $k, '2')"/>
              <xsl:with-param name="classes" select="$classes"/>
              <xsl:with-param name="with-assistant" select="not($type/@IsTalk = '1')"/>
            </xsl:call-template>
          </xsl:if>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>

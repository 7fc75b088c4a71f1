<?xml version="1.0" encoding="UTF-8"?>
<!-- A custom report of the student assignments: per week the Bible reading and the student items of
     "Apply Yourself to the Field Ministry", each with its class, student, assistant and study point.
     Reads the sectioned week form; the report's own headings come from its "-Translations.xml"
     file beside it, English when a language is missing. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:key name="sa-label" match="/*/Labels/*" use="local-name()"/>
  <xsl:key name="sa-highlight" match="/*/NamesToHighlight/Name" use="normalize-space(.)"/>

  <xsl:variable name="css-file" select="'Custom--S-140--Student-Assignments.css'"/>
  <xsl:variable name="translations" select="document('Custom--S-140--Student-Assignments-Translations.xml')/Translations"/>
  <xsl:variable name="settings" select="/*/Settings"/>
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

  <!-- A label of the document, else the given default. -->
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
    <xsl:variable name="found" select="key('sa-label', $key)"/>
    <xsl:choose>
      <xsl:when test="normalize-space($found) != ''"><xsl:value-of select="$found"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$default"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- This report's own text: the report language's, else the English one. -->
  <xsl:template name="text">
    <xsl:param name="id"/>
    <xsl:variable name="own" select="$translations/Language[@code = $language]/Label[@id = $id]"/>
    <xsl:choose>
      <xsl:when test="normalize-space($own) != ''"><xsl:value-of select="$own"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$translations/Language[@code = 'en']/Label[@id = $id]"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="name">
    <xsl:param name="n"/>
    <xsl:if test="normalize-space($n) != ''">
      <span>
        <xsl:attribute name="class">
          <xsl:text>name</xsl:text>
          <xsl:if test="$n/@Duplicate = '1' or $n/@Duplicate = 'true'"> duplicate</xsl:if>
          <xsl:if test="key('sa-highlight', normalize-space($n))"> highlight</xsl:if>
        </xsl:attribute>
        <xsl:value-of select="$n"/>
      </span>
    </xsl:if>
  </xsl:template>

  <!-- The class of a place: the document lists the auxiliary classes first and the main hall last. -->
  <xsl:template name="class-name">
    <xsl:param name="place"/>
    <xsl:param name="count"/>
    <xsl:choose>
      <xsl:when test="$place = $count">
        <xsl:call-template name="label">
          <xsl:with-param name="key" select="'MainHall'"/>
          <xsl:with-param name="default" select="'Main Hall'"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="label">
          <xsl:with-param name="key" select="concat('AuxClass', $place)"/>
          <xsl:with-param name="default" select="concat('Auxiliary Classroom ', $place)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="/">
    <xsl:variable name="title">
      <xsl:call-template name="text"><xsl:with-param name="id" select="'Title'"/></xsl:call-template>
    </xsl:variable>
    <html dir="{$direction}" lang="{$language}">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="$title"/></title>
        <link rel="stylesheet" type="text/css" href="{$css-file}"/>
      </head>
      <body class="{$direction}">
        <div class="page-header">
          <span class="congregation"><xsl:value-of select="key('sa-label', 'Congregation')"/></span>
          <span class="title"><xsl:value-of select="$title"/></span>
        </div>
        <xsl:apply-templates select="/*/Meeting"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Meeting">
    <xsl:variable name="readings" select="TFGW/BibleReadingItem/Readers/Reader[normalize-space(.) != '']"/>
    <xsl:variable name="items" select="AYFM/StudentItem[not(@IsSampleVideo = '1' or @IsSampleVideo = 'true')]/Students[normalize-space(Student) != '']"/>
    <div id="week{@BookmarkId}" class="week">
      <div class="week-heading">
        <span class="date"><xsl:value-of select="Date"/></span>
        <xsl:if test="normalize-space(MeetingDate) != ''">
          <span class="meeting-date"><xsl:value-of select="MeetingDate"/></span>
        </xsl:if>
      </div>
      <xsl:choose>
        <xsl:when test="not($readings) and not($items)">
          <div class="none">
            <xsl:call-template name="text"><xsl:with-param name="id" select="'None'"/></xsl:call-template>
          </div>
        </xsl:when>
        <xsl:otherwise>
          <table class="assignments">
            <colgroup>
              <col class="c-item"/>
              <col class="c-class"/>
              <col class="c-student"/>
              <col class="c-assistant"/>
            </colgroup>
            <tr>
              <th><xsl:call-template name="text"><xsl:with-param name="id" select="'Assignment'"/></xsl:call-template></th>
              <th><xsl:call-template name="text"><xsl:with-param name="id" select="'Class'"/></xsl:call-template></th>
              <th><xsl:call-template name="text"><xsl:with-param name="id" select="'Student'"/></xsl:call-template></th>
              <th><xsl:call-template name="text"><xsl:with-param name="id" select="'Assistant'"/></xsl:call-template></th>
            </tr>
            <xsl:for-each select="$readings">
              <tr>
                <td class="item">
                  <span class="number"><xsl:value-of select="../../@Index"/>. </span>
                  <span class="theme"><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="../../Type"/></xsl:call-template></span>
                  <xsl:if test="normalize-space(../../Material) != ''">
                    <span class="material"><xsl:text> </xsl:text><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="../../Material"/></xsl:call-template></span>
                  </xsl:if>
                </td>
                <td class="class">
                  <xsl:call-template name="class-name">
                    <xsl:with-param name="place" select="count(preceding-sibling::Reader) + 1"/>
                    <xsl:with-param name="count" select="count(../Reader)"/>
                  </xsl:call-template>
                </td>
                <td class="student">
                  <xsl:call-template name="name"><xsl:with-param name="n" select="."/></xsl:call-template>
                  <xsl:call-template name="study-point"/>
                </td>
                <td class="assistant"/>
              </tr>
            </xsl:for-each>
            <xsl:for-each select="$items">
              <tr>
                <td class="item">
                  <span class="number"><xsl:value-of select="../@Index"/>. </span>
                  <span class="theme"><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="../Type"/></xsl:call-template></span>
                  <xsl:if test="normalize-space(../Material) != ''">
                    <span class="material"><xsl:text> </xsl:text><xsl:call-template name="inline-markup"><xsl:with-param name="text" select="../Material"/></xsl:call-template></span>
                  </xsl:if>
                </td>
                <td class="class">
                  <xsl:call-template name="class-name">
                    <xsl:with-param name="place" select="count(preceding-sibling::Students) + 1"/>
                    <xsl:with-param name="count" select="count(../Students)"/>
                  </xsl:call-template>
                </td>
                <td class="student">
                  <xsl:call-template name="name"><xsl:with-param name="n" select="Student"/></xsl:call-template>
                  <xsl:for-each select="Student"><xsl:call-template name="study-point"/></xsl:for-each>
                </td>
                <td class="assistant">
                  <xsl:call-template name="name"><xsl:with-param name="n" select="Assistant"/></xsl:call-template>
                </td>
              </tr>
            </xsl:for-each>
          </table>
        </xsl:otherwise>
      </xsl:choose>
    </div>
  </xsl:template>

  <!-- The study point or lesson the student works on (the context is the student's element). -->
  <xsl:template name="study-point">
    <xsl:if test="normalize-space(@StudyPoint) != '' and @StudyPoint != '0'">
      <span class="study-point">
        <xsl:choose>
          <xsl:when test="normalize-space(@Lesson) != ''">
            <xsl:value-of select="concat(' ', @Lesson, '.', @StudyPoint)"/>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="concat(' #', @StudyPoint)"/></xsl:otherwise>
        </xsl:choose>
        <xsl:if test="normalize-space(@StudyPointDescription) != ''">
          <xsl:value-of select="concat(' ', @StudyPointDescription)"/>
        </xsl:if>
      </span>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>

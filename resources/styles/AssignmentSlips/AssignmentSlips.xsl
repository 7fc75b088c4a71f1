<?xml version="1.0" encoding="UTF-8"?>
<!-- The S-89 assignment slips: each "Page" of the document is one printed page holding its slips as
     forms (name, assistant, date, the kind of part ticked, the class ticked, the counsel point). The
     language's slip picture and style sheet come from "Settings/Template". -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:variable name="settings" select="/AssignmentSlips/Settings"/>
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
  <xsl:variable name="slips-per-page">
    <xsl:variable name="most">
      <xsl:for-each select="/AssignmentSlips/Page">
        <xsl:sort select="count(StudentSlip)" data-type="number" order="descending"/>
        <xsl:if test="position() = 1"><xsl:value-of select="count(StudentSlip)"/></xsl:if>
      </xsl:for-each>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$most &gt; 0"><xsl:value-of select="$most"/></xsl:when>
      <xsl:otherwise>1</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <xsl:template match="/">
    <html dir="{$direction}" lang="{$language}">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>S-89</title>
        <link rel="stylesheet" type="text/css" href="AssignmentSlips.css"/>
        <xsl:if test="$settings/Template/@Style != ''">
          <link rel="stylesheet" type="text/css" href="{$settings/Template/@Style}"/>
        </xsl:if>
      </head>
      <body class="slips per-page-{$slips-per-page}">
        <xsl:apply-templates select="/AssignmentSlips/Page[StudentSlip]"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Page">
    <div>
      <xsl:attribute name="class">
        <xsl:text>page</xsl:text>
        <xsl:if test="position() != 1"> page-break</xsl:if>
      </xsl:attribute>
      <xsl:apply-templates select="StudentSlip"/>
    </div>
  </xsl:template>

  <xsl:template name="box">
    <xsl:param name="ticked"/>
    <xsl:param name="text"/>
    <span class="choice">
      <span>
        <xsl:attribute name="class">
          <xsl:text>box</xsl:text>
          <xsl:if test="$ticked"> ticked</xsl:if>
        </xsl:attribute>
        <xsl:if test="$ticked">&#x2713;</xsl:if>
      </span>
      <span class="choice-text"><xsl:value-of select="$text"/></span>
    </span>
  </xsl:template>

  <xsl:template match="StudentSlip">
    <div class="slip">
      <div class="slip-title">OUR CHRISTIAN LIFE AND MINISTRY MEETING ASSIGNMENT</div>
      <div class="field"><span class="label">Name:</span><span class="value name"><xsl:value-of select="Student"/></span></div>
      <div class="field"><span class="label">Assistant:</span><span class="value"><xsl:value-of select="Assistant"/></span></div>
      <div class="field"><span class="label">Date:</span><span class="value"><xsl:value-of select="Date"/></span></div>
      <div class="field"><span class="label">Part:</span><span class="value part"><xsl:value-of select="PartNo"/></span></div>
      <div class="choices">
        <xsl:call-template name="box">
          <xsl:with-param name="ticked" select="Assignment = '2'"/>
          <xsl:with-param name="text" select="'Initial Call'"/>
        </xsl:call-template>
        <xsl:call-template name="box">
          <xsl:with-param name="ticked" select="Assignment = '3'"/>
          <xsl:with-param name="text" select="'Return Visit'"/>
        </xsl:call-template>
        <xsl:call-template name="box">
          <xsl:with-param name="ticked" select="Assignment = '6'"/>
          <xsl:with-param name="text" select="'Bible Study'"/>
        </xsl:call-template>
        <xsl:call-template name="box">
          <xsl:with-param name="ticked" select="Assignment = '7'"/>
          <xsl:with-param name="text" select="'Talk'"/>
        </xsl:call-template>
        <xsl:call-template name="box">
          <xsl:with-param name="ticked" select="Assignment = '0'"/>
          <xsl:with-param name="text">
            <xsl:choose>
              <xsl:when test="normalize-space(Other) != ''"><xsl:value-of select="Other"/></xsl:when>
              <xsl:otherwise>Other</xsl:otherwise>
            </xsl:choose>
          </xsl:with-param>
        </xsl:call-template>
      </div>
      <div class="field"><span class="label">To be given in:</span></div>
      <div class="choices classes">
        <xsl:call-template name="box">
          <xsl:with-param name="ticked" select="Location = '1'"/>
          <xsl:with-param name="text" select="'Main hall'"/>
        </xsl:call-template>
        <xsl:call-template name="box">
          <xsl:with-param name="ticked" select="Location = '2'"/>
          <xsl:with-param name="text" select="'Auxiliary classroom 1'"/>
        </xsl:call-template>
        <xsl:call-template name="box">
          <xsl:with-param name="ticked" select="Location = '3'"/>
          <xsl:with-param name="text" select="'Auxiliary classroom 2'"/>
        </xsl:call-template>
      </div>
      <xsl:if test="normalize-space(StudyPoint) != ''">
        <div class="field counsel"><span class="label">Study:</span><span class="value"><xsl:value-of select="StudyPoint"/></span></div>
      </xsl:if>
      <xsl:if test="normalize-space(Material) != ''">
        <div class="field"><span class="label">Material:</span><span class="value"><xsl:value-of select="Material"/></span></div>
      </xsl:if>
    </div>
  </xsl:template>
</xsl:stylesheet>

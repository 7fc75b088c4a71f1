<?xml version="1.0" encoding="UTF-8"?>
<!-- The chairman's worksheet of the midweek and the weekend meeting: a week to a page (the worksheet
     document asks for the breaks), each week's programme with its weekend meeting, the chairman's
     notes of the week and room for his own. Its headings come from
     "Worksheet-S-140-Weekend Meeting-Translations.xml" beside it, English when a language is missing. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Workbook-S-140-Weekend%20Meeting.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:variable name="css-file" select="'Worksheet-S-140-Weekend Meeting.css'"/>
  <xsl:variable name="translations" select="document('Worksheet-S-140-Weekend%20Meeting-Translations.xml')/Translations"/>

  <!-- This sheet's own text: the report language's, else the English one. -->
  <xsl:template name="text">
    <xsl:param name="id"/>
    <xsl:variable name="own" select="$translations/Language[@code = $language]/Label[@id = $id]"/>
    <xsl:choose>
      <xsl:when test="normalize-space($own) != ''"><xsl:value-of select="$own"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$translations/Language[@code = 'en']/Label[@id = $id]"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="weekend-style"/>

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
          <span class="congregation"><xsl:value-of select="key('s140-label', 'Congregation')"/></span>
          <span class="title"><xsl:value-of select="$title"/></span>
        </div>
        <div class="subtitle">
          <xsl:call-template name="text"><xsl:with-param name="id" select="'Subtitle'"/></xsl:call-template>
        </div>
        <xsl:apply-templates select="/*/Meeting"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Meeting">
    <div class="worksheet-week">
      <xsl:apply-imports/>
      <div class="notes">
        <div class="notes-label">
          <xsl:call-template name="text"><xsl:with-param name="id" select="'Notes'"/></xsl:call-template>
        </div>
        <xsl:for-each select="ChairmanNotes//text()[normalize-space(.) != '']">
          <div class="chairman-note">
            <xsl:call-template name="inline-markup"><xsl:with-param name="text" select="string(.)"/></xsl:call-template>
          </div>
        </xsl:for-each>
        <div class="note-lines"/>
      </div>
    </div>
  </xsl:template>
</xsl:stylesheet>

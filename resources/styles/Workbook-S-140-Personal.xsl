<?xml version="1.0" encoding="UTF-8"?>
<!-- A personal copy of the midweek schedule: the printed schedule with the names of "NamesToHighlight"
     marked wherever they appear. With several names, one copy for each, every copy on a page of its
     own and marking only its own name. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:exsl="http://exslt.org/common" exclude-result-prefixes="exsl">
  <xsl:import href="Workbook-S-140.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:variable name="css-file" select="'Workbook-S-140-Personal.css'"/>
  <xsl:variable name="personal" select="true()"/>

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
        <xsl:variable name="document" select="/*"/>
        <xsl:choose>
          <xsl:when test="count($document/NamesToHighlight/Name) &gt; 1">
            <xsl:for-each select="$document/NamesToHighlight/Name">
              <!-- The document again with this one name to mark: the schedule's templates read the
                   names from the document they work on. -->
              <xsl:variable name="copy">
                <xsl:element name="{name($document)}">
                  <xsl:copy-of select="$document/@*"/>
                  <xsl:copy-of select="$document/node()[not(self::NamesToHighlight)]"/>
                  <NamesToHighlight>
                    <xsl:copy-of select="."/>
                  </NamesToHighlight>
                </xsl:element>
              </xsl:variable>
              <div>
                <xsl:attribute name="class">
                  <xsl:text>copy</xsl:text>
                  <xsl:if test="position() != 1"> page-break</xsl:if>
                </xsl:attribute>
                <xsl:for-each select="exsl:node-set($copy)">
                  <xsl:call-template name="page-header"/>
                  <xsl:apply-templates select="/*/Meeting"/>
                </xsl:for-each>
              </div>
            </xsl:for-each>
          </xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="page-header"/>
            <xsl:apply-templates select="/*/Meeting"/>
          </xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>

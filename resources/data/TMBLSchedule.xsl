<?xml version="1.0" encoding="UTF-8"?>
<!-- The duty rota: one table per schedule (the full schedule and any personal copies, each on its
     own page), the colours and fonts from the generated TMBLSchedule.css. The report title and the
     note carry markup of the program's own; every other text is shown as text. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:variable name="columns" select="/TMBLScheduleData/Columns/Heading"/>
  <xsl:variable name="span" select="count($columns)"/>
  <xsl:variable name="percent" select="/TMBLScheduleData/@TableWidthPercent = 'true'"/>

  <xsl:template match="/">
    <html lang="{TMBLScheduleData/@LanguageCode}" dir="{TMBLScheduleData/@Direction}">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=utf-8"/>
        <title><xsl:value-of select="TMBLScheduleData/DutySlipLabels/Title"/></title>
        <link rel="stylesheet" type="text/css" href="TMBLSchedule.css"/>
        <style type="text/css">
          body { margin: 8mm; }
          table { table-layout: auto; }
          td { vertical-align: middle; overflow-wrap: break-word; }
          .textReportTitle { margin-bottom: 4mm; }
          .schedule + .schedule { page-break-before: always; break-before: page; }
          thead { display: table-header-group; }
          tr { page-break-inside: avoid; break-inside: avoid; }
          @media print { body { margin: 0; } }
        </style>
        <xsl:if test="$span &gt; 12">
          <!-- Many duties side by side: the table shrinks as a whole (fonts, padding and all), and
               a name too long even then breaks rather than run off the page. -->
          <style type="text/css">table { zoom: <xsl:value-of select="format-number(9 div $span, '0.00')"/>; }</style>
        </xsl:if>
      </head>
      <body>
        <xsl:apply-templates select="TMBLScheduleData/Schedule"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Schedule">
    <div class="schedule">
      <div class="textReportTitle"><xsl:value-of select="ReportTitle" disable-output-escaping="yes"/></div>
      <table>
        <xsl:if test="$percent">
          <colgroup>
            <xsl:for-each select="$columns">
              <col style="width: {@Width}"/>
            </xsl:for-each>
          </colgroup>
        </xsl:if>
        <thead>
          <xsl:call-template name="headings"/>
        </thead>
        <tbody>
          <xsl:apply-templates select="MonthAssignments"/>
          <xsl:apply-templates select="Note"/>
        </tbody>
      </table>
    </div>
  </xsl:template>

  <xsl:template name="headings">
    <tr>
      <xsl:for-each select="$columns">
        <td class="cellHeading" style="text-align: {@TextAlign}"><xsl:value-of select="."/></td>
      </xsl:for-each>
    </tr>
  </xsl:template>

  <xsl:template match="MonthAssignments">
    <xsl:if test="@IncludeGap = 'true'">
      <tr><td class="cellGap" colspan="{$span}"></td></tr>
    </xsl:if>
    <!-- The first month's headings are the table's own. -->
    <xsl:if test="@IncludeHeadings = 'true' and preceding-sibling::MonthAssignments">
      <xsl:call-template name="headings"/>
    </xsl:if>
    <xsl:apply-templates select="AssignmentRow"/>
  </xsl:template>

  <xsl:template match="AssignmentRow">
    <tr class="row{@RowType}">
      <td class="cellDate"><xsl:value-of select="Date"/></td>
      <xsl:choose>
        <xsl:when test="SpecialEvent">
          <td class="cellSpecialEvent" colspan="{$span - 1}">
            <xsl:value-of select="SpecialEvent/Description"/>
            <xsl:if test="normalize-space(SpecialEvent/Location) != ''">
              <br/><xsl:value-of select="SpecialEvent/Location"/>
            </xsl:if>
          </td>
        </xsl:when>
        <xsl:otherwise>
          <xsl:for-each select="Name">
            <xsl:variable name="position" select="position() + 1"/>
            <td>
              <xsl:attribute name="class">
                <xsl:choose>
                  <xsl:when test="@Highlight = 'true'">cellHighlight</xsl:when>
                  <xsl:when test="@Conflict = 'true'">cellConflict</xsl:when>
                  <xsl:when test="normalize-space(.) = ''">cellEmpty</xsl:when>
                  <xsl:otherwise>cellName</xsl:otherwise>
                </xsl:choose>
              </xsl:attribute>
              <xsl:attribute name="style">text-align: <xsl:value-of select="$columns[$position]/@TextAlign"/></xsl:attribute>
              <xsl:value-of select="."/>
            </td>
          </xsl:for-each>
        </xsl:otherwise>
      </xsl:choose>
    </tr>
  </xsl:template>

  <xsl:template match="Note">
    <tr><td class="cellNote" colspan="{$span}"><xsl:value-of select="." disable-output-escaping="yes"/></td></tr>
  </xsl:template>
</xsl:stylesheet>

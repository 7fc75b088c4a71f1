<?xml version="1.0" encoding="UTF-8"?>
<!-- Duty slips: one slip for each brother of the duty rota with the dates of his duties and what
     they are, two slips side by side and as many rows of them as fit a page, with dashed cut lines
     between them. The slips come from the first schedule (the full one); when the rota is printed
     for chosen brothers (their personal copies), only they get slips. The colours and fonts are the
     report's own (TMBLSchedule.css); the report title and the note carry markup of the program's own,
     every other text is shown as text. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:key name="names" match="/TMBLScheduleData/Schedule[1]/MonthAssignments/AssignmentRow/Name" use="normalize-space(.)"/>
  <xsl:key name="chosen" match="Name[@Highlight = 'true']" use="normalize-space(.)"/>

  <xsl:variable name="columns" select="/TMBLScheduleData/Columns/Heading"/>
  <xsl:variable name="labels" select="/TMBLScheduleData/DutySlipLabels"/>
  <xsl:variable name="schedule" select="/TMBLScheduleData/Schedule[1]"/>
  <xsl:variable name="anyChosen" select="boolean(//Name[@Highlight = 'true'])"/>
  <!-- Each name once, in the order it first stands in the rota. -->
  <xsl:variable name="people"
                select="$schedule/MonthAssignments/AssignmentRow/Name[normalize-space(.) != '']
                        [generate-id() = generate-id(key('names', normalize-space(.))[1])]
                        [not($anyChosen) or key('chosen', normalize-space(.))]"/>

  <xsl:template match="/">
    <html lang="{TMBLScheduleData/@LanguageCode}" dir="{TMBLScheduleData/@Direction}">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=utf-8"/>
        <title><xsl:value-of select="$labels/Title"/></title>
        <link rel="stylesheet" type="text/css" href="TMBLSchedule.css"/>
        <link rel="stylesheet" type="text/css" href="TMBLSchedule-Duty Slips.css"/>
      </head>
      <body>
        <xsl:choose>
          <xsl:when test="$people">
            <table class="slipSheet">
              <xsl:for-each select="$people">
                <xsl:sort select="normalize-space(.)"/>
                <xsl:if test="position() mod 2 = 1">
                  <xsl:variable name="first" select="position()"/>
                  <tr class="slipRow">
                    <xsl:for-each select="$people">
                      <xsl:sort select="normalize-space(.)"/>
                      <xsl:if test="position() = $first or position() = $first + 1">
                        <xsl:call-template name="slip">
                          <xsl:with-param name="person" select="normalize-space(.)"/>
                        </xsl:call-template>
                      </xsl:if>
                    </xsl:for-each>
                    <xsl:if test="$first = last()">
                      <td class="slipBlank"></td>
                    </xsl:if>
                  </tr>
                </xsl:if>
              </xsl:for-each>
            </table>
          </xsl:when>
          <xsl:otherwise>
            <div class="textReportTitle"><xsl:value-of select="$labels/Title"/></div>
          </xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>

  <!-- One slip: the title, the brother, the rota's title, and each date with the duties he holds. -->
  <xsl:template name="slip">
    <xsl:param name="person"/>
    <td class="slip">
      <div class="slipTitle"><xsl:value-of select="$labels/Title"/></div>
      <div class="slipName"><xsl:value-of select="$person"/></div>
      <xsl:if test="normalize-space($schedule/ReportTitle) != ''">
        <div class="slipPeriod"><xsl:value-of select="$schedule/ReportTitle" disable-output-escaping="yes"/></div>
      </xsl:if>
      <table class="slipDuties">
        <thead>
          <tr>
            <td class="cellHeading slipDate"><xsl:value-of select="$labels/Date"/></td>
            <td class="cellHeading"><xsl:value-of select="$labels/Assignments"/></td>
          </tr>
        </thead>
        <tbody>
          <xsl:for-each select="$schedule/MonthAssignments/AssignmentRow[Name[normalize-space(.) = $person]]">
            <tr class="row{@RowType}">
              <td class="cellDate slipDate"><xsl:value-of select="Date"/></td>
              <td class="slipAssignments">
                <xsl:for-each select="Name">
                  <xsl:variable name="column" select="position() + 1"/>
                  <xsl:if test="normalize-space(.) = $person">
                    <span>
                      <xsl:attribute name="class">
                        <xsl:choose>
                          <xsl:when test="@Conflict = 'true'">slipDuty cellConflict slipConflict</xsl:when>
                          <xsl:otherwise>slipDuty</xsl:otherwise>
                        </xsl:choose>
                      </xsl:attribute>
                      <xsl:value-of select="$columns[$column]"/>
                    </span>
                  </xsl:if>
                </xsl:for-each>
              </td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
      <xsl:if test="normalize-space($schedule/Note) != ''">
        <div class="slipNote"><xsl:value-of select="$schedule/Note" disable-output-escaping="yes"/></div>
      </xsl:if>
    </td>
  </xsl:template>
</xsl:stylesheet>

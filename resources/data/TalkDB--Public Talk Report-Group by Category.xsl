<?xml version="1.0" encoding="UTF-8"?>
<!-- The public talks report with its talk list under the category headings; the annual review and
     the summary are those of the public talks report. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="TalkDB--Public%20Talk%20Report.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:variable name="talks" select="/PublicTalkDatabaseReport/PublicTalkList/PublicTalk"/>

  <xsl:template name="list">
    <h1>Public Talks by Category</h1>
    <xsl:for-each select="/PublicTalkDatabaseReport/PublicTalkCategories/PublicTalkCategory">
      <xsl:sort select="."/>
      <xsl:variable name="name" select="string(.)"/>
      <xsl:call-template name="category">
        <xsl:with-param name="heading" select="$name"/>
        <xsl:with-param name="members" select="$talks[string(Category) = $name]"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="category">
      <xsl:with-param name="heading">No category</xsl:with-param>
      <xsl:with-param name="members"
                      select="$talks[not(string(Category) = /PublicTalkDatabaseReport/PublicTalkCategories/PublicTalkCategory)]"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="category">
    <xsl:param name="heading"/>
    <xsl:param name="members"/>
    <xsl:if test="$members">
      <h2><xsl:value-of select="$heading"/></h2>
      <table>
        <xsl:call-template name="talk-head"/>
        <tbody>
          <xsl:for-each select="$members">
            <xsl:sort select="Number[$settings/SortField = 'Number'] | Count[$settings/SortField = 'Count']"
                      data-type="number" order="{$order}"/>
            <xsl:sort select="Theme[$settings/SortField = 'Theme'] | Category[$settings/SortField = 'Category']
                              | LastInvitedSort[$settings/SortField = 'LastInvited']" order="{$order}"/>
            <xsl:sort select="Number" data-type="number"/>
            <xsl:call-template name="talk-row"/>
          </xsl:for-each>
        </tbody>
      </table>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>

#pragma once
// Shared pieces of the week XML tests: golden files are compared after a parse and a compact print
// on both sides, so that indentation and <a></a> against <a/> do not matter.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/HalvornApp.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QFile>
#include <QString>
#include <string>

namespace week_xml_test {

inline std::string ReadFixture(const char* relativePath)
{
    QFile file(QString::fromUtf8(HALVORN_FIXTURES_DIR) + QStringLiteral("/") + QString::fromUtf8(relativePath));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath;
    return file.readAll().toStdString();
}

inline std::string Compact(const tinyxml2::XMLDocument& document)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return printer.CStr();
}

// Parses and prints compactly; a parse failure gives a marker text.
inline std::string Normalized(const std::string& xml)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS)
        return "<parse error: " + std::string(document.ErrorStr()) + ">";
    // Drops the declaration and top-level comments so that built documents and files compare alike.
    for (tinyxml2::XMLNode* node = document.FirstChild(); node != nullptr;)
    {
        tinyxml2::XMLNode* next = node->NextSibling();
        if (node->ToDeclaration() != nullptr || node->ToComment() != nullptr)
            document.DeleteNode(node);
        node = next;
    }
    return Compact(document);
}

inline std::string Normalized(const tinyxml2::XMLDocument& document)
{
    return Normalized(Compact(document));
}

// Replaces every occurrence of the marker with the text escaped for an attribute.
inline void ReplaceMarker(std::string& xml, const std::string& marker, const std::string& text)
{
    std::string escaped;
    for (char ch : text)
    {
        switch (ch)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += ch;
        }
    }
    for (std::size_t at = xml.find(marker); at != std::string::npos; at = xml.find(marker, at + escaped.size()))
        xml.replace(at, marker.size(), escaped);
}

inline void InitialiseTestWeek(CChristianLifeMinistryEntry& week, const COleDateTime& date)
{
    COleDateTime weekDate = date;
    COleDateTime midweek(1899, 12, 30, 19, 0, 0);
    COleDateTime weekend(1899, 12, 30, 10, 0, 0);
    week.InitialiseWeek(weekDate, midweek, weekend, true);
}

// The titles the report golden files expect: no titles ship, so the tests give the group its own.
// The older songbook's titles differ, so that a week taking the wrong book fails.
inline void InstallReportTitles(CHalvornApp& app)
{
    for (int song : {10, 20, 30, 94, 151}) {
        const CString key = CString::FromUtf8(("SongTitle" + std::to_string(song)).c_str());
        app.m_mapGroupTitles[u"NewJoyfulSongTitles"][key] = CString::FromUtf8(("Joyful song " + std::to_string(song)).c_str());
        app.m_mapGroupTitles[u"NewSongTitles"][key] = CString::FromUtf8(("Older song " + std::to_string(song)).c_str());
    }
    for (int point : {1, 5, 12}) {
        CString key;
        key.Format(u"IDS_STR_NEW_STUDY_POINT_%02d", point);
        app.m_mapGroupTitles[u"StudyPoints2019"][key] = CString::FromUtf8(("Study point " + std::to_string(point)).c_str());
    }
    app.m_mapGroupTitles[u"LovePeopleLessons"][u"IDS_STR_LOVE_PEOPLE_LESSON7"] = u"Lesson 7";
}

// The ordinary week of the report golden files (Monday 6 January 2025), filled in every field.
inline const COleDateTime kReportWeekDate(2025, 1, 6, 0, 0, 0);
void FillReportWeek(CChristianLifeMinistryEntry& week);

}  // namespace week_xml_test

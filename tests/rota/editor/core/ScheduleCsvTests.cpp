// The schedule's CSV export read back by Python's csv module field by field, and the duty groups
// of the availability report.
#include "rota/editor/core/DutyGroups.h"
#include "rota/editor/core/ScheduleCsv.h"

#include "services/HalvornApp.h"

#include "rota/editor/core/DutyToolsTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

using rota_test::Texts;

namespace {

// The records as Python's csv reader sees them (the byte-order mark taken by utf-8-sig).
std::vector<std::vector<QString>> ReadWithPython(const QString& path)
{
    QProcess python;
    // An independent reader checks the quoting, so a mistake shared by writer and test cannot
    // hide. With newline='' the csv module sees the line ends unchanged, and strict=True turns
    // malformed input into an error and so a non-zero exit code.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                  path});
    // Covers a missing python3, a run longer than 30 seconds and a script error. The empty result
    // then stops the caller at its record count check.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3: " << python.readAllStandardError().toStdString();
        return {};
    }
    std::vector<std::vector<QString>> records;
    // JSON keeps the field boundaries whatever the text contains. json.dumps also escapes
    // non-ASCII letters, so the console encoding cannot alter "Zoë" on the way back.
    for (const QJsonValue& record : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        std::vector<QString> fields;
        for (const QJsonValue& field : record.toArray())
            fields.push_back(field.toString());
        records.push_back(fields);
    }
    return records;
}

}  // namespace

TEST(ScheduleCsvTest, PythonReadsEveryFieldBackAsWritten)
{
    CHalvornApp app;
    CDutyRota rota = rota_test::DutyToolsRota();
    // The texts cover what can break a field: a comma, inner quotes, the leading signs = + - @ and
    // a letter outside ASCII. The "-2" sits in the column left out of print, so it must not appear
    // in the file.
    rota.SetItemText(1, 1, CString(u"Smith, John"));
    rota.SetItemText(1, 5, CString(u"Al \"the\" Elder"));
    rota.SetItemText(2, 1, CString(u"=HYPERLINK(\"x\")"));
    rota.SetItemText(2, 5, CString(u"+1"));
    rota.SetItemText(2, 6, CString(u"-2"));
    rota.SetItemText(2, 7, CString(u"@SUM(A1)"));
    rota.SetItemText(2, 8, CString(u"Zoë"));
    rota.MergeSpecialEventRow(3, RowSpecialEvent, CString(u"Assembly"));
    // The notes hold both a CR LF pair and a lone LF. Each has to become one space, or the row
    // would spread over several lines.
    rota.SetNotesText(CString(u"Arrive early\r\nTest the sound\nlone feed"));
    // Platform Mike (6) is not printed; hidden columns are.
    rota.m_vecPrintColumns = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rota.csv"));
    CString error;
    ASSERT_TRUE(ExportScheduleCsv(rota, CString(path), error)) << error.ToStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file opens with the UTF-8 byte-order mark, directly followed by the quote of the first
    // field.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"")) << bytes.left(8).toHex().toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // One line end per grid row, the last included. A CR LF left inside the notes would raise this
    // count.
    EXPECT_EQ(bytes.count("\r\n"), rota.GetRowCount());

    const auto records = ReadWithPython(path);
    ASSERT_EQ(static_cast<int>(records.size()), rota.GetRowCount());
    const size_t fields = 18;  // 19 columns but Platform Mike
    // The event row and the notes row must be padded to the full width as well.
    for (const auto& record : records)
        EXPECT_EQ(record.size(), fields);
    EXPECT_EQ(records[0][0], rota.GetItemText(0, 0).ToQString());
    EXPECT_EQ(records[0][1], rota.GetItemText(0, 1).ToQString());
    EXPECT_EQ(records[0][3], rota.GetItemText(0, 3).ToQString());  // hidden, still exported
    EXPECT_EQ(records[0][5], rota.GetItemText(0, 5).ToQString());
    // Fields after the omitted column move up by one: grid column 7 is field 6. The date column
    // comes first although the print list does not name it.
    EXPECT_EQ(records[0][6], rota.GetItemText(0, 7).ToQString());
    EXPECT_EQ(records[1][0], rota.GetItemText(1, 0).ToQString());
    EXPECT_EQ(records[1][1], QStringLiteral("Smith, John"));
    EXPECT_EQ(records[1][5], QStringLiteral("Al \"the\" Elder"));
    // What a spreadsheet would run as a formula is text.
    EXPECT_EQ(records[2][1], QStringLiteral("'=HYPERLINK(\"x\")"));
    // The apostrophe is part of the field's value, so Python reads it back too.
    EXPECT_EQ(records[2][5], QStringLiteral("'+1"));
    EXPECT_EQ(records[2][6], QStringLiteral("'@SUM(A1)"));
    EXPECT_EQ(records[2][7], QStringLiteral("Zoë"));
    // The event's text in the first duty field, the others empty.
    EXPECT_EQ(records[3][0], rota.GetItemText(3, 0).ToQString());
    EXPECT_EQ(records[3][1], QStringLiteral("Assembly"));
    EXPECT_EQ(records[3][2], QString());
    const auto& notes = records.back();
    EXPECT_EQ(notes[0], QStringLiteral("Arrive early Test the sound lone feed"));
    for (size_t i = 1; i < notes.size(); ++i)
        EXPECT_TRUE(notes[i].isEmpty()) << i;
}

// Checks the quoting of single fields without a file: even empty text gets its quotes, an inner
// quote is doubled, a lone "-" already gets the apostrophe, and a lone CR becomes a space.
TEST(ScheduleCsvTest, FieldsAndFailures)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* field;
    } cases[] = {
        {u"", u"\"\""},
        {u"Al", u"\"Al\""},
        {u"a\"b", u"\"a\"\"b\""},
        {u"-", u"\"'-\""},
        {u" =1", u"\" =1\""},  // only a leading sign counts
        {u"a\rb", u"\"a b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvField(CString(c.text)), c.field) << CString(c.text).ToStdString();

    CHalvornApp app;
    const CDutyRota rota = rota_test::DutyToolsRota();
    CString error;
    // The folder does not exist, so the file cannot be created. The export must return false and
    // also fill in the error text.
    EXPECT_FALSE(ExportScheduleCsv(rota, CString(u"/nonexistent-folder/rota.csv"), error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST(DutyGroupsTest, GroupsFollowTheRotaSettings)
{
    CHalvornApp app;
    struct Case
    {
        int sound, mikes, attendants, noPlatform, noPlatformMike;
        std::vector<std::tuple<const char16_t*, int, int>> groups;
    } cases[] = {
        {2, 2, 1, 0, 0, {{u"Sound", 2, 1}, {u"Platform", 1, 5}, {u"Microphone", 3, 6}, {u"Attendant", 1, 13}, {u"Car park", 1, 19}}},
        {1, 2, 0, 0, 1, {{u"Sound", 1, 1}, {u"Platform", 1, 5}, {u"Microphone", 2, 7}, {u"Car park", 1, 19}}},
        {0, 0, 0, 1, 1, {{u"Car park", 1, 19}}},
    };
    // In the first case two mikes and Platform Mike make a microphone group of 3 starting at id 6.
    // The second case excludes Platform Mike, so the group is 2 starting at id 7. A count of zero
    // drops its group altogether, as the attendants show there.
    for (const Case& c : cases) {
        CDutyRota rota;
        rota.m_nNumSoundUsers = c.sound;
        rota.m_nNumMikeUsers = c.mikes;
        rota.m_nNumAttendantUsers = c.attendants;
        rota.m_bExcludePlatformColumn = c.noPlatform;
        rota.m_bExcludePlatformMikeColumn = c.noPlatformMike;
        // The first custom type takes id 19 and is labelled by its description. The second is
        // marked as excluded and must not appear in any case.
        rota.m_arrAssignmentTypes.resize(2);
        rota.m_arrAssignmentTypes[0].strDescription = u"Car park";
        rota.m_arrAssignmentTypes[1].strDescription = u"Unused";
        rota.m_arrAssignmentTypes[1].bExcluded = 1;
        std::vector<DutyGroup> groups;
        BuildDutyGroups(rota, groups);
        // Has to be an ASSERT, because the loop below indexes both lists by the same i.
        ASSERT_EQ(groups.size(), c.groups.size()) << c.sound << c.mikes;
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].label, std::get<0>(c.groups[i]));
            EXPECT_EQ(groups[i].count, std::get<1>(c.groups[i]));
            EXPECT_EQ(groups[i].firstId, std::get<2>(c.groups[i]));
        }
    }
}

TEST(DutyGroupsTest, OptionsComeFromTheFirstEditableCellOfTheGroup)
{
    CHalvornApp app;
    CDutyRota rota = rota_test::DutyToolsRota();
    // Microphone group: Platform Mike (6), Mike 1 (7), Mike 2 (8).
    const DutyGroup mikes{CString(u"Microphone"), 3, 6};
    // Adds the read-only flag to the cell's existing state instead of overwriting it. With column
    // 6 locked, the options must come from column 7.
    rota.SetItemState(1, 6, rota.GetItemState(1, 6) | RotaCellReadOnly);
    rota.SetCellCombo(1, 7, Texts({u"Bo", u"Cy", u"Bo"}), CString());
    // The "stale" entry shows that the map is cleared before it is filled. Since it is keyed by
    // name, the repeated "Bo" counts once, leaving 2 entries.
    std::map<CString, CString> names{{CString(u"stale"), CString()}};
    CollectGroupOptions(rota, &mikes, 1, names);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_TRUE(names.count(CString(u"Bo")) && names.count(CString(u"Cy")));

    // With all three cells of the group locked in row 2, no cell can supply options, and row 1's
    // names must not remain.
    for (int c = 6; c <= 8; ++c)
        rota.SetItemState(2, c, rota.GetItemState(2, c) | RotaCellReadOnly);
    CollectGroupOptions(rota, &mikes, 2, names);
    EXPECT_TRUE(names.empty());
    // A null group is accepted and gives no options.
    CollectGroupOptions(rota, nullptr, 1, names);
    EXPECT_TRUE(names.empty());
}

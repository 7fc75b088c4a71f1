/*
 * Gathers the program's captions, headings, memo labels and day names and writes them as one XML
 * file in the application data folder. WriteLabelsInfoXml builds the whole document in memory,
 * section by section, and saves it at the end. The duty-rota headings and memo labels come from
 * loaders that can also be called on their own; these prefer the user's stored text and fall back
 * to defaults. The headings are found by their position in a fixed table, so the table and the
 * writer must change together.
 */
#include "services/LabelsInfoXml.h"

#include "services/AssignmentTypeList.h"
#include "services/DataFolders.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "services/ToolsAccess.h"
#include "services/XmlFile.h"

#include <tinyxml2.h>

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Ties an XML element name to the string id of its text. The index, when there is one, is written
// as the CustomFixedIndex attribute.
struct CaptionRow
{
    const char* element;
    UINT stringId;
    int customFixedIndex;  // -1: no attribute
};

// The order of the rows is the order of the elements in the file. The last thirteen rows carry the
// indexes 0 to 12, which are written out by hand, so inserting a row does not shift them.
const CaptionRow kCaptions[] = {
    {"Name", 881, -1},
    {"Gender", 4058, -1},
    {"AppointedAs", 4060, -1},
    {"ServingAs", 4059, -1},
    {"Sound", 58, -1},
    {"Platform", 59, -1},
    {"Microphone", 227, -1},
    {"Attendant", 228, -1},
    {"MidweekMeetingTreasures", 1832, -1},
    {"MidweekMeetingGems", 1833, -1},
    {"MidweekMeetingLiving", 1834, -1},
    {"StudentBibleReading", 4104, -1},
    {"StudentDiscussion", 4105, -1},
    {"StudentTalk", 4106, -1},
    {"Demonstrations", 293, -1},
    {"Publisher", 887, -1},
    {"RegularPioneer", 888, -1},
    {"UnbaptisedPublisher", 1489, -1},
    {"Elder", 891, -1},
    {"MinisterialServant", 890, -1},
    {"NotAppointed", 889, -1},
    {"Other", 895, -1},
    {"Male", 885, -1},
    {"Female", 886, -1},
    {"Assistant", 966, -1},
    {"ConductorCBS", 171, 0},
    {"ReaderCBS", 166, 1},
    {"MidweekChairman", 970, 2},
    {"MidweekPrayer", 971, 3},
    {"Host", 4092, 4},
    {"CoHost", 4093, 5},
    {"ZoomAttendant", 4134, 6},
    {"WeekendChairman", 7164, 7},
    {"WeekendPrayer", 7167, 8},
    {"Interpreter", 4146, 9},
    {"ConductorWT", 7165, 10},
    {"ReaderWT", 7166, 11},
    {"BibleVersesReader", 7168, 12},
};

QByteArray Utf8(const CString& text) { return text.ToQString().toUtf8(); }

XMLElement* AddText(XMLDocument& document, XMLElement* root, const char* name, const CString& text)
{
    XMLElement* element = document.NewElement(name);
    // tinyxml2 copies the text, so the temporary UTF-8 buffer may go at the end of this statement.
    element->SetText(Utf8(text).constData());
    root->InsertEndChild(element);
    // The document owns the element; the pointer is returned only so that the caller can add
    // attributes, and is valid while the document lives.
    return element;
}

// The one writer of elements with an index; -1 writes none.
void AddIndexed(XMLDocument& document, XMLElement* root, const char* name, const CString& text, int index)
{
    XMLElement* element = AddText(document, root, name, text);
    // Index 0 is a real value, used by the first custom assignment, so the test is against -1 and
    // not for a positive number.
    if (index != -1)
        element->SetAttribute("Index", static_cast<unsigned>(index));
}

CString WithoutTrailingColons(CString text)
{
    text.TrimRight(u':');
    return text;
}

CString ProgramLabel(bool labelsFile, const char16_t* section, const char16_t* key, UINT stringId)
{
    // With a labels file the label wins and English fills a gap; otherwise the text comes from the
    // loaded string resources.
    return labelsFile ? GetLabelTextOrEnglish(section, key, stringId) : LoadText(stringId);
}

}  // namespace

// WriteLabelsInfoXml relies on these positions: 0 is the date, 1 to 4 sound, 5 and 6 platform, 7
// to 12 mikes, 13 to 16 attendants, 17 and 18 cleaning. Each built-in text starts with a
// one-character marker, which the writer cuts off.
const std::array<DutyRotaHeadingRow, 19>& DutyRotaHeadingRows()
{
    static const std::array<DutyRotaHeadingRow, 19> rows = {{
        {u"DateHeading", 124, u"<Date"},
        {u"Sound1Heading", 125, u"<Sound 1"},
        {u"Sound2Heading", 126, u"<Sound 2"},
        {u"Sound3Heading", 7, u"<Sound 3"},
        {u"Sound4Heading", 8, u"<Sound 4"},
        {u"PlatformHeading", 127, u"<Platform"},
        {u"PlatformMikeHeading", 145, u"<Platform Mike"},
        {u"Mike1Heading", 146, u"<Mike 1"},
        {u"Mike2Heading", 147, u"<Mike 2"},
        {u"Mike3Heading", 131, u"<Mike 3"},
        {u"Mike4Heading", 148, u"<Mike 4"},
        {u"Mike5Heading", 149, u"<Mike 5"},
        {u"Mike6Heading", 134, u"<Mike 6"},
        {u"Attend1Heading", 150, u"<Attendant 1"},
        {u"Attend2Heading", 151, u"<Attendant 2"},
        {u"Attend3Heading", 152, u"<Attendant 3"},
        {u"Attend4Heading", 138, u"<Attendant 4"},
        {u"Clean1Heading", 1280, u"<Cleaning 1"},
        {u"Clean2Heading", 1283, u"<Cleaning 2"},
    }};
    return rows;
}

namespace {

// Installer-set defaults per language ("ENG\Headings"), then the built-in text.
CString HeadingsDefault(const char16_t* entry, const char16_t* builtIn)
{
    CHalvornApp* app = AfxGetHalvornApp();
    const CString language = GetLanguageCode(app ? app->m_nProgramLanguage : 0) + u"\\Headings";
    return GetMachineProfileString(language, entry, builtIn);
}

CString HeadingsSection()
{
    CHalvornApp* app = AfxGetHalvornApp();
    // The headings are stored per schedule type; without an application the plain section name is
    // used.
    return app ? app->GetScheduleTypeSection(CString(u"Options")) : CString(u"Options");
}

}  // namespace

std::array<CString, 19> LoadDutyRotaHeadings()
{
    std::array<CString, 19> headings;
    CHalvornApp* app = AfxGetHalvornApp();
    const CString section = HeadingsSection();
    for (std::size_t i = 0; i < headings.size(); ++i) {
        const DutyRotaHeadingRow& row = DutyRotaHeadingRows()[i];
        // Three levels apply to each heading: the user's profile, then the machine's default for
        // the program language, then the built-in text of the row.
        const CString fallback = HeadingsDefault(row.entry, row.builtIn);
        headings[i] = app ? app->GetProfileString(section, row.entry, fallback) : fallback;
    }
    return headings;
}

CString LoadDutyRotaReportTitle()
{
    CHalvornApp* app = AfxGetHalvornApp();
    // Unlike the headings, the built-in title has no leading marker, so nothing is to be cut from
    // it.
    const CString fallback = HeadingsDefault(u"ReportTitle", u"Tamberly Schedule");
    return app ? app->GetProfileString(HeadingsSection(), u"ReportTitle", fallback) : fallback;
}

std::array<CString, 6> GetMemoLabels(const CString& kind)
{
    static const char16_t* const fields[6] = {u"Memo1", u"Memo2", u"Memo3", u"Memo4", u"Memo5", u"Notes"};
    static const char16_t* const keys[6] = {u"IDS_STR_MEMO1", u"IDS_STR_MEMO2", u"IDS_STR_MEMO3",
                                            u"IDS_STR_MEMO4", u"IDS_STR_MEMO5", u"IDS_STR_NOTES"};
    static const char16_t* const defaults[6] = {u"Memo 1", u"Memo 2", u"Memo 3", u"Memo 4", u"Memo 5", u"Notes"};
    std::array<CString, 6> labels;
    CHalvornApp* app = AfxGetHalvornApp();
    const CString code = GetLanguageCode(app ? app->m_nProgramLanguage : 0);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const CString fallback = GetLabelText(u"SMLabels", keys[i], defaults[i]);
        CString entry;
        // The entry name joins kind, field and language code, for example "Cong_Memo1_ENG", so
        // each language keeps its own memo names.
        entry.Format(u"%s_%s_%s", kind.GetString(), fields[i], code.GetString());
        labels[i] = app ? app->GetProfileString(u"Options", entry, fallback) : fallback;
        // A stored but empty name counts as not set; otherwise the memo would have no label at
        // all.
        if (labels[i].IsEmpty())
            labels[i] = fallback;
    }
    return labels;
}

void WriteLabelsInfoXml(bool labelsFile)
{
    CHalvornApp* app = AfxGetHalvornApp();
    XMLDocument document;
    document.InsertEndChild(document.NewDeclaration(R"(xml version="1.0" encoding="UTF-8")"));
    XMLElement* root = document.NewElement("Labels");
    root->SetAttribute("Version", 25010000);
    document.InsertEndChild(root);

    // 1. Captions of the program's texts.
    for (const CaptionRow& row : kCaptions) {
        // A caption without text is left out entirely, so a reader of the file may find fewer
        // elements than the table has rows.
        const CString text = LoadText(row.stringId);
        if (text.IsEmpty())
            continue;
        XMLElement* element = AddText(document, root, row.element, text);
        if (row.customFixedIndex >= 0)
            element->SetAttribute("CustomFixedIndex", row.customFixedIndex);
    }

    // 2-4. Texts that a labels-file language takes from its labels.
    AddText(document, root, "AuxClassCounsellor",
            WithoutTrailingColons(ProgramLabel(labelsFile, u"SMLabels", u"IDS_STR_S140_AUX_CLASS_COUNSELLOR", 4044)));
    // This text and the next are left out when empty, while the counsellor's element above is
    // written even without text.
    const CString reading = ProgramLabel(labelsFile, u"SMMethods", u"IDS_CMB_METHOD_BIBLE_READING", 923);
    if (!reading.IsEmpty())
        AddText(document, root, "BibleReading", reading);
    const CString talk = ProgramLabel(labelsFile, u"SMMethods", u"IDS_CMB_METHOD_TALK", 730);
    if (!talk.IsEmpty())
        AddText(document, root, "Talk", talk);

    // 5. The user's custom assignments, by number, where the Custom Assignments commands keep them;
    // a deleted one keeps its number and is left out.
    const int customCount = app ? GetCustomAssignmentCount() : 0;
    for (int i = 0; i < customCount; ++i) {
        // An assignment without a stored description is written under its own key.
        const CString description =
            app->GetProfileString(CustomAssignmentSection(i), u"Description", CustomAssignmentKey(i));
        // The index is the assignment's number, not a running count: if number 1 of three is
        // deleted, the file holds the indexes 0 and 2.
        if (description != kDeletedCustomAssignment)
            AddIndexed(document, root, "Custom", description, i);
    }

    // 6. Duty-rota headings without their marker; the platform headings are not written.
    const std::array<CString, 19> headings = LoadDutyRotaHeadings();
    // Removes the first character whatever it is, so "<Sound 1" gives "Sound 1". A stored heading
    // without a marker would lose its first letter.
    auto visible = [&headings](std::size_t i) { return headings[i].Mid(1); };
    AddIndexed(document, root, "DateHeading", visible(0), -1);
    for (int n = 1; n <= 4; ++n)
        AddIndexed(document, root, "Sound", visible(static_cast<std::size_t>(n)), n);
    // The offset 6 skips the date, four sound and two platform rows: n = 1 reads row 7 and n = 6
    // reads row 12. The attendants follow from row 13.
    for (int n = 1; n <= 6; ++n)
        AddIndexed(document, root, "Mike", visible(static_cast<std::size_t>(6 + n)), n);
    for (int n = 1; n <= 4; ++n)
        AddIndexed(document, root, "Attendant", visible(static_cast<std::size_t>(12 + n)), n);
    AddIndexed(document, root, "Cleaning", visible(17), 1);
    AddIndexed(document, root, "Cleaning", visible(18), 2);

    // 7. Memo labels.
    static const char16_t* const fields[6] = {u"Memo1", u"Memo2", u"Memo3", u"Memo4", u"Memo5", u"Notes"};
    for (const char16_t* kind : {u"Cong", u"TalkCoord", u"Speaker"}) {
        const std::array<CString, 6> labels = GetMemoLabels(kind);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // Kept in a variable because constData points into it during the call below. The names
            // are kind and field joined, such as "CongMemo1", and fields must keep the order in
            // which GetMemoLabels returns its labels.
            const QByteArray name = Utf8(CString(kind) + fields[i]);
            AddText(document, root, name.constData(), labels[i]);
        }
    }

    // 8. Day names, Monday first, from the seven days after today.
    CString dayNames[7];
    const COleDateTime today = COleDateTime::GetCurrentTime();
    for (int i = 1; i <= 7; ++i) {
        // Seven days in a row meet each weekday exactly once, so every slot of dayNames is filled
        // whatever today is.
        const COleDateTime day = today + COleDateTimeSpan(i, 0, 0, 0);
        const int weekday = day.GetDayOfWeek();  // 1 = Sunday
        // Sunday (1) goes to slot 6, Monday (2) to slot 0 and Saturday (7) to slot 5.
        dayNames[weekday == 1 ? 6 : weekday - 2] = FormatDateForLanguage(day, u"%A");
    }
    for (int i = 0; i < 7; ++i) {
        // Day1 is Monday and Day7 is Sunday here, whereas the "Day%d" keys of the labels files
        // count from Sunday as 0.
        const QByteArray name = "Day" + QByteArray::number(i + 1);
        AddText(document, root, name.constData(), dayNames[i]);
    }

    // 9. The local congregation.
    IToolsLibraryPtr library = app ? app->m_pToolsLibrary : nullptr;
    AddText(document, root, "LocalCongregationName", ToolsGetLocalCongregationName(library));

    // 10. Labels of the group language.
    struct GroupRow
    {
        const char* element;
        UINT stringId;
        const char16_t* key;
    };
    static const GroupRow groupRows[] = {
        {"Conductor", 855, u"IDS_STR_WT_CONDUCTOR"},
        {"Day", 7224, u"IDS_STR_DAY"},
        {"Time", 7223, u"IDS_STR_TIME"},
        {"Location", 4157, u"IDS_STR_LOCATION"},
        {"MeetingsForFieldService", 7222, u"IDS_STR_MEETINGS_FOR_FIELD_SERVICE"},
    };
    for (const GroupRow& row : groupRows) {
        // These use the group language, which can differ from the program language used for the
        // memo labels above. Without an application each element is still written, with the error
        // text.
        const CString text = app ? app->GetTranslatedString(app->m_nGroupLanguage, u"SMLabels", row.stringId, row.key)
                                 : CString(LABEL_ERROR_TEXT);
        AddText(document, root, row.element, text);
    }

    SaveXmlDocument(GetAppDataFolder() + u"LabelsInfo.XML", document);
}

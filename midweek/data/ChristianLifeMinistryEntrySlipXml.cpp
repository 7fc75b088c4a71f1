// The assignment slips of a week: one "StudentSlip" per part, several to a "Page".
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/XmlElementHelpers.h"
#include "services/HalvornApp.h"

#include <tinyxml2.h>

namespace slip_xml {

// Renders the study point stored with a part. Under scheme 1 the number holds two values, the
// lesson in the low byte and the study point in the high byte, so 0x0305 becomes "#5-#3"; under
// another scheme the same number becomes "#773". Zero gives an empty text.
CString DefaultCounselText(WORD number, int scheme)
{
    if (number == 0)
        return CString();
    CString text;
    if (scheme == 1)
        text.Format(CString(u"#%d-#%d"), number & 0xFF, (number >> 8) & 0xFF);
    else
        text.Format(CString(u"#%d"), static_cast<int>(number));
    return text;
}

// Null selects DefaultCounselText. The choice is made anew for each slip in WriteStudentSlipXml,
// so a replacement takes effect from the next slip on.
SlipCounselFormatter g_counselFormatter = nullptr;

// 2 initial call, 3 return visit, 6 Bible study, 7 talk, 0 anything else.
int AssignmentKind(const CString& assignment)
{
    struct Method
    {
        UINT id;
        const char16_t* key;
        int kind;
    };
    // The first matching row wins, and the two return visit labels share kind 3. The comparison is
    // on text, so an assignment worded differently from what GetGroupText returns falls through to
    // 0.
    static constexpr Method kMethods[] = {{920, u"IDS_CMB_METHOD_INITIAL_CALL", 2},
                                          {921, u"IDS_CMB_METHOD_RETURN_VISIT", 3},
                                          {519, u"IDS_CMB_METHOD_FIRST_RETURN_VISIT", 3},
                                          {922, u"IDS_CMB_METHOD_BIBLE_STUDY", 6},
                                          {730, u"IDS_CMB_METHOD_TALK", 7}};
    for (const Method& method : kMethods)
    {
        if (GetGroupText(method.id, method.key, u"SMMethods") == assignment)
            return method.kind;
    }
    return 0;
}

}  // namespace slip_xml

SlipCounselFormatter SetSlipCounselFormatter(SlipCounselFormatter formatter)
{
    SlipCounselFormatter previous = slip_xml::g_counselFormatter;
    slip_xml::g_counselFormatter = formatter;
    return previous;
}

void CChristianLifeMinistryEntry::WriteSlipsXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root,
                                                tinyxml2::XMLElement*& page, const CString& date, int& nSlipCount,
                                                int nSlipsPerPage, const std::vector<bool>* selection,
                                                bool bIncludeStudents, bool bIncludePrayerOpen,
                                                bool bIncludePrayerClose, bool bIncludeReader) const
{
    // The flags run five to a class, so class index 1 with slot 2 reads flag 7. No vector means
    // everything is selected, while a vector that is too short leaves the slots beyond its end
    // unselected.
    auto selected = [selection](int nClass, int slot) {
        const std::size_t flag = static_cast<std::size_t>(nClass * 5 + slot);
        return selection == nullptr || (flag < selection->size() && (*selection)[flag]);
    };
    // AuxClass2 by itself also switches on the middle class, so the classes in use have no gap.
    const bool classInUse[ClassCount] = {true, AuxClass1 || AuxClass2, AuxClass2};

    if (bIncludeStudents)
    {
        const CString bibleReading = GetGroupText(978, u"IDS_STR_MWB_BIBLE_READING", u"SMLabels");
        for (int c = 0; c < ClassCount; ++c)
        {
            if (!classInUse[c] || !selected(c, 0))
                continue;
            WriteStudentSlipXml(document, root, page, date, StudyPointSchemes[0], bibleReading, Students[c].GetAt(0),
                                CString(), 0, StudyPoints[c].GetAt(0), c + 1, nSlipCount, nSlipsPerPage, 1, 3);
        }
        if (!FirstWeekOfMonth)
        {
            for (int c = 0; c < ClassCount; ++c)
            {
                if (!classInUse[c])
                    continue;
                // Both counters start afresh for each class. An item left out moves neither of
                // them, though its part number 3 + k stays tied to the slot.
                int position = 0;
                int lastCount = 0;  // 0: no item of this class handled yet
                for (int k = 1; k <= 4; ++k)
                {
                    if (!StudentItemIncluded[k - 1] || !selected(c, k))
                        continue;
                    const CString type = StudentTalkTypes.GetAt(k);
                    if (!IsVideoMethod(type))
                        ++position;  // sample videos have no slip and no place
                    int count = 1;
                    // Numbers a run of equal types: three alike give 1, 2 and 3. The comparison is
                    // with the slot before, included or not, so when item 1 is left out and item 2
                    // has its type, lastCount is still 0 and item 2 gets 2.
                    if (k > 1 && type == StudentTalkTypes.GetAt(k - 1))
                        count = (lastCount == 0 ? 1 : lastCount) + 1;
                    lastCount = count;
                    // Slot 0 holds the Bible reader, so item k has its student at 2k - 1 and the
                    // assistant at 2k: item 2 uses 3 and 4 and is part 5.
                    WriteStudentSlipXml(document, root, page, date, StudyPointSchemes[k], type,
                                        Students[c].GetAt(2 * k - 1), Students[c].GetAt(2 * k), position,
                                        StudyPoints[c].GetAt(k), c + 1, nSlipCount, nSlipsPerPage, count, 3 + k);
                }
            }
        }
    }

    // Unlike a student part, a prayer or reader without a name gets no slip. The -1 keeps a number
    // off the part text, and the selection flags are not consulted here.
    auto writeSingle = [&](bool include, const CString& name, UINT id, const char16_t* key) {
        if (!include || name.IsEmpty())
            return;
        WriteStudentSlipXml(document, root, page, date, 0, GetGroupText(id, key, u"SMLabels"), name, CString(), 0, 0,
                            1, nSlipCount, nSlipsPerPage, 1, -1);
    };
    writeSingle(bIncludePrayerOpen, Prayers.GetAt(0), 5054, u"IDS_STR_PRAYER_OPEN");
    writeSingle(bIncludePrayerClose, Prayers.GetAt(1), 5055, u"IDS_STR_PRAYER_CLOSE");
    writeSingle(bIncludeReader, Names.GetAt(9), 166, u"IDS_STR_CBS_READER");
}

// The page and nSlipCount are references shared by successive calls, so slips go on filling the
// current page from one part or class to the next.
void CChristianLifeMinistryEntry::WriteStudentSlipXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root,
                                                      tinyxml2::XMLElement*& page, const CString& date, int nScheme,
                                                      const CString& assignment, const CString& student,
                                                      const CString& assistant, int nItemPosition, WORD studyPoint,
                                                      int nClass, int& nSlipCount, int nSlipsPerPage, int nItemCount,
                                                      int nPartNumber) const
{
    // A part nobody is assigned to yet still gets its slip (the name is written in by hand);
    // only a video has none.
    if (IsVideoMethod(assignment))
        return;
    const int perPage = nSlipsPerPage < 1 ? 1 : nSlipsPerPage;  // a broken setting must not divide by zero
    const int slip = nSlipCount++;
    if (page == nullptr)
    {
        page = AddChildElement(document, root, "Page");  // the caller normally makes the first page
    }
    else if (slip % perPage == 0 && slip + 1 > perPage)
    {
        // With four to a page, slips 0 to 3 stay on the first page and slip 4 opens the next. The
        // second test spares slip 0, which divides evenly too but belongs on the page already
        // there.
        page = AddChildElement(document, root, "Page");
        page->SetAttribute("PageBreakBefore", true);
    }

    tinyxml2::XMLElement* element = AddChildElement(document, page, "StudentSlip");
    element->SetAttribute("ItemPosition", nItemPosition);
    AddTextElement(document, element, "Student", student);
    if (!assistant.IsEmpty())
        AddTextElement(document, element, "Assistant", assistant);
    const SlipCounselFormatter formatter =
        slip_xml::g_counselFormatter != nullptr ? slip_xml::g_counselFormatter : &slip_xml::DefaultCounselText;
    AddTextElement(document, element, "StudyPoint", formatter(studyPoint, nScheme));
    const int kind = slip_xml::AssignmentKind(assignment);
    if (kind == 6)
    {
        for (int k = 0; k < TalkTypeCount; ++k)
        {
            if (StudentTalkTypes.GetAt(k) == assignment)
            {
                AddTextElement(document, element, "Material", StudentMaterials.GetAt(k));
                break;
            }
        }
    }
    AddIntElement(document, element, "Assignment", kind)->SetAttribute("ItemCount", nItemCount);
    // Kind 0 covers several assignments, so the text itself has to tell them apart.
    if (kind == 0)
        AddTextElement(document, element, "Other", assignment);
    AddIntElement(document, element, "Location", nClass);
    AddTextElement(document, element, "Date", date);
    CString part = assignment;
    if (nPartNumber != -1)
        part.Format(CString(u"%d. %s"), nPartNumber, assignment);
    AddTextElement(document, element, "PartNo", part);
}

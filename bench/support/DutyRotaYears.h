#pragma once
// The one-year duty rotas the rota benchmarks time: 104 meetings from 1 January to 30 December
// 2025, 19 duty columns and 11 assignment types.
#include "rota/editor/core/CellChoices.h"
#include "rota/editor/core/DutyRota.h"
#include "toolslib/ToolsLibrary.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace bench_support {

// Every duty list and type offers the same 20 names, and every cell holds one of them.
inline void FillNamedYear(CDutyRota& rota, std::vector<CString>& names)
{
    for (int n = 0; n < 20; ++n) {
        CString name;
        name.Format(u"Brother %d", n + 1);
        names.push_back(name);
    }
    rota.m_arrSoundNames = rota.m_arrPlatformNames = rota.m_arrMicrophoneNames = names;
    rota.m_arrAttendantNames = rota.m_arrCleaningNames = names;
    rota.m_arrAssignmentTypes.resize(11);
    for (size_t i = 0; i < rota.m_arrAssignmentTypes.size(); ++i) {
        rota.m_arrAssignmentTypes[i].nId = static_cast<int>(i);
        rota.m_arrAssignmentTypes[i].strHeading.Format(u"Duty %d", static_cast<int>(i) + 1);
        rota.m_arrAssignmentTypes[i].arrBrotherNames = names;
    }
    rota.m_nWeekendMeetingDay = 1;
    rota.m_nMidweekMeetingDay = 4;
    rota.m_dtStart = COleDateTime(2025, 1, 1, 0, 0, 0);
    rota.m_dtEnd = COleDateTime(2025, 12, 30, 0, 0, 0);
    rota.BuildNewSchedule();
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        for (int c = 1; c < rota.GetColumnCount(); ++c)
            rota.SetItemText(r, c, names[static_cast<size_t>((r + c) % 20)]);
    }
}

// The cells offer the names of a publishers database of 150 brothers with duty flags, absences and
// exclusions, through the editor's cell choices; 4 Sound, 6 Mikes, 4 Attendants, 2 Cleaning.
// With name lists, the duty lists and the types' lists hold the brothers who may serve in them,
// as automatic assignment needs.
struct PublishersYear
{
    explicit PublishersYear(bool nameLists)
    {
        library->SetLogFile(CString(dir.filePath(QStringLiteral("tools.log"))));
        library->OpenPublisherDatabase(CString(dir.filePath(QStringLiteral("publishers.xml"))));
        const int flags[] = {256, 32, 16, 1, 8, 64};
        for (int n = 0; n < 150; ++n) {
            CString name;
            name.Format(u"Brother %d", n + 1);
            bool added = false;
            library->AddPublisher(name, CString(), 0, 0, 1, false, n % 7 != 0, n % 5 != 0, &added);
            ToolsLib::PublisherPtr publisher;
            bool found = false;
            library->FindPublisher(name, publisher, &found);
            const int mask = flags[n % 6] | flags[(n / 6) % 6];
            publisher->SetAssignmentMask(static_cast<unsigned>(mask));
            publisher->AddAssignmentEntry(1024, n % 11, 0, 0);
            publisher->GetAvailability()->AddUnavailableDates(COleDateTime(2025, 1 + n % 12, 3, 0, 0, 0),
                                                              COleDateTime(2025, 1 + n % 12, 17, 0, 0, 0));
            if (n % 9 == 0)
                publisher->SetAssignmentExclusion(256, -1, 0, 4);
            if (!nameLists)
                continue;
            if (mask & 256)
                rota.m_arrSoundNames.push_back(name);
            if (mask & 32)
                rota.m_arrPlatformNames.push_back(name);
            if (mask & 16)
                rota.m_arrMicrophoneNames.push_back(name);
            if (mask & 1)
                rota.m_arrAttendantNames.push_back(name);
            rota.m_arrCleaningNames.push_back(name);
        }
        rota.m_arrAssignmentTypes.resize(11);
        for (size_t i = 0; i < rota.m_arrAssignmentTypes.size(); ++i) {
            rota.m_arrAssignmentTypes[i].nId = static_cast<int>(i);
            for (int n = static_cast<int>(i); nameLists && n < 150; n += 11) {
                CString name;
                name.Format(u"Brother %d", n + 1);
                rota.m_arrAssignmentTypes[i].arrBrotherNames.push_back(name);
            }
        }
        rota.m_nNumSoundUsers = 4;
        rota.m_nNumMikeUsers = 6;
        rota.m_nNumAttendantUsers = 4;
        rota.m_nNumCleanAssign = 2;
        rota.m_nWeekendMeetingDay = 1;
        rota.m_nMidweekMeetingDay = 4;
        rota.m_dtStart = COleDateTime(2025, 1, 1, 0, 0, 0);
        rota.m_dtEnd = COleDateTime(2025, 12, 30, 0, 0, 0);
        rota.m_pCellSetup = &choices;
        rota.BuildNewSchedule();
    }
    QTemporaryDir dir;
    std::shared_ptr<ToolsLib::CToolsLibrary> library = std::make_shared<ToolsLib::CToolsLibrary>();
    CToolsDutyNameSource source{library, 0};
    CDutyCellChoices choices{source};
    CDutyRota rota;
};

}  // namespace bench_support

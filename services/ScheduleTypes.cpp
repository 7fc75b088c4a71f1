/*
 * Builds the list of schedule types to choose from out of the profile. Each entry carries its
 * stored number, so sorting does not disturb which type it stands for.
 */
#include "services/ScheduleTypes.h"

#include "platform/profile/ProfileApp.h"

#include <algorithm>

std::vector<ScheduleTypeChoice> GetScheduleTypeChoices(CWinAppProfile& profile)
{
    static const CString kDeleted(u"*** DELETED ***");
    std::vector<ScheduleTypeChoice> types;
    const int count = profile.GetProfileInt(u"", u"NumScheduleTypes", 0);
    for (int i = 1; i <= count; ++i) {
        CString section;
        section.Format(u"ScheduleType%d", i);
        // A missing description reads as the deleted marker, so one test drops both kinds.
        const CString description = profile.GetProfileString(section, u"Description", kDeleted);
        if (description.Collate(kDeleted) != 0)
            types.push_back({description, i});
    }
    // The order of the sorted combos that show them: the user's collation, without regard to case.
    std::stable_sort(types.begin(), types.end(), [](const ScheduleTypeChoice& a, const ScheduleTypeChoice& b) {
        return a.description.CollateNoCase(b.description) < 0;
    });
    CString defaultName;
    defaultName.LoadString(232);
    // Inserted after the sort, so that the default stays first whatever its translated name is.
    types.insert(types.begin(), ScheduleTypeChoice{defaultName, 0});
    return types;
}

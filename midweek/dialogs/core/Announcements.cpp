/*
 * Keeps the texts in the profile as a count and numbered strings, "Announce0" onwards; the count
 * alone decides how many are read back.
 */
#include "midweek/dialogs/core/Announcements.h"

#include "services/HalvornApp.h"

namespace {
constexpr const char16_t* kAnnouncementsSection = u"SMOptions";
}

std::vector<CString> LoadStoredAnnouncements()
{
    CHalvornApp& app = TheApp();
    const int count = app.GetProfileInt(kAnnouncementsSection, u"Announce", 0);
    std::vector<CString> texts;
    // A zero or negative count gives an empty list, and the upper bound stops a damaged count from
    // filling memory.
    for (int n = 0; n < count && n < 100000; ++n) {
        CString key;
        key.Format(CString(u"Announce%d"), n);
        texts.push_back(app.GetProfileString(kAnnouncementsSection, key, u""));
    }
    return texts;
}

void StoreAnnouncements(const std::vector<CString>& texts)
{
    CHalvornApp& app = TheApp();
    app.WriteProfileInt(kAnnouncementsSection, u"Announce", static_cast<int>(texts.size()));
    for (std::size_t n = 0; n < texts.size(); ++n) {
        CString key;
        key.Format(CString(u"Announce%d"), static_cast<int>(n));
        app.WriteProfileString(kAnnouncementsSection, key, texts[n]);
    }
}

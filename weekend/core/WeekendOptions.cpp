/*
 * Keeps two on/off settings of the weekend editor as integers in one shared profile section.
 * Without an application object, a read returns its default and a write does nothing.
 */
#include "weekend/core/WeekendOptions.h"

#include "services/HalvornApp.h"

namespace {

int ReadWeekendEditorInt(const char16_t* key, int fallback)
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->GetProfileInt(kWeekendEditorSection, key, fallback) : fallback;
}

void WriteWeekendEditorInt(const char16_t* key, int value)
{
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->WriteProfileInt(kWeekendEditorSection, key, value);
}

}  // namespace

// Saving stores 1 or 0, but any nonzero value reads back as on.
bool ReadLinkChairmanPrayer() { return ReadWeekendEditorInt(u"LinkChairmanPrayer", 0) != 0; }
void SaveLinkChairmanPrayer(bool linked) { WriteWeekendEditorInt(u"LinkChairmanPrayer", linked ? 1 : 0); }
bool ReadWeekendScrollBars() { return ReadWeekendEditorInt(u"WeekendEditor_DisplayScrollBars", 1) != 0; }
void SaveWeekendScrollBars(bool shown) { WriteWeekendEditorInt(u"WeekendEditor_DisplayScrollBars", shown ? 1 : 0); }

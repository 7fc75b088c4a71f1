/*
 * Reads the shared colour options and reads and writes the memo captions. The colour getters go
 * through DatabaseOptionInt, which returns the given default when there is no application object.
 * Captions are saved under keys ending in the code of the program language, so each language keeps
 * its own set.
 */
#include "databases/core/DatabaseOptions.h"

#include "services/HalvornApp.h"
#include "services/LabelsInfoXml.h"
#include "services/Languages.h"

namespace {

int DatabaseOptionInt(const char16_t* key, DWORD fallback)
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->GetProfileInt(u"Options", key, static_cast<int>(fallback)) : static_cast<int>(fallback);
}

}  // namespace

int GetAssignedTalkTextColour()
{
    return DatabaseOptionInt(u"AssTextColour", kDefaultAssignedTalkTextColour);
}

int GetFavouriteTalkTextColour()
{
    return DatabaseOptionInt(u"FavTextColour", kDefaultFavouriteTalkTextColour);
}

int GetMinisterialServantTextColour()
{
    return DatabaseOptionInt(u"MinisterialServantTextColour", kDefaultMinisterialServantTextColour);
}

void GetMemoLabels(const CString& prefix, CStringArray& labels)
{
    labels.RemoveAll();
    for (const CString& label : GetMemoLabels(prefix))
        labels.Add(label);
}

void SaveMemoLabels(const CString& prefix, const std::array<CString, 6>& labels)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    const CString code = GetLanguageCode(app->m_nProgramLanguage);
    // Entries 0 to 4 are the memos, numbered from 1 in the key, and entry 5 is the notes: prefix
    // "Cong" with i at 0 gives "Cong_Memo1_" and the language code.
    for (int i = 0; i < 6; ++i) {
        CString key;
        if (i < 5)
            key.Format(u"%s_Memo%d_%s", prefix.GetString(), i + 1, code.GetString());
        else
            key.Format(u"%s_Notes_%s", prefix.GetString(), code.GetString());
        app->WriteProfileString(u"Options", key, labels[static_cast<std::size_t>(i)]);
    }
}

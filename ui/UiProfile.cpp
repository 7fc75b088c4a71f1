/*
 * Decides which profile answers the window layer's integer settings. GetUiProfile looks on each
 * call: a profile set with SetUiProfile wins, then the application object through a cached
 * adapter, then an in-memory store. Values written to that store are not carried over when a later
 * call finds another profile.
 */
#include "ui/UiProfile.h"

#include "platform/profile/ProfileApp.h"
#include "services/HalvornApp.h"

#include <QHash>

#include <memory>

namespace {

// Answers until the application connects its profile.
class MemoryUiProfile final : public IUiProfile
{
public:
    int GetProfileInt(const CString& section, const CString& entry, int defaultValue) override
    {
        const auto it = m_values.constFind(Key(section, entry));
        return it == m_values.constEnd() ? defaultValue : it.value();
    }
    BOOL WriteProfileInt(const CString& section, const CString& entry, int value) override
    {
        m_values.insert(Key(section, entry), value);
        return TRUE;
    }

private:
    static QString Key(const CString& section, const CString& entry)
    {
        // Lower-casing makes names match in any case; the line feed keeps section "ab" with entry
        // "c" apart from "a" with "bc".
        return section.ToQString().toLower() + QLatin1Char('\n') + entry.ToQString().toLower();
    }
    QHash<QString, int> m_values;
};

MemoryUiProfile& MemoryProfile()
{
    static MemoryUiProfile profile;
    return profile;
}

IUiProfile* g_uiProfile = nullptr;

}  // namespace

IUiProfile* GetUiProfile()
{
    if (g_uiProfile != nullptr) {
        return g_uiProfile;
    }
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        // The adapter holds no state of its own: one per application object is enough.
        static CHalvornApp* s_adaptedApp = nullptr;
        static std::unique_ptr<CAppUiProfile> s_adapter;
        // A new application object replaces the adapter and destroys the old one, so ask
        // GetUiProfile afresh instead of keeping its result.
        if (s_adaptedApp != app || !s_adapter) {
            s_adapter = std::make_unique<CAppUiProfile>(app);
            s_adaptedApp = app;
        }
        return s_adapter.get();
    }
    return &MemoryProfile();
}

int CAppUiProfile::GetProfileInt(const CString& section, const CString& entry, int defaultValue)
{
    return m_pProfile ? m_pProfile->GetProfileInt(section, entry, defaultValue) : defaultValue;
}

BOOL CAppUiProfile::WriteProfileInt(const CString& section, const CString& entry, int value)
{
    // FALSE tells the caller that nothing was stored.
    return m_pProfile ? m_pProfile->WriteProfileInt(section, entry, value) : FALSE;
}

IUiProfile* SetUiProfile(IUiProfile* profile)
{
    IUiProfile* previous = g_uiProfile;
    g_uiProfile = profile;
    return previous;
}

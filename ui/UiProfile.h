#pragma once
// The part of the application profile that the window layer reads and writes: the dark-mode option
// and the saved window placements. It is the current application object's profile; a profile set
// with SetUiProfile takes its place, and without either a private in-memory store answers.
#include "platform/afx/String.h"

class CWinAppProfile;

class IUiProfile
{
public:
    virtual ~IUiProfile() = default;
    virtual int GetProfileInt(const CString& section, const CString& entry, int defaultValue) = 0;
    virtual BOOL WriteProfileInt(const CString& section, const CString& entry, int value) = 0;
};

// The profile in use; never null. Setting nullptr returns to the application object's profile.
IUiProfile* GetUiProfile();
// The caller keeps the object alive while it is installed. Returns the profile set before (or null).
IUiProfile* SetUiProfile(IUiProfile* profile);

// The window layer's view of an application profile.
class CAppUiProfile final : public IUiProfile
{
public:
    explicit CAppUiProfile(CWinAppProfile* profile) : m_pProfile(profile) {}
    int GetProfileInt(const CString& section, const CString& entry, int defaultValue) override;
    BOOL WriteProfileInt(const CString& section, const CString& entry, int value) override;

private:
    CWinAppProfile* m_pProfile;
};

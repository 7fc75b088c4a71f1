/*
 * Copies a special event and carries it to and from an archive. Serialize handles both directions
 * and must name the items in the same order in each. Flags, unit and interval pass through two
 * range-checked helpers.
 */
#include "events/SpecialEvent.h"

#include "platform/afx/Archive.h"

#include <gsl/narrow>

IMPLEMENT_SERIAL(CSpecialEvent, CObject, CSpecialEvent::ArchiveSchema | VERSIONABLE_SCHEMA)

namespace {

// The four counts and flags are stored unsigned: a negative value cannot be written, and a stored
// value beyond int's range is a damaged record.
void StoreUnsigned(CArchive& ar, int value) { ar << gsl::narrow<UINT>(value); }

int LoadUnsigned(CArchive& ar)
{
    UINT value = 0;
    ar >> value;
    // A stored 4294967295 throws here, where a plain cast would give -1.
    return gsl::narrow<int>(value);
}

} // namespace

CSpecialEvent::CSpecialEvent()
{
    // The clock is read once so that start and finish are exactly equal.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_dtFinish = now;
    m_dtStart = now;
}

// The base is default-constructed because CObject has no usable copy constructor; the assignment
// then copies the members.
CSpecialEvent::CSpecialEvent(const CSpecialEvent& other) : CObject() { *this = other; }

CSpecialEvent& CSpecialEvent::operator=(const CSpecialEvent& other)
{
    if (this == &other)
        return *this;
    // Flags are normalised: a 2 loaded from an archive stays 2 in that object but becomes 1 in its
    // copy.
    m_bAllDay = other.m_bAllDay ? TRUE : FALSE;
    m_bSetReminder = other.m_bSetReminder ? TRUE : FALSE;
    m_dtFinish = other.m_dtFinish;
    m_dtStart = other.m_dtStart;
    m_strDescription = other.m_strDescription;
    m_strLocation = other.m_strLocation;
    m_nVersion = other.m_nVersion;
    m_nReminderInterval = other.m_nReminderInterval;
    m_nReminderUnit = other.m_nReminderUnit;
    return *this;
}

CSpecialEvent::~CSpecialEvent() = default;

void CSpecialEvent::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nVersion << m_strDescription << m_strLocation;
        StoreUnsigned(ar, m_bAllDay);
        ar << m_dtStart << m_dtFinish;
        StoreUnsigned(ar, m_bSetReminder);
        StoreUnsigned(ar, m_nReminderUnit);
        StoreUnsigned(ar, m_nReminderInterval);
    } else {
        // Members are overwritten one by one, so an exception part way leaves the later ones with
        // their previous values.
        ar >> m_nVersion >> m_strDescription >> m_strLocation;
        m_bAllDay = LoadUnsigned(ar);
        ar >> m_dtStart >> m_dtFinish;
        m_bSetReminder = LoadUnsigned(ar);
        m_nReminderUnit = LoadUnsigned(ar);
        m_nReminderInterval = LoadUnsigned(ar);
    }
}

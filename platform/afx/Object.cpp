/*
 * Run-time class records form a chain through their base pointers, and serial classes are also
 * entered in a name map. AFX_CLASSINIT objects fill the map during static initialisation; FromName
 * reads it later to turn a stored name back into a class record. One mutex guards both.
 */
#include "platform/afx/Object.h"

#include "platform/afx/String.h"

#include <QtGlobal>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace {

struct ClassRegistryData
{
    std::mutex mutex;
    std::map<std::string, const CRuntimeClass*, std::less<>> classes;
};

// Registration runs from static initialisers in several translation units, whose order is not
// fixed. Building the map on first call ensures it exists before the first class is entered.
ClassRegistryData& SerialClassRegistry()
{
    static ClassRegistryData registry;
    return registry;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFFu, nullptr,
                                             nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

bool CObject::IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (!pBaseClass)
        return false;
    // Classes are compared by the address of their record, not by name. The walk starts at the
    // class itself, so a class counts as derived from itself, and it ends at CObject, whose base
    // is null.
    for (const CRuntimeClass* pClass = this; pClass; pClass = pClass->m_pBaseClass) {
        if (pClass == pBaseClass)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    ClassRegistryData& registry = SerialClassRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    const auto it = registry.classes.find(std::string_view(lpszClassName));
    return it == registry.classes.end() ? nullptr : it->second;
}

const CRuntimeClass* CRuntimeClass::FromName(const CString& className)
{
    return FromName(className.ToUtf8().constData());
}

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass)
{
    ClassRegistryData& registry = SerialClassRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto [it, inserted] = registry.classes.emplace(pNewClass->m_lpszClassName, pNewClass);
    // Two serial classes of one name would make archives ambiguous: the first one stays.
    if (!inserted && it->second != pNewClass)
        qWarning("Serial class %s is declared twice", pNewClass->m_lpszClassName);
}

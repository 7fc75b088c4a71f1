#pragma once
// CObject and its run-time class information: the class name and schema that archives write, the
// creation function that reading uses, and IsKindOf/DYNAMIC_DOWNCAST.
//
//     class CDemoItem : public CObject { DECLARE_SERIAL(CDemoItem) ... };      // in the header
//     IMPLEMENT_SERIAL(CDemoItem, CObject, 1)                                  // in the .cpp
//
// Serial classes are entered into a name registry when their translation unit is initialised;
// CRuntimeClass::FromName (and so CArchive::ReadObject) finds only classes whose .cpp is linked into
// the program, which is always the case when anything else of the class is used.
#include "platform/afx/Types.h"

class CArchive;
class CObject;
class CString;

// The schema flag of a class that reads older schemas itself (it asks CArchive::GetObjectSchema).
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass
{
    const char* m_lpszClassName;
    int m_nObjectSize;
    // 0xFFFF for classes that are not serialisable (DECLARE_DYNAMIC / DECLARE_DYNCREATE).
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class; nullptr when the class has no creation function.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    bool IsSerializable() const { return m_wSchema != 0xFFFF; }

    // The serial class of that exact (case-sensitive) name, or nullptr.
    static const CRuntimeClass* FromName(const char* lpszClassName);
    static const CRuntimeClass* FromName(const CString& className);
};

// Enters a serial class into the name registry (used by IMPLEMENT_SERIAL).
struct AFX_CLASSINIT
{
    explicit AFX_CLASSINIT(const CRuntimeClass* pNewClass);
};

class CObject
{
public:
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Stores or loads the object's own data; the base has none.
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* pClass) const;
    bool IsSerializable() const;

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                  \
public:                                                                                              \
    static const CRuntimeClass class##class_name;                                                    \
    static const CRuntimeClass* GetThisClass() { return &class##class_name; }                        \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                \
    DECLARE_DYNAMIC(class_name)                                                                      \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                   \
    DECLARE_DYNCREATE(class_name)                                                                    \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define AFX_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, wSchema, pfnNew)                    \
    const CRuntimeClass class_name::class##class_name = {                                            \
        #class_name, static_cast<int>(sizeof(class_name)), (wSchema), (pfnNew),                      \
        RUNTIME_CLASS(base_class_name)};                                                             \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                               \
    AFX_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, 0xFFFFu, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                             \
    CObject* class_name::CreateObject() { return new class_name; }                                   \
    AFX_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, 0xFFFFu, class_name::CreateObject)

// Needs "platform/afx/Archive.h" where it is used.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                       \
    CObject* class_name::CreateObject() { return new class_name; }                                   \
    AFX_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, (wSchema), class_name::CreateObject)    \
    static const AFX_CLASSINIT afx_init_##class_name(RUNTIME_CLASS(class_name));                     \
    [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb)                            \
    {                                                                                                \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                    \
        return ar;                                                                                   \
    }

namespace afx_detail {

template <typename T>
T* DynamicDowncast(CObject* pObject)
{
    return pObject && pObject->IsKindOf(T::GetThisClass()) ? static_cast<T*>(pObject) : nullptr;
}

template <typename T>
const T* DynamicDowncast(const CObject* pObject)
{
    return pObject && pObject->IsKindOf(T::GetThisClass()) ? static_cast<const T*>(pObject) : nullptr;
}

}  // namespace afx_detail

// The object as class_name*, or nullptr when it is null or not of that class (by its run-time class).
#define DYNAMIC_DOWNCAST(class_name, object) (::afx_detail::DynamicDowncast<class_name>(object))

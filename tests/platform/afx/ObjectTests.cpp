/*
 * Checks the run-time class records that the DECLARE_ and IMPLEMENT_ macros attach to CObject
 * classes. Small test classes cover the three levels, dynamic, creatable and serial, plus one
 * without macros. Each level adds to the one before: kind checks along the base chain, then
 * creation through the record, then lookup by name and a schema number.
 */
#include "platform/afx/Object.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Arrays.h"
#include "platform/afx/File.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CObjAnimal : public CObject
{
    DECLARE_SERIAL(CObjAnimal)
};
IMPLEMENT_SERIAL(CObjAnimal, CObject, 4)

class CObjDog : public CObjAnimal
{
    DECLARE_SERIAL(CObjDog)
};
IMPLEMENT_SERIAL(CObjDog, CObjAnimal, VERSIONABLE_SCHEMA | 2)

class CObjView : public CObject
{
    DECLARE_DYNCREATE(CObjView)
};
IMPLEMENT_DYNCREATE(CObjView, CObject)

class CObjDialog : public CObject
{
    DECLARE_DYNAMIC(CObjDialog)
};
IMPLEMENT_DYNAMIC(CObjDialog, CObject)

// No macros: it has its base's run-time class.
class CObjPlain : public CObjDog
{
};

TEST(ObjectTest, RunTimeClassesDescribeTheClass)
{
    const CRuntimeClass* dog = RUNTIME_CLASS(CObjDog);
    EXPECT_STREQ(dog->m_lpszClassName, "CObjDog");
    // The top bit is the versionable flag and the rest is the schema number: 0x80000000 | 2.
    EXPECT_EQ(dog->m_wSchema, 0x80000002u);
    EXPECT_EQ(VERSIONABLE_SCHEMA, 0x80000000u);
    EXPECT_EQ(dog->m_pBaseClass, RUNTIME_CLASS(CObjAnimal));
    EXPECT_EQ(RUNTIME_CLASS(CObjAnimal)->m_wSchema, 4u);
    // 0xFFFF marks a class without a schema, and IsSerializable is false for it.
    EXPECT_EQ(RUNTIME_CLASS(CObjView)->m_wSchema, 0xFFFFu);
    EXPECT_FALSE(RUNTIME_CLASS(CObjView)->IsSerializable());
    EXPECT_TRUE(dog->IsSerializable());
}

TEST(ObjectTest, KindFollowsTheBaseChain)
{
    CObjDog dog;
    CObjPlain plain;
    CObjAnimal animal;
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CObjDog)));
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CObjAnimal)));
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(animal.IsKindOf(RUNTIME_CLASS(CObjDog)));
    EXPECT_FALSE(dog.IsKindOf(RUNTIME_CLASS(CObjDialog)));
    EXPECT_FALSE(dog.IsKindOf(nullptr));
    // CObjPlain declares nothing, so the inherited GetRuntimeClass answers with its base's record
    // and the two can't be told apart by it.
    EXPECT_EQ(plain.GetRuntimeClass(), RUNTIME_CLASS(CObjDog));

    CObject* asObject = &dog;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CObjAnimal, asObject), &dog);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CObjDialog, asObject), nullptr);
    const CObject* constObject = &animal;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CObjDog, constObject), nullptr);
    // A null pointer and an object of the wrong kind both give nullptr, so one check of the result
    // covers both.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CObjDog, static_cast<CObject*>(nullptr)), nullptr);
}

TEST(ObjectTest, CreationNeedsACreationFunction)
{
    // The caller owns what CreateObject returns, hence the unique_ptr.
    std::unique_ptr<CObject> dog(RUNTIME_CLASS(CObjDog)->CreateObject());
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->GetRuntimeClass(), RUNTIME_CLASS(CObjDog));
    std::unique_ptr<CObject> view(RUNTIME_CLASS(CObjView)->CreateObject());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CObjView)));
    EXPECT_EQ(RUNTIME_CLASS(CObjDialog)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);
}

TEST(ObjectTest, OnlySerialClassesAreFoundByName)
{
    EXPECT_EQ(CRuntimeClass::FromName("CObjDog"), RUNTIME_CLASS(CObjDog));
    EXPECT_EQ(CRuntimeClass::FromName(CString(u"CObjAnimal")), RUNTIME_CLASS(CObjAnimal));
    // Lookup is case-sensitive. The two names after this one belong to classes that exist but are
    // not serial, so they are not found either.
    EXPECT_EQ(CRuntimeClass::FromName("cobjdog"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObjView"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObjDialog"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(static_cast<const char*>(nullptr)), nullptr);
    // The library's own serial classes.
    EXPECT_EQ(CRuntimeClass::FromName("CStringArray"), RUNTIME_CLASS(CStringArray));
    EXPECT_EQ(CRuntimeClass::FromName("CObArray"), RUNTIME_CLASS(CObArray));
}

TEST(ObjectTest, ClassesThatAreNotSerialCannotBeArchived)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    CObjDialog dialog;
    EXPECT_THROW(ar << &dialog, CNotSupportedException);
    // The store above fails on purpose, so the archive is ended with Abort and not closed in the
    // normal way.
    ar.Abort();
}

}  // namespace

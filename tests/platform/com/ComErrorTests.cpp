/*
 * Checks how _com_error turns an HRESULT into text and how the free helpers classify and build
 * such codes. A parameterized test compares the message for a table of codes, where a code has a
 * system text, a numbered IDispatch text or the generic "Unknown error" form. The plain tests then
 * cover the separate description, the conversion to and from dispatch codes, throwing on failure,
 * and the bit layout of HRESULTs. The tests share no state.
 */
#include "platform/com/ComError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct MessageCase
{
    // Unsigned, so that literals such as 0x80004003u fit without a narrowing error inside the
    // braces; the test casts to the signed HRESULT when it builds the error.
    DWORD hr;
    const char16_t* expected;
};

class ComErrorMessageTest : public ::testing::TestWithParam<MessageCase>
{
};

TEST_P(ComErrorMessageTest, GivesTheSystemTextOrTheGenericForm)
{
    const _com_error error(static_cast<HRESULT>(GetParam().hr));
    EXPECT_EQ(error.ErrorMessage(), CString(GetParam().expected)) << std::hex << GetParam().hr;
}

// The number in a dispatch text is the code minus 0x80040200: 0x80040300 gives 0x100, which is
// 256, and 0x8004FFFF gives 0xFDFF, which is 65023. The neighbours 0x800401FF and 0x80050000 pin
// both ends of the range by falling back to the generic form.
INSTANTIATE_TEST_SUITE_P(
    Codes, ComErrorMessageTest,
    ::testing::Values(MessageCase{0x80004003u, u"Invalid pointer."},
                      MessageCase{0x80004005u, u"Unspecified error."},
                      MessageCase{0x8000FFFFu, u"Catastrophic failure."},
                      MessageCase{0x80070002u, u"The system cannot find the file specified."},
                      MessageCase{0x80070057u, u"One or more arguments are not valid."},
                      MessageCase{0x80020005u, u"Type mismatch."},
                      MessageCase{0x80070099u, u"Unknown error 0x80070099"},
                      // No padding: the code is printed with as many digits as it needs.
                      MessageCase{0x00001234u, u"Unknown error 0x1234"},
                      // The dispatch range: numbered from 0x80040200, which itself is not in it.
                      MessageCase{0x80040200u, u"Unknown error 0x80040200"},
                      MessageCase{0x80040201u, u"IDispatch error #1"},
                      MessageCase{0x80040300u, u"IDispatch error #256"},
                      MessageCase{0x8004FFFFu, u"IDispatch error #65023"},
                      MessageCase{0x80050000u, u"Unknown error 0x80050000"},
                      MessageCase{0x800401FFu, u"Unknown error 0x800401FF"}),
    [](const ::testing::TestParamInfo<MessageCase>& info) {
        // "hr_", eight hex digits and the terminator take 12 characters. GoogleTest accepts
        // letters, digits and underscores in these names and needs them unique, so two rows must
        // not share a code.
        char name[16];
        std::snprintf(name, sizeof name, "hr_%08X", static_cast<unsigned>(info.param.hr));
        return std::string(name);
    });

TEST(ComErrorTest, CarriesItsCodeAndDescription)
{
    const _com_error plain(E_NOINTERFACE);
    EXPECT_EQ(plain.Error(), static_cast<HRESULT>(0x80004002u));
    EXPECT_TRUE(plain.Description().IsEmpty());
    EXPECT_EQ(plain.WCode(), 0);
    EXPECT_EQ(std::string(plain.what()), "The requested interface is not supported.");

    // A description does not replace the system text: both are kept and read separately.
    const _com_error described(E_FAIL, CString(u"The congregation file is locked."));
    EXPECT_EQ(described.Description(), u"The congregation file is locked.");
    EXPECT_EQ(described.ErrorMessage(), u"Unspecified error.");

    // The message stays valid as a pointer for the error's lifetime, as callers keep it so.
    const LPCTSTR text = described.ErrorMessage();
    EXPECT_EQ(CString(text), u"Unspecified error.");
}

TEST(ComErrorTest, DispatchCodesConvertBothWays)
{
    EXPECT_EQ(_com_error::HRESULTToWCode(static_cast<HRESULT>(0x80040205u)), 5);
    EXPECT_EQ(_com_error::WCodeToHRESULT(5), static_cast<HRESULT>(0x80040205u));
    // 0x80040200 + 0xFE00 would be 0x80050000, one past the dispatch range, so the result is held
    // at the last code in it.
    EXPECT_EQ(_com_error::WCodeToHRESULT(0xFE00), static_cast<HRESULT>(0x8004FFFFu));
    EXPECT_EQ(_com_error::HRESULTToWCode(E_FAIL), 0);
}

TEST(ComErrorTest, ThrowIfFailedRaisesOnlyForFailures)
{
    EXPECT_NO_THROW(ThrowIfFailed(S_OK));
    // S_FALSE is 1, not zero, but its sign bit is clear, so it counts as success.
    EXPECT_NO_THROW(ThrowIfFailed(S_FALSE));
    try {
        ThrowIfFailed(E_POINTER);
        FAIL() << "no error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
        EXPECT_TRUE(e.Description().IsEmpty());
        EXPECT_EQ(e.ErrorMessage(), u"Invalid pointer.");
    }
    EXPECT_THROW(_com_issue_error(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)), _com_error);
}

TEST(ComErrorTest, HresultHelpersFollowTheWindowsLayout)
{
    EXPECT_EQ(static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)), 0x80070002u);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
    // E_FAIL is already an HRESULT with the failure bit set and must pass through unchanged
    // instead of being wrapped a second time.
    EXPECT_EQ(HRESULT_FROM_WIN32(E_FAIL), E_FAIL);
    EXPECT_EQ(HRESULT_CODE(static_cast<HRESULT>(0x80070002u)), 2);
    EXPECT_EQ(HRESULT_FACILITY(static_cast<HRESULT>(0x80070002u)), FACILITY_WIN32);
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(E_ABORT));
    EXPECT_FALSE(FAILED(S_OK));
    EXPECT_EQ(static_cast<DWORD>(DISP_E_EXCEPTION), 0x80020009u);
    EXPECT_EQ(static_cast<DWORD>(E_ACCESSDENIED), 0x80070005u);
}

}  // namespace

/*
 * Turns an HRESULT into text for _com_error and raises that exception. ErrorMessage looks the code
 * up in a fixed table, then tries the dispatch number, then falls back to the hexadecimal value,
 * and keeps the result in the object. what() builds a narrow copy of the same message on demand.
 */
#include "platform/com/ComError.h"

namespace {

constexpr HRESULT kComWCodeFirst = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT kComWCodeLast = static_cast<HRESULT>(0x8004FFFFu);

struct ComMessageEntry
{
    HRESULT hr;
    const char16_t* text;
};

// Our own wording for the codes the program meets; anything else falls to the generic forms.
constexpr ComMessageEntry kComMessages[] = {
    {S_OK, u"The operation completed successfully."},
    {S_FALSE, u"The operation completed with a false result."},
    {E_UNEXPECTED, u"Catastrophic failure."},
    {E_NOTIMPL, u"The operation is not implemented."},
    {E_NOINTERFACE, u"The requested interface is not supported."},
    {E_POINTER, u"Invalid pointer."},
    {E_ABORT, u"The operation was aborted."},
    {E_FAIL, u"Unspecified error."},
    {E_ACCESSDENIED, u"Access is denied."},
    {E_OUTOFMEMORY, u"There is not enough memory to complete this operation."},
    {E_INVALIDARG, u"One or more arguments are not valid."},
    {DISP_E_TYPEMISMATCH, u"Type mismatch."},
    {DISP_E_EXCEPTION, u"An exception occurred."},
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), u"The system cannot find the file specified."},
    {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), u"The system cannot find the path specified."},
};

}  // namespace

// A linear search by exact value; the empty result is what sends ErrorMessage on to its generic
// forms.
QString ComSystemMessageText(HRESULT hr)
{
    for (const ComMessageEntry& entry : kComMessages) {
        if (entry.hr == hr) {
            return QString::fromUtf16(entry.text);
        }
    }
    return QString();
}

_com_error::_com_error(HRESULT hr, const CString& description) : m_hresult(hr), m_description(description) {}

// Both bounds are negative as signed numbers but keep their order, so the plain comparison works.
// 0x80040203 gives 3; the first code of the range gives 0, the same as a code outside it.
WORD _com_error::HRESULTToWCode(HRESULT hr) noexcept
{
    return (hr >= kComWCodeFirst && hr <= kComWCodeLast) ? static_cast<WORD>(hr - kComWCodeFirst) : WORD(0);
}

HRESULT _com_error::WCodeToHRESULT(WORD wCode) noexcept
{
    // 0xFDFF already reaches 0x8004FFFF, so larger numbers are held at that last code instead of
    // running past the range.
    return wCode >= 0xFE00 ? kComWCodeLast : static_cast<HRESULT>(kComWCodeFirst + wCode);
}

const CString& _com_error::ErrorMessage() const
{
    // The message is built on the first call and then reused; the members are mutable so that a
    // const error can do this.
    if (!m_haveMessage) {
        const QString text = ComSystemMessageText(m_hresult);
        if (!text.isEmpty()) {
            m_message = CString(text);
        } else if (const WORD wCode = WCode(); wCode != 0) {
            m_message.Format(u"IDispatch error #%d", static_cast<int>(wCode));
        } else {
            m_message.Format(u"Unknown error 0x%0lX", static_cast<ULONG>(m_hresult));
        }
        m_haveMessage = true;
    }
    return m_message;
}

const char* _com_error::what() const noexcept
{
    // what() may not throw, yet building the text can allocate. An exception leaving here would
    // end the program, so a fixed literal is returned instead.
    try {
        if (m_what.empty()) {
            m_what = ErrorMessage().ToStdString();
        }
        return m_what.c_str();
    } catch (...) {
        return "COM error";
    }
}

void _com_issue_error(HRESULT hr)
{
    throw _com_error(hr);
}

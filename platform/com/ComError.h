#pragma once
// _com_error: the exception that carries a failed HRESULT out of a tools-library call.
//
// Thrown by value and caught by const reference:
//     try { ThrowIfFailed(hr); } catch (const _com_error& e) { AfxMessageBox(e.ErrorMessage().ToQString()); }
#include "platform/afx/String.h"
#include "platform/afx/WinError.h"

#include <exception>
#include <string>

class _com_error : public std::exception
{
public:
    // description stands for the error-information object's text; it is empty when the failing call
    // gave none (the usual case: the error is built from the HRESULT alone).
    explicit _com_error(HRESULT hr, const CString& description = CString());
    _com_error(const _com_error&) = default;
    _com_error& operator=(const _com_error&) = default;
    ~_com_error() override = default;

    HRESULT Error() const noexcept { return m_hresult; }
    // The dispatch error number of codes from 0x80040200 to 0x8004FFFF, else 0.
    WORD WCode() const noexcept { return HRESULTToWCode(m_hresult); }
    // The system's text for the code; "IDispatch error #n" for the dispatch range, otherwise
    // "Unknown error 0x…" for a code without a text. The reference lives as long as the error.
    const CString& ErrorMessage() const;
    CString Description() const { return m_description; }

    const char* what() const noexcept override;

    static WORD HRESULTToWCode(HRESULT hr) noexcept;
    static HRESULT WCodeToHRESULT(WORD wCode) noexcept;

private:
    HRESULT m_hresult;
    CString m_description;
    mutable CString m_message;
    mutable bool m_haveMessage = false;
    mutable std::string m_what;
};

// The system's English text for an HRESULT (without a trailing line break), or an empty text when
// the code has none.
QString ComSystemMessageText(HRESULT hr);

[[noreturn]] void _com_issue_error(HRESULT hr);

// Raises _com_error for a failed (negative) HRESULT; success codes, S_FALSE among them, return.
inline void ThrowIfFailed(HRESULT hr)
{
    if (FAILED(hr)) {
        _com_issue_error(hr);
    }
}

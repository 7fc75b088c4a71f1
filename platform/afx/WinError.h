/*
 * Defines the error numbers and HRESULT values as compile-time constants, with the functions that
 * build, test and take apart an HRESULT. The sign bit marks failure, the facility sits from bit 16
 * up and the code fills the low 16 bits. HRESULT is a signed 32-bit type, so failures are negative
 * numbers; the bit work goes through DWORD to keep shifts and masks unsigned.
 */
#pragma once
// HRESULT and the Win32 error numbers the program tests for, with their Windows values, so that codes
// read from old files and shown in messages ("0x80070002") stay the same.
#include "platform/afx/Types.h"

using HRESULT = LONG;
using SCODE = LONG;

// Win32 error numbers (what the registry and file calls report).
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_INVALID_FUNCTION = 1;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_PATH_NOT_FOUND = 3;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_INVALID_DATA = 13;
inline constexpr LONG ERROR_OUTOFMEMORY = 14;
inline constexpr LONG ERROR_WRITE_PROTECT = 19;
inline constexpr LONG ERROR_WRITE_FAULT = 29;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_CANTWRITE = 1013;

inline constexpr int FACILITY_NULL = 0;
inline constexpr int FACILITY_DISPATCH = 2;
inline constexpr int FACILITY_ITF = 4;
inline constexpr int FACILITY_WIN32 = 7;

// Tests the sign alone, so S_FALSE (1) counts as success; code that must tell it from S_OK has to
// compare the value.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr int HRESULT_CODE(HRESULT hr) { return static_cast<int>(static_cast<DWORD>(hr) & 0xFFFFu); }
// The mask keeps 13 bits and so drops the severity bit: 0x80070002 shifts to 0x8007 and gives 7,
// FACILITY_WIN32. HRESULT_CODE of the same value is 2.
constexpr int HRESULT_FACILITY(HRESULT hr) { return static_cast<int>((static_cast<DWORD>(hr) >> 16) & 0x1FFFu); }

// The parts are joined without masking, so a code must fit 16 bits or it runs into the facility.
// Severity 1, facility 7 and code 5 give 0x80070005.
constexpr HRESULT MAKE_HRESULT(unsigned severity, unsigned facility, unsigned code)
{
    return static_cast<HRESULT>((static_cast<DWORD>(severity) << 31) | (static_cast<DWORD>(facility) << 16)
                                | static_cast<DWORD>(code));
}

// A Win32 error number as an HRESULT: 0 and values that already are HRESULTs (<= 0) pass unchanged.
constexpr HRESULT HRESULT_FROM_WIN32(LONG error)
{
    // Error 2 becomes 0x80070002. That result is negative, so converting it a second time changes
    // nothing.
    return error <= 0 ? static_cast<HRESULT>(error)
                      : static_cast<HRESULT>((static_cast<DWORD>(error) & 0x0000FFFFu)
                                             | (static_cast<DWORD>(FACILITY_WIN32) << 16) | 0x80000000u);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
// Matches Win32 error 14, not 8: ERROR_NOT_ENOUGH_MEMORY converts to 0x80070008, which is a
// different value.
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);

// These stop the build if the conversion and the constants written out above ever disagree.
static_assert(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) == E_ACCESSDENIED);
static_assert(HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY) == E_OUTOFMEMORY);
static_assert(HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER) == E_INVALIDARG);

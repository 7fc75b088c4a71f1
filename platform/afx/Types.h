/*
 * Gives the Windows integer and character names fixed meanings through standard types, and packs
 * or unpacks words and colours with shifts and masks. LONG and DWORD are 32 bits wide even where
 * the compiler's own long has 64, so values keep their Windows size on other platforms.
 */
#pragma once
// The integer and character types of the Windows interfaces the program was written against.
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using BOOL = int;
using TCHAR = char16_t;
using WCHAR = char16_t;
using LPCTSTR = const char16_t*;
using LPTSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPCSTR = const char*;
using DATE = double;
using COLORREF = std::uint32_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// _T("x") gives a UTF-16 literal, as TCHAR text is UTF-16 throughout the program.
#ifndef _T
#define _T(x) u##x
#endif

// The first argument becomes the low byte: (0x34, 0x12) gives 0x1234.
inline constexpr WORD MAKEWORD_(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
inline constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
// For 0x12345678 this gives 0x1234, and LOWORD gives 0x5678.
inline constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Red lies in the lowest byte, the reverse of the usual web notation: RGB(1, 2, 3) is 0x00030201.
// The three getters below rely on this order.
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

/*
 * Pins the Win32 names to fixed widths, so LONG and DWORD stay 32 bits even where the compiler's
 * own long has 64, while WPARAM, LPARAM and LRESULT are wide enough to carry a pointer through a
 * message. The small helpers at the end split such values into words and bytes and join them
 * again.
 */
#pragma once
// The integer widths and basic types of the Win32 API, with Windows' sizes on a 64-bit system.

#include <cstdint>
#include <string>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD64 = std::uint64_t;
using BOOL = std::int32_t;
using BOOLEAN = std::uint8_t;
using CHAR = char;
using WCHAR = char16_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;

using LPDWORD = DWORD*;
using PLONG = LONG*;
using LPBYTE = BYTE*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// The system's text type: UTF-16 as on Windows, so lengths and buffers count UTF-16 units.
using String = std::u16string;

// The halves overlay QuadPart with the low one first, as a little-endian machine stores it:
// 0x100000002 reads as HighPart 1, LowPart 2. HighPart is signed because it carries the sign of
// the whole.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  LONGLONG QuadPart;
};

using PLARGE_INTEGER = LARGE_INTEGER*;

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  ULONGLONG QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;

using HANDLE = void*;

// Window and module handles are opaque pointers, as in Windows' strict mode.
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  LONG x;
  LONG y;
};
using LPPOINT = POINT*;

struct SIZE {
  LONG cx;
  LONG cy;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

constexpr WORD LOWORD(DWORD_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR value) { return static_cast<BYTE>(value & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR value) { return static_cast<BYTE>((value >> 8) & 0xFF); }
// Both words widen to DWORD before the shift, since a WORD would promote to signed int. A high
// word of 0x8000 or more gives a negative LONG.
constexpr LONG MAKELONG(WORD low, WORD high) {
  return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// The cast to DWORD stops sign extension: a high word of 0x8000 gives 0x80000000, not
// 0xFFFFFFFF80000000.
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<DWORD>(MAKELONG(low, high)); }
// Also zero-extended, so a packed negative coordinate needs a cast to SHORT after LOWORD or HIWORD
// to regain its sign.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<DWORD>(MAKELONG(low, high)); }

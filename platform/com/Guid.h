#pragma once
// GUIDs: the 128-bit identifiers of classes, interfaces and libraries, written "{8-4-4-4-12}".
//
// Constants are declared from their text, checked at compile time:
//   inline constexpr CLSID CLSID_Cantel3 = MakeGuid("{EBDD5068-AF40-49C3-A6FE-C5CECCA32A1E}");
// or with Windows' DEFINE_GUID(name, l, w1, w2, b1, ... b8).

#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/com/HResult.h"
#include "platform/win/WinTypes.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
  friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCLSID = CLSID*;
using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

namespace zorb::com_detail {
template <typename Char>
constexpr std::optional<GUID> ParseGuid(std::basic_string_view<Char> text) {
  // Positions of the hex digits in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
  if (text.size() != 38 || text[0] != '{' || text[37] != '}') return std::nullopt;
  for (std::size_t dash : {9u, 14u, 19u, 24u})
    if (text[dash] != '-') return std::nullopt;
  auto nibble = [](Char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bool ok = true;
  auto hex = [&](std::size_t from, std::size_t digits) {
    unsigned long long value = 0;
    for (std::size_t i = from; i < from + digits; ++i) {
      const int n = nibble(text[i]);
      if (n < 0) ok = false;
      value = value * 16 + static_cast<unsigned>(n < 0 ? 0 : n);
    }
    return value;
  };
  GUID guid{};
  guid.Data1 = static_cast<DWORD>(hex(1, 8));
  guid.Data2 = static_cast<WORD>(hex(10, 4));
  guid.Data3 = static_cast<WORD>(hex(15, 4));
  guid.Data4[0] = static_cast<BYTE>(hex(20, 2));
  guid.Data4[1] = static_cast<BYTE>(hex(22, 2));
  for (std::size_t i = 0; i < 6; ++i) guid.Data4[2 + i] = static_cast<BYTE>(hex(25 + 2 * i, 2));
  if (!ok) return std::nullopt;
  return guid;
}
}  // namespace zorb::com_detail

// A GUID from its "{8-4-4-4-12}" text; a malformed text does not compile.
consteval GUID MakeGuid(const char* text) {
  const auto guid = zorb::com_detail::ParseGuid(std::string_view(text));
  if (!guid) throw "malformed GUID text";
  return *guid;
}

#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

inline constexpr GUID GUID_NULL = {};
inline constexpr IID IID_NULL = {};
inline constexpr CLSID CLSID_NULL = {};

constexpr bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
constexpr bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as Windows writes it.
String GuidToString(REFGUID guid);
// Parses braced text, either case; nullopt when it is no GUID.
std::optional<GUID> GuidFromString(std::u16string_view text);

// Writes the braced text and its terminator into `buffer`; returns 39, or 0 when cchMax is short.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
// A new GUID from the system's random source (version 4).
HRESULT CoCreateGuid(GUID* guid);

template <>
struct std::hash<GUID> {
  std::size_t operator()(const GUID& guid) const noexcept;
};

#pragma once
// BSTR: UTF-16 text with a length prefix, so it may hold NULs; a null BSTR reads as empty.
// `Bstr` owns one and frees it when it goes.

#include <string_view>

#include "platform/com/Guid.h"

using BSTR = OLECHAR*;

BSTR SysAllocString(const OLECHAR* text);
// `length` units copied from `text`, or zeros when `text` is null; null when too long.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// A BSTR holding `length` bytes (zeros when `bytes` is null).
BSTR SysAllocStringByteLen(const char* bytes, UINT length);
// Replace *target with a new copy; FALSE (and *target kept) when out of memory.
INT SysReAllocString(BSTR* target, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// A BSTR of `text`.
BSTR SysAllocString(std::u16string_view text);
// The BSTR's text, with embedded NULs; empty for null.
std::u16string_view BstrView(BSTR text);

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text);
  Bstr(const Bstr& other);
  Bstr(Bstr&& other) noexcept;
  Bstr& operator=(const Bstr& other);
  Bstr& operator=(Bstr&& other) noexcept;
  ~Bstr();

  // Takes over a BSTR the caller owned.
  static Bstr Attach(BSTR text);
  BSTR Detach();
  BSTR Get() const { return text_; }
  // The address for an out parameter; what was held is freed first.
  BSTR* ReleaseAndGetAddressOf();
  // A new BSTR with the same text, for the caller to own.
  BSTR Copy() const;

  UINT Length() const { return SysStringLen(text_); }
  std::u16string_view View() const { return BstrView(text_); }
  String ToString() const { return String(View()); }
  bool IsNull() const { return text_ == nullptr; }

  friend bool operator==(const Bstr& a, const Bstr& b) { return a.View() == b.View(); }

 private:
  BSTR text_ = nullptr;
};

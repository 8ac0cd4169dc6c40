/*
 * Allocates length-prefixed UTF-16 strings on the C heap and wraps them in an owning class.
 * Callers hold a pointer to the text, so measuring or freeing a string first steps back to the
 * prefix where the block begins. The length of an existing string comes from that prefix, not from
 * a search for a terminator, which is how embedded NULs survive copying.
 */
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Layout: a 4-byte byte count, then the text, then a 2-byte terminator.
constexpr std::size_t kPrefix = sizeof(DWORD);
// Keeps the size sum in AllocateBytes from overflowing and the count within its DWORD prefix.
constexpr std::size_t kMaxBytes = 0x7FFFFFF0;

DWORD* PrefixOf(BSTR text) {
  return reinterpret_cast<DWORD*>(reinterpret_cast<char*>(text) - kPrefix);
}

BSTR AllocateBytes(const void* source, std::size_t bytes) {
  if (bytes > kMaxBytes) return nullptr;
  // The spare byte serves odd counts: after 3 bytes of data, bytes 3 to 5 are cleared, so the
  // 16-bit unit at offset 4 is a whole zero.
  auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR) + 1));
  if (block == nullptr) return nullptr;
  const DWORD count = static_cast<DWORD>(bytes);
  std::memcpy(block, &count, kPrefix);
  char* data = block + kPrefix;
  if (source != nullptr)
    std::memcpy(data, source, bytes);
  else
    std::memset(data, 0, bytes);
  std::memset(data + bytes, 0, sizeof(OLECHAR) + 1);
  return reinterpret_cast<BSTR>(data);
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  return SysAllocString(std::u16string_view(text));
}

// An empty view, even one with null data, gives an allocated BSTR of length 0, not a null one.
BSTR SysAllocString(std::u16string_view text) {
  return AllocateBytes(text.data(), text.size() * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  return AllocateBytes(text, std::size_t{length} * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT length) { return AllocateBytes(bytes, length); }

INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length) {
  if (target == nullptr) return FALSE;
  BSTR copy = SysAllocStringLen(text, length);
  if (copy == nullptr) return FALSE;
  // The old string goes only after the copy exists, so `text` may point into *target.
  SysFreeString(std::exchange(*target, copy));
  return TRUE;
}

INT SysReAllocString(BSTR* target, const OLECHAR* text) {
  const auto length = text == nullptr ? 0 : std::char_traits<char16_t>::length(text);
  return SysReAllocStringLen(target, text, static_cast<UINT>(length));
}

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(PrefixOf(text));
}

UINT SysStringByteLen(BSTR text) {
  if (text == nullptr) return 0;
  DWORD count;
  std::memcpy(&count, PrefixOf(text), kPrefix);
  return count;
}

// An odd byte count rounds down: 5 bytes read as 2 units.
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

std::u16string_view BstrView(BSTR text) {
  if (text == nullptr) return {};
  return std::u16string_view(text, SysStringLen(text));
}

Bstr::Bstr(std::u16string_view text) : text_(SysAllocString(text)) {}
Bstr::Bstr(const Bstr& other) : text_(other.Copy()) {}
Bstr::Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
Bstr::~Bstr() { SysFreeString(text_); }

Bstr& Bstr::operator=(const Bstr& other) {
  if (this != &other) SysFreeString(std::exchange(text_, other.Copy()));
  return *this;
}

Bstr& Bstr::operator=(Bstr&& other) noexcept {
  if (this != &other) SysFreeString(std::exchange(text_, std::exchange(other.text_, nullptr)));
  return *this;
}

Bstr Bstr::Attach(BSTR text) {
  Bstr owner;
  owner.text_ = text;
  return owner;
}

BSTR Bstr::Detach() { return std::exchange(text_, nullptr); }

BSTR* Bstr::ReleaseAndGetAddressOf() {
  SysFreeString(std::exchange(text_, nullptr));
  return &text_;
}

BSTR Bstr::Copy() const {
  if (text_ == nullptr) return nullptr;
  // Copies by bytes, since counting in units would lose the last byte of an odd-sized string.
  return SysAllocStringByteLen(reinterpret_cast<const char*>(text_), SysStringByteLen(text_));
}

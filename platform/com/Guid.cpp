/*
 * Converts GUIDs to and from their braced text, creates new ones and hashes them. Parsing is left
 * to the header's constexpr ParseGuid, so run-time text obeys the same rules as MakeGuid.
 */
#include "platform/com/Guid.h"

#include <cstdio>
#include <cstring>
#include <random>

String GuidToString(REFGUID guid) {
  // 38 characters and the terminator, which the returned String leaves out.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
  return String(text, text + 38);
}

std::optional<GUID> GuidFromString(std::u16string_view text) {
  return zorb::com_detail::ParseGuid(text);
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax) {
  if (buffer == nullptr || cchMax < 39) return 0;
  const String text = GuidToString(guid);
  std::memcpy(buffer, text.data(), 38 * sizeof(OLECHAR));
  buffer[38] = 0;
  return 39;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) {
  if (iid == nullptr) return E_INVALIDARG;
  // Null text is not an error: it yields IID_NULL and S_OK.
  if (text == nullptr) {
    *iid = IID_NULL;
    return S_OK;
  }
  const auto guid = GuidFromString(text);
  if (!guid) return E_INVALIDARG;
  *iid = *guid;
  return S_OK;
}

HRESULT CoCreateGuid(GUID* guid) {
  if (guid == nullptr) return E_INVALIDARG;
  // One generator for each thread, so concurrent calls need no lock.
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  const std::uint64_t high = generator(), low = generator();
  std::memcpy(guid, &high, 8);
  std::memcpy(reinterpret_cast<BYTE*>(guid) + 8, &low, 8);
  // The top four bits become version 4: 0xABCD turns into 0x4BCD. Data4[0] then gets the variant
  // bits 10.
  guid->Data3 = static_cast<WORD>((guid->Data3 & 0x0FFF) | 0x4000);
  guid->Data4[0] = static_cast<BYTE>((guid->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}

std::size_t std::hash<GUID>::operator()(const GUID& guid) const noexcept {
  std::uint64_t parts[2];
  std::memcpy(parts, &guid, sizeof parts);
  // Multiplying one half first keeps two equal halves from cancelling to zero in the XOR.
  return std::hash<std::uint64_t>()(parts[0] * 0x9E3779B97F4A7C15ull ^ parts[1]);
}

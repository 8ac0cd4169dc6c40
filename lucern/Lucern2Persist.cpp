// The persistence of CLucern2: the extent alone, as a version word and two 32-bit values.

#include "lucern/Lucern2.h"

namespace {

// Name of the stream inside the container's storage. Load and Save must agree on it, and changing
// it makes documents already stored unreadable.
constexpr char16_t kContents[] = u"Contents";

// Writes the lowest byte first whatever the machine's byte order: 5080 is 0x13D8, so four bytes
// become D8 13 00 00. At most 4 bytes may be asked for, as a shift by 32 is undefined.
void PutLittleEndian(BYTE* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

std::uint32_t GetLittleEndian(const BYTE* at, int bytes) {
  std::uint32_t value = 0;
  // The byte is widened before the shift; as a plain int, 0x80 shifted by 24 would run into the
  // sign bit.
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return value;
}

}  // namespace

HRESULT CLucern2::GetClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = CLSID_Lucern2;
  return S_OK;
}

// None of the control's properties persist, so nothing makes it need saving.
HRESULT CLucern2::IsDirty() { return S_FALSE; }

HRESULT CLucern2::Load(IStream* stream) {
  if (stream == nullptr) return E_POINTER;
  BYTE bytes[kLucernStreamSize];
  ULONG read = 0;
  const HRESULT hr = stream->Read(bytes, sizeof bytes, &read);
  if (FAILED(hr)) return hr;
  // A stream that ends early may still report success, so the byte count is checked too. extent_
  // is assigned only after both checks pass and keeps its old value otherwise.
  if (read != sizeof bytes || GetLittleEndian(bytes, 2) != kLucernStreamVersion)
    return STG_E_READFAULT;
  extent_.cx = static_cast<LONG>(GetLittleEndian(bytes + 2, 4));
  extent_.cy = static_cast<LONG>(GetLittleEndian(bytes + 6, 4));
  return S_OK;
}

HRESULT CLucern2::Save(IStream* stream, BOOL) {
  if (stream == nullptr) return E_POINTER;
  BYTE bytes[kLucernStreamSize];
  // The version takes bytes 0 and 1, cx bytes 2 to 5 and cy bytes 6 to 9, so kLucernStreamSize
  // must be 10 to match.
  PutLittleEndian(bytes, kLucernStreamVersion, 2);
  PutLittleEndian(bytes + 2, static_cast<std::uint32_t>(extent_.cx), 4);
  PutLittleEndian(bytes + 6, static_cast<std::uint32_t>(extent_.cy), 4);
  return stream->Write(bytes, sizeof bytes, nullptr);
}

HRESULT CLucern2::GetSizeMax(ULARGE_INTEGER* size) {
  if (size == nullptr) return E_POINTER;
  size->QuadPart = kLucernStreamSize;
  return S_OK;
}

HRESULT CLucern2::InitNew() { return S_OK; }
HRESULT CLucern2::InitNew(IStorage* storage) { return storage == nullptr ? E_POINTER : S_OK; }

HRESULT CLucern2::Load(IStorage* storage) {
  if (storage == nullptr) return E_POINTER;
  ComPtr<IStream> stream;
  const HRESULT hr = storage->OpenStream(kContents, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                         stream.GetAddressOf());
  return FAILED(hr) ? hr : Load(stream.Get());
}

HRESULT CLucern2::Save(IStorage* storage, BOOL) {
  if (storage == nullptr) return E_POINTER;
  ComPtr<IStream> stream;
  // STGM_CREATE replaces a stream of the same name, so saving again into the same storage works.
  const HRESULT hr = storage->CreateStream(
      kContents, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.GetAddressOf());
  return FAILED(hr) ? hr : Save(stream.Get(), TRUE);
}

// No storage pointer is kept between calls, so neither this nor HandsOffStorage has anything to
// release or reopen.
HRESULT CLucern2::SaveCompleted(IStorage*) { return S_OK; }
HRESULT CLucern2::HandsOffStorage() { return S_OK; }

/*
 * Keeps streams and a flat, named collection of them in memory. A stream is a growing byte vector
 * with one position that reading, writing and seeking all move. The storage holds a reference to
 * each stream it creates and hands out that same object, so everyone who opens a name shares its
 * bytes and its position. The contents last as long as the storage or a caller holds the stream.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/Persist.h"

namespace {

class MemoryStream final : public ComClass<MemoryStream, IStream> {
 public:
  static constexpr bool kAggregatable = false;
  static constexpr bool kLocksModule = false;

  HRESULT Read(void* buffer, ULONG size, ULONG* read) override {
    if (buffer == nullptr && size != 0) return STG_E_INVALIDPOINTER;
    // The position may lie past the end after a Seek; testing first keeps the unsigned subtraction
    // from wrapping. A short read still returns S_OK, so callers must look at `read`.
    const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const std::size_t count = std::min<std::size_t>(size, available);
    if (count != 0) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    if (read != nullptr) *read = static_cast<ULONG>(count);
    return S_OK;
  }
  HRESULT Write(const void* buffer, ULONG size, ULONG* written) override {
    if (buffer == nullptr && size != 0) return STG_E_INVALIDPOINTER;
    // Fills any gap with zeros: with 10 bytes and the position at 15, writing 4 gives 19 bytes, of
    // which 10 to 14 are zero.
    if (position_ + size > bytes_.size()) bytes_.resize(position_ + size);
    if (size != 0) std::memcpy(bytes_.data() + position_, buffer, size);
    position_ += size;
    if (written != nullptr) *written = size;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    long long base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<long long>(position_); break;
      case STREAM_SEEK_END: base = static_cast<long long>(bytes_.size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // With a base of 10, a move of -10 reaches the start and -11 is refused, leaving the position
    // unchanged. Moving past the end is allowed.
    if (move.QuadPart < -base) return STG_E_INVALIDFUNCTION;  // before the start
    position_ = static_cast<std::size_t>(base + move.QuadPart);
    if (position != nullptr) position->QuadPart = position_;
    return S_OK;
  }

 private:
  std::vector<BYTE> bytes_;
  std::size_t position_ = 0;
};

class MemoryStorage final : public ComClass<MemoryStorage, IStorage> {
 public:
  static constexpr bool kAggregatable = false;
  static constexpr bool kLocksModule = false;

  HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** stream) override {
    if (name == nullptr || stream == nullptr) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    auto found = streams_.find(name);
    // STGM_CREATE replaces a stream of the same name. Callers that hold the old one keep it, but
    // the name now leads to the new one.
    if (found != streams_.end() && !(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
    ComPtr<IStream> created;
    const HRESULT hr = CreateMemoryStream(created.GetAddressOf());
    if (FAILED(hr)) return hr;
    // The map takes its own reference before Detach passes the first one to the caller.
    streams_[name] = created;
    *stream = created.Detach();
    return S_OK;
  }
  HRESULT OpenStream(const OLECHAR* name, void*, DWORD, DWORD, IStream** stream) override {
    if (name == nullptr || stream == nullptr) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    auto found = streams_.find(name);
    if (found == streams_.end()) return STG_E_FILENOTFOUND;
    LARGE_INTEGER start{};
    // Opening starts at the first byte, and since the object is shared it also rewinds the stream
    // for whoever already has it open.
    found->second->Seek(start, STREAM_SEEK_SET, nullptr);
    *stream = ComPtr<IStream>(found->second).Detach();
    return S_OK;
  }

 private:
  std::map<String, ComPtr<IStream>> streams_;
};

}  // namespace

HRESULT CreateMemoryStream(IStream** stream) {
  if (stream == nullptr) return E_POINTER;
  return MemoryStream::Instantiate(nullptr, IID_IStream, reinterpret_cast<void**>(stream));
}

HRESULT CreateMemoryStorage(IStorage** storage) {
  if (storage == nullptr) return E_POINTER;
  return MemoryStorage::Instantiate(nullptr, IID_IStorage, reinterpret_cast<void**>(storage));
}

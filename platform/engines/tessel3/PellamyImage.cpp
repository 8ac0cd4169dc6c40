/*
 * Opens disc images through a COM object driven by IDispatch calls and serves them as a flat run
 * of sectors. PellamyImage::Open creates the object, opens the file, deals with a password and
 * reads the size, in that order; the resulting PellamyImage owns the handle and closes it at its
 * end. Both consumers, the libisofs data source and PellamyStream, hold a shared pointer to the
 * image and read through PellamyImage::read, which serialises them. The image therefore stays open
 * until the last of them is gone.
 */
#include "platform/engines/tessel3/PellamyImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/win/Modules.h"
#include "platform/win/WinStrings.h"

namespace tessel3 {

namespace {

constexpr CLSID kClsidPellamy = MakeGuid("{DB6AC4DA-C6A5-41A6-BF1C-AB826B2C3B17}");
constexpr const char* kPellamyLibrary = "libZorbPellamy.so";

// IPellamy's DISPIDs: each member's position.
enum PellamyMember : DISPID {
  kCreateFile = 1,
  kReadFile = 2,
  kSetFilePointer = 3,
  kCloseHandle = 4,
  kGetFileSize = 5,
  kIsEncrypted = 7,
  kSetPassword = 8,
  kImageType = 11,
  kLastError = 12,
};

constexpr DWORD kGenericRead = 0x80000000;
constexpr DWORD kFileShareRead = 0x1;
constexpr DWORD kOpenExisting = 3;
constexpr DWORD kFileBegin = 0;

VARIANT Value(VARTYPE type) {
  VARIANT value;
  VariantInit(&value);
  value.vt = type;
  return value;
}
VARIANT U8(ULONGLONG number) {
  VARIANT value = Value(VT_UI8);
  value.ullVal = number;
  return value;
}
VARIANT U4(ULONG number) {
  VARIANT value = Value(VT_UI4);
  value.ulVal = number;
  return value;
}
VARIANT I4(LONG number) {
  VARIANT value = Value(VT_I4);
  value.lVal = number;
  return value;
}
// Call does not clear its arguments, so the BSTR stays with the caller, who must keep it alive
// until the call returns.
VARIANT Text(BSTR text) {  // borrows the string
  VARIANT value = Value(VT_BSTR);
  value.bstrVal = text;
  return value;
}
// The callee writes its answer through this pointer, so the variable must outlive the call.
VARIANT OutU4(ULONG* number) {
  VARIANT value = Value(VT_BYREF | VT_UI4);
  value.pulVal = number;
  return value;
}
VARIANT OutI4(LONG* number) {
  VARIANT value = Value(VT_BYREF | VT_I4);
  value.plVal = number;
  return value;
}

// A method call with its arguments given first to last; the result, if any, in `result`.
HRESULT Call(IDispatch* object, DISPID member, std::vector<VARIANT> arguments, VARIANT* result,
             WORD flags = DISPATCH_METHOD) {
  // DISPPARAMS expects the last argument first.
  std::reverse(arguments.begin(), arguments.end());
  DISPPARAMS params{arguments.empty() ? nullptr : arguments.data(), nullptr,
                    static_cast<UINT>(arguments.size()), 0};
  return object->Invoke(member, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
}

// A failed call or conversion also gives 0, so callers cannot tell it from a property that is 0.
LONG LongProperty(IDispatch* object, DISPID member) {
  Variant value;
  if (FAILED(Call(object, member, {}, value.ReleaseAndGetAddressOf(), DISPATCH_PROPERTYGET))) return 0;
  Variant asLong;
  if (FAILED(VariantChangeType(&asLong, &value, 0, VT_I4))) return 0;
  return asLong.lVal;
}

bool TrueResult(const Variant& result) { return result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE; }

// The object, created by its CLSID; where nothing registered the class, the library beside the
// program (or in the lib folder next to the program's) is made known first.
ComPtr<IDispatch> CreatePellamy() {
  const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ComPtr<IDispatch> pellamy;
  HRESULT hr = CoCreateInstance(kClsidPellamy, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(pellamy.GetAddressOf()));
  // Only an unregistered class leads to the search; other failures would not be cured by
  // registering the library.
  if (hr == REGDB_E_CLASSNOTREG) {
    const std::filesystem::path folder = StringToUtf8(GetProgramFolder());
    for (const auto& library : {folder / kPellamyLibrary, folder / ".." / "lib" / kPellamyLibrary}) {
      std::error_code error;
      if (!std::filesystem::exists(library, error)) continue;
      const auto canonical = std::filesystem::canonical(library, error);
      // A library that cannot be resolved or registered gives way to the next place. After the
      // first successful registration creation is tried once more, and the search ends whatever
      // the outcome.
      if (error || FAILED(RegisterServerModule(Utf8ToString(canonical.string())))) continue;
      hr = CoCreateInstance(kClsidPellamy, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                            reinterpret_cast<void**>(pellamy.ReleaseAndGetAddressOf()));
      break;
    }
  }
  // Only a successful CoInitializeEx, S_FALSE included, is balanced; one refused because the
  // thread already uses another mode must not be.
  if (SUCCEEDED(entered)) CoUninitialize();
  return SUCCEEDED(hr) ? pellamy : nullptr;
}

// libisofs' view of the image: one block per 2048-byte sector of the flat stream.
int SourceOpen(IsoDataSource*) { return 1; }
int SourceClose(IsoDataSource*) { return 1; }
// `data` points to a shared_ptr on the heap, not to the image itself, so that each source keeps
// its own share of it.
int SourceReadBlock(IsoDataSource* source, uint32_t lba, uint8_t* buffer) {
  auto* image = static_cast<std::shared_ptr<PellamyImage>*>(source->data);
  return (*image)->read(lba, 1, buffer) ? 1 : ISO_DATA_SOURCE_FAILURE;
}
// Gives up the source's share, which closes the image if it was the last.
void SourceFree(IsoDataSource* source) { delete static_cast<std::shared_ptr<PellamyImage>*>(source->data); }

// The whole flat stream, in order.
class PellamyStream : public SectorStream {
 public:
  explicit PellamyStream(std::shared_ptr<PellamyImage> image) : image_(std::move(image)) {}
  std::int64_t sectors() const override { return image_->sectors(); }
  bool read(std::uint8_t* buffer, std::int64_t count) override {
    if (!image_->read(next_, count, buffer)) return false;
    // The position advances only after success, so a failed read can be repeated from the same
    // sector.
    next_ += count;
    return true;
  }

 private:
  std::shared_ptr<PellamyImage> image_;
  std::int64_t next_ = 0;
};

}  // namespace

PellamyImage::Opened PellamyImage::Open(const std::string& path, const String& password) {
  Opened opened;
  // The answer for failures that no more precise code replaces, a missing library among them.
  opened.error = kUnknownFormat;
  ComPtr<IDispatch> pellamy = CreatePellamy();
  if (!pellamy) return opened;
  Bstr name(Utf8ToString(path));
  Variant handle;
  const HRESULT hr = Call(pellamy.Get(), kCreateFile,
                          {Text(name.Get()), U4(kGenericRead), U4(kFileShareRead), U8(0), U4(kOpenExisting),
                           U4(0), U8(0)},
                          handle.ReleaseAndGetAddressOf());
  if (FAILED(hr) || handle.vt != VT_UI8 || LongProperty(pellamy.Get(), kImageType) == 0) {
    if (LongProperty(pellamy.Get(), kLastError) == kImageOpenError) opened.error = kImageOpenError;
    // No PellamyImage exists yet whose destructor would close the handle, so the early exits close
    // it themselves.
    if (handle.vt == VT_UI8) Call(pellamy.Get(), kCloseHandle, {U8(handle.ullVal)}, nullptr);
    return opened;
  }
  Variant encrypted;
  Call(pellamy.Get(), kIsEncrypted, {}, encrypted.ReleaseAndGetAddressOf());
  opened.encrypted = TrueResult(encrypted);
  if (opened.encrypted) {
    // A password that passes the image's check answers TRUE; a scheme without a check answers
    // S_OK and leaves the result alone; a wrong one answers S_FALSE.
    Variant accepted;
    // Starting from S_FALSE makes an empty password end like a wrong one, with kPasswordNeeded.
    HRESULT checked = S_FALSE;
    if (!password.empty()) {
      Bstr secret(password);
      checked = Call(pellamy.Get(), kSetPassword, {Text(secret.Get())}, accepted.ReleaseAndGetAddressOf());
      // Volatile keeps the compiler from dropping these writes as useless, since the string is not
      // read again.
      volatile char16_t* wipe = secret.Get();  // the copy goes as the caller's text goes
      for (std::size_t i = 0; i < password.size(); ++i) wipe[i] = u'\0';
    }
    if (checked != S_OK && !TrueResult(accepted)) {
      opened.error = kPasswordNeeded;
      Call(pellamy.Get(), kCloseHandle, {U8(handle.ullVal)}, nullptr);
      return opened;
    }
  }
  // A protected image knows its size only once the password has opened its index.
  ULONG high = 0, low = 0;
  Call(pellamy.Get(), kGetFileSize, {U8(handle.ullVal), OutU4(&high), OutU4(&low)}, nullptr);
  opened.error = 0;
  // From here the image owns the handle. The size is put together from two halves: high 1 and low
  // 0 make 4294967296 bytes.
  opened.image = std::make_shared<PellamyImage>(pellamy, handle.ullVal,
                                                static_cast<std::int64_t>((ULONGLONG{high} << 32) | low));
  return opened;
}

PellamyImage::PellamyImage(ComPtr<IDispatch> pellamy, ULONGLONG handle, std::int64_t bytes)
    : pellamy_(std::move(pellamy)), handle_(handle), bytes_(bytes) {}

// The members are destroyed after this body, so the object is still there to take the call.
PellamyImage::~PellamyImage() { Call(pellamy_.Get(), kCloseHandle, {U8(handle_)}, nullptr); }

bool PellamyImage::read(std::int64_t first, std::int64_t count, std::uint8_t* buffer) {
  if (first < 0 || count < 0 || first + count > sectors()) return false;
  const std::int64_t offset = first * kSectorSize;
  // The last sector of the image may be incomplete. With 5000 bytes and three sectors of 2048
  // asked for, 5000 are read and the remaining 1144 are filled with zeros at the end.
  const std::int64_t wanted = std::min(count * kSectorSize, bytes_ - offset);
  // Seeking and reading share the handle's one file position, so both must happen under the same
  // lock.
  std::lock_guard lock(mutex_);
  // The offset travels as two 32-bit halves: 5368709120 becomes high 1 and low 1073741824.
  LONG high = static_cast<LONG>(offset >> 32);
  Variant moved;
  Call(pellamy_.Get(), kSetFilePointer,
       {U8(handle_), I4(static_cast<LONG>(offset & 0xFFFFFFFF)), OutI4(&high), U4(kFileBegin)},
       moved.ReleaseAndGetAddressOf());
  std::int64_t done = 0;
  while (done < wanted) {
    const auto chunk = static_cast<ULONG>(std::min<std::int64_t>(wanted - done, 1 << 20));
    // Zeroed for every chunk, so that a call which reports no count ends the read with false
    // instead of repeating it forever.
    ULONG got = 0;
    Variant result;
    // The buffer goes over as a plain address in a VT_UI8, which works because the object is
    // created in this process.
    const HRESULT hr = Call(pellamy_.Get(), kReadFile,
                            {U8(handle_), U8(reinterpret_cast<std::uintptr_t>(buffer + done)), U4(chunk),
                             OutU4(&got), U8(0)},
                            result.ReleaseAndGetAddressOf());
    // Compressed images answer FALSE with the bytes of their last chunk: the count tells.
    if (FAILED(hr) || got == 0 || got > chunk) return false;
    done += got;
  }
  std::memset(buffer + done, 0, static_cast<std::size_t>(count * kSectorSize - done));
  return true;
}

IsoDataSource* PellamyImageTree::openSource() {
  // Allocated with calloc because libisofs releases the structure with free() when its count drops
  // to zero. The first reference belongs to the caller; the result is null when memory runs out.
  auto* source = static_cast<IsoDataSource*>(std::calloc(1, sizeof(IsoDataSource)));
  if (!source) return nullptr;
  source->refcount = 1;
  source->open = SourceOpen;
  source->close = SourceClose;
  source->read_block = SourceReadBlock;
  source->free_data = SourceFree;
  source->data = new std::shared_ptr<PellamyImage>(image_);
  return source;
}

std::unique_ptr<SectorStream> PellamyImageTree::wholeStream() {
  // Each stream starts at sector 0 and keeps its own position, so several can read the one image
  // independently.
  return std::make_unique<PellamyStream>(image_);
}

}  // namespace tessel3

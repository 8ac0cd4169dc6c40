// Opens arbitrary bytes under every extension rule and reads the stream at places the input picks.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/pellamy_open_fuzz/OpenFuzzInput.h"
#include "pellamy/Pellamy.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellamy-fuzz-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
  }();
  return folder;
}

void Write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace OpenFuzzInput;
  if (size < kHeaderSize) return 0;
  const Rule& rule = kRules[data[0] % kRules.size()];
  std::size_t companionSize = data[17] | (data[18] << 8) | (data[19] << 16) |
                              (static_cast<std::size_t>(data[20]) << 24);
  companionSize = std::min(companionSize, size - kHeaderSize);
  const std::uint8_t* companion = data + kHeaderSize;
  const std::filesystem::path image = Folder() / (std::string("image") + rule.extension);
  Write(image, companion + companionSize, size - kHeaderSize - companionSize);
  if (*rule.companion) Write(Folder() / (std::string("image") + rule.companion), companion, companionSize);

  ComPtr<CPellamy> pellamy;
  CPellamy::Create(pellamy);
  Bstr name(Utf8ToString(image.string()));
  HANDLE handle = nullptr;
  pellamy->CreateFile(name.Get(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr, &handle);
  DWORD high = 0, low = 0;
  pellamy->GetFileSize(handle, &high, &low);
  std::vector<std::uint8_t> buffer;
  for (int i = 0; i < kReads; ++i) {
    const Read read = ReadAt(data, i);
    LONG moveHigh = static_cast<LONG>(read.position >> 32);
    DWORD result = 0;
    pellamy->SetFilePointer(handle, static_cast<LONG>(read.position), &moveHigh, FILE_BEGIN, &result);
    buffer.assign(read.count, 0);
    DWORD got = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    pellamy->ReadFile(handle, buffer.data(), read.count, &got, nullptr, &ok);
    if (got > read.count) std::abort();
  }
  pellamy->CloseHandle(handle, nullptr);
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored))
    std::filesystem::remove(entry.path(), ignored);
  return 0;
}

/*
 * Gives each test a folder of its own and wraps the object's COM-style calls in functions that
 * return plain values. A test writes an image into the folder, opens it with OpenImage and passes
 * the resulting handle to Seek, Read and StreamSize; Slice cuts the expected bytes to compare. The
 * wrappers other than OpenImage drop the HRESULT, so a test about return codes calls the object
 * directly.
 */
#pragma once
// Helpers of the pellamy tests: a private temporary folder and calls on a CPellamy object.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pellamy/Pellamy.h"
#include "pellamy/tests/ImageFixtures.h"

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellamy-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable string.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  // A copy would remove the folder while the other still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline String PathString(const std::filesystem::path& path) { return Utf8ToString(path.string()); }

// CreateFile as a well-behaved caller makes it.
inline HRESULT OpenImage(CPellamy& pellamy, const std::filesystem::path& path, HANDLE* handle,
                         DWORD disposition = OPEN_EXISTING) {
  Bstr name(PathString(path));
  return pellamy.CreateFile(name.Get(), GENERIC_READ, FILE_SHARE_READ, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr, handle);
}

inline DWORD Seek(CPellamy& pellamy, HANDLE handle, std::uint64_t position,
                  DWORD method = FILE_BEGIN) {
  // Position 0x100000010 goes out as high 1 and low 16. Only the low half of the new offset is
  // returned.
  LONG high = static_cast<LONG>(position >> 32);
  DWORD result = 0;
  pellamy.SetFilePointer(handle, static_cast<LONG>(position), &high, method, &result);
  return result;
}

inline ImageFixtures::Bytes Read(CPellamy& pellamy, HANDLE handle, DWORD count) {
  ImageFixtures::Bytes bytes(count);
  // Stays 0 if the call fails, which makes the answer empty.
  DWORD got = 0;
  VARIANT_BOOL result = VARIANT_FALSE;
  pellamy.ReadFile(handle, bytes.data(), count, &got, nullptr, &result);
  bytes.resize(got);
  return bytes;
}

// Reads from where the stream stands until a read delivers nothing.
inline ImageFixtures::Bytes ReadToEnd(CPellamy& pellamy, HANDLE handle, DWORD block = 100000) {
  ImageFixtures::Bytes all;
  for (;;) {
    ImageFixtures::Bytes part = Read(pellamy, handle, block);
    if (part.empty()) return all;
    all.insert(all.end(), part.begin(), part.end());
  }
}

inline std::uint64_t StreamSize(CPellamy& pellamy, HANDLE handle) {
  DWORD high = 0, low = 0;
  pellamy.GetFileSize(handle, &high, &low);
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

inline ImageFixtures::Bytes Slice(const ImageFixtures::Bytes& bytes, std::uint64_t from,
                                  std::uint64_t count) {
  if (from >= bytes.size()) return {};
  // A range past the end is cut: 100 bytes from 64 of a 70-byte buffer give 6.
  const auto end = std::min<std::uint64_t>(bytes.size(), from + count);
  return ImageFixtures::Bytes(bytes.begin() + from, bytes.begin() + end);
}

#pragma once
// How the inputs of the dedicated pellamy fuzz targets are laid out, for the targets and for the
// seed writer.
//
// pellamy_daa_fuzz, pellamy_uif_fuzz (a compressed image and a password from the input's tail):
//   byte 0       the password's length in bytes (mod 64), UTF-16LE at the end of the input
//   bytes 1-16   four reads
//   then         the image, then the password
// pellamy_split_fuzz (a split set cut into parts):
//   byte 0       the set (kSets), byte 1 the number of parts, byte 2 the part opened
//   bytes 3-18   four reads
//   bytes 19-34  the lengths of the first four parts; the last part takes the rest
// pellamy_session_fuzz (".cue" or ".icd" beside a ".bin"):
//   byte 0       0 opens the ".cue", 1 the ".icd"
//   bytes 1-16   four reads
//   bytes 17-24  the lengths of the ".cue" and the ".icd"; the ".bin" takes the rest

#include <array>
#include <string>

#include "fuzz/pellamy_common/PellamyFuzz.h"

namespace PellamyFuzz {

inline constexpr std::size_t kProtectedHeader = 1 + kReadsSize;

inline Bytes EncodeProtected(const Bytes& image, const std::u16string& password) {
  Bytes input{static_cast<std::uint8_t>(2 * password.size())};
  EncodeReads(input, kSeedReads);
  input.insert(input.end(), image.begin(), image.end());
  for (char16_t unit : password)
    input.insert(input.end(),
                 {static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(unit >> 8)});
  return input;
}

inline constexpr std::size_t kMaxParts = 5;
inline constexpr std::array<std::array<const char*, kMaxParts>, 7> kSets{{
    {".C00", ".C01", ".C02", ".C03", ".C04"},
    {".ibq", ".ibq01", ".ibq02", ".ibq03", ".ibq04"},
    {".di01a", ".di01b", ".di01c", ".di01d", nullptr},
    {".000", ".001", ".002", ".003", ".004"},
    {".pdi", ".pdi01", ".pdi02", ".pdi03", ".pdi04"},
    {".B5I", ".B00", ".B01", nullptr, nullptr},
    {".B6I", ".B00", ".B01", nullptr, nullptr},
}};
inline constexpr std::size_t kSplitHeader = 3 + kReadsSize + 4 * (kMaxParts - 1);

inline Bytes EncodeSplit(std::size_t set, std::size_t opened, const std::vector<Bytes>& parts) {
  Bytes input{static_cast<std::uint8_t>(set), static_cast<std::uint8_t>(parts.size()),
              static_cast<std::uint8_t>(opened)};
  EncodeReads(input, kSeedReads);
  for (std::size_t i = 0; i + 1 < kMaxParts; ++i)
    EncodeLength(input, i < parts.size() ? parts[i].size() : 0);
  for (const Bytes& part : parts) input.insert(input.end(), part.begin(), part.end());
  return input;
}

inline constexpr std::size_t kSessionHeader = 1 + kReadsSize + 8;

inline Bytes EncodeSession(bool openIcd, const Bytes& cue, const Bytes& icd, const Bytes& bin) {
  Bytes input{static_cast<std::uint8_t>(openIcd ? 1 : 0)};
  EncodeReads(input, kSeedReads);
  EncodeLength(input, cue.size());
  EncodeLength(input, icd.size());
  for (const Bytes* file : {&cue, &icd, &bin})
    input.insert(input.end(), file->begin(), file->end());
  return input;
}

// The target of pellamy_daa_fuzz and pellamy_uif_fuzz: open, ask, give the password, read, check.
inline void RunProtected(const std::uint8_t* data, std::size_t size, const char* extension) {
  if (size < kProtectedHeader) return;
  const std::size_t passwordSize =
      std::min<std::size_t>(data[0] % 64, size - kProtectedHeader) & ~std::size_t{1};
  std::u16string password;
  for (std::size_t i = size - passwordSize; i + 1 < size; i += 2)
    password += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  const auto image = Write(std::string("image") + extension, data + kProtectedHeader,
                           size - kProtectedHeader - passwordSize);
  HANDLE handle = nullptr;
  ComPtr<CPellamy> pellamy = Open(image, &handle);
  VARIANT_BOOL answer = VARIANT_FALSE;
  pellamy->IsEncrypted(&answer);
  Bstr text(password);
  pellamy->SetPassword(text.Get(), &answer);
  SizeAndReads(*pellamy, handle, DecodeReads(data + 1));
  pellamy->IsDamagedImage(&answer);
  LONG sessions = 0;
  pellamy->get_sessionCount(&sessions);
  pellamy->CloseHandle(handle, nullptr);
  ClearFolder();
}

}  // namespace PellamyFuzz

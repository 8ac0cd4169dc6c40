/*
 * Packs a skin's INI and pictures into one byte stream and unpacks it again, each file as its own
 * zlib stream. ReadSkinFolder gathers the files from disk, Encode writes them after the magic, and
 * Decode walks the bytes through a Cursor back to a list of files. Decode and ReadSkinFolder hold
 * picture names to IsSafeName. Encode takes names and sizes as given, so its callers must pass
 * ones that Decode will accept.
 */
#include "platform/skinpack/StoredSkinFormat.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/skinpack/SkinIni.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/win/WinStrings.h"

namespace storedskin {

namespace {

constexpr char kMagic[8] = {'Z', 'S', 'P', 'S', 'K', 'I', 'N', '1'};
// Both limits count unpacked bytes. Decode tests them against the declared size before it
// allocates, so a few bytes of input cannot ask for gigabytes of memory.
constexpr std::uint32_t kMaxFile = 64u << 20;
constexpr std::uint64_t kMaxTotal = 256u << 20;

// Low byte first, whatever the machine's own order: Put(out, 0x1234, 2) appends 0x34, then 0x12.
// Bits above the given byte count are dropped.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}
  // Compares before it moves, so a refused Take leaves the cursor where it was. The pointer handed
  // out leads into the caller's buffer and is good only as long as that buffer is.
  bool Take(std::size_t count, const std::uint8_t*& at) {
    if (count > left_) return false;
    at = data_;
    data_ += count, left_ -= count;
    return true;
  }
  bool Number(int bytes, std::uint32_t& value) {
    const std::uint8_t* at;
    if (!Take(bytes, at)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint32_t{at[i]} << (8 * i);
    return true;
  }
  bool AtEnd() const { return left_ == 0; }

 private:
  const std::uint8_t* data_;
  std::size_t left_;
};

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool IsSafeName(const std::string& name) {
  if (name.empty() || name.size() > 0xFFFF || name.front() == '/' || name.back() == '/') return false;
  if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
  std::size_t start = 0;
  // For "a/b" the parts start at 0 and 2, then start becomes 4, past the size of 3, and the loop
  // ends. In "a//b" the part at 2 is empty and the name is refused.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::vector<std::uint8_t> Encode(const std::vector<File>& files) {
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  for (const File& file : files) {
    // Goes into compress2 as the room in packed and comes back as the bytes used, so only that
    // much of packed is appended below.
    uLongf packedSize = compressBound(file.bytes.size());
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, file.bytes.data(), file.bytes.size(), Z_BEST_COMPRESSION);
    Put(out, static_cast<std::uint32_t>(file.name.size()), 2);
    out.insert(out.end(), file.name.begin(), file.name.end());
    Put(out, static_cast<std::uint32_t>(file.bytes.size()), 4);
    Put(out, static_cast<std::uint32_t>(packedSize), 4);
    out.insert(out.end(), packed.begin(), packed.begin() + packedSize);
  }
  return out;
}

bool Decode(const std::uint8_t* data, std::size_t size, std::vector<File>& files, std::string& error) {
  files.clear();
  Cursor in(data, size);
  const std::uint8_t* at;
  if (!in.Take(sizeof kMagic, at) || std::memcmp(at, kMagic, sizeof kMagic) != 0) {
    error = "not a stored skin (no ZSPSKIN1 header)";
    return false;
  }
  std::uint64_t total = 0;
  while (!in.AtEnd()) {
    std::uint32_t nameSize, fileSize, packedSize;
    const std::uint8_t *name, *packed;
    if (!in.Number(2, nameSize) || !in.Take(nameSize, name) || !in.Number(4, fileSize) || !in.Number(4, packedSize) ||
        !in.Take(packedSize, packed)) {
      error = "stored skin cut short after " + std::to_string(files.size()) + " files";
      return false;
    }
    File file{std::string(reinterpret_cast<const char*>(name), nameSize), {}};
    if (!IsSafeName(file.name)) {
      error = "stored skin names an unsafe file: " + file.name;
      return false;
    }
    for (const File& earlier : files)
      if (earlier.name == file.name) {
        error = "stored skin holds " + file.name + " twice";
        return false;
      }
    total += fileSize;
    if (fileSize > kMaxFile || total > kMaxTotal) {
      error = "stored skin file too large: " + file.name;
      return false;
    }
    file.bytes.resize(fileSize);
    // In: the room available; out: the bytes written. A stream that ends early still returns Z_OK,
    // so the second test is what catches a declared size that is too large.
    uLongf unpacked = fileSize;
    if (uncompress(file.bytes.data(), &unpacked, packed, packedSize) != Z_OK || unpacked != fileSize) {
      error = "stored skin file damaged: " + file.name;
      return false;
    }
    // Added only after its checks have passed. When a later entry fails, files still holds the
    // ones before it.
    files.push_back(std::move(file));
  }
  if (files.empty()) {
    error = "stored skin holds no files";
    return false;
  }
  return true;
}

bool ReadSkinFolder(const String& iniPath, std::vector<File>& files, std::string& error) {
  files.clear();
  const std::filesystem::path ini(StringToUtf8(iniPath));
  File iniFile{ini.filename().string(), {}};
  if (!ReadWholeFile(ini.string(), iniFile.bytes)) {
    error = "cannot read " + ini.string();
    return false;
  }
  files.push_back(std::move(iniFile));
  TMemIniFile skin(iniPath);
  for (int i : NumberedKeys(&skin, u"PICTURES", skin.ReadInteger(u"PICTURES", u"count", 0))) {
    File picture{StringToUtf8(skin.ReadString(u"PICTURES", Utf8ToString(std::to_string(i)), String())), {}};
    // Checked before the name is joined to the folder, since ".." or a leading slash would lead
    // out of it. A key with no value gives an empty name and stops here too.
    if (!IsSafeName(picture.name)) {
      error = "picture " + std::to_string(i) + " has no file name inside the skin folder";
      return false;
    }
    if (!ReadWholeFile((ini.parent_path() / picture.name).string(), picture.bytes)) {
      error = "cannot read picture " + picture.name;
      return false;
    }
    files.push_back(std::move(picture));
  }
  return true;
}

}  // namespace storedskin

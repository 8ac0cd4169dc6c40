#include "platform/msxml/DomStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/win/WinStrings.h"

namespace {

constexpr LONG kParseErrorCode = static_cast<LONG>(0xC00CE500u);  // a failed parse
constexpr LONG kInvalidUtf8Code = static_cast<LONG>(0xC00CE508u);

// Offset of the first byte that is not part of valid UTF-8, or npos.
std::size_t FirstInvalidUtf8(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // ASCII thirty-two, else eight bytes at a time (a picture's Base64 runs to many kilobytes).
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::uint64_t words[4];
    if (i + 32 <= bytes.size() && (std::memcpy(words, bytes.data() + i, 32),
                                   ((words[0] | words[1] | words[2] | words[3]) & kHighBits) == 0)) {
      i += 32;
      continue;
    }
    if (i + 8 <= bytes.size() && (std::memcpy(words, bytes.data() + i, 8), (words[0] & kHighBits) == 0)) {
      i += 8;
      continue;
    }
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length;
    char32_t code, minimum;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
      return i;
    }
    if (i + length > bytes.size()) return i;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return i;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
    i += length;
  }
  return std::string::npos;
}

bool StartsWith(const std::string& bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && bytes.compare(0, prefix.size(), prefix) == 0;
}

// Line and column (from 1) of a byte offset.
void Locate(const std::string& bytes, std::size_t offset, ParseFailure& failure) {
  failure.filePosition = static_cast<LONG>(offset);
  failure.line = 1;
  failure.linePosition = 1;
  for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ++failure.line;
      failure.linePosition = 1;
    } else {
      ++failure.linePosition;
    }
  }
}

// Offsets of the line feeds, so that a place can still be located after the text was parsed in
// place (the parser writes into it).
std::vector<std::size_t> LineFeeds(const std::string& bytes) {
  std::vector<std::size_t> feeds;
  for (const char* p = bytes.data(), *end = p + bytes.size();
       (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))) != nullptr; ++p)
    feeds.push_back(std::size_t(p - bytes.data()));
  return feeds;
}

// As Locate, from the line feeds of a text of Size bytes.
void LocateByLines(const std::vector<std::size_t>& feeds, std::size_t size, std::size_t offset,
                   ParseFailure& failure) {
  const std::size_t end = std::min(offset, size);
  const auto after = std::lower_bound(feeds.begin(), feeds.end(), end);
  failure.filePosition = static_cast<LONG>(offset);
  failure.line = static_cast<LONG>(1 + (after - feeds.begin()));
  failure.linePosition = static_cast<LONG>(after == feeds.begin() ? end + 1 : end - *(after - 1));
}

// Whether the declaration names a single-byte Latin encoding.
bool DeclaresLatin1(const std::string& bytes) {
  if (!StartsWith(bytes, "<?xml")) return false;
  const std::string declaration = bytes.substr(0, bytes.find("?>"));
  std::string lower;
  for (char c : declaration) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower.find("iso-8859-1") != std::string::npos || lower.find("latin1") != std::string::npos;
}


// The bytes as UTF-8: UTF-16 with either byte-order mark and declared Latin-1 are converted, a
// UTF-8 byte-order mark is dropped.
std::string AsUtf8(std::string bytes) {
  const bool little = StartsWith(bytes, "\xFF\xFE"), big = StartsWith(bytes, "\xFE\xFF");
  if (little || big) {
    String text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
      text += static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b);
    }
    return StringToUtf8(text);
  }
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return bytes.substr(3);
  if (DeclaresLatin1(bytes)) {
    std::string utf8;
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        utf8 += c;
      } else {
        utf8 += static_cast<char>(0xC0 | (byte >> 6));
        utf8 += static_cast<char>(0x80 | (byte & 0x3F));
      }
    }
    return utf8;
  }
  return bytes;
}

// Offset of text outside the root element (which the parser would pass over), or npos.
std::size_t TextOutsideRoot(const std::string& xml) {
  std::size_t i = 0;
  int depth = 0;
  auto skipPast = [&](std::string_view end) {
    const std::size_t found = xml.find(end, i);
    i = found == std::string::npos ? xml.size() : found + end.size();
  };
  while (i < xml.size()) {
    const char c = xml[i];
    if (c != '<') {
      if (depth == 0 && c != ' ' && c != '\t' && c != '\r' && c != '\n') return i;
      // Inside the root, text runs to the next tag.
      if (depth > 0) {
        const std::size_t tag = xml.find('<', i);
        i = tag != std::string::npos ? tag : xml.size();
      } else {
        ++i;
      }
      continue;
    }
    // The character after "<" tells most tags from the rarer kinds without comparing texts.
    const char next = i + 1 < xml.size() ? xml[i + 1] : '\0';
    if (next == '!' && xml.compare(i, 4, "<!--") == 0) {
      skipPast("-->");
    } else if (next == '?') {
      skipPast("?>");
    } else if (next == '!' && xml.compare(i, 9, "<![CDATA[") == 0) {
      skipPast("]]>");
    } else if (next == '!') {
      const std::size_t close = xml.find('>', i), subset = xml.find('[', i);
      i = subset < close ? subset : i;
      skipPast(subset < close ? "]>" : ">");
    } else {
      // A tag: find its end outside quoted attribute values.
      const bool closing = next == '/';
      char quote = 0;
      std::size_t k = i + 1;
      for (; k < xml.size(); ++k) {
        if (quote != 0) {
          if (xml[k] == quote) quote = 0;
        } else if (xml[k] == '"' || xml[k] == '\'') {
          quote = xml[k];
        } else if (xml[k] == '>') {
          break;
        }
      }
      const bool selfClosing = k > i && k < xml.size() && xml[k - 1] == '/';
      depth += closing ? -1 : (selfClosing ? 0 : 1);
      i = k + 1;
    }
  }
  return std::string::npos;
}
}  // namespace

DomStorage::DomStorage() { AddWaitingArea(); }

void DomStorage::AddWaitingArea() { waiting_ = tree_.append_child(pugi::node_element); }

bool DomStorage::InTree(pugi::xml_node node) const {
  for (pugi::xml_node n = node; n; n = n.parent()) {
    if (n == waiting_) return false;
    if (n.type() == pugi::node_document) return true;
  }
  return false;
}

bool DomStorage::Load(std::string bytes, const String& url) {
  return LoadUtf8(AsUtf8(std::move(bytes)), url);
}

bool DomStorage::LoadUtf8(std::string xml, const String& url) {
  failure_ = ParseFailure{};
  failure_.url = url;
  tree_.reset();
  std::string().swap(source_);
  bool ok = false;
  const std::size_t invalid = FirstInvalidUtf8(xml);
  const std::size_t outside = invalid == std::string::npos ? TextOutsideRoot(xml) : std::string::npos;
  if (invalid != std::string::npos) {
    failure_.code = kInvalidUtf8Code;
    failure_.reason = u"An invalid character was found in text content.";
    Locate(xml, invalid, failure_);
  } else if (outside != std::string::npos) {
    failure_.code = kParseErrorCode;
    failure_.reason = u"Text is not allowed outside the root element.";
    Locate(xml, outside, failure_);
  } else {
    unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                       pugi::parse_declaration | pugi::parse_doctype;
    if (preserveWhiteSpace) options |= pugi::parse_ws_pcdata;
    // The tree points into its text, which it keeps instead of a copy.
    const std::vector<std::size_t> feeds = LineFeeds(xml);
    const std::size_t size = xml.size();
    source_ = std::move(xml);
    const pugi::xml_parse_result result =
        tree_.load_buffer_inplace(source_.data(), source_.size(), options, pugi::encoding_utf8);
    int elements = 0;
    for (pugi::xml_node child : tree_.children())
      if (child.type() == pugi::node_element) ++elements;
    ok = result && elements == 1;
    if (!ok) {
      failure_.code = kParseErrorCode;
      failure_.reason = Utf8ToString(result ? "The document must have one root element."
                                            : result.description());
      LocateByLines(feeds, size, result ? size : static_cast<std::size_t>(result.offset), failure_);
      tree_.reset();
      std::string().swap(source_);
    }
  }
  AddWaitingArea();
  Changed();
  return ok;
}

namespace {

// Appends the printer's output to a string, which a document's save then writes as it is.
class StringWriter final : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& out) : out_(out) {}
  void write(const void* data, std::size_t size) override { out_.append(static_cast<const char*>(data), size); }

 private:
  std::string& out_;
};

}  // namespace

std::string SerialiseNode(pugi::xml_node node, DomStorage& storage) {
  std::string text;
  StringWriter out(text);
  const unsigned flags = pugi::format_raw | pugi::format_no_declaration;
  if (node.type() == pugi::node_document) {
    // About the size of the text it was read from, without its whitespace between elements.
    text.reserve(storage.SourceSize());
    for (pugi::xml_node child : node.children())
      if (!storage.IsHidden(child)) child.print(out, "", flags, pugi::encoding_utf8);
  } else {
    node.print(out, "", flags, pugi::encoding_utf8);
  }
  return text;
}

std::string SerialiseAttribute(pugi::xml_attribute attribute) {
  // pugixml escapes attribute values while printing an element; borrow that.
  pugi::xml_document scratch;
  scratch.append_child("a").append_attribute(attribute.name()).set_value(attribute.value());
  std::ostringstream out;
  scratch.first_child().print(out, "", pugi::format_raw, pugi::encoding_utf8);
  const std::string element = out.str();  // <a name="value"/>
  return element.substr(3, element.size() - 5);
}

namespace {

// The file a path names: a symbolic link is followed to its target, so that the link stays.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(std::size_t(PATH_MAX), '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return path;
    target.resize(std::size_t(n));
    if (target.front() != '/') {
      const std::size_t slash = path.rfind('/');
      if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    }
    path = target;
  }
  return path;
}

// The process's file creation mask, read without changing it.
mode_t CurrentUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status) {
    char line[256];
    unsigned mask = 0;
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "Umask: %o", &mask) == 1) {
        std::fclose(status);
        return mode_t(mask);
      }
    std::fclose(status);
  }
  return 022;
}

}  // namespace

HRESULT WriteFileReplacing(const std::string& linkOrPath, const std::string& bytes) {
  if (linkOrPath.empty()) return E_INVALIDARG;
  const std::string path = FollowLinks(linkOrPath);
  // An existing file keeps its permissions; a new one gets what creating it would give.
  struct stat existing {};
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~CurrentUmask();
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return E_FAIL;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool complete = written == bytes.size() && ::fsync(fd) == 0;
  fchmod(fd, mode);
  if (::close(fd) != 0 || !complete || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return E_FAIL;
  }
  return S_OK;
}

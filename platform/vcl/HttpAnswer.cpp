/*
 * Parses an HTTP answer that arrives in pieces. Add collects bytes in FBuffer, ReadHead cuts heads
 * off its front until a final one is found, and ReadBody then looks for the end of the body. A
 * true result from these means only that nothing is wrong so far, so callers ask Complete()
 * whether the answer is finished. Closed() must be called when the peer closes, since a body
 * without length or chunks ends only there.
 */
#include "platform/vcl/HttpAnswer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace {

std::string Lower(std::string_view Text) {
  std::string lower(Text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}

std::string_view Trim(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  return Text;
}

}  // namespace

bool THttpAnswer::Add(const char* Data, std::size_t Size) {
  if (FComplete) return true;
  FBuffer.append(Data, Size);
  // The extra 64 KB leaves room for the head and the chunk framing on top of the body limit.
  if (FBuffer.size() > FLimit + 64 * 1024) return false;
  // An interim head returns true without setting FHaveHead, so the loop goes on to the head behind
  // it, which may already be in the buffer.
  while (!FHaveHead) {
    const std::size_t end = FBuffer.find("\r\n\r\n");
    if (end == std::string::npos) return FBuffer.size() <= 64 * 1024;
    if (!ReadHead()) return false;
  }
  return ReadBody();
}

bool THttpAnswer::ReadHead() {
  const std::size_t end = FBuffer.find("\r\n\r\n");
  const std::string_view head(FBuffer.data(), end);
  std::size_t lineEnd = head.find("\r\n");
  const std::string_view status = head.substr(0, lineEnd);
  // In "HTTP/1.1 200" the space is at index 8 and the code at 9 to 11, hence at least 12
  // characters.
  if (!status.starts_with("HTTP/1.") || status.size() < 12 || status[8] != ' ') return false;
  int code = 0;
  const auto [p, error] = std::from_chars(status.data() + 9, status.data() + 12, code);
  // from_chars stops at the first non-digit without an error, so the end pointer is what rejects
  // "20x".
  if (error != std::errc() || p != status.data() + 12 || code < 100 || code > 599) return false;
  // Clears what an interim head may have left in these fields.
  FChunked = false;
  FLength = -1;
  FContentType.clear();
  while (lineEnd != std::string_view::npos) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string_view line = head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string name = Lower(Trim(line.substr(0, colon)));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (name == "content-length") {
      long long length = 0;
      const auto [q, failed] = std::from_chars(value.data(), value.data() + value.size(), length);
      if (failed != std::errc() || q != value.data() + value.size() || length < 0) return false;
      // A repeated Content-Length is accepted only if it has the same value.
      if (FLength >= 0 && FLength != length) return false;
      FLength = length;
    } else if (name == "transfer-encoding") {
      FChunked = Lower(value) == "chunked";
      if (!FChunked) return false;  // no other coding is asked for
    } else if (name == "content-type") {
      FContentType = value;
    }
  }
  // head, status and the header values are views into FBuffer and are invalid after this erase;
  // everything needed from them must be copied before it.
  FBuffer.erase(0, end + 4);
  if (code < 200) return true;  // an interim answer: the real one follows
  FStatus = code;
  FHaveHead = true;
  if (FLength > static_cast<long long>(FLimit)) return false;
  return true;
}

bool THttpAnswer::ReadBody() {
  if (FChunked) return ReadChunks();
  // The end is unknown, so only the limit is checked and Closed() takes the body.
  if (FLength < 0) {
    if (FBuffer.size() > FLimit) return false;
    return true;
  }
  if (FBuffer.size() >= static_cast<std::size_t>(FLength)) {
    FBody = FBuffer.substr(0, static_cast<std::size_t>(FLength));
    FComplete = true;
  }
  return true;
}

bool THttpAnswer::ReadChunks() {
  // Decodes from the start each time: answers are small and arrive in few pieces.
  std::string body;
  std::size_t at = 0;
  // For "5\r\nhello\r\n0\r\n\r\n", at moves from 0 to 3 (data), 10 (next size line) and 13, where
  // the empty line completes the body.
  for (;;) {
    const std::size_t lineEnd = FBuffer.find("\r\n", at);
    if (lineEnd == std::string::npos) return FBuffer.size() - at <= 1024;
    std::string_view line(FBuffer.data() + at, lineEnd - at);
    // Drops a chunk extension: "1A;x=y" leaves "1A", which is 26.
    line = Trim(line.substr(0, line.find(';')));
    std::size_t size = 0;
    const auto [p, error] = std::from_chars(line.data(), line.data() + line.size(), size, 16);
    if (line.empty() || error != std::errc() || p != line.data() + line.size()) return false;
    // Testing size alone first rejects a huge value before it could wrap the sum.
    if (size > FLimit || body.size() + size > FLimit) return false;
    at = lineEnd + 2;
    if (size == 0) {
      // Trailers, if any, end with an empty line.
      const std::size_t end = FBuffer.find("\r\n", at);
      if (end == std::string::npos) return true;
      if (end != at) {
        if (FBuffer.find("\r\n\r\n", at) == std::string::npos) return true;
      }
      FBody = std::move(body);
      FComplete = true;
      return true;
    }
    // Waits until the whole chunk and its closing line break are there.
    if (FBuffer.size() < at + size + 2) return true;
    if (FBuffer.compare(at + size, 2, "\r\n") != 0) return false;
    body.append(FBuffer, at, size);
    at += size + 2;
  }
}

bool THttpAnswer::Closed() {
  if (FComplete) return true;
  // With a length or chunks, an early close leaves the answer incomplete and the result false.
  if (FHaveHead && !FChunked && FLength < 0) {
    FBody = FBuffer;
    FComplete = true;
  }
  return FComplete;
}

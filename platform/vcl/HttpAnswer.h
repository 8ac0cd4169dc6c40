#pragma once
// Inside the layer: reads an HTTP/1.1 answer as its bytes arrive. The body ends by its length, by
// its last chunk, or, without either, when the peer closes. Interim 1xx answers are skipped.

#include <cstddef>
#include <string>

class THttpAnswer {
 public:
  explicit THttpAnswer(std::size_t Limit) : FLimit(Limit) {}

  // Adds bytes; false when the answer is malformed or larger than the limit.
  bool Add(const char* Data, std::size_t Size);
  // The peer closed: true when that completes the answer.
  bool Closed();
  bool Complete() const { return FComplete; }

  int StatusCode() const { return FStatus; }
  const std::string& ContentType() const { return FContentType; }
  const std::string& Body() const { return FBody; }

 private:
  bool ReadHead();
  bool ReadBody();
  bool ReadChunks();

  std::size_t FLimit;
  std::string FBuffer;
  bool FHaveHead = false;
  bool FComplete = false;
  bool FChunked = false;
  long long FLength = -1;  // -1: until the peer closes
  int FStatus = 0;
  std::string FContentType;
  std::string FBody;
};

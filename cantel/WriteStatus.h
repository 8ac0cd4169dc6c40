#pragma once
// The private result of one write: the data side and the disc side report their failures here,
// the first one wins, and it becomes `operationLastError` when the write ends. Members called
// meanwhile set the shared error without ending the write.

#include <atomic>

#include "platform/win/Windows.h"

namespace cantel {

class WriteStatus {
 public:
  void Reset() { code_ = 0; }
  void Fail(LONG code) {
    LONG none = 0;
    code_.compare_exchange_strong(none, code);
  }
  bool Failed() const { return code_.load() != 0; }
  LONG Code() const { return code_.load(); }

 private:
  std::atomic<LONG> code_{0};
};

}  // namespace cantel

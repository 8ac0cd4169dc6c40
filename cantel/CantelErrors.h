#pragma once
// The result codes of the audio CD writer and their English texts: the library's own table
// (257 and up) and the core engine's (0-60). `operationLastError` reads the current code.

#include <atomic>
#include <functional>
#include <mutex>

#include "platform/win/Windows.h"

namespace cantel {

constexpr LONG kNoErrors = 257;
constexpr LONG kEngineNotRegistered = 258;
constexpr LONG kReaderNotRegistered = 259;
constexpr LONG kCompressorNotRegistered = 260;
constexpr LONG kInitializationError = 261;
constexpr LONG kExecutionError = 262;
constexpr LONG kTimeout = 263;
constexpr LONG kDriveBusy = 264;
constexpr LONG kBufferEmpty = 266;
constexpr LONG kOpenAudioFailed = 267;
constexpr LONG kReadAudioFailed = 268;
constexpr LONG kInitConverterFailed = 269;
constexpr LONG kConvertFailed = 270;
constexpr LONG kUnexpected = 512;
// The core engine's code for a value out of range, which the writer also reports for its own.
constexpr LONG kInvalidParameter = 33;

// The text of a code in each table, or null when the table does not hold it.
const char16_t* WriterErrorMessage(LONG code);
const char16_t* CoreErrorMessage(LONG code);

// `lastError` with its text. The worker, the data thread and callers all set it; one lock keeps
// code and text together.
class ErrorState {
 public:
  // Sets `code` from the own table, 512 when it is not there.
  void WriterErrorText(LONG code);
  // Sets `code` from the core table, 512 when it is not there.
  void CoreErrorText(LONG code);
  // Sets a remembered code again through the table it came from: own codes are 257 and up.
  void Reapply(LONG code);

  LONG Code() const { return code_.load(); }
  String Text() const;
  // Hears every code set, also one a later code replaces before a caller could read it; set it
  // before the object works.
  void SetHook(std::function<void(LONG, const String&)> hook) { hook_ = std::move(hook); }

 private:
  void Set(LONG code, const char16_t* text);
  std::function<void(LONG, const String&)> hook_;

  std::atomic<LONG> code_{0};
  mutable std::mutex mutex_;
  String text_;
};

}  // namespace cantel

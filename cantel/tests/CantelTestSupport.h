#pragma once
// The cantel tests' world: private drive, registry and data folders, the outside components
// registered in this process (all of them, or some left out), a Cantel3 made through the COM
// runtime, and waits that pump the creating thread's messages.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cantel/Cantel3.h"

namespace canteltest {

enum Component : unsigned { kEngine = 1, kReader = 2, kCompressor = 4, kAll = 7 };

class CantelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Takes the linked-in Cantel3 class out of the process, so the runtime looks further.
  void RevokeCantelClass();
  // Registers the components in `which` for CoCreateInstance.
  void RegisterComponents(unsigned which);
  ComPtr<ICantel3> Create();
  // Creates the object, detects the drives and waits; the engine log goes to LogPath().
  ComPtr<ICantel3> CreateDetected(unsigned components = kAll);
  CCantel3* Object(ICantel3* cantel) { return static_cast<CCantel3*>(cantel); }

  std::filesystem::path Path(const std::string& name) const { return root_ / name; }
  std::filesystem::path LogPath() const { return root_ / "anvik-actions.log"; }
  // Lines of the engine log that record `action`.
  int LoggedActions(const std::string& action) const;

  std::filesystem::path root_;

 private:
  std::vector<DWORD> cookies_;
  DWORD cantelCookie_ = 0;
};

String PathString(const std::filesystem::path& path);
// Pumps this thread's messages for `milliseconds`.
void Pump(DWORD milliseconds);
// Pumps until `operation` reads 0 (bounded, only to stop a hang); returns `operationLastError`.
LONG WaitIdle(ICantel3* cantel);
// The lock counts of this program and of the libraries whose objects Cantel3 creates (the DOM,
// the drive engine, the audio engines): what the leak checks compare.
LONG ModuleLocksWithEngines();
LONG Get(ICantel3* cantel, HRESULT (ICantel3::*getter)(LONG*));
String Text(ICantel3* cantel, HRESULT (ICantel3::*getter)(BSTR*));
void Call(ICantel3* cantel, HRESULT (ICantel3::*member)(BSTR), const String& text);
// A 16-bit PCM WAV of silence-free sine lasting `milliseconds`.
void WriteSineWav(const std::filesystem::path& path, std::uint32_t rate, std::uint16_t channels,
                  std::uint16_t bits, std::uint32_t milliseconds);

}  // namespace canteltest

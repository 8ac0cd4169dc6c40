#pragma once
// Recording fakes of the image and video file readers, put in place of the real ones by CLSID for
// as long as a FakeThumbReaders lives. A file's name tells the fake what to give:
//   "<name>-<w>x<h>.<ext>"  a picture (or frame) of w x h pixels of FakeColour;
//   "broken..."             the reader refuses it (image: false; video: OpenFile -1);
//   "throws..."             LoadImage fails (E_FAIL), which the wrapper raises as an exception;
//                           a video is opened, ReadVideo and CloseFile fail;
//   "gate..."               LoadImage waits until the test opens the gate, then reads it as above.
// Every call is logged as "image NAME", "rate N", "open NAME", "read", "close".

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "interfaces/ZorbMovraLib.h"
#include "interfaces/ZorbPicraLib.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ObjectCreation.h"
#include "platform/vcl/rtl/Thread.h"

class TKytListView;

namespace thumbfakes {

// Blue 0x11, green 0x22, red 0x33.
constexpr BYTE FakeColour[3] = {0x11, 0x22, 0x33};

class Log {
 public:
  void Add(const std::string& call);
  std::vector<std::string> Calls() const;
  void Clear();

  // The gate of "gate..." files: closed until Open.
  void CloseGate();
  void OpenGate();
  void WaitAtGate();
  bool SomeoneAtGate() const;

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
  bool gateOpen_ = true;
  bool waiting_ = false;
};
Log& Calls();

// The name of a path (what follows the last "/").
std::string NameOf(BSTR path);
// The picture a name asks for, or null.
SAFEARRAY* PictureFor(const std::string& name);

class FakeImageFile final : public ComClass<FakeImageFile, DispatchImpl<IImageFile>> {
 public:
  HRESULT LoadImage(BSTR path, SAFEARRAY** image, VARIANT_BOOL* success) override;
  HRESULT SaveAsBmp(SAFEARRAY*, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveAsJpeg(SAFEARRAY*, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveAsWmf(SAFEARRAY*, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveAsEmf(SAFEARRAY*, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveAsGif(SAFEARRAY*, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveAsPng(SAFEARRAY*, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveAsTiff(SAFEARRAY*, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveAsPcx(SAFEARRAY*, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveAsTga(SAFEARRAY*, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveAsRas(SAFEARRAY*, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
};

class FakeVideoFile final : public ComClass<FakeVideoFile, DispatchImpl<IVideoFile>> {
 public:
  HRESULT get_InterleavingRate(LONG* value) override;
  HRESULT put_InterleavingRate(LONG value) override;
  HRESULT OpenFile(BSTR path, LONG* result) override;
  HRESULT ReadVideo(SAFEARRAY** image, LONG* result) override;
  HRESULT CloseFile() override;

 private:
  LONG rate_ = 0;
  std::string name_;
};

// Serves the threads' hand-overs on the GUI thread until `done` holds; the bound only stops a
// hang.
template <class Done>
bool ServeUntil(Done done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    CheckSynchronize();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The state index (the thumbnail's place in the image list) of the item captioned `caption`;
// -1 without a thumbnail, -2 without such an item.
int StateIndexOf(TKytListView* list, const std::string& caption);

// Registers both fakes (they win over the engines' classes) and revokes them when it goes.
class FakeThumbReaders {
 public:
  FakeThumbReaders();
  ~FakeThumbReaders();
  FakeThumbReaders(const FakeThumbReaders&) = delete;
  FakeThumbReaders& operator=(const FakeThumbReaders&) = delete;

 private:
  DWORD imageCookie_ = 0;
  DWORD videoCookie_ = 0;
};

}  // namespace thumbfakes

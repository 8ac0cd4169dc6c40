/*
 * Puts recording fakes behind the image and video reader CLSIDs for as long as a FakeThumbReaders
 * lives. The fakes decide from the file name whether to fail, wait or return a picture, and they
 * write their calls to the one Log that Calls() returns. A test can read that log and work its
 * gate while a reader runs on another thread, so one mutex guards the whole log and one condition
 * variable wakes the waiter.
 */
#include "kyt-media/tests/ThumbReaderFakes.h"

#include <cstdio>

#include "kyt-media/Kytresizemanager.h"
#include "kyt/Kytlistview.h"
#include "platform/win/WinStrings.h"

namespace thumbfakes {

void Log::Add(const std::string& call) {
  std::lock_guard guard(lock_);
  calls_.push_back(call);
  changed_.notify_all();
}

std::vector<std::string> Log::Calls() const {
  std::lock_guard guard(lock_);
  return calls_;
}

void Log::Clear() {
  std::lock_guard guard(lock_);
  calls_.clear();
}

void Log::CloseGate() {
  std::lock_guard guard(lock_);
  gateOpen_ = false;
}

void Log::OpenGate() {
  std::lock_guard guard(lock_);
  gateOpen_ = true;
  changed_.notify_all();
}

void Log::WaitAtGate() {
  std::unique_lock lock(lock_);
  // Other threads can see this flag only while the wait has given up lock_, so with the gate open
  // it never shows.
  waiting_ = true;
  changed_.wait(lock, [&] { return gateOpen_; });
  waiting_ = false;
}

bool Log::SomeoneAtGate() const {
  std::lock_guard guard(lock_);
  return waiting_;
}

Log& Calls() {
  static Log log;
  return log;
}

std::string NameOf(BSTR path) {
  const std::string text = StringToUtf8(String(path ? path : u""));
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name comes back whole.
  return text.substr(text.rfind('/') + 1);
}

SAFEARRAY* PictureFor(const std::string& name) {
  int width = 0, height = 0;
  // The last dash counts: "a-b-20x10.jpg" gives 20 x 10, and sscanf stops at the dot.
  const std::size_t dash = name.rfind('-');
  if (dash == std::string::npos || std::sscanf(name.c_str() + dash + 1, "%dx%d", &width, &height) != 2)
    return nullptr;
  SAFEARRAY* picture = Kytresizemanager::CreateImageArray(4, width, height);
  if (picture == nullptr) return nullptr;
  auto* bytes = static_cast<BYTE*>(picture->pvData);
  for (int i = 0; i < width * height; ++i) {
    for (int c = 0; c < 3; ++c) bytes[i * 4 + c] = FakeColour[c];
    bytes[i * 4 + 3] = 255;
  }
  return picture;
}

HRESULT FakeImageFile::LoadImage(BSTR path, SAFEARRAY** image, VARIANT_BOOL* success) {
  const std::string name = NameOf(path);
  Calls().Add("image " + name);
  *image = nullptr;
  *success = VARIANT_FALSE;
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  if (name.rfind("throws", 0) == 0) return E_FAIL;
  if (name.rfind("gate", 0) == 0) Calls().WaitAtGate();
  if (name.rfind("broken", 0) == 0) return S_OK;
  *image = PictureFor(name);
  *success = *image ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT FakeVideoFile::get_InterleavingRate(LONG* value) {
  *value = rate_;
  return S_OK;
}

HRESULT FakeVideoFile::put_InterleavingRate(LONG value) {
  Calls().Add("rate " + std::to_string(value));
  rate_ = value;
  return S_OK;
}

HRESULT FakeVideoFile::OpenFile(BSTR path, LONG* result) {
  name_ = NameOf(path);
  Calls().Add("open " + name_);
  *result = name_.rfind("broken", 0) == 0 ? -1 : 0;
  return S_OK;
}

HRESULT FakeVideoFile::ReadVideo(SAFEARRAY** image, LONG* result) {
  Calls().Add("read");
  *image = nullptr;
  if (name_.rfind("throws", 0) == 0) return E_FAIL;
  *image = PictureFor(name_);
  *result = *image ? 0 : -1;
  return S_OK;
}

HRESULT FakeVideoFile::CloseFile() {
  Calls().Add("close");
  return name_.rfind("throws", 0) == 0 ? E_FAIL : S_OK;
}

namespace {

template <class Class>
HRESULT Create(REFIID riid, void** object) {
  ComPtr<Class> created;
  const HRESULT hr = Class::Create(created);
  return FAILED(hr) ? hr : created->QueryInterface(riid, object);
}

}  // namespace

int StateIndexOf(TKytListView* list, const std::string& caption) {
  TKytListItems* items = list->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (StringToUtf8(items->GetItem(i)->Caption()) == caption)
      return items->GetItem(i)->StateIndex();
  return -2;
}

FakeThumbReaders::FakeThumbReaders() {
  // Clearing the log and opening the gate keeps an earlier test's calls, or a gate it left shut,
  // out of this one.
  Calls().Clear();
  Calls().OpenGate();
  RegisterProcessClass(CLSID_ImageFile, &Create<FakeImageFile>, &imageCookie_);
  RegisterProcessClass(CLSID_VideoFile, &Create<FakeVideoFile>, &videoCookie_);
}

FakeThumbReaders::~FakeThumbReaders() {
  CoRevokeClassObject(imageCookie_);
  CoRevokeClassObject(videoCookie_);
}

}  // namespace thumbfakes

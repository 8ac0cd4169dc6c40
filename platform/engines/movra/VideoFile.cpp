/*
 * Puts the video frame reader behind COM calls: OpenFile opens a path, ReadVideo returns the frame
 * at the stored rate as a SAFEARRAY, and CloseFile lets the file go. Files that can't be opened or
 * decoded are reported through `result` with S_OK, while null out pointers give E_POINTER.
 */
#include "platform/engines/movra/VideoFile.h"

#include <algorithm>

#include "platform/engines/EngineClasses.h"
#include "platform/win/WinStrings.h"

HRESULT CVideoFile::get_InterleavingRate(LONG* value) {
  if (value == nullptr) return E_POINTER;
  *value = rate_;
  return S_OK;
}

HRESULT CVideoFile::put_InterleavingRate(LONG value) {
  rate_ = std::clamp<LONG>(value, 0, movra::kRateScale);
  return S_OK;
}

HRESULT CVideoFile::OpenFile(BSTR path, LONG* result) {
  if (result == nullptr) return E_POINTER;
  *result = reader_.Open(StringToUtf8(BstrView(path)));
  return S_OK;
}

HRESULT CVideoFile::ReadVideo(SAFEARRAY** image, LONG* result) {
  if (image == nullptr || result == nullptr) return E_POINTER;
  *image = nullptr;
  *result = -1;
  try {
    const auto frame = reader_.ReadFrame(rate_);
    if (frame) *image = picra::ToArray(*frame);
  } catch (const std::bad_alloc&) {
    *image = nullptr;
  }
  // `*result` stays -1 unless an image was made, so callers must check it and not just the
  // HRESULT.
  if (*image != nullptr) *result = 0;
  return S_OK;
}

HRESULT CVideoFile::CloseFile() {
  reader_.Close();
  return S_OK;
}

extern "C" const DWORD ZorbVideoFileClassCookie = RegisterEngineClass(ServedClass<CVideoFile>(
    CLSID_VideoFile, u"VideoFile Class", u"ZorbMovraLib.VideoFile.1", u"ZorbMovraLib.VideoFile"));

#pragma once
// The COM face of the frame reader: the `VideoFile` class of ZorbMovraLib.

#include "interfaces/ZorbMovraLib.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/engines/movra/VideoFrameReader.h"

class CVideoFile : public ComClass<CVideoFile, DispatchImpl<IVideoFile>> {
 public:
  HRESULT get_InterleavingRate(LONG* value) override;
  HRESULT put_InterleavingRate(LONG value) override;
  HRESULT OpenFile(BSTR path, LONG* result) override;
  HRESULT ReadVideo(SAFEARRAY** image, LONG* result) override;
  HRESULT CloseFile() override;

 private:
  movra::VideoFrameReader reader_;
  LONG rate_ = 0;
};

// The class's entry in the process class table, made when the library loads.
extern "C" const DWORD ZorbVideoFileClassCookie;

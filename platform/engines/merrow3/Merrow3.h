#pragma once
// The COM face of the player: the `Merrow3` class of ZorbMerrow3Lib. Its events reach the
// advised sinks on the thread that created it: a pump on that thread's event loop (Qt's, or
// else its message loop) drives the player.

#include <memory>

#include "interfaces/ZorbMerrow3Lib.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/DispatchImpl.h"
#include "platform/engines/merrow3/AudioPlayer.h"
#include "platform/engines/merrow3/DefaultOutput.h"

class CMerrow3 : public ComClass<CMerrow3, DispatchImpl<IMerrow3>,
                                 ConnectionPointContainerImpl<DIID__IMerrow3Events>> {
 public:
  HRESULT FinalConstruct();
  void FinalRelease();

  HRESULT get_VariantTypeRangeMode(LONG* value) override;
  HRESULT put_VariantTypeRangeMode(LONG value) override;
  HRESULT get_TimerInterval(LONG* value) override;
  HRESULT put_TimerInterval(LONG value) override;
  HRESULT Start(LONG sampleRate, LONG channels, LONG sampleSize, LONG channelMask) override;
  HRESULT Stop() override;
  HRESULT get_Volume(LONG* value) override;
  HRESULT put_Volume(LONG value) override;
  HRESULT SendAudioArray(SAFEARRAY* array) override;
  HRESULT get_CurrentTime(VARIANT* value) override;
  HRESULT GetCurrentArray(LONG count, SAFEARRAY** array) override;
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override;

  // Plays on, raising the events that are due. A sink may release the last reference meanwhile:
  // the object stays alive until the player is done.
  void Pump() {
    ComPtr<CMerrow3> self(this);
    player_->Advance();
  }
  // For tests: a player on their own clock and sink.
  void UsePlayer(std::unique_ptr<merrow3::AudioPlayer> player);
  merrow3::AudioPlayer& Player() { return *player_; }

 private:
  void Raise(merrow3::PlayerEvent event);
  HRESULT RangeValue(int64_t value, VARIANT* out) const;

  merrow3::SteadyAudioClock clock_;
  std::unique_ptr<merrow3::AudioPlayer> player_;
  std::unique_ptr<merrow3::PlayerPump> pump_;
  LONG rangeMode_ = 0;
};

// The class's entry in the process class table (CoCreateInstance of CLSID_Merrow3), made
// when the library loads; CoRevokeClassObject with it removes the registration.
extern "C" const DWORD ZorbMerrow3ClassCookie;

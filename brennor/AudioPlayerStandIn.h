#pragma once
// Stands in for kyt-media's audio preview player until it lands: it records every call, and
// "plays" an existing file in four steps of its timer (so on the platform clock), firing the
// player's events as the real one does. Removed when the player lands.

#include <functional>
#include <vector>

#include "platform/vcl/Forms.h"

class TTimer;

class TZorbAudioPlayerStandIn : public TComponent {
 public:
  explicit TZorbAudioPlayerStandIn(TComponent* AOwner);

  const String& FileName() const { return fileName_; }
  // Stops first when the name changes.
  void SetFileName(const String& Value);
  // Starts at Position (thousandths), or resumes a paused file.
  void Play(int Position);
  // Pauses; a second call resumes.
  void Pause();
  // Stops and closes the file: OnChangePlayPos with 0, then OnStopPlay.
  void Stop();
  void Seek(int Position);
  int Volume() const { return volume_; }
  void SetVolume(int Value) { volume_ = Value; }

  TNotifyEvent OnPlayBegin;
  std::function<void(TObject* Sender, int Position)> OnChangePlayPos;
  TNotifyEvent OnStopPlay;
  std::function<void(TObject* Sender, const String& FileName)> OnNotLoad;

  // "SetFileName NAME", "Play NAME POSITION", "Pause", "Stop", "Seek POSITION", in order.
  std::vector<String> calls;

 private:
  void Tick();
  TTimer* timer_;
  String fileName_;
  int position_ = 0;
  int volume_ = 0;
  bool playing_ = false;
  bool paused_ = false;
};

#pragma once
// TZorbAudioPlayer: previews an audio file. The reader decodes it one second at a time, the
// player plays it (two blocks queued ahead, one more on each request), and the owner hears when
// playback begins, where it stands every 50 ms, when it stops, and when a file does not open.
// Two optional visualisation controls are fed while it plays.

#include <cstdint>
#include <functional>
#include <memory>

#include "interfaces/ZorbGlimmet.h"
#include "interfaces/ZorbMerrow3Lib.h"
#include "interfaces/ZorbSabrel3Lib.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/rtl/Component.h"

class TZorbAudioPlayer;

// The reader and the player a new audio player owns.
struct TZorbAudioEngines {
  std::unique_ptr<TAudioFile3> Reader;
  std::unique_ptr<TMerrow3> Player;
};
// Makes them for the audio player being constructed.
using TZorbAudioEnginesFactory = std::function<TZorbAudioEngines(TZorbAudioPlayer* For)>;

// Replaces the maker of the engines (tests hand in their own objects); an empty one restores the
// default, wrappers that create the engines by class on first use. Answers the one replaced.
TZorbAudioEnginesFactory SetZorbAudioEnginesFactory(TZorbAudioEnginesFactory Factory);

class TZorbAudioPlayer : public TComponent {
 public:
  explicit TZorbAudioPlayer(TComponent* AOwner);
  ~TZorbAudioPlayer() override;

  // Starts at Position (thousandths of the duration), or resumes a paused file. While playing
  // it restarts the file from its beginning.
  void Play(int Position);
  // Pauses while playing; resumes while paused.
  void Pause();
  // Stops and closes the file: OnChangePlayPos with 0, then OnStopPlay.
  void Stop();
  // Restarts at Position (thousandths); only while playing or paused.
  void Seek(LONG Position);
  // Channel count and mask the player outputs instead of the file's; -1 keeps the file's.
  void SetAudioSetting(LONG Channels, LONG ChannelMask);
  void SetCalibratePosition(LONG X, LONG Y);
  void SetRoomSize(LONG Width, LONG Height);

  TGlimmet3Type2* Visualization() const { return FVisualization; }
  void SetVisualization(TGlimmet3Type2* Value);
  TGlimmet* Visualization1() const { return FVisualization1; }
  void SetVisualization1(TGlimmet* Value);
  const String& FileName() const { return FFileName; }
  // A different name (case counts) stops the file playing first.
  void SetFileName(const String& Value);
  bool Mute() const { return FMute; }
  void SetMute(bool Value);
  uint16_t Volume() const { return FVolume; }
  void SetVolume(uint16_t Value);
  int32_t CountMSec() const { return FCountMSec; }
  int32_t CurrentTime() const { return GetCurTime(); }
  // 0 stopped, 1 playing, 2 paused.
  int32_t Status() const { return FStatus; }

  TNotifyEvent OnPlayBegin;
  // Thousandths of the duration; 0 after a stop, -1 when the file has played to its end.
  std::function<void(TObject* Sender, int Left)> OnChangePlayPos;
  TNotifyEvent OnStopPlay;
  std::function<void(TObject* Sender, const String& FileName)> OnNotLoad;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int32_t GetCurTime() const;
  void EndBlockPlay() {}
  void RequestOnLoadBlock() { LoadPlayBuffer(); }
  void EndPlay();
  void Timer();
  void LoadPlayBuffer();
  // The player's Start in the file's format, or in the overrides.
  void StartPlayer();
  // The volume again, then two blocks queued ahead of the player's requests.
  void Prime();
  void SendParam(const char16_t* Name, const VARIANT& Value);
  void SendPair(const char16_t* Name, LONG High, LONG Low);
  // A setting changed: a playing file restarts where it is, a paused one when it resumes.
  void SettingChanged();
  int64_t StartOffset(int Position) const;
  int PositionReport() const;

  TGlimmet3Type2* FVisualization = nullptr;
  TGlimmet* FVisualization1 = nullptr;
  std::unique_ptr<TAudioFile3> FReader;
  std::unique_ptr<TMerrow3> FPlayer;
  int32_t FStatus = 0;
  int32_t FBlockSize = 0;
  int64_t FPlayerTime = 0;
  LONG FChannels = -1, FChannelMask = -1;
  int32_t FCountMSec = 0;
  int64_t FDuration = 0;  // the reader's full 64-bit duration
  int64_t FStartOffset = 0;
  bool FRestart = false;
  String FFileName;
  bool FMute = false;
  uint16_t FVolume = 50000;
};

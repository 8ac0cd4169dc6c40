/*
 * Moves blocks of an audio file from a reader engine to a player engine and tracks where playback
 * stands. Play opens the file, works out the block size, starts the player and queues two blocks;
 * then the player's events pull further blocks, report the time and end the playback. FStatus
 * decides what Play, Pause, Stop and Seek do. The current time is FStartOffset plus FPlayerTime,
 * so the two must change together when playback moves.
 */
#include "kyt-media/Zorbaudioplayer.h"

#include <cmath>

#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/win/FileNames.h"

namespace {

TZorbAudioEngines DefaultEngines(TZorbAudioPlayer*) {
  return {std::make_unique<TAudioFile3>(), std::make_unique<TMerrow3>()};
}

TZorbAudioEnginesFactory& Factory() {
  static TZorbAudioEnginesFactory factory = DefaultEngines;
  return factory;
}

// An array an engine handed out, destroyed however the caller leaves.
class OwnedArray {
 public:
  ~OwnedArray() {
    if (array_ != nullptr) SafeArrayDestroy(array_);
  }
  SAFEARRAY** Out() { return &array_; }
  SAFEARRAY* Get() const { return array_; }

 private:
  SAFEARRAY* array_ = nullptr;
};

// The 64-bit integer a VARIANT of either range mode carries.
int64_t Int64Of(const VARIANT& Value) {
  if (Value.vt == VT_I8) return Value.llVal;
  Variant wide;
  OleCheck(VariantChangeType(&wide, &Value, 0, VT_I8));
  return wide.llVal;
}

bool FileExists(const String& Name) {
  const DWORD attributes = GetFileAttributesW(Name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

TZorbAudioEnginesFactory SetZorbAudioEnginesFactory(TZorbAudioEnginesFactory NewFactory) {
  // The old factory is moved out first, which leaves the slot unspecified until the next line
  // fills it.
  TZorbAudioEnginesFactory old = std::move(Factory());
  Factory() = NewFactory ? std::move(NewFactory) : DefaultEngines;
  return old;
}

TZorbAudioPlayer::TZorbAudioPlayer(TComponent* AOwner) : TComponent(AOwner) {
  TZorbAudioEngines engines = Factory()(this);
  FReader = std::move(engines.Reader);
  FPlayer = std::move(engines.Player);
  FPlayer->OnEndArrayPlay = [this](TMerrow3*) { EndBlockPlay(); };
  FPlayer->OnRequestOnLoadArray = [this](TMerrow3*) { RequestOnLoadBlock(); };
  FPlayer->OnEndPlay = [this](TMerrow3*) { EndPlay(); };
  FPlayer->OnTimer = [this](TMerrow3*, const VARIANT&, SAFEARRAY*) { Timer(); };
  SetTag(-1);
  // Engines that cannot be made leave a player that plays nothing; the form still opens.
  try {
    OleCheck((*FReader)->put_VariantTypeRangeMode(1));
    OleCheck((*FReader)->put_wmaFormatEnabled(VARIANT_TRUE));
    OleCheck((*FPlayer)->put_VariantTypeRangeMode(1));
    OleCheck((*FPlayer)->put_TimerInterval(50));
    SendParam(u"VolumeVersion", Variant(LONG{2}));
  } catch (...) {
  }
}

TZorbAudioPlayer::~TZorbAudioPlayer() {
  // Stopping comes first, while the engines and the owner's callbacks are still there, so a
  // playing file still reports its stop. The handlers capture this and are cleared before the
  // engines go.
  Stop();
  FPlayer->OnEndArrayPlay = nullptr;
  FPlayer->OnRequestOnLoadArray = nullptr;
  FPlayer->OnEndPlay = nullptr;
  FPlayer->OnTimer = nullptr;
  FPlayer.reset();
  FReader.reset();
}

void TZorbAudioPlayer::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FVisualization) FVisualization = nullptr;
  if (AComponent == FVisualization1) FVisualization1 = nullptr;
}

void TZorbAudioPlayer::SetVisualization(TGlimmet3Type2* Value) {
  if (Value == FVisualization) return;
  if (FVisualization != nullptr) FVisualization->RemoveFreeNotification(this);
  FVisualization = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TZorbAudioPlayer::SetVisualization1(TGlimmet* Value) {
  if (Value == FVisualization1) return;
  if (FVisualization1 != nullptr) FVisualization1->RemoveFreeNotification(this);
  FVisualization1 = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TZorbAudioPlayer::SetFileName(const String& Value) {
  // Stop runs before the name changes, so its callbacks still read the old one.
  if (Value != FFileName) Stop();
  FFileName = Value;
}

void TZorbAudioPlayer::SendParam(const char16_t* Name, const VARIANT& Value) {
  Bstr name(Name);
  OleCheck((*FPlayer)->SetAdditionalParam(name.Get(), Value));
}

void TZorbAudioPlayer::SendPair(const char16_t* Name, LONG High, LONG Low) {
  Variant pair;
  pair.vt = VT_CY;
  // High fills the upper 32 bits: 3 and 4 give 3 * 2^32 + 4 = 12884901892. The step through
  // uint32_t keeps a negative Low from sign-extending over High.
  pair.cyVal.int64 = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(High)) << 32) |
                                          static_cast<uint32_t>(Low));
  SendParam(Name, pair);
}

void TZorbAudioPlayer::SetMute(bool Value) {
  FMute = Value;
  Variant mute;
  mute.vt = VT_BOOL;
  mute.boolVal = static_cast<VARIANT_BOOL>(Value ? 1 : 0);  // 1, not VARIANT_TRUE: what the player has always been sent
  SendParam(u"Mute", mute);
}

void TZorbAudioPlayer::SetVolume(uint16_t Value) {
  FVolume = Value;
  OleCheck((*FPlayer)->put_Volume(Value));
}

int32_t TZorbAudioPlayer::GetCurTime() const {
  return static_cast<int32_t>(static_cast<uint32_t>(FPlayerTime) + static_cast<uint32_t>(FStartOffset));
}

// In whole numbers: through 0.001 in floating point, half of 3000 ms would start at 1499.
int64_t TZorbAudioPlayer::StartOffset(int Position) const {
  // The 64-bit product matters: an hour is 3600000 ms, and times 1000 it no longer fits 32 bits.
  return int64_t{FCountMSec} * Position / 1000;
}

// A duration of 0 is not a file the reader opens; it reports 0 rather than dividing by it.
int TZorbAudioPlayer::PositionReport() const {
  if (FDuration == 0) return 0;
  return static_cast<int>(static_cast<double>(FPlayerTime + FStartOffset) / static_cast<double>(FDuration) * 1000.0);
}

void TZorbAudioPlayer::LoadPlayBuffer() {
  try {
    OwnedArray block;
    // Passes a size but no position, so the reader's own position decides which block comes. A
    // null or empty array is not sent, and the array is destroyed on leaving either way.
    OleCheck((*FReader)->ReadFile(FBlockSize, block.Out()));
    LONG upper = 0;
    if (block.Get() != nullptr && SUCCEEDED(SafeArrayGetUBound(block.Get(), 1, &upper)) && upper > 0)
      OleCheck((*FPlayer)->SendAudioArray(block.Get()));
  } catch (...) {
  }
}

void TZorbAudioPlayer::StartPlayer() {
  ComPtr<IAudioInfo> info;
  OleCheck((*FReader)->get_AudioInfo(info.GetAddressOf()));
  LONG rate = 0, channels = 0, size = 0, mask = 0;
  OleCheck(info->get_SampleRate(&rate));
  OleCheck(info->get_Channels(&channels));
  OleCheck(info->get_SampleSize(&size));
  OleCheck(info->get_ChannelsMask(&mask));
  OleCheck((*FPlayer)->Start(rate, FChannels == -1 ? channels : FChannels, size,
                             FChannelMask == -1 ? mask : FChannelMask));
}

// Needs StartPlayer to have run and FBlockSize to be set. Clearing FRestart records that the
// player now has the current settings.
void TZorbAudioPlayer::Prime() {
  OleCheck((*FPlayer)->put_Volume(FVolume));
  FRestart = false;
  LoadPlayBuffer();
  LoadPlayBuffer();
}

void TZorbAudioPlayer::Play(int Position) {
  try {
    // Paused: Position is ignored and the file is not reopened. FRestart, set by SettingChanged,
    // picks a new Start over Continue, since the channel overrides are passed only in Start.
    if (FStatus == 2) {
      if (!FRestart) {
        SendParam(u"Continue", Variant());
      } else {
        StartPlayer();
        Prime();
      }
      FStatus = 1;
      return;
    }
    if (FStatus == 1) {
      Stop();
      Position = 0;
    }
    // A missing file or a folder ends the call silently; OnNotLoad is kept for files the reader
    // refuses.
    if (!FileExists(FFileName)) return;
    Bstr name(FFileName);
    // Begins as a failure, so only a 0 written by the reader counts as opened.
    LONG opened = -1;
    OleCheck((*FReader)->OpenFile(name.Get(), &opened));
    if (opened != 0) {
      if (OnNotLoad) OnNotLoad(this, FFileName);
      return;
    }
    ComPtr<IAudioInfo> info;
    OleCheck((*FReader)->get_AudioInfo(info.GetAddressOf()));
    Variant duration;
    OleCheck(info->get_Duration(&duration));
    FDuration = Int64Of(duration);
    FCountMSec = static_cast<int32_t>(FDuration);
    FStartOffset = StartOffset(Position);
    FPlayerTime = 0;
    if (FStartOffset > 0) {
      Variant reached;
      OleCheck((*FReader)->SeekFileToMs(Variant(static_cast<LONG>(FStartOffset)), kSeekFromStartAlt, &reached));
    }
    LONG rate = 0, channels = 0, size = 0;
    DOUBLE compress = 0;
    OleCheck(info->get_SampleRate(&rate));
    OleCheck(info->get_Channels(&channels));
    OleCheck(info->get_SampleSize(&size));
    OleCheck(info->get_CompressRate(&compress));
    // The sample size is in bits, hence the 8 below: 44100 * 2 * 16 = 1411200, which at a compress
    // rate of 10 gives blocks of 17640 bytes.
    const int32_t bytes = static_cast<int32_t>(static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) *
                                               static_cast<uint32_t>(size));
    FBlockSize = static_cast<int32_t>(std::trunc(bytes / (compress * 8.0)));
    // FStatus becomes 1 only below, so from a stopped player a Stop or Seek in this handler does
    // nothing.
    if (OnPlayBegin) OnPlayBegin(this);
    StartPlayer();
    Prime();
    FStatus = 1;
  } catch (...) {
  }
}

void TZorbAudioPlayer::Pause() {
  try {
    if (FStatus == 1) {
      SendParam(u"Pause", Variant());
      // Timer starts this control again on a later tick, once playback has resumed.
      if (FVisualization1 != nullptr && FVisualization1->IsStarted() == VARIANT_TRUE) FVisualization1->Stop();
      FStatus = 2;
    } else if (FStatus == 2) {
      Play(0);
    }
  } catch (...) {
  }
}

void TZorbAudioPlayer::Stop() {
  if (FStatus == 0) return;
  try {
    OleCheck((*FPlayer)->Stop());
    OleCheck((*FReader)->CloseFile());
    if (FVisualization != nullptr) FVisualization->SendAudioArray(nullptr);
    if (FVisualization1 != nullptr) FVisualization1->Stop();
    // The state is reset before the callbacks, so a handler sees a stopped player and may call
    // Play.
    FStatus = 0;
    FStartOffset = 0;
    FPlayerTime = 0;
    if (OnChangePlayPos) OnChangePlayPos(this, 0);
    if (OnStopPlay) OnStopPlay(this);
  } catch (...) {
  }
}

// Moves within the open file without the callbacks of Stop. Position 250 of a 200000 ms file sets
// FStartOffset to 50000 and FPlayerTime to 0, as the player is started anew. A paused file ends up
// playing.
void TZorbAudioPlayer::Seek(LONG Position) {
  if (FStatus != 1 && FStatus != 2) return;
  try {
    OleCheck((*FPlayer)->Stop());
    FStartOffset = StartOffset(Position);
    FPlayerTime = 0;
    Variant reached;
    OleCheck((*FReader)->SeekFileToMs(Variant(static_cast<LONG>(FStartOffset)), kSeekFromStartAlt, &reached));
    StartPlayer();
    Prime();
    FStatus = 1;
  } catch (...) {
  }
}

void TZorbAudioPlayer::SettingChanged() {
  FRestart = false;
  if (FStatus == 1) {
    // The position goes through thousandths and rounds down: 50130 ms of 200000 reports 250 and
    // restarts at 50000.
    Seek(PositionReport());
  } else if (FStatus == 2) {
    // Folding the played time into the offset keeps the current time unchanged: 50000 + 1500
    // becomes 51500 + 0. FRestart then makes Play start the player again.
    FStartOffset += FPlayerTime;
    FPlayerTime = 0;
    FRestart = true;
  }
  OleCheck((*FPlayer)->put_Volume(FVolume));
}

void TZorbAudioPlayer::SetAudioSetting(LONG Channels, LONG ChannelMask) {
  // Stored first, because a playing file restarts inside SettingChanged and StartPlayer reads them
  // there.
  FChannels = Channels;
  FChannelMask = ChannelMask;
  SettingChanged();
}

void TZorbAudioPlayer::SetCalibratePosition(LONG X, LONG Y) {
  SendPair(u"CalibratePosition", X, Y);
  SettingChanged();
}

void TZorbAudioPlayer::SetRoomSize(LONG Width, LONG Height) {
  SendPair(u"RoomWidthHeight", Width, Height);
  SettingChanged();
}

// The player's events run in the event loop, where an exception would end the program.
void TZorbAudioPlayer::EndPlay() {
  try {
    // Stop reports 0 and OnStopPlay first; the -1 comes last, which tells a natural end from a
    // requested stop.
    Stop();
    if (OnChangePlayPos) OnChangePlayPos(this, -1);
  } catch (...) {
  }
}

void TZorbAudioPlayer::Timer() {
  try {
    Variant time;
    OleCheck((*FPlayer)->get_CurrentTime(&time));
    FPlayerTime = Int64Of(time);
    const int position = PositionReport();
    OwnedArray current;
    OleCheck((*FPlayer)->GetCurrentArray(4096, current.Out()));
    if (FVisualization != nullptr) FVisualization->SendAudioArray(current.Get());
    if (FVisualization1 != nullptr && FVisualization1->IsStarted() == VARIANT_FALSE) FVisualization1->Start();
    if (OnChangePlayPos) OnChangePlayPos(this, position);
  } catch (...) {
  }
}

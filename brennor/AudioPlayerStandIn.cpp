/*
 * Imitates a player without sound: a 250 ms timer advances a position in thousandths, and
 * callbacks report start, progress and end. Play starts the timer, Tick moves the position while
 * not paused, and Stop or reaching 1000 ends it. Public actions are logged before any early
 * return, including the Stop that SetFileName makes itself.
 */
#include "brennor/AudioPlayerStandIn.h"

#include <filesystem>

#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

TZorbAudioPlayerStandIn::TZorbAudioPlayerStandIn(TComponent* AOwner) : TComponent(AOwner) {
  timer_ = new TTimer(this);
  timer_->SetEnabled(false);
  timer_->SetInterval(250);
  timer_->OnTimer = [this](TObject*) { Tick(); };
}

void TZorbAudioPlayerStandIn::SetFileName(const String& Value) {
  calls.push_back(u"SetFileName " + Value);
  if (Value == fileName_) return;
  if (playing_) Stop();
  fileName_ = Value;
}

void TZorbAudioPlayerStandIn::Play(int Position) {
  calls.push_back(u"Play " + fileName_ + u" " + IntToStr(Position));
  // Resuming keeps the old position; the argument is ignored.
  if (playing_ && paused_) {
    paused_ = false;
    return;
  }
  std::error_code error;
  // The error code overload reports a bad path as false instead of throwing.
  if (fileName_.empty() || !std::filesystem::is_regular_file(StringToUtf8(fileName_), error)) {
    if (OnNotLoad) OnNotLoad(this, fileName_);
    return;
  }
  position_ = Position;
  playing_ = true;
  paused_ = false;
  timer_->SetEnabled(true);
  if (OnPlayBegin) OnPlayBegin(this);
}

void TZorbAudioPlayerStandIn::Pause() {
  calls.push_back(u"Pause");
  if (playing_) paused_ = !paused_;
}

void TZorbAudioPlayerStandIn::Stop() {
  calls.push_back(u"Stop");
  playing_ = false;
  paused_ = false;
  timer_->SetEnabled(false);
  if (OnChangePlayPos) OnChangePlayPos(this, 0);
  if (OnStopPlay) OnStopPlay(this);
}

void TZorbAudioPlayerStandIn::Seek(int Position) {
  calls.push_back(u"Seek " + IntToStr(Position));
  position_ = Position;
}

void TZorbAudioPlayerStandIn::Tick() {
  if (!playing_ || paused_) return;
  position_ += 250;
  // From 0, the ticks report 250, 500 and 750, and the fourth ends the file. From 600, only 850 is
  // reported.
  if (position_ < 1000) {
    if (OnChangePlayPos) OnChangePlayPos(this, position_);
    return;
  }
  // The end of the file: the player stops itself, then says so with -1.
  playing_ = false;
  timer_->SetEnabled(false);
  // The state is already cleared, so a handler may call Play for another file.
  if (OnStopPlay) OnStopPlay(this);
  if (OnChangePlayPos) OnChangePlayPos(this, -1);
}

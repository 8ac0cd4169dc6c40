// The write window's audio road: the audio CD frame's writer erases a used disc, caches slow
// sources, writes the tracks and ejects, followed through the frame's wait.

#include <algorithm>

#include "brennor/Audiooptions.h"
#include "brennor/Createcda.h"
#include "brennor/Main.h"
#include "brennor/Write.h"
#include "kyt-media/SpKytBoundlessSlider.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/FileNameParts.h"

namespace {

TframeCreateCDA* Frame() { return frmMainB->frameCreateCDA1; }
ICantel3* AudioWriter() { return Frame()->writer->DefaultInterface(); }

void SetAudioParam(const char16_t* Name, const Variant& Value) {
  AudioWriter()->SetAdditionalParam(Bstr(Name).Get(), Value);
}

LONG AudioValue(HRESULT (ICantel3::*Getter)(LONG*)) {
  LONG value = 0;
  (AudioWriter()->*Getter)(&value);
  return value;
}

// The frame's and the task window's flags of the same name go together.
void SetErasing(bool Value) { Frame()->erasing = frmMainB->erasing = Value; }
void SetCaching(bool Value) { Frame()->caching = frmMainB->caching = Value; }

}  // namespace

void TfrmWrite::AudioBurnClick() {
  TframeCreateCDA* frame = Frame();
  frame->OnProgress = [this](LONG WritePhase, LONG Operation) { AudioProgress(WritePhase, Operation); };
  frame->OnFinished = [this](TObject*) { AudioFinished(); };
  if (frame->burning || frame->caching) {
    AudioCancel();
    return;
  }
  ICantel3* writer = AudioWriter();
  // 1. A used disc is erased first; the erase's end starts the write again.
  const LONG state = AudioValue(&ICantel3::get_cdState);
  if (state != 0 && state != 3 && !frmMainB->erasing) {
    ResetDisplay();
    SetErasing(true);
    StartMarquee();
    audioEraseFailed = false;
    audioErasingShown = false;
    writer->EraseStart(1);
    ShowAudioErasing();
    frame->WaitOperation();
    if (audioEraseFailed) {
      AudioFinished();
      return;
    }
    writer->Refresh();
    frame->WaitOperation();
    return;
  }
  // 2.
  frame->progressFactor = 0;
  SetErasing(false);
  StopMarquee();
  ApplyAudioOptions();
  succeeded = true;
  audioCancelShown = false;
  // 3.
  const bool cache = frmAudioOptions->chbCache->Checked();
  String cacheFolder;
  if (cache) {
    cacheFolder = frmAudioOptions->UsableCacheFolder(frmAudioOptions->edCache->Text());
    frmAudioOptions->edCache->SetText(cacheFolder);
    SetAudioParam(u"Temp folder", Variant(cacheFolder));
    frame->WaitOperation();
    SetCaching(true);
    SetAudioParam(u"Cashing", Variant(cacheFolder));
    frame->WaitOperation();
    if (!frame->caching) {
      SetModalResult(mrCancel);
      return;
    }
    SetCaching(false);
    StopMarquee();
  }
  // 4.
  frame->burning = true;
  writer->WriteStart();
  frame->WaitOperation();
  if (cache) SetAudioParam(u"Clear temp folder", Variant(cacheFolder));
}

void TfrmWrite::AudioCancel() {
  TframeCreateCDA* frame = Frame();
  btnBurn->SetEnabled(false);
  verifyRan = false;
  if (frame->caching) {
    SetAudioParam(u"Stop Cashing", Variant(LONG{0}));
    frame->WaitOperation();
    SetCaching(false);
    StopMarquee();
    SetAudioParam(u"Clear temp folder", Variant(LONG{0}));
    frame->WaitOperation();
    return;
  }
  // The writer's cancel phase shows only briefly: the cancel itself decides.
  succeeded = false;
  AudioWriter()->WriteCancel();
  ShowAudioCancel();
  frame->WaitOperation();
}

void TfrmWrite::ShowAudioErasing() {
  btnBurn->SetEnabled(false);
  if (audioErasingShown) return;
  audioErasingShown = true;
  Application->SetTitle(msgErasingDisc + u"...");
  AddItemLine(msgErasingDisc + u"...", false);
  StartMarquee();
}

void TfrmWrite::ShowAudioCancel() {
  btnBurn->SetEnabled(false);
  succeeded = false;
  if (audioCancelShown) return;
  audioCancelShown = true;
  AddStatusLine(msgCancel + u"...", -1);
}

void TfrmWrite::ApplyAudioOptions() {
  ICantel3* writer = AudioWriter();
  writer->put_cdWriteType(frmAudioOptions->rbDAO->Checked() ? 3 : 1);
  writer->put_cdWriteClosed(0);
  frmAudioOptions->RefreshSpeeds();
  frmAudioOptions->cmbSpeedClick(frmAudioOptions->cmbSpeed);
}

// Whole percents of the estimate; a full disc reads 100 whatever the rounding of the factor.
void TfrmWrite::ShowAudioGauge() {
  TframeCreateCDA* frame = Frame();
  // A write short enough to pass its estimate phase between two polls takes the estimate here.
  if (frame->progressFactor == 0) {
    frame->sectorsEstimated = AudioValue(&ICantel3::get_sectorsEsitmated);
    frame->progressFactor = frame->sectorsEstimated < 1 ? 0 : 100.0 / frame->sectorsEstimated;
  }
  const double percent = AudioValue(&ICantel3::get_sectorsWritten) * frame->progressFactor;
  ShowGauge(std::min<LONG>(100, static_cast<LONG>(percent + 1e-6)));
}

void TfrmWrite::DrainAudioSources() {
  TListItem* last = nullptr;
  for (;;) {
    Bstr source;
    AudioWriter()->get_itemSource(source.ReleaseAndGetAddressOf());
    const String text = source.ToString();
    if (text.empty()) break;
    if (TListItem* item = AppendItemLine(ExtractFileName(text), true)) last = item;
  }
  if (last) last->MakeVisible(false);
}

// The erase ended: its disc is written when it is blank now, else the job ends with the erase's
// error and nothing is written over what the erase left.
void TfrmWrite::AudioEraseEnded() {
  SetErasing(false);
  const LONG code = AudioValue(&ICantel3::get_operationLastError);
  AudioWriter()->Refresh();
  Frame()->WaitIdle(30000, 10);
  const LONG state = AudioValue(&ICantel3::get_cdState);
  const bool erased = code == 0 || code == 257;
  if (erased && (state == 0 || state == 3)) {
    AudioBurnClick();
    return;
  }
  succeeded = false;
  audioEraseFailed = true;
  // Any other code the frame's wait reports itself, once.
  if (erased && Frame()->OnError) Frame()->OnError(Frame()->ErrorText(55), 55);
}

void TfrmWrite::AudioProgress(LONG WritePhase, LONG Operation) {
  TframeCreateCDA* frame = Frame();
  switch (Operation) {
    case 0:
      btnBurn->SetEnabled(true);
      if (frmMainB->erasing) {
        AudioEraseEnded();
        return;
      }
      break;
    case 1024:
      ShowAudioErasing();
      break;
    case 1025:
      ShowAudioGauge();
      break;
    case 1027:
      Application->SetTitle(msgCaching);
      AddItemLine(msgCaching, false);
      StartMarquee();
      break;
  }
  switch (WritePhase) {
    case 101:
      AddStatusLine(msgMethodDetecting + u"...", -1);
      btnBurn->SetEnabled(false);
      break;
    case 102:
      frame->sectorsEstimated = AudioValue(&ICantel3::get_sectorsEsitmated);
      frame->progressFactor = frame->sectorsEstimated < 1 ? 0 : 100.0 / frame->sectorsEstimated;
      break;
    case 104:
      AddStatusLine(msgOpeningSession, -1);
      btnBurn->SetEnabled(false);
      break;
    case 105:
    case 107:
      btnBurn->SetEnabled(false);
      DrainAudioSources();
      break;
    case 106:
      btnBurn->SetEnabled(true);
      DrainAudioSources();
      break;
    case 108:
      btnBurn->SetEnabled(false);
      Application->SetTitle(msgFinalizing + u"...");
      AddStatusLine(msgFinalizing + u"...", -1);
      StartMarquee();
      break;
    case 110:
      ShowAudioCancel();
      break;
  }
}

void TfrmWrite::AudioFinished() {
  TframeCreateCDA* frame = Frame();
  // 1. and 2. Sources processed after the last poll: a short job ends between two polls.
  tmElapsed->SetEnabled(false);
  DrainAudioSources();
  if (succeeded) ShowAudioGauge();
  if (succeeded) frmMainB->writeErrorText = msgBurningComplete;
  // 3. and 4.
  frame->burning = false;
  sldProgress->BringToFront();
  bsErasing->SetRun(false);
  AudioWriter()->TrayUnlock();
  frame->WaitOperation();
  AudioWriter()->Eject();
  frame->WaitOperation();
  // 5.
  btnBurn->SetEnabled(true);
  Application->ProcessMessages();
  SetModalResult(mrOk);
}

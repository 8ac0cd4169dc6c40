/*
 * Drives one audio player from a host's list through a play/pause button, a stop button and a
 * slider. A click on play takes the first selected entry, stores its index in the player's Tag and
 * starts it; while Tag is 0 or more, the same button only toggles pause. Player events come back
 * to move the slider, go on to the next selected entry or reset everything through
 * btnStopFileClick. The host must assign Count, IsSelected and FileOf before any click or
 * selection change, since calling an empty std::function throws.
 */
#include "brennor/AudioPreview.h"

#include <filesystem>

#include "brennor/AudioFiles.h"
#include "brennor/Common.h"
#include "brennor/Placing.h"
#include "kyt-media/Zorbaudioplayer.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/WinStrings.h"

namespace {

bool Exists(const String& Path) {
  // With the error code, a path that cannot be examined counts as missing instead of throwing. A
  // folder is not a regular file and fails too.
  std::error_code error;
  return !Path.empty() && std::filesystem::is_regular_file(StringToUtf8(Path), error);
}

// The play and pause pictures: a triangle and two bars.
void AddPicture(TImageList* List, bool Pause) {
  TBitmap picture;
  picture.SetWidth(16);
  picture.SetHeight(16);
  TCanvas* canvas = picture.Canvas();
  // Fuchsia fills the background and is then passed as the mask colour, so only the black shape
  // shows.
  canvas->Brush()->SetColor(clFuchsia);
  canvas->FillRect(TRect(0, 0, 16, 16));
  canvas->Brush()->SetColor(clBlack);
  canvas->Pen()->SetColor(clBlack);
  if (Pause) {
    canvas->FillRect(TRect(4, 3, 7, 13));
    canvas->FillRect(TRect(9, 3, 12, 13));
  } else {
    canvas->Polygon({TPoint(5, 3), TPoint(12, 8), TPoint(5, 13)});
  }
  List->AddMasked(&picture, clFuchsia);
}

}  // namespace

TAudioPreview::TAudioPreview(TComponent* Owner, TWinControl* Parent, int Left, int Top) {
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  cap = new TZorbAudioPlayer(Owner);
  cap->SetName(u"cap");
  ilPlay = new TImageList(Owner);
  ilPlay->SetSize(16, 16);
  // This picture only takes up index 0, so that pause and play get the numbers 1 and 2 used by
  // ShowPicture.
  AddPicture(ilPlay, false);  // 0, unused
  AddPicture(ilPlay, true);   // 1 pause
  AddPicture(ilPlay, false);  // 2 play
  btnPlayFile = Made(new TspSkinSpeedButton(Owner), u"btnPlayFile", Parent);
  btnPlayFile->SetSkinData(skin);
  btnPlayFile->SetImages(ilPlay);
  btnPlayFile->SetBounds(Left, Top, 25, 25);
  btnPlayFile->SetEnabled(false);
  btnStopFile = Made(new TspSkinButton(Owner), u"btnStopFile", Parent);
  btnStopFile->SetSkinData(skin);
  btnStopFile->SetBounds(Left + 28, Top, 25, 25);
  btnStopFile->SetCaption(u"\u25A0");
  btnStopFile->SetEnabled(false);
  sliderPos = Made(new TspSkinTrackBar(Owner), u"sliderPos", Parent);
  sliderPos->SetSkinData(skin);
  sliderPos->SetBounds(Left + 58, Top + 2, 120, 21);
  sliderPos->SetMinValue(0);
  // The slider's range is the player's position scale, so values pass between them unconverted.
  sliderPos->SetMaxValue(1000);
  sliderPos->SetEnabled(false);
  ShowPicture(2);
  btnPlayFile->OnClick = [this](TObject* Sender) { btnPlayFileClick(Sender); };
  btnStopFile->OnClick = [this](TObject* Sender) { btnStopFileClick(Sender); };
  sliderPos->OnMouseDown = [this](TObject* Sender, TMouseButton, TShiftState, int, int) {
    sliderPosMouseDown(Sender);
  };
  sliderPos->OnMouseUp = [this](TObject* Sender, TMouseButton, TShiftState, int, int) {
    sliderPosMouseUp(Sender);
  };
  cap->OnPlayBegin = [this](TObject* Sender) { capPlayBegin(Sender); };
  cap->OnChangePlayPos = [this](TObject* Sender, int Position) { capChangePlayPos(Sender, Position); };
  cap->OnStopPlay = [this](TObject* Sender) { capStopPlay(Sender); };
  cap->OnNotLoad = [this](TObject* Sender, const String& Name) { capNotLoad(Sender, Name); };
}

TAudioPreview::~TAudioPreview() {
  // The handlers captured this object, so they must be gone before it is.
  cap->OnPlayBegin = nullptr;
  cap->OnChangePlayPos = nullptr;
  cap->OnStopPlay = nullptr;
  cap->OnNotLoad = nullptr;
}

bool TAudioPreview::IsPlayable(const String& Path) {
  const String extension = LowerExtensionOf(Path);
  for (const char16_t* playable :
       {u".wav", u".mp3", u".aac", u".wma", u".m4a", u".mp+", u".awb", u".amr", u".mp2", u".mp1",
        u".mpc", u".mp4", u".ogg", u".mpeg3", u".au", u".aif", u".aiff", u".aifc", u".3gp", u".3g2"})
    if (extension == playable) return true;
  return false;
}

void TAudioPreview::ShowPicture(int Picture) {
  // The picture shows what a click will do, not the current state: 2 is shown while nothing plays
  // or during a pause.
  btnPlayFile->SetImageIndex(Picture);
  btnPlayFile->SetHint(Picture == 2 ? msgPlay : msgPause);
}

int TAudioPreview::FirstSelected() {
  for (int i = 0; i < Count(); ++i)
    if (IsSelected(i)) return i;
  return -1;
}

void TAudioPreview::btnPlayFileClick(TObject*) {
  // 1.
  if (cap->Tag() >= 0) {
    // The button's own picture serves as the pause flag, so it has to flip together with the Pause
    // call.
    ShowPicture(btnPlayFile->ImageIndex() == 2 ? 1 : 2);
    cap->Pause();
    return;
  }
  // 2.
  const int entry = FirstSelected();
  if (entry >= 0) {
    const String file = FileOf(entry);
    // Tag is set only for an existing file of a known type. Otherwise the name is cleared, Tag
    // stays negative and step 3 returns without playing.
    if (!file.empty()) {
      cap->SetFileName(file);
      if (Exists(file) && IsPlayable(file))
        cap->SetTag(entry);
      else
        cap->SetFileName(u"");
    }
  }
  // 3.
  if (cap->Tag() < 0) return;
  const bool seekable = LowerExtensionOf(cap->FileName()) != u".mpc";
  // An .mpc file cannot be positioned, so it starts from 0 with the slider off. Other files start
  // where the slider stands.
  if (!seekable) sliderPos->SetValue(0);
  sliderPos->SetEnabled(seekable);
  ShowPicture(1);
  cap->Play(sliderPos->Value());
}

void TAudioPreview::btnStopFileClick(TObject*) {
  ShowPicture(2);
  // The player is stopped while it still holds its name. After that Tag becomes -1, which makes
  // the next click on play choose an entry afresh instead of toggling pause.
  cap->Stop();
  cap->SetTag(-1);
  cap->SetFileName(u"");
  sliderPos->SetEnabled(false);
  sliderPos->SetValue(0);
}

void TAudioPreview::capChangePlayPos(TObject*, int Position) {
  // 1. and 2.
  if (!seeking) sliderPos->SetValue(Position);
  if (Position >= 0) return;
  // 3. The file ended: the next selected entry below plays.
  for (int i = static_cast<int>(cap->Tag()) + 1; i < Count(); ++i) {
    // The search starts just below the entry that ended: with 1, 2 and 4 selected and Tag 2, entry
    // 3 is skipped and 4 plays.
    if (!IsSelected(i)) continue;
    const String file = FileOf(i);
    cap->SetFileName(file);
    if (Exists(file)) {
      cap->SetTag(i);
      sliderPos->SetEnabled(LowerExtensionOf(file) != u".mpc");
      cap->Play(sliderPos->Value());
      return;
    }
    // A missing file ends the run: selected entries further down are not tried.
    cap->SetFileName(u"");
    break;
  }
  btnStopFileClick(nullptr);
}

void TAudioPreview::capNotLoad(TObject*, const String&) { btnStopFileClick(nullptr); }

// A file the player cannot seek in keeps its slider off.
void TAudioPreview::capPlayBegin(TObject*) {
  sliderPos->SetEnabled(LowerExtensionOf(cap->FileName()) != u".mpc");
}

void TAudioPreview::capStopPlay(TObject*) {
  sliderPos->SetEnabled(false);
  // With something still selected the buttons stay on, so the user can play again.
  if (FirstSelected() < 0) {
    btnPlayFile->SetEnabled(false);
    btnStopFile->SetEnabled(false);
  }
}

void TAudioPreview::sliderPosMouseDown(TObject*) { seeking = true; }

void TAudioPreview::sliderPosMouseUp(TObject*) {
  // Cleared before the seek, so later progress reports move the slider again.
  seeking = false;
  cap->Seek(sliderPos->Value());
}

void TAudioPreview::SelectionChanged(bool StopPlaying) {
  int selected = 0;
  int entry = -1;
  for (int i = 0; i < Count(); ++i)
    if (IsSelected(i)) {
      ++selected;
      if (entry < 0) entry = i;
    }
  // The count is tested first, so FileOf is not asked for entry -1 when nothing is selected.
  const bool one = selected == 1 && Exists(FileOf(entry));
  // When asked to stop, it does so if the selection is unusable or the player holds an entry. One
  // good entry with nothing held needs no reset.
  if (StopPlaying && (!one || cap->Tag() >= 0)) btnStopFileClick(nullptr);
  btnPlayFile->SetEnabled(one);
  btnStopFile->SetEnabled(one);
}

#pragma once
// The audio preview of a list: Play/Pause, Stop and a position slider over one player. The
// player's Tag is the index of the entry it holds (-1 none); when a file ends, the next selected
// entry below it plays. Each host says which file an entry stands for.

#include <functional>

#include "platform/vcl/rtl/Types.h"

class TImageList;
class TObject;
class TWinControl;
class TComponent;
class TZorbAudioPlayer;
class TspSkinButton;
class TspSkinSpeedButton;
class TspSkinTrackBar;

class TAudioPreview {
 public:
  // Makes the player, the two buttons and the slider on Parent, from Left, Top.
  TAudioPreview(TComponent* Owner, TWinControl* Parent, int Left, int Top);
  // The player belongs to Owner and may outlive the preview: it no longer calls back.
  ~TAudioPreview();

  TZorbAudioPlayer* cap;
  TspSkinSpeedButton* btnPlayFile;  // picture 2 play, 1 pause
  TspSkinButton* btnStopFile;
  TspSkinTrackBar* sliderPos;
  TImageList* ilPlay;
  bool seeking = false;
  String msgPlay = u"Play", msgPause = u"Pause";

  // The host's list: its entry count, whether an entry is selected, and an entry's file (empty
  // when it has none).
  std::function<int()> Count;
  std::function<bool(int Index)> IsSelected;
  std::function<String(int Index)> FileOf;

  void btnPlayFileClick(TObject* Sender);
  void btnStopFileClick(TObject* Sender);
  void capChangePlayPos(TObject* Sender, int Position);
  void capNotLoad(TObject* Sender, const String& FileName);
  void capPlayBegin(TObject* Sender);
  void capStopPlay(TObject* Sender);
  void sliderPosMouseDown(TObject* Sender);
  void sliderPosMouseUp(TObject* Sender);
  // Play and Stop follow the selection: one entry whose file exists. The audio CD frame also
  // stops a playing file on every change of the selection.
  void SelectionChanged(bool StopPlaying);
  static bool IsPlayable(const String& Path);

 private:
  void ShowPicture(int Picture);
  int FirstSelected();
};

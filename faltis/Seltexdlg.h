#pragma once
// "Select Texture": the pictures of the textures folder as 70 x 70 thumbnails, filled in by a
// thread of lower priority while the dialog is open, and "Load other", which copies another
// picture into the folder under a free name.

#include <memory>
#include <utility>
#include <vector>

#include "interfaces/ZorbTinctor3.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/rtl/Thread.h"

class TImageFile;
class TImageList;
class TKytButton;
class TKytListItem;
class TKytListView;
class TKytPanel;
class TKytSkinContainer;
class TKytSkinForm;
class TSelectTextureDlg;

constexpr int ThumbnailSize = 70;

struct ArrayFree {
  void operator()(SAFEARRAY* Array) const { SafeArrayDestroy(Array); }
};
using OwnedArray = std::unique_ptr<SAFEARRAY, ArrayFree>;

// The masks the thread lists, in this order; names are matched without letter case.
extern const char16_t* const TextureMasks[12];

// Lists the pictures of the textures folder, has them read and drawn by a few workers of its own,
// and hands each thumbnail to the dialog on the GUI thread in list order. Once terminated it hands
// over no more and stops the workers after their current files.
class TLoadImagesThread : public TThread {
 public:
  // What is done goes over in one call, so the GUI thread wakes once for several files while it
  // is busy; a call of a few milliseconds at most keeps the dialog responsive.
  static constexpr std::size_t MostPerHandOver = 16;

  TLoadImagesThread(TSelectTextureDlg* Dialog, const String& Folder);

 protected:
  void Execute() override;

 private:
  // The folder's files of each mask in turn, as the folder lists them.
  std::vector<String> ListFiles();

  TSelectTextureDlg* FDialog;
  String FFolder;
  std::vector<std::pair<String, OwnedArray>> FHandOver;
};

class TSelectTextureDlg : public TForm {
 public:
  explicit TSelectTextureDlg(TComponent* AOwner);
  // Stops the thread, serving or dropping its last hand-over, before any control goes.
  ~TSelectTextureDlg() override;

  // The first call starts the thumbnail thread. True after OK.
  bool Execute();
  void SetSkinContainer(TKytSkinContainer* Value);
  // A path inside the textures folder selects its item; anything else changes nothing.
  void SetFileName(const String& Path);
  // The textures folder and the selected item's name; empty with nothing selected.
  String GetFileName();
  // The path itself while no file has that name, else the first free name with "_0", "_1" ...
  // before the extension.
  static String MakeUniqueFileName(const String& Path);
  // The program folder joined with the textures setting.
  static String TexturesPath();

  // A new item of the caption with the thumbnail (a 70 x 70 pixel array).
  TKytListItem* AddThumbnail(const String& Caption, SAFEARRAY* Thumbnail);
  // An item for each file name and thumbnail, in that order; the list is laid out once for all.
  void AddThumbnails(const std::vector<std::pair<String, OwnedArray>>& Thumbnails);
  TLoadImagesThread* LoadThread() const { return FThread.get(); }

  void OKBtnClick(TObject* Sender);
  void CancelBtnClick(TObject* Sender);
  void LoadBtnClick(TObject* Sender);

  TKytListView* TexturesView;
  TImageList* IlThumbnails;
  TImageList* IlFictive;
  TKytButton *OKBtn, *CancelBtn, *LoadBtn;
  TOpenDialog* ImageLoadDlg;
  std::unique_ptr<TImageFile> ImageLoader;
  TKytPanel* Splitter;
  TKytSkinForm* SkinForm;

 private:
  void TexturesViewCustomDrawItem(long Index, TRect& Rect, TCanvas* Canvas, bool& DefaultDraw);
  void TexturesViewMouseDown(int X, int Y);
  // Focuses and selects the first item of that caption; false when there is none.
  bool SelectCaption(const String& Caption);
  String LoadFolder() const;

  std::unique_ptr<TLoadImagesThread> FThread;
  bool FFirstRun = true;
  bool FAccepted = false;
};

// Fills the 70 x 70 thumbnail white and draws the picture scaled into it; false when the
// painter refused.
bool DrawThumbnail(IImagePaint3* Painter, SAFEARRAY* Picture, SAFEARRAY* Thumbnail);

extern TSelectTextureDlg* SelectTextureDlg;

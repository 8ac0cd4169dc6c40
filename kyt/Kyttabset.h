#pragma once
// The tab set: a strip of tabs along one edge, trapezoids hanging from a base line (tssTabs) or
// button-like pages (tssPages), with an optional image per tab and two scroll buttons when the
// tabs do not fit. OnChange may refuse a new selection. The captions live in a TKytTabList, whose
// every change lays the strip out again. Drawn plain or from the skin element named by its style.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/rtl/StringList.h"

enum TKytTabSetDirection { tsdBottom, tsdTop, tsdLeft, tsdRight };
enum TKytTabSetStyle { tssTabs, tssPages };

class TKytTabSet;

// The object Add and Insert give a tab of a list that has a tab set, and of one that has none.
// Marks only: nothing reads an object through them.
inline TObject* const kTabObjectOwned = reinterpret_cast<TObject*>(std::uintptr_t{255});
inline TObject* const kTabObjectFree = reinterpret_cast<TObject*>(~std::uintptr_t{0});

// The captions of a tab set, each with a data word: bits 0-7 the image index, bits 8-11 where the
// image stands (0 left of the caption, 1 above, 2 right, 3 below); negative: no image. Exchange
// and sorting leave the words where they are; Move deletes and inserts, so the moved tab's word
// starts again at -1.
class TKytTabList : public TStringList {
 public:
  static constexpr int kNoImage = -1;

  explicit TKytTabList(TKytTabSet* Owner = nullptr) : FOwner(Owner) {}

  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  // Inside the tab set's BeginUpdate and EndUpdate.
  void AddStrings(TStrings* Strings) override;

  int GetData(int Index);
  void SetData(int Index, int Value);

 protected:
  void Put(int Index, const String& S) override;

 private:
  void CheckDataIndex(int Index);
  void Relayout();

  TKytTabSet* FOwner;
  std::vector<int> FData;
};

using TKytTabChangeEvent = std::function<void(TObject* Sender, int NewTab, bool& AllowChange)>;

class TKytTabSet : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytTabSet(TComponent* AOwner);
  ~TKytTabSet() override;

  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value);
  bool DitherBackground() const { return FDitherBackground; }
  void SetDitherBackground(bool Value);
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value);
  TCustomImageList* ImageList() const { return FImageList; }
  void SetImageList(TCustomImageList* Value);
  int StartMargin() const { return FStartMargin; }
  void SetStartMargin(int Value);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  int SeparatorSize() const { return FSeparatorSize; }
  void SetSeparatorSize(int Value) { FSeparatorSize = Value; }
  int TabHeight() const { return FTabHeight; }
  void SetTabHeight(int Value);
  TColor UnselectedColor() const { return FUnselectedColor; }
  void SetUnselectedColor(TColor Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TFont* HotFont() const { return FHotFont.get(); }
  void SetHotFont(TFont* Value);
  TKytTabSetDirection Direction() const { return FDirection; }
  void SetDirection(TKytTabSetDirection Value);
  TKytTabSetStyle Style() const { return FStyle; }
  void SetStyle(TKytTabSetStyle Value);
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool LettersOrientation() const { return FLettersOrientation; }
  void SetVerText(bool Value);
  TKytTabList* Tabs() const { return FTabs.get(); }
  void SetTabs(TStrings* List);
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int Value);

  // Lays the tabs out, then invalidates the window.
  void Invalidate() override;
  // While updating, nothing is painted; the layout still runs.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool CanChange(int NewTab);
  // ImageIndex in ImageList beside tab Index's caption, at Position.
  void SetImagePos(int Index, int ImageIndex, TKytPositionImage Position);
  void SetImageIndexPos(int Index, int Data);
  // A copy of the tab's rectangle (scrolled); an index outside the tabs is taken as 0.
  TRect ItemRect(int Index);

  // The layout and mouse state, for callers that draw over the strip and for tests.
  int HotIndex() const { return FHotIndex; }
  int FirstTab() const { return FFirstTab; }
  int VisibleCount() const { return FVisibleCount; }
  // -1 none, 0 the back button, 1 the forward button.
  int PressedButton() const { return FPressedButton; }
  TColor DarkBorderColor() const { return FDarkBorderColor; }
  // The skinned strip as last composed; null in the plain look.
  TBitmap* SkinPicture() const { return FSkinPicture.get(); }

  TKytTabChangeEvent OnChange;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SkinChanged() override;
  void ThemaChanged(bool Flag) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  friend class TKytTabList;
  // The list moved the selection past an inserted or deleted tab: OnChange is asked, but the
  // selection follows its tab whatever the answer.
  void CorrectTabIndex(int Value);
  // The list was emptied: no tab selected, without OnChange.
  void ClearTabIndex() { FTabIndex = -1; }
  void ApplySkinElement();
  void SetTabRects();
  // Tab I's length along the strip: its caption, and the room its image asks for (which may
  // raise TabHeight or the control's size).
  int TabLength(int I, TCanvas* Canvas);
  void ClampFirstTab();
  int Extent() const;
  bool Horizontal() const { return FDirection == tsdBottom || FDirection == tsdTop; }
  bool Rotated() const { return !Horizontal() && !FLettersOrientation; }
  TRect BackButton() const;
  TRect ForwardButton() const;
  // The selected tab, -1 when the index names no tab.
  int SelectedTab();
  void SetBackPicture();
  bool ImageShown(int Index, int QH);

  // The skinned look (KyttabsetSkin.cpp): the strip composed once per layout.
  void GenerateSkinPicture();
  bool DrawTabSkin(TCanvas* Canvas, int Index);
  // Pictures First to First + 2 (and their masks) over the composed strip at Target.
  void DrawSkinPart(TCanvas* Canvas, const TRect& Target, int First, bool Upright, bool Full);
  bool HasPictures(int First) const;
  // Painting (KyttabsetPaint.cpp).
  TColor StripColor() const;
  void PaintStrip(TCanvas* Canvas);
  void DrawTab(TCanvas* Canvas, int Index);
  void DrawPlainTabShape(TCanvas* Canvas, int Index);
  void DrawPlainPage(TCanvas* Canvas, int Index);
  void DrawLine(TCanvas* Canvas);
  void DrawRectangle(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, bool Sunken);
  void DrawBtns(TCanvas* Canvas);
  void DrawArrow(TCanvas* Canvas, int Direction, int X, int Y, bool Pressed, bool Enabled);
  // Captions and images (KyttabsetText.cpp).
  void DrawTabText(TCanvas* Canvas, int Index);

  bool FLettersOrientation = false;
  bool FHotTrack = false;
  bool FMouseIsDown = false;
  bool FDitherBackground = true;
  bool FParentBackground = false;
  bool FTransparent = false;
  int FSeparatorSize = 4;
  int FUpdateCount = 0;
  int FStartMargin = 5;
  int FTabHeight = 17;
  int FTabIndex = -1;
  int FHotIndex = -1;
  int FRectCount = 0;
  int FFirstTab = 0;
  int FVisibleCount = 0;
  int FPressedButton = -1;
  TKytTabSetDirection FDirection = tsdBottom;
  TKytTabSetStyle FStyle = tssTabs;
  TKytBorderStyle FBorderStyle = sRect3D;
  // The cover program's flat look while a theme is open.
  TKytBorderStyle FSavedBorderStyle = sRect3D;
  bool FThemed = false;
  TCustomImageList* FImageList = nullptr;
  std::unique_ptr<TKytTabList> FTabs;
  std::vector<TRect> FTabRects;
  std::unique_ptr<TFont> FHotFont;
  TColor FBackgroundColor = clBtnFace;
  TColor FSelectedColor = clBtnFace;
  TColor FUnselectedColor = clWindow;
  TColor FBorderColor = cl3DDkShadow;
  TColor FDarkBorderColor = 0;
  std::unique_ptr<TBitmap> FBackPicture;
  std::unique_ptr<TBitmap> FSkinPicture;
};

// A font record as the tab set rotates captions: Font's height, weight, style, charset and face
// ("Default" becomes "MS Sans Serif") at Angle tenths of a degree; the caller deletes the font.
HFONT CreateLogFont(TFont* Font, int Angle);

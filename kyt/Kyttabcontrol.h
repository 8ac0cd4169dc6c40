#pragma once
// The tab control: a tab set along one edge and a stack of pages filling the rest, of which one,
// the active page, is shown. Every page whose tab is visible owns one tab, in page order. Pressing
// a tab, Ctrl+Tab and Ctrl+Shift+Tab switch pages (OnChanging may refuse); code switches them
// through ActivePage, ActivePageIndex or SelectNextPage. Each page draws its own body: a fill, a
// frame on the sides away from the strip and an optional shared picture.

#include <functional>
#include <vector>

#include "kyt/KytSkinned.h"
#include "kyt/Kytshareimage.h"
#include "kyt/Kyttabset.h"

class TKytTabControl;

class TKytPage : public TCustomControl {
 public:
  explicit TKytPage(TComponent* AOwner);
  ~TKytPage() override;

  TKytTabControl* TabControl() const { return FTabControl; }
  // Detaches from the present control and attaches to Value (what reading a form does).
  void SetTabControl(TKytTabControl* Value);
  int PageIndex() const;
  void SetPageIndex(int Value);
  // -1 while the page owns no tab, else its place among the shown tabs.
  int TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  bool TabShowing() const { return FTabShowing; }
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value) { FHighlighted = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TKytPositionImage ImagePosition() const { return FImagePosition; }
  void SetImagePosition(TKytPositionImage Value);
  TKytShareImage* ShareImage() const { return FShareImage; }
  void SetShareImage(TKytShareImage* Value);

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  virtual void DoShow();
  virtual void DoHide();

 private:
  friend class TKytTabControl;
  void UpdateTabShowing();
  void SetTabShowing(bool Value);
  void ShowingChanged();

  bool FTabVisible = true;
  bool FTabShowing = false;
  bool FHighlighted = false;
  int FImageIndex = -1;
  TKytPositionImage FImagePosition = sLeft;
  TKytTabControl* FTabControl = nullptr;
  TKytShareImage* FShareImage = nullptr;
};

using TKytTabChangingEvent = std::function<void(TObject* Sender, bool& Process)>;
using TGetChildProc = std::function<void(TComponent* Child)>;

class TKytTabControl : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytTabControl(TComponent* AOwner);
  ~TKytTabControl() override;

  TKytPage* ActivePage() const { return FActivePage; }
  void SetActivePage(TKytPage* Page);
  // The page at Index of the page list; an index outside it raises EListError.
  TKytPage* Pages(int Index) const;
  int PageCount() const { return static_cast<int>(FPages.size()); }
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  TKytPage* FindNextPage(TKytPage* CurPage, bool GoForward, bool CheckTabVisible) const;
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
  bool CanChange();

  // The position of the selected tab among the shown tabs; written, the page of that tab.
  virtual bool CanShowTab(int TabIndex);
  virtual void Change();
  virtual void UpdateActivePage();
  virtual void SetTabIndex(int Value);
  virtual int GetTabIndex();

  bool HotTrack() const { return FTabSet->HotTrack(); }
  void SetHotTrack(bool Value) { FTabSet->SetHotTrack(Value); }
  TFont* HotFont() const { return FTabSet->HotFont(); }
  void SetHotFont(TFont* Value) { FTabSet->SetHotFont(Value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  TKytTabSetDirection Direction() const { return FDirection; }
  void SetDirection(TKytTabSetDirection Value);
  TCustomImageList* ImageList() const { return FImageList; }
  void SetImageList(TCustomImageList* Value);
  // The tab set is bound first, so that the control can read what its element set.
  void SetSkinContainer(TKytSkinContainer* Value);
  void SetSkinPostfix(const String& Value);

  // The strip inside.
  TKytTabSet* TabSet() const { return FTabSet; }

  void ShowControl(TControl* AControl) override;
  // Proc for every page in page order (the tab set is never streamed); a child's order is its
  // page index.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  void SetChildOrder(TComponent* Child, int Order);

  TNotifyEvent OnChange;
  TKytTabChangingEvent OnChanging;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void SkinChanged() override;

 private:
  friend class TKytPage;
  void InsertPage(TKytPage* Page);
  void RemovePage(TKytPage* Page);
  void InsertTab(TKytPage* Page);
  void DeleteTab(TKytPage* Page, int Index);
  void MoveTab(int CurIndex, int NewIndex);
  void UpdateTab(TKytPage* Page);
  void UpdateTabImage(TKytPage* Page);
  void ChangeActivePage(TKytPage* Page);
  void TabSetChange(TObject* Sender, int NewTab, bool& AllowChange);
  // The page that owns shown tab Tab, null when there is none.
  TKytPage* PageOfTab(int Tab) const;
  bool HasFocusInside();
  void ColorChanged();

  bool FActivating = false;
  TKytPage* FActivePage = nullptr;
  std::vector<TKytPage*> FPages;
  TKytTabSet* FTabSet;
  TColor FBorderColor = cl3DDkShadow;
  TKytBorderStyle FBorderStyle = sRect3D;
  TKytTabSetDirection FDirection = tsdTop;
  TCustomImageList* FImageList = nullptr;
};

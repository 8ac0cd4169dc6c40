#pragma once
// The page control: a row of tabs over a stack of tab sheets, one shown at a time. Tabs are laid
// out by the control itself: each is its caption's width plus 12 pixels (plus the image and 4
// pixels when Images is set) by the font height plus 6, left to right from x = 2 along the top
// edge; the active tab stands 2 pixels out on each side. Owner-drawn tabs are painted by
// OnDrawTab once per visible tab.

#include <functional>
#include <vector>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/TreeView.h"

class TCustomImageList;
class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* Value);
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool Value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  // Index among the visible tabs, or -1.
  int TabIndex() const;

 protected:
  void WndProc(TMessage& Message) override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
  int imageIndex_ = -1;
};

using TDrawTabEvent = std::function<void(TObject* Control, int TabIndex, const TRect& Rect, bool Active)>;
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TCustomControl {
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int Index) const { return pages_.at(Index); }
  TTabSheet* ActivePage() const { return activePage_; }
  void SetActivePage(TTabSheet* Page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  // The rectangle of visible tab Index (as OnDrawTab gets it); empty when there is none.
  TRect TabRect(int Index);
  // The area the sheets fill.
  TRect DisplayRect();
  // The visible tab at a client point, or -1.
  int IndexOfTabAt(int X, int Y);

  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool Value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  TDrawTabEvent OnDrawTab;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  friend class TTabSheet;
  std::vector<TTabSheet*> VisibleTabs() const;
  int TabHeight();
  // Text is measured on a memory canvas, so laying out tabs never makes the window early.
  TCanvas* Measure();
  void PlaceSheets();

  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
  bool ownerDraw_ = false;
  TCustomImageList* images_ = nullptr;
  TBitmap* measure_;
};

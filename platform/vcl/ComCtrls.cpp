/*
 * Implements a tabbed page control and its sheets. A sheet's pageControl_ and the control's pages_
 * are two sides of one link, which SetPageControl keeps in step. Tab positions are not stored:
 * painting, hit testing and TabRect compute them afresh from the captions, font and images, so a
 * change that affects them needs only Invalidate, plus PlaceSheets when the tab height changes. A
 * click goes through IndexOfTabAt and OnChanging to SetActivePage, which shows one sheet and hides
 * the rest.
 */
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(ControlStyle() << csAcceptsControls);
  SetVisible(false);
  SetColor(clBtnFace);
}

// Unlinks the sheet first, so the control keeps no pointer to a destroyed page.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (pageControl_ == Value) return;
  if (pageControl_ != nullptr) {
    TPageControl* old = pageControl_;
    std::erase(old->pages_, this);
    // No neighbour is chosen in its place; the control has no active page until one is set.
    if (old->activePage_ == this) old->activePage_ = nullptr;
    old->Invalidate();
  }
  pageControl_ = Value;
  if (Value == nullptr) return;
  // The sheet must be linked and listed before the calls below: PlaceSheets positions only listed
  // sheets, and SetActivePage rejects a sheet whose pageControl_ is another control.
  Value->pages_.push_back(this);
  SetParent(Value);
  Value->PlaceSheets();
  if (Value->activePage_ == nullptr && tabVisible_) Value->SetActivePage(this);
  Value->Invalidate();
}

int TTabSheet::PageIndex() const {
  if (pageControl_ == nullptr) return -1;
  auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// Counts only sheets with visible tabs. With sheets A, B and C and B's tab hidden, C has TabIndex
// 1 but PageIndex 2.
int TTabSheet::TabIndex() const {
  if (pageControl_ == nullptr || !tabVisible_) return -1;
  auto tabs = pageControl_->VisibleTabs();
  return static_cast<int>(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

void TTabSheet::SetTabVisible(bool Value) {
  if (tabVisible_ == Value) return;
  tabVisible_ = Value;
  if (pageControl_ != nullptr) pageControl_->Invalidate();
}

void TTabSheet::SetImageIndex(int Value) {
  if (imageIndex_ == Value) return;
  imageIndex_ = Value;
  if (pageControl_ != nullptr) pageControl_->Invalidate();
}

void TTabSheet::WndProc(TMessage& Message) {
  TWinControl::WndProc(Message);
  // A new caption changes the tab's width and so shifts the tabs to its right; the whole row is
  // repainted.
  if (Message.Msg == CM_TEXTCHANGED && pageControl_ != nullptr) pageControl_->Invalidate();
}

// measure_ is created before the body because SetBounds below reaches PlaceSheets, which measures
// text to find the tab height.
TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner), measure_(new TBitmap) {
  SetControlStyle(ControlStyle() << csAcceptsControls);
  SetBounds(0, 0, 289, 193);
  SetColor(clBtnFace);
}

TPageControl::~TPageControl() {
  // Clears the back links so that a sheet destroyed later does not reach into this control's page
  // list.
  for (TTabSheet* page : std::vector(pages_)) page->pageControl_ = nullptr;
  delete measure_;
}

TCanvas* TPageControl::Measure() {
  // The font is assigned on every call, so measurements follow a changed control font.
  measure_->Canvas()->SetFont(Font());
  return measure_->Canvas();
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
  std::vector<TTabSheet*> tabs;
  for (TTabSheet* page : pages_)
    if (page->TabVisible()) tabs.push_back(page);
  return tabs;
}

int TPageControl::TabHeight() {
  // One letter is enough, as the text height depends on the font. A text height of 13 gives 19;
  // with images 16 high the result is 22.
  int height = Measure()->TextHeight(u"W") + 6;
  if (images_ != nullptr) height = std::max(height, images_->Height() + 6);
  return height;
}

TRect TPageControl::TabRect(int Index) {
  auto tabs = VisibleTabs();
  if (Index < 0 || Index >= static_cast<int>(tabs.size())) return TRect{};
  int height = TabHeight();
  int left = 2;
  // Needs no end test, since Index was checked above. With no images, tab height 19 and caption
  // widths 30 and 40, tab 0 is {2, 2, 44, 21} and tab 1 is {44, 2, 96, 21}, or {42, 0, 98, 21}
  // when active.
  for (int i = 0;; ++i) {
    int width = Measure()->TextWidth(tabs[i]->Caption()) + 12;
    if (images_ != nullptr) width += images_->Width() + 4;
    if (i == Index) {
      TRect rect{left, 2, left + width, 2 + height};
      if (tabs[i] == activePage_) rect = TRect{rect.Left - 2, 0, rect.Right + 2, rect.Bottom};
      return rect;
    }
    left += width;
  }
}

TRect TPageControl::DisplayRect() {
  TRect client = ClientRect();
  return TRect{client.Left + 4, TabHeight() + 4, client.Right - 4, client.Bottom - 4};
}

int TPageControl::IndexOfTabAt(int X, int Y) {
  auto tabs = VisibleTabs();
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    TRect rect = TabRect(i);
    // The active tab overlaps its neighbours by 2 pixels; the scan runs left to right, so the left
    // tab of the two wins there.
    if (X >= rect.Left && X < rect.Right && Y >= rect.Top && Y < rect.Bottom) return i;
  }
  return -1;
}

void TPageControl::PlaceSheets() {
  TRect display = DisplayRect();
  for (TTabSheet* page : pages_) page->SetBoundsRect(display);
}

void TPageControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceSheets();
}

int TPageControl::ActivePageIndex() const { return activePage_ != nullptr ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  // Counts all sheets, including those with hidden tabs. An index out of range selects no page and
  // hides every sheet.
  SetActivePage(Value >= 0 && Value < PageCount() ? pages_[Value] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Page) {
  // Null is accepted and means no active page. OnChanging and OnChange are not raised here, only
  // by a mouse click.
  if (Page != nullptr && Page->pageControl_ != this) return;
  if (activePage_ == Page) return;
  for (TTabSheet* page : pages_) page->SetVisible(page == Page);
  activePage_ = Page;
  Invalidate();
}

void TPageControl::SetOwnerDraw(bool Value) {
  if (ownerDraw_ == Value) return;
  ownerDraw_ = Value;
  Invalidate();
}

void TPageControl::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  images_ = Value;
  // The image height can change the tab height, and with it the area left for the sheets.
  PlaceSheets();
  Invalidate();
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int index = IndexOfTabAt(X, Y);
  if (index < 0) return;
  // The index counts visible tabs, so it must not be used on pages_ directly.
  TTabSheet* page = VisibleTabs()[index];
  if (page == activePage_) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  SetActivePage(page);
  if (OnChange) OnChange(this);
}

void TPageControl::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  TRect display = DisplayRect();
  // The frame's top lies at tab height plus 2, exactly where the tabs' rectangles end.
  TRect frame{display.Left - 2, display.Top - 2, display.Right + 2, display.Bottom + 2};
  Frame3D(canvas, frame, clBtnHighlight, clBtnShadow, 1);
  auto tabs = VisibleTabs();
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    TRect rect = TabRect(i);
    bool active = tabs[i] == activePage_;
    if (ownerDraw_) {
      // The handler paints the whole tab; without one, only the background filled above shows.
      if (OnDrawTab) OnDrawTab(this, i, rect, active);
      continue;
    }
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    canvas->Pen()->SetColor(clBtnHighlight);
    canvas->Polyline({{rect.Left, rect.Bottom}, {rect.Left, rect.Top}, {rect.Right - 1, rect.Top}});
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Polyline({{rect.Right - 1, rect.Top + 1}, {rect.Right - 1, rect.Bottom}});
    int x = rect.Left + 6;
    if (images_ != nullptr && tabs[i]->ImageIndex() >= 0) {
      images_->Draw(canvas, x, rect.Top + (rect.Height() - images_->Height()) / 2, tabs[i]->ImageIndex());
      x += images_->Width() + 4;
    }
    // A clear brush lets the caption be drawn without a filled box behind it. The solid style is
    // restored afterwards because the next tab's FillRect uses the same brush.
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(Font());
    canvas->TextOut(x, rect.Top + 3, tabs[i]->Caption());
    canvas->Brush()->SetStyle(bsSolid);
  }
}

// The list view's construction, properties and skin binding.

#include "kyt/Kytlistview.h"

#include <algorithm>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kytshareimage.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// The constructor gives the first four of these lists the highlight blend colour, and
// SetBlendColors later updates the same four; the fifth is left without one.
constexpr int kInternalImageLists = 5;

}  // namespace

// Builds all helpers before any window exists. The editors, image lists, timers and scroll bars
// get this control as owner and are freed with it, while the fonts, change links, columns and
// items are deleted by the destructor.
TKytListView::TKytListView(TComponent* AOwner) : TKytSkinned(AOwner, u"TKytListView", {u"HEADER"}) {
  FBackBuffer = std::make_unique<TBitmap>();
  FFrameBuffer = std::make_unique<TBitmap>();
  FMeasure = std::make_unique<TBitmap>();
  // One pixel is enough: the bitmap only lends its canvas for measuring text, which also works
  // before the control has a window.
  FMeasure->SetSize(1, 1);
  FLargeLink = new TChangeLink;
  FLargeLink->OnChange = [this](TObject* Sender) { ImageListChange(Sender); };
  FSmallLink = new TChangeLink;
  FSmallLink->OnChange = [this](TObject* Sender) { ImageListChange(Sender); };
  FHeaderFont = new TFont;
  FHotFont = new TFont;
  PublishFont(u"HotFont", &TKytListView::HotFont, &TKytListView::SetHotFont);
  PublishFont(u"HeaderFont", &TKytListView::HeaderFont, &TKytListView::SetHeaderFont);
  FEdit = new TEdit(this);
  FMemo = new TMemo(this);
  for (TWinControl* editor : {static_cast<TWinControl*>(FEdit), static_cast<TWinControl*>(FMemo)}) {
    editor->SetVisible(false);
    editor->SetTabStop(false);
    editor->SetParent(this);
    // Parks the hidden editor left of the client area: from -10 with a width of 5 it ends at -5.
    editor->SetBounds(-10, editor->Top(), 5, editor->Height());
  }
  // An edit with AutoSize on takes its height from its font; switched off, it keeps the height it
  // is given.
  FEdit->SetAutoSize(false);
  for (TCustomEdit* editor : {static_cast<TCustomEdit*>(FEdit), static_cast<TCustomEdit*>(FMemo)}) {
    editor->OnKeyPress = [this](TObject*, char16_t& Key) { EditKeyPress(Key); };
    editor->OnExit = [this](TObject*) { EditExit(); };
  }
  FColumns = new TKytListColumns(this);
  FItems = new TKytListItems(this);
  FItems->OnDeleteItem = [this](TKytListItem* Item) { DeleteItem(Item); };
  FItems->OnMakeVisible = [this](int Index) { MakeVisible(Index); };
  FItems->OnChanged = [this] { SetSort(); };
  for (int i = 0; i < kInternalImageLists; ++i) {
    auto* list = new TImageList(this);
    if (i < 4) list->SetBlendColor(clHighlight);
    FInternalImages.push_back(list);
  }
  auto timer = [this](UINT Interval, std::function<void()> Tick) {
    auto* t = new TTimer(this);
    t->SetEnabled(false);
    t->SetInterval(Interval);
    t->OnTimer = [Tick = std::move(Tick)](TObject*) { Tick(); };
    return t;
  };
  FScrollTimer = timer(250, [this] { TimerExec(); });
  FEditTimer = timer(500, [this] { OpenEditor(); });
  FSortTimer = timer(10, [this] {
    // The timer stops itself first, so each start gives one sort. The repaint goes through
    // InheritedInvalidate, which does not lay the view out again.
    FSortTimer->SetEnabled(false);
    FSortPending = false;
    Sort();
    InheritedInvalidate();
  });
  FInvalidateTimer = timer(100, [this] {
    FInvalidateTimer->SetEnabled(false);
    Invalidate();
  });
  FVScroll = new TKytVScrollBar(this);
  FHScroll = new TKytHScrollBar(this);
  // The width of a system vertical scroll bar serves as the thickness of both bars. CreateWnd sets
  // it again when no skin element is bound.
  const int thickness = GetSystemMetrics(SM_CXVSCROLL);
  FVScroll->SetWidth(thickness);
  FHScroll->SetHeight(thickness);
  // Hands both bars the view's current colours. The colour setters further down write the field
  // and the bars together, which keeps the two in step from here on.
  ForEachScrollBar([this](TKytScrollBar* bar) {
    bar->SetVisible(false);
    bar->SetTabStop(false);
    bar->SetParent(this);
    bar->SetBorderStyle(sRect3D);
    bar->SetBorderColor(FColorBorder);
    bar->SetActBorderColor(FColorBorderActive);
    bar->SetBackColor(FColorBack);
    bar->SetFaceColor(FColorScrollFace);
    bar->SetFaceColorEnd(FColorScrollFaceEnd);
    bar->SetActFaceColor(FColorScrollFaceActive);
    bar->SetActFaceColorEnd(FColorScrollFaceActiveEnd);
    bar->SetDownFaceColor(FColorScrollFaceDown);
    bar->SetDownFaceColorEnd(FColorScrollFaceDownEnd);
    bar->OnChange = [this](TObject* Sender) { ScrollChange(Sender); };
  });
  SetParentFont(false);
  // Exactly these: with csClickEvents the class library would fire OnClick a second time.
  SetControlStyle({csCaptureMouse, csDoubleClicks});
  SetTabStop(true);
}

TKytListView::~TKytListView() {
  // The image lists live outside this control and may outlive it, so the links have to be taken
  // off them before they are deleted below.
  for (TCustomImageList* list : {FSmallImages, FMaskSmallImages})
    if (list) list->UnRegisterChanges(FSmallLink);
  for (TCustomImageList* list : {FLargeImages, FMaskLargeImages})
    if (list) list->UnRegisterChanges(FLargeLink);
  FResizingColumn = -255;  // Invalidate and the editors' exit do nothing from here on
  DestroyToolTip();
  delete FHeaderFont;
  delete FHotFont;
  delete FColumns;
  delete FItems;
  FItems = nullptr;
  delete FSmallLink;
  delete FLargeLink;
}

// Calls for the vertical bar first, then the horizontal one, and passes over a bar that is null.
void TKytListView::ForEachScrollBar(const std::function<void(TKytScrollBar*)>& Call) {
  if (FVScroll) Call(FVScroll);
  if (FHScroll) Call(FHScroll);
}

TCanvas* TKytListView::MeasureCanvas() const { return FMeasure->Canvas(); }

// Repainting.

void TKytListView::Invalidate() {
  // Any value but -1 in FResizingColumn blocks the call, which is how the destructor's -255
  // silences it. Otherwise the layout is redone first, so that the coming paint works with current
  // positions.
  if (!HandleAllocated() || FResizingColumn != -1) return;
  ReSize(true);
  FFullRepaint = true;
  FRegenerate = true;
  TKytSkinned::Invalidate();
}

// The lighter repaint: no new layout and no full repaint flag, and it is not held back by
// FResizingColumn. Setters that change only looks use it; those that move or resize things call
// ReSize or Invalidate.
void TKytListView::InheritedInvalidate() {
  if (!HandleAllocated()) return;
  FRegenerate = true;
  TKytSkinned::Invalidate();
}

void TKytListView::RecalculateMetrics() {
  CalculateHeaderMetrics(MeasureCanvas());
  CalculateItemsMetrics(MeasureCanvas());
}

void TKytListView::CreateWnd() {
  TKytSkinned::CreateWnd();
  CalculateHeaderMetrics(MeasureCanvas());
  // With a skin element bound the bars keep the thickness they have; without one they get the
  // system's, and the view is laid out anew around them.
  if (!Element()) {
    const int thickness = GetSystemMetrics(SM_CXVSCROLL);
    FVScroll->SetWidth(thickness);
    FHScroll->SetHeight(thickness);
    ReSize(true);
  }
}

// The inner controls keep their size.
void TKytListView::ChangeScale(int M, int D) { TControl::ChangeScale(M, D); }

// Properties.

void TKytListView::SetViewStyle(TViewStyle Value) {
  // Small icons are drawn from the thumb images, so without such a list the request becomes
  // vsList. SetThumbImages relies on this when its list goes away.
  if (Value == vsSmallIcon && !FThumbImages) Value = vsList;
  FViewStyle = Value;
  RecalculateMetrics();
  // Scroll positions belong to the old layout, so both bars start again hidden and at zero.
  ForEachScrollBar([](TKytScrollBar* bar) {
    bar->SetValue(0);
    bar->SetVisible(false);
  });
  if (FOwnerData) {
    FItems->SetCount(FItems->Count());  // every item is read again
    if (FItems->Count() > 0) FItems->GetItem(0);
  }
  Invalidate();
}

void TKytListView::SetShowColumnHeaders(bool Value) {
  FShowColumnHeaders = Value;
  RecalculateMetrics();
  Invalidate();
}

void TKytListView::SetMultiSelect(bool Value) {
  // Only a change from on to off clears the selection; setting false again leaves a single
  // selected item alone.
  const bool off = FMultiSelect && !Value;
  FMultiSelect = Value;
  if (off) SetSelected(nullptr);
  InheritedInvalidate();
}

void TKytListView::SetShowBorder(bool Value) {
  FShowBorder = Value;
  GenerateSkinPictures();
  ReSize(true);
  InheritedInvalidate();
}

void TKytListView::SetItemHeight(long Value) {
  FItemHeight = Value;
  // Nothing is measured here. The flag leaves the new layout to the next paint, so several height
  // changes in a row cost one layout.
  FRelayoutBeforePaint = true;
  InheritedInvalidate();
}

void TKytListView::SetHeaderHeight(long Value) {
  FHeaderHeight = Value;
  FRelayoutBeforePaint = true;
  InheritedInvalidate();
}

void TKytListView::SetMinListColWidth(long Value) {
  // Keeps the minimum between 50 and the current maximum: with a maximum of 200, 300 becomes 200
  // and 20 becomes 50. To raise both limits, set the maximum first, or the new minimum is cut to
  // the old maximum.
  FMinListColWidth = std::max(std::min(Value, FMaxListColWidth), 50L);
  Invalidate();
}

void TKytListView::SetMaxListColWidth(long Value) {
  // The counterpart, between the current minimum and 350: with a minimum of 100, 500 becomes 350
  // and 60 becomes 100.
  FMaxListColWidth = std::min(std::max(Value, FMinListColWidth), 350L);
  Invalidate();
}

void TKytListView::SetItems(TKytListItems* Value) {
  // The contents are copied and the caller keeps its object. Null or the view's own list copies
  // nothing, but the view is still measured and repainted.
  if (Value && Value != FItems) FItems->Assign(Value);
  RecalculateMetrics();
  Invalidate();
}

void TKytListView::SetColumns(TKytListColumns* Value) {
  if (Value && Value != FColumns) FColumns->Assign(Value);
  RecalculateMetrics();
  Invalidate();
}

void TKytListView::SetCheckBoxes(bool Value) {
  FCheckBoxes = Value;
  RecalculateMetrics();
  InheritedInvalidate();
}

void TKytListView::SetGradient(bool Value) {
  FGradient = Value;
  ForEachScrollBar([Value](TKytScrollBar* bar) { bar->SetGradient(Value); });
  InheritedInvalidate();
}

void TKytListView::SetOwnerData(bool Value) {
  if (Value == FOwnerData) return;
  FOwnerData = Value;
  // The item list learns its new mode before it is cleared; items gathered in one mode are not
  // carried over to the other.
  FItems->SetOwnerMode(Value);
  FItems->Clear();
  InheritedInvalidate();
}

void TKytListView::SetBorderStyle(TKytBorderStyle Value) {
  FBorderStyle = Value;
  ForEachScrollBar([Value](TKytScrollBar* bar) { bar->SetBorderStyle(Value); });
  RecalculateMetrics();
  ReSize(true);
  InheritedInvalidate();
}

void TKytListView::SetSortType(TKytSortType Value) {
  // An unchanged type does not sort again. The update bracket makes the sort one change for the
  // item list.
  if (Value == FSortType) return;
  FSortType = Value;
  FItems->BeginUpdate();
  Sort();
  FItems->EndUpdate();
}

void TKytListView::SetHeaderFont(TFont* Value) {
  FHeaderFont->Assign(Value);
  // Header sizes depend on the font, so they are measured before the header pictures are made
  // again.
  RecalculateMetrics();
  GenerateHeaderMaskedPictures();
  InheritedInvalidate();
}

void TKytListView::SetHotFont(TFont* Value) {
  FHotFont->Assign(Value);
  InheritedInvalidate();
}

void TKytListView::SetCursor(TCursor Value) {
  TKytSkinned::SetCursor(Value);
  // Remembers the cursor asked for from outside, apart from the one currently shown.
  FNormalCursor = Value;
}

void TKytListView::SetBorderColor(TColor Value) {
  FColorBorder = Value;
  ForEachScrollBar([Value](TKytScrollBar* bar) { bar->SetBorderColor(Value); });
  InheritedInvalidate();
}

void TKytListView::SetActBorderColor(TColor Value) {
  FColorBorderActive = Value;
  ForEachScrollBar([Value](TKytScrollBar* bar) { bar->SetActBorderColor(Value); });
  InheritedInvalidate();
}

void TKytListView::SetBackColor(TColor Value) {
  FColorBack = Value;
  // The masked pictures depend on the back colour, so they are made again before the repaint;
  // SetActBackColor does the same with the active sets.
  GenerateSMaskedPictures();
  GenerateLMaskedPictures();
  ForEachScrollBar([Value](TKytScrollBar* bar) { bar->SetBackColor(Value); });
  InheritedInvalidate();
}

void TKytListView::SetActBackColor(TColor Value) {
  FColorBackActive = Value;
  GenerateSActMaskedPictures();
  GenerateLActMaskedPictures();
  InheritedInvalidate();
}

// Common path of the six scroll face setters: the view's field and the matching setter of each bar
// get the same value. The bar setter comes as a member pointer, so a new colour needs only a
// one-line wrapper.
void TKytListView::SetFaceColor(TColor& Field, TColor Value, void (TKytScrollBar::*BarSetter)(TColor)) {
  Field = Value;
  ForEachScrollBar([Value, BarSetter](TKytScrollBar* bar) { (bar->*BarSetter)(Value); });
  InheritedInvalidate();
}

void TKytListView::SetScrollFaceColor(TColor Value) { SetFaceColor(FColorScrollFace, Value, &TKytScrollBar::SetFaceColor); }
void TKytListView::SetScrollFaceColorEnd(TColor Value) {
  SetFaceColor(FColorScrollFaceEnd, Value, &TKytScrollBar::SetFaceColorEnd);
}
void TKytListView::SetActScrollFaceColor(TColor Value) {
  SetFaceColor(FColorScrollFaceActive, Value, &TKytScrollBar::SetActFaceColor);
}
void TKytListView::SetActScrollFaceColorEnd(TColor Value) {
  SetFaceColor(FColorScrollFaceActiveEnd, Value, &TKytScrollBar::SetActFaceColorEnd);
}
void TKytListView::SetDownScrollFaceColor(TColor Value) {
  SetFaceColor(FColorScrollFaceDown, Value, &TKytScrollBar::SetDownFaceColor);
}
void TKytListView::SetDownScrollFaceColorEnd(TColor Value) {
  SetFaceColor(FColorScrollFaceDownEnd, Value, &TKytScrollBar::SetDownFaceColorEnd);
}

void TKytListView::SetImageList(TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link, bool Blend) {
  // A list being destroyed has already let its links go; it is no image list any more.
  if (Field && Link->Sender() == Field) Field->UnRegisterChanges(Link);
  Field = Value;
  if (!Value) return;
  // Registering reports changes inside the list to ImageListChange; the free notification reports
  // its destruction to Notification. Both are needed, since the view holds only a plain pointer.
  Value->RegisterChanges(Link);
  Value->FreeNotification(this);
  // Picture lists get the same colour that GetHighlightColor gives a focused view. Mask lists pass
  // false, as blending would alter the mask.
  if (Blend) Value->SetBlendColor(Element() ? Element()->GetColor(2) : clHighlight);
}

void TKytListView::SetSmallImages(TCustomImageList* Value) {
  SetImageList(FSmallImages, Value, FSmallLink, true);
  // The pictures are rebuilt from the new list before the metrics and the repaint. The mask
  // setters below skip the metrics.
  GenerateSmallMaskedPictures();
  RecalculateMetrics();
  Invalidate();
}

void TKytListView::SetLargeImages(TCustomImageList* Value) {
  SetImageList(FLargeImages, Value, FLargeLink, true);
  GenerateLargeMaskedPictures();
  RecalculateMetrics();
  Invalidate();
}

void TKytListView::SetMaskSmallImages(TCustomImageList* Value) {
  SetImageList(FMaskSmallImages, Value, FSmallLink, false);
  GenerateSmallMaskedPictures();
  Invalidate();
}

void TKytListView::SetMaskLargeImages(TCustomImageList* Value) {
  SetImageList(FMaskLargeImages, Value, FLargeLink, false);
  GenerateLargeMaskedPictures();
  Invalidate();
}

// Swaps one list by property name and leaves the repaint to the caller. An unknown name or the
// list already in place changes no field, but both sets of masked pictures are still made again.
void TKytListView::ChangeImageListNoRepaint(const String& Name, TCustomImageList* List) {
  if (Name == u"SmallImages" && List != FSmallImages) {
    SetImageList(FSmallImages, List, FSmallLink, true);
    RecalculateMetrics();
  } else if (Name == u"LargeImages" && List != FLargeImages) {
    SetImageList(FLargeImages, List, FLargeLink, true);
    RecalculateMetrics();
  } else if (Name == u"MaskSmallImages" && List != FMaskSmallImages) {
    SetImageList(FMaskSmallImages, List, FSmallLink, false);
  } else if (Name == u"MaskLargeImages" && List != FMaskLargeImages) {
    SetImageList(FMaskLargeImages, List, FLargeLink, false);
  }
  GenerateSmallMaskedPictures();
  GenerateLargeMaskedPictures();
}

void TKytListView::ImageListChange(TObject* Sender) {
  // Two separate tests, because the same list may serve as both small and large images.
  if (Sender == FSmallImages || Sender == FMaskSmallImages) GenerateSmallMaskedPictures();
  if (Sender == FLargeImages || Sender == FMaskLargeImages) GenerateLargeMaskedPictures();
  InheritedInvalidate();
}

void TKytListView::SetColumnEdit(long Value) {
  // An index without a column falls back to 0: with three columns 2 is kept, while 3 and -1 give
  // 0. With no columns the result is 0 as well.
  FColumnEdit = Value >= 0 && Value < FColumns->Count() ? Value : 0;
}

void TKytListView::SetShareImage(TKytShareImage* Value) {
  if (Value == FShareImage) return;
  FShareImage = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TKytListView::SetPopupMenu(TPopupMenu* Value) {
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TKytListView::SetThumbImages(TCustomImageList* Value) {
  if (Value == FThumbImages) return;
  FThumbImages = Value;
  if (Value) Value->FreeNotification(this);
  // FThumbImages must already be null here, since SetViewStyle decides by that field.
  if (!Value && FViewStyle == vsSmallIcon) SetViewStyle(vsSmallIcon);  // falls back to vsList
  RecalculateMetrics();
  Invalidate();
}

void TKytListView::SetOnOwnerData(TKytLVOwnerDataEvent Value) {
  // Copied first and moved second: after the move Value may no longer be used.
  FOnData = Value;
  FItems->GetData = std::move(Value);
  InheritedInvalidate();
}

void TKytListView::SetNoSkinGeneration(bool Value) {
  FNoSkinGeneration = Value;
  // Switching generation off only sets the flag. Switching it back on catches up by making all
  // pictures once.
  if (Value) return;
  GenerateSkinPictures();
  GenerateSmallMaskedPictures();
  GenerateLargeMaskedPictures();
  Invalidate();
}

TColor TKytListView::GetHighlightColor() {
  // Without focus the selection is the back colour with 30 taken off each channel, stopping at 0
  // so that a byte cannot wrap: white gives 225, 225, 225, and 20, 40, 10 gives 0, 10, 0.
  // ColorToRGB comes first because a system colour constant holds no channels of its own.
  if (FFocusedFlag) return Element() ? Element()->GetColor(2) : clHighlight;
  const COLORREF back = ColorToRGB(FColorBack);
  auto less30 = [](BYTE c) { return static_cast<BYTE>(c < 30 ? 0 : c - 30); };
  return static_cast<TColor>(RGB(less30(GetRValue(back)), less30(GetGValue(back)), less30(GetBValue(back))));
}

TColor TKytListView::GetHighlightTextColor() {
  if (FFocusedFlag) return Element() ? Element()->GetColor(3) : clHighlightText;
  // The unfocused highlight stays close to the back colour, so the ordinary text colour is used on
  // it.
  return Font()->Color();
}

void TKytListView::Notification(TComponent* AComponent, TOperation Operation) {
  TKytSkinned::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Going through the setters with null also rebuilds what was made from the list. The popup menu
  // takes no part in the drawing, so clearing its pointer is enough.
  if (AComponent == FSmallImages) SetSmallImages(nullptr);
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
  if (AComponent == FMaskSmallImages) SetMaskSmallImages(nullptr);
  if (AComponent == FMaskLargeImages) SetMaskLargeImages(nullptr);
  if (AComponent == FThumbImages) SetThumbImages(nullptr);
  if (AComponent == FShareImage) SetShareImage(nullptr);
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// Skin binding.

bool TKytListView::FitsSkinElement(const TKytSkinElement& Element) const {
  const TKytSkinElement* check = Element.GetLink(0);
  // A masked element needs twice the pictures, 58 against 29, so one with 57 is refused. The
  // linked element at index 0 is required too and is counted by its own Masked flag: 16 pictures
  // with masks, 6 without.
  if (!check || Element.GetPicturesCount() < (Element.Masked ? 58 : 29)) return false;
  return check->GetPicturesCount() >= (check->Masked ? 16 : 6);
}

void TKytListView::SetBlendColors(TColor Color) {
  for (TCustomImageList* list : {FSmallImages, FLargeImages})
    if (list) list->SetBlendColor(Color);
  for (int i = 0; i < 4; ++i) FInternalImages[i]->SetBlendColor(Color);
}

void TKytListView::ApplyElement() {
  // Without an element only the blend colours return to the system's; the fonts stay as they are.
  // Fonts are assigned directly, not through SetHotFont and SetHeaderFont, so SkinChanged can
  // measure and repaint once for all of them.
  TKytSkinElement* element = Element();
  if (!element) {
    SetBlendColors(clHighlight);
    return;
  }
  // A font the element lacks leaves the current one.
  if (TFont* font = element->GetFont(0)) Font()->Assign(font);
  if (TFont* font = element->GetFont(1)) FHotFont->Assign(font);
  if (TFont* font = element->GetFont(2)) FHeaderFont->Assign(font);
  SetBlendColors(element->GetColor(2));
}

void TKytListView::SkinChanged() {
  // The element's fonts and colours must be in place first, since the pictures and metrics after
  // it are worked out from them.
  ApplyElement();
  GenerateSkinPictures();
  GenerateSmallMaskedPictures();
  GenerateLargeMaskedPictures();
  RecalculateMetrics();
  Invalidate();
}

void TKytListView::ThemaChanged(bool) { Invalidate(); }

// Shared by setters of header colours: the header pictures are made from these colours, so a
// repaint alone would still show the old ones.
void TKytListView::SetHeaderTone(TColor& Field, TColor Value) {
  Field = Value;
  GenerateHeaderMaskedPictures();
  InheritedInvalidate();
}

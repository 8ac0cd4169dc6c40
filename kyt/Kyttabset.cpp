// The tab set's tab list, properties, skin binding, layout, mouse and messages.

#include "kyt/Kyttabset.h"

#include <algorithm>
#include <cstring>

#include "kyt/KytCoverProgram.h"
#include "kyt/Kytdrawing.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

const String kListIndexError = u"List index out of bounds (%d)";
// The font record's precision and quality (OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY).
constexpr BYTE kTrueTypeOnly = 7, kDefaultClip = 0, kDefaultQuality = 0;

// Style serves as the index, so the array order has to follow the enum values. The names are
// static, so the returned reference stays valid.
const String& ElementName(TKytTabSetStyle Style) {
  static const String names[] = {u"TKytTabSet_tssTabs", u"TKytTabSet_tssPages"};
  return names[Style];
}

// The image place code of a data word: 0 left, 1 above, 2 right, 3 below.
int PlaceOf(int Data) { return Data >> 8 & 0xF; }

}  // namespace

// The tab list.

void TKytTabList::Relayout() {
  // The owner's Invalidate measures the tabs again before it repaints. A list without an owner
  // works as a plain string list with data words.
  if (FOwner) FOwner->Invalidate();
}

int TKytTabList::Add(const String& S) { return AddObject(S, FOwner ? kTabObjectOwned : kTabObjectFree); }

int TKytTabList::AddObject(const String& S, TObject* AObject) {
  const int before = Count();
  const int index = TStringList::AddObject(S, AObject);
  // A sorted list that ignores duplicates returns the index of the existing string and adds
  // nothing. FData grows only when the count did, at the place where the string landed, so that it
  // keeps one word per string.
  if (Count() > before) FData.insert(FData.begin() + index, kNoImage);
  Relayout();
  return index;
}

void TKytTabList::Insert(int Index, const String& S) {
  InsertObject(Index, S, FOwner ? kTabObjectOwned : kTabObjectFree);
}

// The base call comes first, so that a bad index raises before FData is touched. Inserting at or
// before the selected tab moves the selection up with its caption: with tab 2 selected, an insert
// at 1 makes it 3. With no selection (-1) nothing moves.
void TKytTabList::InsertObject(int Index, const String& S, TObject* AObject) {
  TStringList::InsertObject(Index, S, AObject);
  FData.insert(FData.begin() + Index, kNoImage);
  if (FOwner && FOwner->TabIndex() >= Index) FOwner->CorrectTabIndex(FOwner->TabIndex() + 1);
  Relayout();
}

// Once string and data word are gone, a selection at or behind Index steps back by one. With tab 2
// selected, deleting tab 0 keeps the same caption selected as tab 1, while deleting tab 2 itself
// selects the tab before it. Deleting tab 0 while it is selected leaves -1.
void TKytTabList::Delete(int Index) {
  TStringList::Delete(Index);
  FData.erase(FData.begin() + Index);
  if (FOwner && FOwner->TabIndex() >= Index) FOwner->CorrectTabIndex(FOwner->TabIndex() - 1);
  Relayout();
}

void TKytTabList::Put(int Index, const String& S) {
  TStringList::Put(Index, S);
  Relayout();
}

// Strings and data words are both emptied before Relayout, because measuring reads one data word
// for each string.
void TKytTabList::Clear() {
  TStringList::Clear();
  FData.clear();
  if (FOwner) FOwner->ClearTabIndex();
  Relayout();
}

void TKytTabList::AddStrings(TStrings* Strings) {
  if (FOwner) FOwner->BeginUpdate();
  try {
    TStringList::AddStrings(Strings);
  } catch (...) {
    // The update has to be closed on the failing path too, or the BeginUpdate above would stay
    // unmatched.
    if (FOwner) FOwner->EndUpdate();
    throw;
  }
  if (FOwner) FOwner->EndUpdate();
}

// Error raises, so the callers reach FData only with an index that is in range.
void TKytTabList::CheckDataIndex(int Index) {
  if (Index < 0 || Index >= static_cast<int>(FData.size())) Error(kListIndexError, Index);
}

int TKytTabList::GetData(int Index) {
  CheckDataIndex(Index);
  return FData[Index];
}

// The word holds the image index in its low byte and the place code in bits 8 to 11; a negative
// word means no image. Nothing is laid out here, which is left to SetImageIndexPos.
void TKytTabList::SetData(int Index, int Value) {
  CheckDataIndex(Index);
  FData[Index] = Value;
}

// The tab set.

TKytTabSet::TKytTabSet(TComponent* AOwner)
    : TKytSkinned(AOwner, ElementName(tssTabs)),
      FTabs(std::make_unique<TKytTabList>(this)),
      FHotFont(std::make_unique<TFont>()) {
  SetParentColor(true);
  PublishFont(u"HotFont", &TKytTabSet::HotFont, &TKytTabSet::SetHotFont);
  // csCaptureMouse keeps mouse messages coming after the pointer has left the strip during a
  // press, so that MouseUp still arrives to clear FMouseIsDown.
  SetControlStyle({csCaptureMouse, TControlStyleFlag::csDesignInteractive, csSetCaption, csDoubleClicks,
                   csReplicatable});
}

TKytTabSet::~TKytTabSet() = default;

// Setters that can alter the geometry call this version, which lays out the tabs first. Setters
// that change only colours call the inherited one and so skip measuring and the skin picture.
void TKytTabSet::Invalidate() {
  SetTabRects();
  TCustomControl::Invalidate();
}

// The count stops at zero, so a surplus call does no more than lay out and repaint.
void TKytTabSet::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  Invalidate();
}

// Properties.

void TKytTabSet::SetBackgroundColor(TColor Value) {
  if (Value == FBackgroundColor) return;
  FBackgroundColor = Value;
  TCustomControl::Invalidate();
}

void TKytTabSet::SetDitherBackground(bool Value) {
  if (Value == FDitherBackground) return;
  FDitherBackground = Value;
  TCustomControl::Invalidate();
}

void TKytTabSet::SetParentBackground(bool Value) {
  if (Value == FParentBackground) return;
  FParentBackground = Value;
  TCustomControl::Invalidate();
}

void TKytTabSet::SetImageList(TCustomImageList* Value) {
  if (Value == FImageList) return;
  // The free notification moves from the old list to the new one. It is what makes Notification
  // run when the list is destroyed, so that FImageList does not dangle.
  if (FImageList) FImageList->RemoveFreeNotification(this);
  FImageList = Value;
  if (FImageList) FImageList->FreeNotification(this);
  Invalidate();
}

void TKytTabSet::SetStartMargin(int Value) {
  // The margin applies to the tssTabs style only; SetTabRects starts a tssPages strip at 0.
  Value = std::max(Value, 0);
  if (Value == FStartMargin) return;
  FStartMargin = Value;
  Invalidate();
}

void TKytTabSet::SetSelectedColor(TColor Value) {
  if (Value == FSelectedColor) return;
  FSelectedColor = Value;
  TCustomControl::Invalidate();
}

void TKytTabSet::SetTabHeight(int Value) {
  // Clamping before the comparison means that asking for 10 while the height is already 17 changes
  // nothing. TabLength also calls this setter when an image needs a higher tab.
  Value = std::max(Value, 17);
  if (Value == FTabHeight) return;
  FTabHeight = Value;
  Invalidate();
}

void TKytTabSet::SetUnselectedColor(TColor Value) {
  if (Value == FUnselectedColor) return;
  FUnselectedColor = Value;
  TCustomControl::Invalidate();
}

void TKytTabSet::SetHotTrack(bool Value) {
  if (Value == FHotTrack) return;
  FHotTrack = Value;
  TCustomControl::Invalidate();
}

void TKytTabSet::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  // A TColor may name a system colour, whose low bytes are not channels, so it is resolved before
  // being split. Each channel then loses 30 and stops at 0: (200, 20, 100) becomes (170, 0, 70).
  const COLORREF rgb = ColorToRGB(Value);
  const auto darker = [](int Channel) { return Channel < 30 ? 0 : Channel - 30; };
  FDarkBorderColor = static_cast<TColor>(RGB(darker(GetRValue(rgb)), darker(GetGValue(rgb)), darker(GetBValue(rgb))));
  TCustomControl::Invalidate();
}

void TKytTabSet::SetHotFont(TFont* Value) {
  FHotFont->Assign(Value);
  Invalidate();
}

void TKytTabSet::SetDirection(TKytTabSetDirection Value) {
  if (Value == FDirection) return;
  FDirection = Value;
  Invalidate();
}

void TKytTabSet::SetStyle(TKytTabSetStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  SetElementBaseName(ElementName(Value));
  Invalidate();
}

void TKytTabSet::SetBorderStyle(TKytBorderStyle Value) {
  // While a theme holds the style flat, a new value is only stored; ThemaChanged puts it in force
  // when the theme goes.
  if (FThemed) {
    FSavedBorderStyle = Value;
    return;
  }
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  Invalidate();
}

void TKytTabSet::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  SetBackPicture();
  Invalidate();
}

void TKytTabSet::SetVerText(bool Value) {
  if (Value == FLettersOrientation) return;
  FLettersOrientation = Value;
  Invalidate();
}

void TKytTabSet::SetTabs(TStrings* List) {
  FTabs->Assign(List);
  const int count = FTabs->Count();
  // A shorter list pulls the selection back: index 5 with three tabs becomes 2, and an empty list
  // gives -1. The next line selects the first tab when there are tabs but no selection. Both go
  // through SetTabIndex, so OnChange may refuse them.
  if (FTabIndex >= count) SetTabIndex(count - 1);
  if (FTabIndex == -1 && count > 0) SetTabIndex(0);
  Invalidate();
}

// Value is limited to -1 up to the last tab, so 7 with three tabs means 2. OnChange is asked while
// FTabIndex still holds the old tab, and a refusal leaves it there.
void TKytTabSet::SetTabIndex(int Value) {
  if (Value == FTabIndex) return;
  Value = std::max(std::min(Value, FTabs->Count() - 1), -1);
  if (CanChange(Value)) FTabIndex = Value;
  Invalidate();
}

// Used when the list itself has shifted under the selection. OnChange is told, but its answer is
// ignored, because the index has to follow the list.
void TKytTabSet::CorrectTabIndex(int Value) {
  if (Value == FTabIndex) return;
  Value = std::max(std::min(Value, FTabs->Count() - 1), -1);
  CanChange(Value);
  FTabIndex = Value;
  Invalidate();
}

// Runs before the change, and without a handler the change is allowed. Moving to the tab already
// selected returns false and raises no event.
bool TKytTabSet::CanChange(int NewTab) {
  if (NewTab == FTabIndex) return false;
  bool allow = true;
  if (OnChange) OnChange(this, NewTab, allow);
  return allow;
}

void TKytTabSet::SetImagePos(int Index, int ImageIndex, TKytPositionImage Position) {
  if (Index < 0 || Index >= FTabs->Count()) return;
  int code = 0;
  switch (Position) {
    case sLeft: code = 0; break;
    case sTop: code = 1; break;
    case sRight: code = 2; break;
    case sBottom: code = 3; break;
    default: return;
  }
  // Image 5 placed above is stored as 5 + 1 * 256 = 261, from which PlaceOf reads 1 again. An
  // index over 255 would spill into the place bits.
  SetImageIndexPos(Index, ImageIndex + code * 256);
}

void TKytTabSet::SetImageIndexPos(int Index, int Data) {
  // The range check keeps a bad index from raising in SetData; it is ignored instead.
  if (Index >= 0 && Index < FTabs->Count()) FTabs->SetData(Index, Data);
  Invalidate();
}

TRect TKytTabSet::ItemRect(int Index) {
  if (FTabs->Count() == 0 || FTabRects.empty()) return TRect{};
  // An index out of range, such as -1 for no selection, yields the first tab's rectangle. The
  // rectangles include the scroll shift.
  if (Index < 0 || Index >= static_cast<int>(FTabRects.size())) Index = 0;
  return FTabRects[Index];
}

// Checks against the present count, because FTabIndex can briefly point past the end while the
// list is being replaced.
int TKytTabSet::SelectedTab() { return FTabIndex >= 0 && FTabIndex < FTabs->Count() ? FTabIndex : -1; }

void TKytTabSet::Notification(TComponent* AComponent, TOperation Operation) {
  TKytSkinned::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImageList) SetImageList(nullptr);
  if (AComponent && AComponent == PopupMenu()) SetPopupMenu(nullptr);
}

// Skin.

void TKytTabSet::ApplySkinElement() {
  TKytSkinElement* element = Element();
  if (!element) return;
  if (FStyle == tssTabs) {
    // Picture numbers step by nine for each direction. ImageShown relies on the same 18 and 27 for
    // tsdLeft and tsdRight, so the two places must change together.
    static constexpr WORD first[] = {0, 9, 18, 27};
    if (TKytShareResBmp* picture = element->GetPicture(first[FDirection]))
      FTabHeight = Horizontal() ? picture->Height() : picture->Width();
  }
  // What the element lacks keeps its present value. Fields are written directly here, and
  // SkinChanged lays out once afterwards.
  if (TFont* font = element->GetFont(0)) Font()->Assign(font);
  if (TFont* font = element->GetFont(1)) FHotFont->Assign(font);
  if (!element->Colors().empty()) FBorderColor = element->GetColor(0);
}

void TKytTabSet::SkinChanged() {
  ApplySkinElement();
  Invalidate();
}

// The cover program turns flat while a theme is open and no skin element is bound.
void TKytTabSet::ThemaChanged(bool) {
  if (!KytCoverProgram()) return;
  TKytSkinContainer* container = SkinContainer();
  const bool themed = container && container->UseTheme() && container->ThemeManager() &&
                      container->ThemeManager()->GetIsOpen() && !Element();
  if (themed) {
    // The style is saved only on entering the theme. A repeated notice would otherwise save
    // sFlatRect over the style to be restored.
    if (!FThemed) {
      FSavedBorderStyle = FBorderStyle;
      FBorderStyle = sFlatRect;
      FThemed = true;
    }
  } else if (FThemed) {
    FBorderStyle = FSavedBorderStyle;
    FThemed = false;
  }
  Invalidate();
}

// Layout.

HFONT CreateLogFont(TFont* Font, int Angle) {
  // Angle is in tenths of a degree, so 900 stands for a quarter turn counterclockwise. The caller
  // owns the returned handle and has to delete it.
  LOGFONTW logFont{};
  logFont.lfHeight = Font->Height();
  logFont.lfWidth = 0;
  logFont.lfEscapement = Angle;
  logFont.lfOrientation = Angle;
  logFont.lfWeight = Font->Style().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  logFont.lfItalic = Font->Style().Contains(fsItalic);
  logFont.lfUnderline = Font->Style().Contains(fsUnderline);
  logFont.lfStrikeOut = Font->Style().Contains(fsStrikeOut);
  logFont.lfCharSet = Font->Charset();
  // Raster fonts cannot be turned, so the font mapper is held to TrueType.
  logFont.lfOutPrecision = kTrueTypeOnly;
  logFont.lfClipPrecision = kDefaultClip;
  logFont.lfQuality = kDefaultQuality;
  logFont.lfPitchAndFamily = FIXED_PITCH;
  const String face = CompareText(Font->Name(), u"Default") == 0 ? String(u"MS Sans Serif") : Font->Name();
  WCHAR name[LF_FACESIZE] = {};
  // At most LF_FACESIZE - 1 characters are copied into the zeroed buffer, so a long name is cut
  // and still ends in a zero.
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), name);
  std::memcpy(logFont.lfFaceName, name, sizeof name);
  return CreateFontIndirectW(&logFont);
}

int TKytTabSet::Extent() const { return Horizontal() ? Width() : Height(); }

TRect TKytTabSet::BackButton() const {
  // In a strip 200 wide this spans 174 to 186 and ForwardButton 186 to 198. PtInRect leaves out
  // the right and bottom edges, so 186 belongs to ForwardButton alone.
  return Horizontal() ? Rect(Width() - 26, 3, Width() - 14, 16) : Rect(3, Height() - 26, 16, Height() - 14);
}

TRect TKytTabSet::ForwardButton() const {
  return Horizontal() ? Rect(Width() - 14, 3, Width() - 2, 16) : Rect(3, Height() - 14, 16, Height() - 2);
}

void TKytTabSet::ClampFirstTab() {
  // With ten tabs of which four fit, the first tab may be 0 to 6. When all fit the result is 0.
  FFirstTab = std::max(0, std::min(FFirstTab, FTabs->Count() - FVisibleCount));
}

// A tsdLeft or tsdRight image of a skinned tssTabs strip shows only where the direction's first
// picture leaves room for it beside the caption.
bool TKytTabSet::ImageShown(int Index, int QH) {
  if (!FImageList || FTabs->GetData(Index) < 0) return false;
  if (FStyle != tssTabs || Horizontal() || !Element()) return true;
  TKytShareResBmp* first = Element()->GetPicture(WORD(FDirection == tsdLeft ? 18 : 27));
  // With text 13 high, an image 16 wide and a separator of 4, the sum is 38, so the picture has to
  // be at least 39 wide. Without a picture the image is shown.
  return !first || QH + FImageList->Width() + FSeparatorSize + 5 < first->Width();
}

// Returns the tab's size along the strip, and on the way enlarges the strip's thickness when the
// image needs it. Such a change lays the strip out again from inside SetTabRects; it ends because
// each rule only acts while the size is too small.
int TKytTabSet::TabLength(int I, TCanvas* Canvas) {
  const String caption = FTabs->Strings(I);
  int length = Canvas->TextWidth(caption) + 12;
  const int TH = Canvas->TextHeight(u"Q");
  // Upright letters stand one below the other: a side tab is as long as its letters, also
  // without an image.
  const auto letters = [&](int Extra) {
    if (Horizontal() || !FLettersOrientation) return length;
    // Each letter takes the width of a Q plus 3. Five letters with a Q 9 wide give 5 * 12 + 12 =
    // 72.
    return static_cast<int>(caption.size()) * (Canvas->TextWidth(u"Q") + 3) + Extra + 12;
  };
  if (!FImageList || FTabs->GetData(I) < 0 || !ImageShown(I, TH)) return letters(0);
  const int IW = FImageList->Width(), IH = FImageList->Height(), Sep = FSeparatorSize;
  const int code = PlaceOf(FTabs->GetData(I));
  const auto tabHeightAtLeast = [this](int X) {
    if (FTabHeight < X) SetTabHeight(X);
  };
  const auto heightAtLeast = [this](int X) {
    if (Height() < X) SetHeight(X);
  };
  const auto widthAtLeast = [this](int X) {
    if (Width() < X) SetWidth(X);
  };
  int extra = 0;  // what upright letters add for the image
  if (FStyle == tssTabs) {
    if (Horizontal()) {
      tabHeightAtLeast(IH + 5);
      // On a horizontal strip an image beside the caption adds length, while one above or below
      // adds thickness. With text 13 high, a 16 by 16 image and a separator of 4, the first adds
      // 20 and the second needs a tab height of 38.
      if (code == 0 || code == 2) length += IW + Sep;
      if (code == 1 || code == 3) tabHeightAtLeast(TH + IH + Sep + 5);
    } else {
      tabHeightAtLeast(IW + 5);
      const bool left = FDirection == tsdLeft;
      // The caption runs along the side strip, so the roles swap: places 1 and 3 add length, 0 and
      // 2 add thickness.
      switch (code) {
        case 0:
          if (left) {
            tabHeightAtLeast(TH + IW + Sep + 5);
          } else {
            tabHeightAtLeast(TH + IW + Sep);
            extra = 5;
          }
          break;
        case 1:
          length += IH + Sep;
          extra = IH + Sep + (left ? 3 : 5);
          break;
        case 2:
          tabHeightAtLeast(TH + IW + Sep + 5);
          if (left) extra = 5;
          break;
        case 3:
          length += IH + Sep;
          extra = IH + Sep + 5;
          break;
        default:
          break;
      }
    }
  } else if (Horizontal()) {
    // Tabs of the tssPages style fill the whole thickness of the control, so the control itself
    // grows instead of FTabHeight.
    heightAtLeast(IH + 5);
    if (code == 0 || code == 2) length += IW + Sep;
    if (code == 1 || code == 3) heightAtLeast(TH + IH + Sep + 5);
  } else {
    widthAtLeast(IW + 5);
    if (code == 1 || code == 3) {
      length += IH + Sep;
      extra = IH + Sep;
    }
    if (code == 0 || code == 2) widthAtLeast(TH + IW + Sep + 5);
  }
  return letters(extra);
}

// Lays the tabs end to end from the start, counts how many fit, limits FFirstTab by that count and
// then moves all rectangles so that the first shown tab stands at the start.
void TKytTabSet::SetTabRects() {
  const int count = FTabs->Count();
  if (count == 0 || count != FRectCount) FTabRects.clear();
  if (count > 0 && FTabRects.empty()) {
    FTabRects.assign(static_cast<std::size_t>(count), TRect{});
    FRectCount = count;
  }
  if (count > 0) {
    // Measured on a bitmap of its own, so that no window is made before the control has a parent;
    // rotated text measures as it does upright, so the font is not turned for measuring.
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas* canvas = measure.Canvas();
    canvas->Font()->Assign(Font());
    FVisibleCount = count;
    int P = FStyle == tssPages ? 0 : FStartMargin;
    for (int i = 0; i < count && i < static_cast<int>(FTabRects.size()); ++i) {
      const int length = TabLength(i, canvas);
      if (i >= static_cast<int>(FTabRects.size())) break;  // a size rule laid the strip out anew
      // Taken only after TabLength, whose size changes may run this method again and alter the
      // rectangles.
      TRect& r = FTabRects[i];
      if (FStyle == tssTabs) {
        switch (FDirection) {
          case tsdBottom: r = Rect(P, 0, P + length, FTabHeight); break;
          case tsdTop: r = Rect(P, Height() - FTabHeight, P + length, Height()); break;
          case tsdLeft: r = Rect(Width() - FTabHeight, P, Width(), P + length); break;
          case tsdRight: r = Rect(0, P, FTabHeight, P + length); break;
        }
      } else if (Horizontal()) {
        r = Rect(P, 0, P + length, Height());
      } else {
        r = Rect(0, P, Width(), P + length + (FLettersOrientation ? 3 : 0));
      }
      P += length;
      // Only the first tab that runs over the end sets the count. Four tabs of 60 in a strip of
      // 200 end at 60, 120, 180 and 240, so three fit.
      if (P > Extent() && FVisibleCount == count) FVisibleCount = i;
    }
    // Even a single tab that is too long counts as visible, which keeps FFirstTab from passing the
    // last tab.
    FVisibleCount = std::max(FVisibleCount, 1);
  }
  ClampFirstTab();
  if (count > 0 && FVisibleCount < count && FFirstTab < static_cast<int>(FTabRects.size())) {
    const int margin = FStyle == tssTabs ? FStartMargin : 0;
    const TRect first = FTabRects[FFirstTab];
    // With tabs starting at 0, 60 and 120, no margin and FFirstTab 2, everything moves by -120.
    // Tabs before it get negative positions and fall outside the control.
    const int shift = -((Horizontal() ? first.Left : first.Top) - margin);
    for (TRect& r : FTabRects) {
      if (Horizontal()) {
        r.Left += shift;
        r.Right += shift;
      } else {
        r.Top += shift;
        r.Bottom += shift;
      }
    }
  }
  GenerateSkinPicture();
}

// Mouse.

void TKytTabSet::MouseDown(TMouseButton, TShiftState, int X, int Y) {
  FMouseIsDown = true;
  const TPoint point{X, Y};
  const int count = FTabs->Count();
  // The scroll buttons count only while some tabs do not fit. A press is merely recorded, since
  // MouseUp does the scrolling, and the early return keeps a tab lying under the button from being
  // selected.
  if (FVisibleCount < count) {
    FPressedButton = -1;
    if (PtInRect(BackButton(), point)) FPressedButton = 0;
    if (PtInRect(ForwardButton(), point)) FPressedButton = 1;
    ClampFirstTab();
    if (FPressedButton != -1) {
      TCustomControl::Invalidate();
      return;
    }
  }
  for (int i = std::min(count, static_cast<int>(FTabRects.size())) - 1; i >= 0; --i) {
    if (PtInRect(FTabRects[i], point)) {
      SetTabIndex(i);
      TCustomControl::Invalidate();
      return;
    }
  }
}

void TKytTabSet::MouseMove(TShiftState, int X, int Y) {
  const TPoint point{X, Y};
  // Dragging off a button cancels its press, and dragging back onto it with the mouse still down
  // arms it again.
  FPressedButton = -1;
  const bool back = PtInRect(BackButton(), point), forward = PtInRect(ForwardButton(), point);
  if (back || forward) {
    if (FMouseIsDown) FPressedButton = back ? 0 : 1;
    FHotIndex = -1;
    TCustomControl::Invalidate();
    return;
  }
  for (int i = std::min(FTabs->Count(), static_cast<int>(FTabRects.size())) - 1; i >= 0; --i) {
    if (PtInRect(FTabRects[i], point)) {
      // The full layout runs only when the pointer reaches another tab, not on every move within
      // one.
      if (i != FHotIndex) {
        FHotIndex = i;
        Invalidate();
      }
      return;
    }
  }
  if (FHotIndex == -1) {
    TCustomControl::Invalidate();
  } else {
    FHotIndex = -1;
    Invalidate();
  }
}

void TKytTabSet::MouseUp(TMouseButton, TShiftState, int, int) {
  // Scrolls by one tab, then clamps: with ten tabs and four visible, a step forward from 6 stays
  // at 6. The Invalidate below shifts the rectangles to the new first tab.
  if (FPressedButton == 0) --FFirstTab;
  if (FPressedButton == 1) ++FFirstTab;
  ClampFirstTab();
  FPressedButton = -1;
  Invalidate();
  FMouseIsDown = false;
}

// Messages.

void TKytTabSet::SetBackPicture() {
  if (!FTransparent) {
    FBackPicture.reset();
    return;
  }
  if (!FBackPicture) FBackPicture = std::make_unique<TBitmap>();
  // The picture has the control's size and shows what the parent draws behind it, so it is made
  // again on every move as well as on resizing.
  FBackPicture->SetSize(Width(), Height());
  DrawParentBackground(this, FBackPicture->Canvas());
}

void TKytTabSet::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case WM_SIZE:
      SetBackPicture();
      return Invalidate();
    case WM_ERASEBKGND:
      // A nonzero result tells Windows that the background is done, which avoids a flash before
      // painting.
      Message.Result = 1;
      return;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case CM_MOUSEENTER:
      return;
    case CM_MOUSELEAVE:
      // No MouseMove reports that the pointer has left the strip, so the hot tab is cleared here.
      FHotIndex = -1;
      return Invalidate();
    default:
      return TKytSkinned::Dispatch(Message);
  }
}

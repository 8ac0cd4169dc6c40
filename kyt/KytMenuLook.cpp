/*
 * Measures and paints the items of a main or popup menu and keeps the colours, font and image
 * lists they are painted with. The look comes from a skin element found through FBinding and
 * copied by ApplyElement, or from the system's menu colours while FThemed is set, which requires
 * that no element is bound. MeasureItem sizes an item, and AdvansedDraw prepares the font and
 * passes the item to the bar, separator or drop-down painter. With a mask list set, those painters
 * use images composed beforehand by RebuildLists, which has to be called after the images or
 * colours change, as the setters do not do so.
 */
#include "kyt/KytMenuLook.h"

#include "kyt/Kytdrawing.h"
#include "kyt/Zorbthememanager.h"

namespace {

// Focus counts as selection for painting.
bool Selected(TOwnerDrawState State) { return State.Contains(odSelected) || State.Contains(odFocused); }

// Text in the canvas font's colour on a transparent background; "&" underlines.
void DrawMenuText(TCanvas* Canvas, const String& Text, const TRect& R, UINT Format) {
  Canvas->TextExtent(Text);  // selects the font and its colour
  HDC dc = Canvas->Handle();
  const int mode = SetBkMode(dc, TRANSPARENT);
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  DrawTextW(dc, Text.c_str(), static_cast<int>(Text.size()), &r, Format);
  SetBkMode(dc, mode);
}

// A one-pixel line: a rectangle filled in Color through the background colour, which is restored.
void Line(TCanvas* Canvas, TColor Color, int Left, int Top, int Right, int Bottom) {
  HDC dc = Canvas->Handle();
  const COLORREF old = SetBkColor(dc, ColorToRGB(Color));
  FillSolidRect(Canvas, Left, Top, Right, Bottom);
  SetBkColor(dc, old);
}

}  // namespace

// Removes the first "&" only, so "&File" becomes "File" and "A && B" becomes "A & B". Used for
// measuring; the painters pass the full caption, from which DrawTextW makes the underline.
String KillAmpersant(const String& Text) {
  String result = Text;
  if (const size_t at = result.find(u'&'); at != String::npos) result.erase(at, 1);
  return result;
}

// Asked of an item's parent, so one imaged item makes room for images in the whole drop-down and
// the texts stay aligned. Null gives false.
bool HasImagedSubitems(TMenuItem* Item) {
  if (!Item) return false;
  for (int i = 0; i < Item->Count(); ++i)
    if (Item->Items(i)->ImageIndex() != -1) return true;
  return false;
}

// X and Y are the top left corner of the mark. The radio dot is three rectangles forming a 5 by 5
// square without its corners; the tick is one line drawn three times, each a pixel lower, for
// thickness.
void DrawChecked(TCanvas* Canvas, TColor Color, int X, int Y, bool Radio) {
  if (Radio) {
    HDC dc = Canvas->Handle();
    const COLORREF old = SetBkColor(dc, ColorToRGB(Color));
    FillSolidRect(Canvas, X + 3, Y + 2, X + 6, Y + 3);
    FillSolidRect(Canvas, X + 2, Y + 3, X + 7, Y + 6);
    FillSolidRect(Canvas, X + 3, Y + 6, X + 6, Y + 7);
    SetBkColor(dc, old);
    return;
  }
  const TColor old = Canvas->Pen()->Color();
  Canvas->Pen()->SetColor(Color);
  for (int i = 0; i < 3; ++i) Canvas->Polyline({{X + 2, Y + 3 + i}, {X + 4, Y + 5 + i}, {X + 9, Y + i}});
  Canvas->Pen()->SetColor(old);
}

TKytMenuLook::TKytMenuLook(TMenu* Menu, TKytSkinnableComponent* Skinned, bool MainMenu)
    : Font(new TFont),
      FMenu(Menu),
      FSkinned(Skinned),
      FMain(MainMenu),
      FBinding(Skinned, MainMenu ? u"TKytMainMenu" : u"TKytPopupMenu"),
      FImagesLink(std::make_unique<TChangeLink>()),
      FMaskImagesLink(std::make_unique<TChangeLink>()) {
  // Both links share this handler, which looks up OnImageListChange at the time of the call, so
  // the owner may set it after construction. It captures this, so the links must not outlive the
  // object.
  auto changed = [this](TObject*) {
    if (OnImageListChange) OnImageListChange();
  };
  FImagesLink->OnChange = changed;
  FMaskImagesLink->OnChange = changed;
}

TKytMenuLook::~TKytMenuLook() {
  // Unregisters both links while they still exist; otherwise the image lists would keep pointers
  // to freed links.
  SetImages(nullptr);
  SetMaskImages(nullptr);
  delete Font;
}

// A skin element takes precedence over the theme, so this has to run after each change of the
// binding. A manager that is not null implies a container, which makes the last call valid.
void TKytMenuLook::UpdateThemed() {
  TKytSkinContainer* container = SkinContainer();
  TZorbThemeManager* manager = container ? container->ThemeManager() : nullptr;
  FThemed = manager && manager->GetIsOpen() && !Element() && container->UseTheme();
}

// Element() must not be null; both callers test it first. Colours 3 and 4 are read for a main menu
// only.
void TKytMenuLook::ApplyElement() {
  TKytSkinElement* element = Element();
  HighlightColor = element->GetColor(0);
  BorderColor = element->GetColor(1);
  FaceColor = element->GetColor(2);
  if (FMain) {
    HighlightMenuBarColor = element->GetColor(3);
    MenuBarColor = element->GetColor(4);
  }
  // The contents are assigned to the existing Font, which this object owns and deletes. An element
  // without a font leaves it as it was.
  if (TFont* font = element->GetFont(0)) Font->Assign(font);
  // A missing data word, or a style out of range, leaves the style as it is.
  if (const int style = element->GetData(0); style >= sRect3D && style <= sFlatRoundRect)
    BorderStyle = static_cast<TKytBorderStyle>(style);
}

// True only if an element was found and its look copied. False covers a change the binding turned
// down, a missing container and a container without a matching element.
bool TKytMenuLook::SetSkinContainer(TKytSkinContainer* Value) {
  if (!FBinding.SetSkinContainer(Value)) return false;
  // Cleared before the container is tested, so that detaching it also ends themed painting.
  FThemed = false;
  if (!SkinContainer()) return false;
  UpdateThemed();
  if (!Element()) return false;
  ApplyElement();
  return true;
}

bool TKytMenuLook::RefreshSkin(TKytSkinContainer* Container) {
  if (!FBinding.RefreshSkin(Container)) return false;
  // If the element is gone, the colours copied last stay in place and only the themed state is
  // worked out anew.
  if (Element()) ApplyElement();
  UpdateThemed();
  return Element() != nullptr;
}

bool TKytMenuLook::SetSkinPostfix(const String& Value) { return FBinding.SetSkinPostfix(Value); }

void TKytMenuLook::SetImages(TCustomImageList* Value) {
  // The old list must release the link before the pointer is replaced, or it would go on reporting
  // its changes here.
  if (Images) Images->UnRegisterChanges(FImagesLink.get());
  Images = Value;
  if (Images) {
    Images->RegisterChanges(FImagesLink.get());
    // Has FMenu told when the list is freed, so that Notification can drop the pointer.
    Images->FreeNotification(FMenu);
  }
}

void TKytMenuLook::SetMaskImages(TCustomImageList* Value) {
  // The mask list has a link of its own, so releasing it leaves the registration made by SetImages
  // untouched.
  if (MaskImages) MaskImages->UnRegisterChanges(FMaskImagesLink.get());
  MaskImages = Value;
  if (MaskImages) {
    MaskImages->RegisterChanges(FMaskImagesLink.get());
    MaskImages->FreeNotification(FMenu);
  }
}

// Without both sources there is nothing to compose; the lists are dropped and the painters fall
// back to Images.
void TKytMenuLook::RebuildLists() {
  if (!Images || !MaskImages) {
    FFaceList.reset();
    FHighlightList.reset();
    FGreyList.reset();
    return;
  }
  // Lists already present are emptied and resized, not replaced, since the image size may have
  // changed.
  for (auto* list : {&FFaceList, &FHighlightList, &FGreyList}) {
    if (*list) {
      (*list)->Clear();
    } else {
      *list = std::make_unique<TCustomImageList>(Images->Width(), Images->Height());
    }
    (*list)->SetSize(Images->Width(), Images->Height());
  }
  // Runs over the masks, so an image without a mask is not composed: with 10 images and 8 masks,
  // DrawLeftSide finds no picture for image 8.
  for (int i = 0; i < MaskImages->Count(); ++i) {
    AddMaskedImageOverColor(Images, MaskImages, i, FFaceList.get(), FaceColor);
    AddMaskedImageOverColor(Images, MaskImages, i, FHighlightList.get(), HighlightColor);
    AddMaskedGreyImageOverColor(Images, MaskImages, i, FGreyList.get(), FaceColor);
  }
}

// True tells the caller that the menu has lost something it was painted with; other components and
// operations give false.
bool TKytMenuLook::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation != opRemove || !AComponent) return false;
  // A list being freed has let go of its change link already; it must not be called any more.
  if (AComponent == Images) {
    Images = nullptr;
    return true;
  }
  if (AComponent == MaskImages) {
    MaskImages = nullptr;
    return true;
  }
  if (AComponent == SkinContainer()) {
    // Goes through the setter so that the binding lets go of the container too.
    SetSkinContainer(nullptr);
    return true;
  }
  return false;
}

// Bar items hang directly below the root item, which has no parent itself. A popup menu has none.
bool TKytMenuLook::IsBarItem(TMenuItem* Item) const {
  return FMain && Item->Parent() && !Item->Parent()->Parent();
}

// Width and Height are results only. In a drop-down, 32 pixels are set aside for margins; images
// 16 wide make that 38 and the height at least 18, before the text's width is added at the end.
void TKytMenuLook::MeasureItem(TMenuItem* Item, TCanvas* Canvas, int& Width, int& Height) {
  String text = KillAmpersant(Item->Caption());
  Canvas->SetFont(Font);
  if (!IsBarItem(Item)) {
    Width = 32;
    // A separator has a fixed height, whatever the font and images are.
    if (Item->Caption() == u"-") {
      Height = 9;
    } else {
      Height = std::max(Canvas->TextHeight(text) + 3, 17);
      if (Images) {
        Width += Images->Width() - 10;
        Height = std::max(Height, Images->Height() + 2);
      }
    }
    // The shortcut joins the measured text with three blanks, so one TextWidth call covers both
    // and the gap between them.
    if (Item->ShortCut() != scNone) text += u"   " + ShortCutToText(Item->ShortCut());
  } else {
    Width = 0;
    Height = Canvas->TextHeight(text) + 1;
    if (Images) {
      // Only an item with an image gets wider, by 19 pixels for images 16 wide, but the height
      // counts them for every item, which keeps the bar even.
      if (Item->ImageIndex() != -1) Width += Images->Width() + 3;
      Height = std::max(Height, Images->Height() + 2);
    }
  }
  Width += Canvas->TextWidth(text);
}

void TKytMenuLook::AdvansedDraw(TMenuItem* Item, TCanvas* Canvas, const TRect& R, TOwnerDrawState State) {
  const String shortCut = ShortCutToText(Item->ShortCut()) + (FMain ? u"" : u" ");
  // The font is set first, since colour and bold are changes to the canvas's font on top of it.
  Canvas->SetFont(Font);
  if (FMain && FThemed) Canvas->Font()->SetColor(clMenuText);
  if (Item->Default()) Canvas->Font()->SetStyle(Canvas->Font()->Style() << fsBold);
  // The bar is tested before the separator, so a bar item with the caption "-" is drawn as text.
  if (IsBarItem(Item)) {
    DrawBarItem(Item, Canvas, R, State);
  } else if (Item->Caption() == u"-") {
    DrawSeparator(Canvas, R);
  } else {
    DrawDropDown(Item, Canvas, R, State, shortCut);
  }
}

void TKytMenuLook::DrawSeparator(TCanvas* Canvas, const TRect& R) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(FThemed ? clMenu : FaceColor);
  Canvas->FillRect(R);
  // In an item 9 high the line lies in row 4; the 3D style adds a highlight in row 5, which gives
  // an engraved groove.
  const int y = (R.Top + R.Bottom) / 2;
  if (BorderStyle == sRect3D && !FThemed) {
    Line(Canvas, clBtnHighlight, R.Left + 1, y + 1, R.Right - 1, y + 2);
    Line(Canvas, clBtnShadow, R.Left + 1, y, R.Right - 1, y + 1);
  } else {
    Line(Canvas, FThemed ? clBtnShadow : BorderColor, R.Left + 1, y, R.Right - 1, y + 1);
  }
}

// Embossed with sRect3D: a highlight copy one pixel down and right of the shadow copy.
void TKytMenuLook::DrawDisabledText(TCanvas* Canvas, const String& Caption, const String& ShortCut, int Left,
                                    const TRect& R) {
  const int y = R.Top + (R.Height() - Canvas->TextHeight(Caption)) / 2;
  Canvas->Brush()->SetStyle(bsClear);
  // Starts at the highlight copy's place. The shift back below is made for every style, so flat
  // text lands where the embossed shadow copy does.
  TRect t{Left + 1, y + 1, R.Right + 1, R.Bottom + 1};
  auto draw = [&](TColor color) {
    Canvas->Font()->SetColor(color);
    DrawMenuText(Canvas, Caption, t, DT_SINGLELINE);
    if (!ShortCut.empty()) DrawMenuText(Canvas, ShortCut, {t.Left, t.Top, t.Right - 12, t.Bottom}, DT_SINGLELINE | DT_RIGHT);
  };
  if (BorderStyle == sRect3D) draw(clBtnHighlight);
  t = {t.Left - 1, t.Top - 1, t.Right - 1, t.Bottom - 1};
  draw(clBtnShadow);
}

void TKytMenuLook::DrawDropDown(TMenuItem* Item, TCanvas* Canvas, const TRect& R, TOwnerDrawState State,
                                const String& ShortCut) {
  const bool imaged = Images && HasImagedSubitems(Item->Parent());
  // Images 16 wide put the text at 21 instead of 16, also for items that have no image of their
  // own.
  const int textLeft = R.Left + (imaged ? Images->Width() + 5 : 16);
  // Returns before the selection is looked at, so a disabled item is never highlighted.
  if (State.Contains(odDisabled)) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(FThemed ? clMenu : FaceColor);
    Canvas->FillRect(R);
    DrawLeftSide(Item, Canvas, R, GreyList(), GreyList());
    DrawDisabledText(Canvas, Item->Caption(), ShortCut, textLeft, R);
    return;
  }
  const bool selected = Selected(State);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(selected ? (FThemed ? clMenuHighlight : HighlightColor) : (FThemed ? clMenu : FaceColor));
  // The pen draws the frame of the rectangle: BorderColor outlines a selected item, FaceColor is
  // used for the others.
  Canvas->Pen()->SetColor(selected ? BorderColor : FaceColor);
  Canvas->Rectangle(R);
  if (selected) {
    Canvas->Font()->SetColor(Element() ? FaceColor : clHighlightText);
    // A checked image sits on a square in FaceColor even in a selected item, hence the face list
    // as the second one.
    DrawLeftSide(Item, Canvas, R, HighlightList(), FaceList());
  } else {
    DrawLeftSide(Item, Canvas, R, FaceList(), FaceList());
  }
  const TRect text{textLeft, R.Top, R.Right, R.Bottom};
  DrawMenuText(Canvas, Item->Caption(), text, DT_SINGLELINE | DT_VCENTER);
  DrawMenuText(Canvas, ShortCut, {text.Left, text.Top, text.Right - 12, text.Bottom}, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

void TKytMenuLook::DrawBarItem(TMenuItem* Item, TCanvas* Canvas, const TRect& R, TOwnerDrawState State) {
  const int index = Item->ImageIndex();
  const int imageTop = R.Top + (R.Height() - (Images ? Images->Height() : 0)) / 2;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(FThemed ? clMenuBar : MenuBarColor);
  int x = R.Left + 3;
  if (State.Contains(odDisabled)) {
    Canvas->FillRect(R);
    if (Images && index != -1) {
      // The grey list exists only with masks; otherwise Images draws its own disabled form, asked
      // for by the last argument.
      if (GreyList()) {
        GreyList()->Draw(Canvas, x, imageTop, index, true);
      } else {
        Images->Draw(Canvas, x, imageTop, index, false);
      }
      x += Images->Width() + 3;
    } else {
      x += 2;
    }
    DrawDisabledText(Canvas, Item->Caption(), {}, x, R);
    return;
  }
  const bool flat = BorderStyle != sRect3D;
  const TColor highlight = FThemed ? clMenuHighlight : HighlightMenuBarColor;
  // o moves image and text down by one pixel, and x moves them right, so an unthemed 3D item looks
  // pressed. The flat and themed looks fill the item with the highlight colour instead.
  int o = 0;
  if (Selected(State)) {
    if (!flat && !FThemed) {
      x += 1;
      o = 1;
    } else {
      Canvas->Brush()->SetColor(highlight);
    }
  }
  const bool hot = State.Contains(odHotLight);
  if (hot && (flat || FThemed)) Canvas->Brush()->SetColor(highlight);
  Canvas->FillRect(R);
  if (Images && index != -1) {
    (FaceList() ? FaceList() : Images)->Draw(Canvas, x, imageTop + o, index, true);
    x += Images->Width() + 3;
  } else {
    x += 2;
  }
  // With an element bound, the text keeps the colour of the element's font.
  if ((State.Contains(odSelected) || hot) && !Element() && (flat || FThemed))
    Canvas->Font()->SetColor(FThemed ? clHighlightText : HighlightTextColor);
  DrawMenuText(Canvas, Item->Caption(), {x, R.Top + o, R.Right, R.Bottom + o}, DT_SINGLELINE | DT_VCENTER);
  // Drawn last so that nothing covers the edge. Selection wins over hot: sunken when selected,
  // raised when merely hot.
  if (Selected(State)) {
    DrawBorder(Canvas, true, R);
  } else if (hot) {
    DrawBorder(Canvas, false, R);
  }
}

// First holds the images for an unchecked item, Second those for a checked one. Without masks
// neither is used and Images is drawn directly.
void TKytMenuLook::DrawLeftSide(TMenuItem* Item, TCanvas* Canvas, const TRect& R, TCustomImageList* First,
                                TCustomImageList* Second) {
  const bool composed = Images && MaskImages;
  if (!composed) First = Images;
  const int index = Item->ImageIndex();
  // Composed lists that were not built, or an index beyond their end, lead on to the plain check
  // mark below.
  if (Images && First && index >= 0 && index < First->Count()) {
    if (Item->Checked()) {
      // A checked item with an image shows no tick; its image lies in a sunken square two pixels
      // wider than itself.
      const TRect square{R.Left, R.Top, R.Left + First->Width() + 2, R.Bottom};
      // The brush still has the colour the caller chose for the item, so it is put back after the
      // square is filled.
      const TColor brush = Canvas->Brush()->Color();
      Canvas->Brush()->SetColor(FaceColor);
      Canvas->FillRect(square);
      Canvas->Brush()->SetColor(brush);
      if (composed) {
        Second->Draw(Canvas, R.Left + 2, R.Top + 2, index, true);
      } else {
        Images->Draw(Canvas, R.Left + 2, R.Top + 2, index, Item->Enabled());
      }
      DrawBorder(Canvas, true, square);
    } else if (composed) {
      First->Draw(Canvas, R.Left + 1, R.Top + 1, index, true);
    } else {
      Images->Draw(Canvas, R.Left + 2, R.Top + 2, index, Item->Enabled());
    }
    return;
  }
  // The mark takes the colour of the text, which the caller has already set, and is centred as 8
  // pixels high: an item 17 high puts it 4 below the top.
  if (Item->Checked())
    DrawChecked(Canvas, Item->Enabled() ? Canvas->Font()->Color() : clBtnShadow, R.Left + 3,
                R.Top + (R.Height() - 8) / 2, Item->RadioItem());
}

// Light falls on the bottom and right edges when sunken; raised swaps the two colours, and the
// flat styles use BorderColor on all four sides. A themed main menu gets no border.
void TKytMenuLook::DrawBorder(TCanvas* Canvas, bool Sunken, const TRect& R) {
  if (FMain && FThemed) return;
  const bool flat = BorderStyle != sRect3D;
  const TColor light = flat ? BorderColor : Sunken ? clBtnHighlight : clBtnShadow;
  const TColor dark = flat ? BorderColor : Sunken ? clBtnShadow : clBtnHighlight;
  Line(Canvas, light, R.Left, R.Bottom - 1, R.Right - 1, R.Bottom);
  Line(Canvas, light, R.Right - 1, R.Top, R.Right, R.Bottom);
  Line(Canvas, dark, R.Left, R.Top, R.Right - 1, R.Top + 1);
  Line(Canvas, dark, R.Left, R.Top, R.Left + 1, R.Bottom - 1);
}

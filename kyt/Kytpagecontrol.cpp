// The page control's owner drawing, hot tracking and skin binding.

#include "kyt/Kytpagecontrol.h"

#include <algorithm>

#include "platform/vcl/ImgList.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Clock.h"

namespace {

// Four groups of six pictures, starting at 0 for idle, 6 for selected, 12 for hot and 18 for both.
// DrawSkinnedTabs therefore reads up to index 23, which FitsSkinElement makes a condition for a
// skin.
constexpr int kTabPictures = 24;

}  // namespace

TKytPageControl::TKytPageControl(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TKytPageControl"),
      FBuffer(std::make_unique<TBitmap>()),
      FRememberedColor(Color()),
      FTimer(new TTimer(this)) {
  FTimer->SetInterval(25);
  FTimer->OnTimer = [this](TObject*) { updTimerTimer(); };
  // Owner drawing makes the control raise OnDrawTab, the event that first fills the tab store.
  // Until then the timer and GenerateBitmap do nothing.
  SetOwnerDraw(true);
  OnDrawTab = [this](TObject* Control, int TabIndex, const TRect& Rect, bool Active) {
    PageControlDrawTab(Control, TabIndex, Rect, Active);
  };
  OnChange = [this](TObject* Sender) { PageControlChange(Sender); };
}

// The timer's handler captures this and uses the buffer, so ticks are stopped before the members
// go.
TKytPageControl::~TKytPageControl() { FTimer->SetEnabled(false); }

void TKytPageControl::SetBorderStyle(TKytBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  Invalidate();
}

void TKytPageControl::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  Invalidate();
}

const TKytPageControl::StoredTab* TKytPageControl::Stored(int Page) const {
  if (Page < 0 || Page >= static_cast<int>(FStore.size()) || !FStore[Page].set) return nullptr;
  return &FStore[Page];
}

// Turns a page index into its tab's rectangle. The two differ once a page is hidden: with page 1
// of three hidden, page 2 has tab index 1. A hidden page or an index out of range gives an empty
// rectangle.
TRect TKytPageControl::PageTabRect(int Page) {
  const int visible = Page >= 0 && Page < PageCount() ? Pages(Page)->TabIndex() : -1;
  return visible < 0 ? TRect{} : TabRect(visible);
}

void TKytPageControl::PageControlDrawTab(TObject*, int TabIndex, const TRect& Rect, bool) {
  // The controls on the pages are told to refresh their background once per colour change, found
  // by comparing with the colour seen at the last tab drawing.
  if (Color() != FRememberedColor) {
    FRememberedColor = Color();
    for (int p = 0; p < PageCount(); ++p) {
      TTabSheet* page = Pages(p);
      for (int c = 0; c < page->ControlCount(); ++c) page->Controls(c)->Perform(MSG_REFRESHBKGRND, 0, 0);
    }
  }
  // Must be set before GenerateBitmap, which returns at once while it is false.
  FStoreMade = true;
  FStore.resize(static_cast<std::size_t>(PageCount()));
  int page = TabIndex;
  for (int p = 0; p < PageCount(); ++p)
    if (Pages(p)->TabIndex() == TabIndex) {
      page = p;
      break;
    }
  if (page >= 0 && page < PageCount()) FStore[page] = {Rect, true};
  // This also records the page as hot, so a tick that finds the cursor elsewhere rebuilds the
  // buffer with the real active page.
  GenerateBitmap(page, page);
  Canvas()->Draw(0, 0, FBuffer.get());
  // Has the next tick put the buffer on the window again, over anything painted after this call.
  FDirty = true;
}

void TKytPageControl::updTimerTimer() {
  if (!HandleAllocated() || !FStoreMade) return;
  POINT cursor{};
  // While a window of this thread has captured the mouse, as in a drag, the hot page stays as it
  // was.
  if (GetCursorPos(&cursor) && GetCapture() == nullptr) {
    const TPoint point = ScreenToClient(TPoint{cursor.x, cursor.y});
    int found = -1;
    for (int p = 0, hidden = 0; p < PageCount(); ++p) {
      if (!Pages(p)->TabVisible()) {
        ++hidden;
        continue;
      }
      // TabRect counts visible tabs only, hence the subtraction: with one hidden page before it,
      // page 2 is tested against tab 1. If nothing matches, found stays -1 and the highlight is
      // removed.
      if (PtInRect(TabRect(p - hidden), point)) {
        found = p;
        break;
      }
    }
    if (found != FHotPage) {
      GenerateBitmap(ActivePageIndex(), found);
      FDirty = true;
    }
  }
  const std::uint32_t now = GetTickCount();
  // Even with nothing new the buffer is redrawn once more than 100 ms have passed, which restores
  // it after other painting.
  if (FDirty || now - FLastDrawTick > 100) {
    FLastDrawTick = now;
    PageControlChange(this);
  }
}

void TKytPageControl::PageControlChange(TObject*) {
  if (!HandleAllocated()) return;
  Canvas()->Draw(0, 0, FBuffer.get());
  FDirty = false;
}

void TKytPageControl::GenerateBitmap(int Selected, int Hot) {
  if (!FStoreMade) return;
  const int stripBottom = TabRect(0).Bottom;
  const bool framed = FBorderStyle != sRect3D || Element() != nullptr;
  if (FBuffer->Width() != Width() || FBuffer->Height() != Height()) FBuffer->SetSize(Width(), Height());
  const int bw = FBuffer->Width(), bh = FBuffer->Height();
  TCanvas* canvas = FBuffer->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->Pen()->SetColor(framed ? FBorderColor : clBtnShadow);
  canvas->FillRect(Rect(0, 0, bw, stripBottom));
  // The body's outline starts one pixel above the strip's bottom, so its top line runs through the
  // last row of the tabs. A selected tab covers that line and the others stop short of it.
  canvas->Rectangle(0, stripBottom - 1, bw, bh);
  if (Element())
    DrawSkinnedTabs(canvas, Selected, Hot);
  else
    DrawPlainTabs(canvas, Selected, Hot, framed);
  // DrawCaption leaves the brush clear, and the fill below needs a solid one.
  canvas->Brush()->SetStyle(bsSolid);
  // Kept with the drawing so that updTimerTimer compares the cursor's page with what the buffer
  // shows.
  FHotPage = Hot;
  // At design time the body is filled with the transparent colour, so drawing the buffer leaves
  // the page area as it is.
  if (ComponentState() & csDesigning) {
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(Rect(3, stripBottom + 3, bw - 3, bh - 3));
    FBuffer->SetTransparentColor(clFuchsia);
    FBuffer->SetTransparent(true);
  }
}

void TKytPageControl::DrawSkinnedTabs(TCanvas* Canvas, int Selected, int Hot) {
  TKytSkinElement* element = Element();
  auto picture = [element](int Index) { return element->GetPicture(static_cast<WORD>(Index)); };
  // A missing offset word counts 0.
  auto offset = [element](int State) {
    return State < static_cast<int>(element->Data().size()) ? element->GetData(static_cast<WORD>(State)) : 0;
  };
  for (int p = 0; p < PageCount(); ++p) {
    if (!Pages(p)->TabVisible()) continue;
    TRect r = PageTabRect(p);
    int g = 0;
    if (p == Selected)
      g = 6;
    else
      r.Bottom -= 1;
    // Hot adds to the selected offset: a hot unselected tab uses pictures 12 to 17, a hot selected
    // one 18 to 23.
    if (p == Hot) g += 12;
    TKytShareResBmp *corner = picture(g), *top = picture(g + 1), *right = picture(g + 2);
    TKytShareResBmp *leftEdge = picture(g + 3), *centre = picture(g + 4), *rightEdge = picture(g + 5);
    // Corners keep their own size and the edges and centre are stretched between them. Both side
    // edges start below the left corner's height.
    corner->Draw(Canvas, r.Left, r.Top);
    right->Draw(Canvas, r.Right - right->Width(), r.Top);
    top->StretchDraw(Canvas, Rect(r.Left + corner->Width(), r.Top, r.Right - right->Width(), r.Top + top->Height()));
    leftEdge->StretchDraw(Canvas, Rect(r.Left, r.Top + corner->Height(), r.Left + leftEdge->Width(), r.Bottom));
    rightEdge->StretchDraw(Canvas, Rect(r.Right - rightEdge->Width(), r.Top + corner->Height(), r.Right, r.Bottom));
    centre->StretchDraw(Canvas, Rect(r.Left + leftEdge->Width(), r.Top + top->Height(), r.Right - rightEdge->Width(),
                                     r.Bottom));
    // The data words are ordered idle, selected, hot, both. The word found moves the caption down,
    // and moving top and bottom alike keeps the height used for centring.
    const int state = p == Selected && p == Hot ? 3 : p == Hot ? 2 : p == Selected ? 1 : 0;
    const int down = offset(state);
    DrawCaption(Canvas, p, Rect(r.Left, r.Top + down, r.Right, r.Bottom + down), 0, true);
  }
}

void TKytPageControl::DrawPlainTabs(TCanvas* Canvas, int Selected, int Hot, bool Framed) {
  const int bw = FBuffer->Width(), bh = FBuffer->Height();
  const int stripBottom = TabRect(0).Bottom;
  // When framed, every requested colour is replaced by the border colour, so the bevel lines below
  // become a flat outline.
  auto pen = [&](TColor Color) { Canvas->Pen()->SetColor(Framed ? FBorderColor : Color); };
  if (!Framed) {
    pen(clBtnHighlight);
    Canvas->MoveTo(bw, stripBottom - 1);
    Canvas->LineTo(0, stripBottom - 1);
    Canvas->LineTo(0, bh);
  }
  for (int p = 0; p < PageCount(); ++p)
    if (Pages(p)->TabVisible()) Canvas->Rectangle(PageTabRect(p));
  if (!Framed) {
    pen(clBtnShadow);
    for (int p = 0; p < PageCount(); ++p) {
      if (!Pages(p)->TabVisible()) continue;
      const TRect r = PageTabRect(p);
      Canvas->MoveTo(r.Right - 1, r.Top);
      Canvas->LineTo(r.Right - 1, r.Bottom - 1);
    }
  }
  // The selected tab's stored rectangle raises it; without one (no page selected, or its tab not
  // yet owner-drawn) the selected tab stays flat and a hot tab rises from its own rectangle.
  const StoredTab* selected = Stored(Selected);
  // Painting goes from back to front: all flat tabs, the hot tab, the selected tab, then the
  // captions. Another order would let a raised tab wipe out a neighbour's caption or cover the
  // selected tab.
  if (Hot >= 0) {
    TRect r;
    if (Hot == Selected && selected) {
      r = selected->rect;
      r.Bottom = PageTabRect(Selected).Bottom;
    } else {
      r = PageTabRect(Hot);
      // Stopping one pixel early keeps the strip's bottom line visible under a tab that isn't
      // selected.
      r.Bottom -= 1;
      if (selected) r.Top = selected->rect.Top;
    }
    Canvas->FillRect(Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom));
    pen(cl3DDkShadow);
    Canvas->MoveTo(r.Right, r.Bottom - 1);
    Canvas->LineTo(r.Right, r.Top + 2);
    Canvas->LineTo(r.Right - 2, r.Top);
    pen(clBtnHighlight);
    Canvas->LineTo(r.Left + 2, r.Top);
    Canvas->LineTo(r.Left, r.Top + 2);
    Canvas->LineTo(r.Left, r.Bottom);
    pen(clBtnShadow);
    Canvas->MoveTo(r.Right - 1, r.Bottom - 1);
    Canvas->LineTo(r.Right - 1, r.Top + 1);
  }
  // Also taken when no tab is hot (-1). A selected tab that is hot was already drawn above.
  if (Hot != Selected && selected) {
    TRect r = selected->rect;
    r.Bottom = PageTabRect(Selected).Bottom;
    Canvas->FillRect(Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom));
    pen(clBtnHighlight);
    Canvas->MoveTo(r.Left, r.Bottom - 1);
    Canvas->LineTo(r.Left, r.Top);
    Canvas->LineTo(r.Right, r.Top);
    pen(clBtnShadow);
    Canvas->LineTo(r.Right, r.Bottom);
  }
  for (int p = 0; p < PageCount(); ++p)
    if (Pages(p)->TabVisible()) DrawCaption(Canvas, p, PageTabRect(p), p == Hot && p != Selected ? 1 : 0, false);
}

void TKytPageControl::DrawCaption(TCanvas* Canvas, int Page, TRect R, int Lift, bool Skinned) {
  TTabSheet* page = Pages(Page);
  // The font has to be set before TextExtent measures the caption with it.
  Canvas->Font()->Assign(Font());
  Canvas->Brush()->SetStyle(bsClear);
  const TSize size = Canvas->TextExtent(page->Caption());
  int x = R.Left + (R.Width() - size.cx) / 2;
  if (Images() && page->ImageIndex() != -1) {
    Images()->Draw(Canvas, R.Left + 3, (R.Height() - Images()->Height()) / 2 + 2, page->ImageIndex());
    // With an image the caption is no longer centred: a 16 pixel image drawn at 3 puts the text at
    // 22, leaving 3 pixels between them.
    x = R.Left + Images()->Width() + 6;
  }
  // For a tab 20 high and text 13 high this gives 3 + 2 = 5, or 4 when the caption is lifted by 1.
  const int y = (R.Height() - size.cy) / 2 + 2 + (Skinned ? R.Top : 0) - Lift;
  Canvas->TextOut(x, y, page->Caption());
}

// Skin binding.

bool TKytPageControl::FitsSkinElement(const TKytSkinElement& Element) const {
  return Element.GetPicturesCount() >= kTabPictures;
}

void TKytPageControl::SkinChanged() {
  if (TKytSkinElement* element = Element()) {
    // The page controls hear of the new colour at the next tab drawing, through the comparison
    // with FRememberedColor. A skin without a font leaves the present one in use.
    SetColor(element->GetColor(0));
    FBorderColor = element->GetColor(1);
    if (TFont* font = element->GetFont(0)) Font()->Assign(font);
  }
  Invalidate();
}

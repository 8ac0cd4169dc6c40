/*
 * Puts a drawn frame around a child TMemo and keeps both in step with focus, hover, size and skin.
 * Window messages enter through Dispatch, which updates the focus and hover flags or has the
 * layout redone. LayoutMemo insets the child by the frame's thickness and has BuildAtlas render
 * the skin's frame pieces into one bitmap. Paint copies the pieces for the current state from that
 * atlas, and without an atlas it draws plain coloured lines. Colour setters and state changes go
 * through ApllyBorder, because the face colour also has to reach the child.
 */
#include "kyt/Kytmemo.h"

#include <algorithm>

#include "kyt/Kytdrawing.h"

TKytMemo::TKytMemo(TComponent* AOwner) : TKytSkinned<TCustomControl>(AOwner, u"TKytMemo") {
  SetTabStop(true);
  FMemo = new TMemo(this);
  FMemo->SetParent(this);
  FMemo->SetBorderStyle(bsNone);
  FMemo->SetBounds(3, 3, Width(), Height());
  FMemo->SetScrollBars(ssNone);
  FMemo->SetColor(FFaceColor);
  RouteEvents();
}

TKytMemo::~TKytMemo() {
  // The inner memo's events would reach a memo half gone.
  delete FMemo;
  // GetText, ApllyBorder and LayoutMemo test this pointer, so a late call finds null instead of a
  // deleted memo.
  FMemo = nullptr;
}

// Each lambda looks up the outer handler when the event fires, so handlers may be assigned,
// replaced or cleared at any time after construction. Mouse positions are passed on unchanged, as
// the inner memo reports them.
void TKytMemo::RouteEvents() {
  FMemo->OnChange = [this](TObject*) {
    if (OnChange) OnChange(this);
  };
  FMemo->OnClick = [this](TObject*) {
    if (OnClick) OnClick(this);
  };
  FMemo->OnContextPopup = [this](TObject*, TPoint MousePos, bool& Handled) {
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
  };
  FMemo->OnDblClick = [this](TObject*) {
    if (OnDblClick) OnDblClick(this);
  };
  FMemo->OnDragDrop = [this](TObject*, TObject* Source, int X, int Y) {
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
  };
  FMemo->OnDragOver = [this](TObject*, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
  };
  FMemo->OnEndDrag = [this](TObject*, TObject* Target, int X, int Y) {
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
  };
  FMemo->OnEnter = [this](TObject*) {
    if (OnEnter) OnEnter(this);
  };
  FMemo->OnExit = [this](TObject*) {
    if (OnExit) OnExit(this);
  };
  FMemo->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
  };
  FMemo->OnKeyPress = [this](TObject*, char16_t& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
  };
  FMemo->OnKeyUp = [this](TObject*, WORD& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
  };
  FMemo->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  };
  FMemo->OnMouseMove = [this](TObject*, TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
  };
  FMemo->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
  };
  FMemo->OnStartDrag = [this](TObject*, TDragObject*& DragObject) {
    if (OnStartDrag) OnStartDrag(this, DragObject);
  };
}

// Field refers to one of the four colour members, so the new value must be stored before
// ApllyBorder reads the colours back.
void TKytMemo::StoreColor(TColor& Field, TColor Value) {
  Field = Value;
  ApllyBorder();
  Invalidate();
}

void TKytMemo::SetBorderStyle(TKytBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  Invalidate();
}

void TKytMemo::ApllyBorder() {
  if (!FMemo) return;
  const TColor color = Active() ? FActiveFaceColor : FFaceColor;
  if (FMemo->Color() != color) FMemo->SetColor(color);
}

// The order matters: the skin's colours must be in the fields before ApllyBorder hands one to the
// inner memo. LayoutMemo comes last and rebuilds the atlas from the new pictures. Without an
// element the present colours stay.
void TKytMemo::SkinChanged() {
  if (TKytSkinElement* element = Element()) TakeSkinLook(element, FFaceColor, FActiveFaceColor, Font());
  ApllyBorder();
  LayoutMemo();
}

void TKytMemo::LayoutMemo() {
  if (!FMemo) return;
  // The plain inset is 3 because PaintPlain draws three one-pixel rings. With a skin the first
  // corner picture sets it: a 4 by 5 corner in a 100 by 50 control gives the inner memo the bounds
  // 4, 5, 92, 40. A control smaller than its frame gets size 0, not a negative one.
  int w = 3, h = 3;
  if (TKytSkinElement* element = Element()) {
    TKytShareResBmp* corner = element->GetLink(0)->GetPicture(0);
    w = std::max(corner->Width(), 0);
    h = std::max(corner->Height(), 0);
  }
  FMemo->SetBounds(w, h, std::max(Width() - 2 * w, 0), std::max(Height() - 2 * h, 0));
  BuildAtlas();
  Invalidate();
}

// The sixteen pieces packed in one bitmap: the horizontal edges in a column, the vertical edges in
// a row beside it, then the idle corners and the active corners in a row each below.
void TKytMemo::BuildAtlas() {
  TKytSkinElement* element = Element();
  // Dropping the atlas is what makes Paint fall back to PaintPlain.
  if (!element || Width() <= 0 || Height() <= 0) {
    FAtlas.reset();
    return;
  }
  TKytSkinElement* frame = element->GetLink(0);
  TBitmap background;
  background.SetSize(Width(), Height());
  // The pieces are built against the parent's background at the control's position, so a move or a
  // background refresh makes them stale and Dispatch rebuilds them.
  DrawParentBackground(this, background.Canvas());
  std::unique_ptr<TBitmap> pieces[16];
  TBitmap* parts[16];
  for (int i = 0; i < 16; ++i) {
    pieces[i] = std::make_unique<TBitmap>();
    parts[i] = pieces[i].get();
  }
  // Has to run before the packing below, which reads the width and height of each part.
  BuildFrameSkinPictures(frame->GetPictures(), 0, frame->Masked != 0, parts, &background);
  int width = 0, height = 0, column = 0;
  for (int i : {4, 5, 12, 13}) {
    FAtlasRects[i] = Bounds(0, height, parts[i]->Width(), parts[i]->Height());
    height += parts[i]->Height();
    column = std::max(column, parts[i]->Width());
  }
  int x = column, rowHeight = 0;
  for (int i : {6, 7, 14, 15}) {
    FAtlasRects[i] = Bounds(x, 0, parts[i]->Width(), parts[i]->Height());
    x += parts[i]->Width();
    rowHeight = std::max(rowHeight, parts[i]->Height());
  }
  width = x;
  height = std::max(height, rowHeight);
  // Both corner rows start below the taller of the two edge blocks. With four horizontal edges 3
  // high (12 in all) and vertical edges 44 high, the idle corners go to y 44, and if they are 3
  // high the active ones go to y 47.
  for (int first : {0, 8}) {
    int left = 0, tallest = 0;
    for (int i = first; i < first + 4; ++i) {
      FAtlasRects[i] = Bounds(left, height, parts[i]->Width(), parts[i]->Height());
      left += parts[i]->Width();
      tallest = std::max(tallest, parts[i]->Height());
    }
    width = std::max(width, left);
    height += tallest;
  }
  FAtlas = std::make_unique<TBitmap>();
  FAtlas->SetSize(std::max(width, 1), std::max(height, 1));
  for (int i = 0; i < 16; ++i) FAtlas->Canvas()->Draw(FAtlasRects[i].Left, FAtlasRects[i].Top, parts[i]);
}

void TKytMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case MSG_REFRESHBKGRND:
      TKytSkinned<TCustomControl>::Dispatch(Message);
      BuildAtlas();
      Invalidate();
      return;
    case WM_SIZE:
      TKytSkinned<TCustomControl>::Dispatch(Message);
      LayoutMemo();
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased, so it isn't painted over before Paint draws the frame.
      Message.Result = 1;
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Leaving clears the flag in any case, while entering sets it only if the control is
      // enabled.
      FHot = Message.Msg == CM_MOUSEENTER && Enabled();
      break;
    case CM_ENTER:
      FFocused = Enabled();
      // Passes the focus on to the inner memo, where the typing happens, unless it already has it.
      if (FMemo->CanFocus() && !FMemo->Focused()) FMemo->SetFocus();
      break;
    case CM_EXIT:
      FFocused = false;
      break;
    default:
      return TKytSkinned<TCustomControl>::Dispatch(Message);
  }
  TKytSkinned<TCustomControl>::Dispatch(Message);
  ApllyBorder();
  Invalidate();
}

void TKytMemo::Paint() {
  TCanvas* canvas = Canvas();
  if (!FAtlas) return PaintPlain(canvas);
  // Active pieces lie eight places after their idle counterparts, so piece 4 is read from
  // rectangle 4 or 12.
  const int s = Active() ? 8 : 0;
  const int w = Width(), h = Height();
  auto copy = [&](int Piece, int X, int Y) {
    const TRect& from = FAtlasRects[s + Piece];
    canvas->CopyRect(Bounds(X, Y, from.Width(), from.Height()), FAtlas->Canvas(), from);
  };
  auto size = [&](int Piece) { return FAtlasRects[s + Piece]; };
  copy(4, size(0).Width(), 0);
  copy(5, size(2).Width(), h - size(5).Height());
  copy(6, 0, size(0).Height());
  copy(7, w - size(7).Width(), size(1).Height());
  // The corners are copied after the edges, so they cover any edge ends that reach into them.
  copy(0, 0, 0);
  copy(1, w - size(1).Width(), 0);
  copy(2, 0, h - size(2).Height());
  copy(3, w - size(3).Width(), h - size(3).Height());
}

void TKytMemo::PaintPlain(TCanvas* Canvas) {
  const int w = Width(), h = Height();
  const bool active = Active();
  const TColor face = active ? FActiveFaceColor : FFaceColor;
  auto fill = [Canvas](TColor Color, int Left, int Top, int Right, int Bottom) {
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(Rect(Left, Top, Right, Bottom));
  };
  // FillRect leaves out the right and bottom bounds, so at width 100 the last border line fills
  // column 99 only. The flat style draws one border ring and a face ring, while the 3D style uses
  // shadow at the top and left and highlight at the bottom and right.
  if (FBorderStyle != sRect3D) {
    const TColor border = active ? FActiveBorderColor : FBorderColor;
    fill(border, 0, 0, w - 1, 1);
    fill(border, 0, 0, 1, h - 1);
    fill(border, 0, h - 1, w - 1, h);
    fill(border, w - 1, 0, w, h);
    fill(face, 1, 1, w - 1, 2);
    fill(face, 1, 1, 2, h - 1);
    fill(face, 1, h - 2, w - 1, h - 1);
    fill(face, w - 2, 1, w - 1, h - 1);
  } else {
    fill(clBtnHighlight, 0, h - 1, w - 1, h);
    fill(clBtnHighlight, w - 1, 0, w, h);
    fill(clBtnShadow, 0, 0, w - 1, 1);
    fill(clBtnShadow, 0, 0, 1, h - 1);
    fill(active ? cl3DDkShadow : FFaceColor, 1, 1, w - 1, 2);
    fill(active ? cl3DDkShadow : FFaceColor, 1, 1, 2, h - 1);
    fill(clBtnFace, 1, h - 2, w - 1, h - 1);
    fill(clBtnFace, w - 2, 1, w - 1, h - 1);
  }
  // The third ring fills the last pixel between the border and the inner memo, which starts at 3.
  fill(face, 2, 2, w - 2, 3);
  fill(face, 2, 2, 3, h - 2);
  fill(face, 2, h - 3, w - 2, h - 2);
  fill(face, w - 3, 2, w - 2, h - 2);
}

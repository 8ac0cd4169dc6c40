/*
 * Replaces a form's frame with one drawn from skin pictures, by answering the form's non-client
 * messages in Hook. Each message first asks Data for the skin section; when that is null the
 * message passes on and the form keeps its own frame. SkinInsets and ButtonRect supply the
 * geometry that both HitTest and PaintFrame use, so what is drawn and what can be clicked agree.
 * Button clicks become WM_SYSCOMMAND, which comes back through Hook to Maximize and Restore.
 * FWindowState, FActive and FHot hold the state between messages.
 */
#include "platform/skinpack/DynamicSkinForm.h"

#include "platform/skinpack/SkinDraw.h"
#include "platform/vcl/AppEvnts.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/MessageHooks.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Messages.h"

namespace {

constexpr int kResizeBorder = 5;  // the part of the borders that resizes, at least

// The SHORT casts keep the sign: on a monitor left of or above the main one the coordinates are
// negative, and 0xFFF6 must read as -10, not 65526.
TPoint LParamPoint(LPARAM lParam) { return {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}; }

}  // namespace

TspDynamicSkinForm::TspDynamicSkinForm(TComponent* AOwner)
    : TspSkinComponent(AOwner), FForm(dynamic_cast<TForm*>(AOwner)), FKeys(new TApplicationEvents(this)) {
  // From here on the form's messages pass through Hook, where true means answered and false lets
  // the form handle the message itself.
  FHook = AddMessageHook(FForm, [this](TMessage& Message) { return Hook(Message); });
  // The form's key pass.
  FFormShortCut = FForm->OnShortCut;
  FForm->OnShortCut = [this](TWMKey& Msg, bool& Handled) {
    if (OnShortCut) OnShortCut(Msg, Handled);
    if (!Handled && FFormShortCut) FFormShortCut(Msg, Handled);
  };
  // The application's pass, before the focused control sees the key.
  FKeys->OnMessage = [this](MSG& Msg, bool& Handled) {
    // Only key presses count, and only those for a control on this form, since the application's
    // pass sees the messages of other windows too.
    if (!OnShortCut || (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN)) return;
    TWinControl* target = FindControl(Msg.hwnd);
    if (!target || GetParentForm(target) != FForm) return;
    TWMKey key{};
    // The key is repacked as the CN_ form of its message, so that OnShortCut gets a TWMKey here as
    // it does in the form's pass.
    key.Msg = Msg.message == WM_KEYDOWN ? CN_KEYDOWN : CN_SYSKEYDOWN;
    key.WParam = Msg.wParam, key.LParam = Msg.lParam;
    OnShortCut(key, Handled);
  };
}

TspDynamicSkinForm::~TspDynamicSkinForm() {
  // The hook goes first, so that the frame change below is answered by the form's own frame and
  // not by this object. A form already being destroyed is left alone.
  RemoveMessageHook(FForm, FHook);
  if (!(FForm->ComponentState() & csDestroying)) {
    FForm->OnShortCut = FFormShortCut;
    FrameChanged();
  }
}

// Null unless there is a loaded skin that may skin forms, a section of the wanted name and type,
// and a picture for it. The other methods rely on these checks and use the section and its picture
// without testing them again.
const TspDataSkinFormControl* TspDynamicSkinForm::Data() const {
  if (!FSkinData || FSkinData->Empty() || !FSkinData->SkinnableForm()) return nullptr;
  const int index = FSkinData->GetControlIndex(FSkinDataName);
  const auto* data = index < 0 ? nullptr : dynamic_cast<const TspDataSkinFormControl*>(FSkinData->CtrlList()[index]);
  return data && FSkinData->Picture(data->PictureIndex) ? data : nullptr;
}

void TspDynamicSkinForm::SetSkinDataName(const String& Value) {
  FSkinDataName = Value;
  ChangeSkinData();
}

void TspDynamicSkinForm::SetSizeable(bool Value) { FSizeable = Value; }

void TspDynamicSkinForm::SetBorderIcons(TBorderIcons Value) {
  FBorderIcons = Value;
  // Goes through Hook to PaintFrame, which draws the new set of buttons; a WParam of 1 stands for
  // the whole frame.
  if (FForm->HandleAllocated()) FForm->Perform(WM_NCPAINT, 1, 0);
}

void TspDynamicSkinForm::SetMinWidth(int Value) {
  FMinWidth = Value;
  FForm->Constraints()->MinWidth = Value;
}

void TspDynamicSkinForm::SetMinHeight(int Value) {
  FMinHeight = Value;
  FForm->Constraints()->MinHeight = Value;
}

int TspDynamicSkinForm::ClientWidth() const { return FForm->ClientWidth(); }
int TspDynamicSkinForm::ClientHeight() const { return FForm->ClientHeight(); }

void TspDynamicSkinForm::SetClientWidth(int Value) {
  FClientWidth = Value;
  ApplyClientSize();
}

void TspDynamicSkinForm::SetClientHeight(int Value) {
  FClientHeight = Value;
  ApplyClientSize();
}

// A side that was never set (0) keeps its present size. A maximised form is skipped, because its
// size comes from the work area.
void TspDynamicSkinForm::ApplyClientSize() {
  if (FWindowState == wsMaximized) return;
  FForm->SetClientSize(FClientWidth > 0 ? FClientWidth : FForm->ClientWidth(), FClientHeight > 0 ? FClientHeight : FForm->ClientHeight());
}

void TspDynamicSkinForm::FrameChanged() {
  if (FForm->HandleAllocated())
    SetWindowPos(FForm->Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TspDynamicSkinForm::ChangeSkinData() {
  if (!FForm) return;
  // SWP_FRAMECHANGED makes the system ask for WM_NCCALCSIZE again. This comes before
  // ApplyClientSize so that the client size is set with the new skin's borders in place.
  FrameChanged();
  if (FSkinData && !FSkinData->Empty()) FForm->SetColor(FSkinData->SkinColors().cBtnFace);
  ApplyClientSize();
  if (FForm->HandleAllocated()) FForm->Perform(WM_NCPAINT, 1, 0);
}

void TspDynamicSkinForm::SetWindowState(TWindowState Value) {
  // Minimising is left to the system, and FWindowState does not record it: the field only takes
  // the values wsNormal and wsMaximized.
  if (Value == wsMaximized) Maximize();
  else if (Value == wsNormal) Restore();
  else FForm->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void TspDynamicSkinForm::Maximize() {
  // A second call must stop here, or the work area would overwrite the bounds that Restore needs.
  if (FWindowState == wsMaximized) return;
  FRestoreBounds = FForm->BoundsRect();
  // The state changes before the bounds, so code that runs during the resize already sees the form
  // as maximised.
  FWindowState = wsMaximized;
  FForm->SetBoundsRect(Screen->WorkAreaRect());
  if (OnMaximize) OnMaximize(this);
}

void TspDynamicSkinForm::Restore() {
  if (FWindowState != wsMaximized) return;
  FWindowState = wsNormal;
  FForm->SetBoundsRect(FRestoreBounds);
  if (OnRestore) OnRestore(this);
}

// Turns the client rectangle inside the skin picture into four border widths. With a 200 by 100
// picture and a client rectangle of 4, 28, 196, 96 the result is 4, 28, 4, 4: Right and Bottom are
// widths here, not coordinates.
TRect TspDynamicSkinForm::SkinInsets(const TspDataSkinFormControl* Data) const {
  const TRect& c = Data->ClRect;
  return {c.Left, c.Top, Data->SkinRect.Width() - c.Right, Data->SkinRect.Height() - c.Bottom};
}

bool TspDynamicSkinForm::ButtonShown(Button Which) const {
  if (!FBorderIcons.Contains(biSystemMenu)) return false;
  return Which == kClose || (Which == kMax && FBorderIcons.Contains(biMaximize)) ||
         (Which == kMin && FBorderIcons.Contains(biMinimize));
}

// Places the buttons from the right edge leftwards: close, maximise, minimise. A hidden button
// takes no room. On a form 400 wide with offset 6, spacing 2 and pictures 20 wide, close spans 374
// to 394 and maximise 352 to 372; with maximise hidden, minimise moves to 352. An empty rectangle
// means the button is not shown.
TRect TspDynamicSkinForm::ButtonRect(const TspDataSkinFormControl* Data, Button Which) const {
  int right = FForm->Width() - Data->ButtonsRightOffset;
  for (int b = kClose; b < kButtons; ++b) {
    if (!ButtonShown(static_cast<Button>(b))) continue;
    const TRect& picture = b == kClose ? Data->CloseButton.Normal : b == kMax ? Data->MaxButton.Normal : Data->MinButton.Normal;
    const TRect r{right - picture.Width(), Data->ButtonsTopOffset, right, Data->ButtonsTopOffset + picture.Height()};
    if (b == Which) return r;
    right = r.Left - Data->ButtonsSpacing;
  }
  return {};
}

// P is in window coordinates, with 0, 0 at the outer corner of the frame. The order decides
// overlaps: a button wins over the resize border beneath it, and corners are tested before the
// sides they belong to.
LRESULT TspDynamicSkinForm::HitTest(const TspDataSkinFormControl* Data, TPoint P) const {
  const int w = FForm->Width(), h = FForm->Height();
  const TRect insets = SkinInsets(Data);
  if (P.X < 0 || P.Y < 0 || P.X >= w || P.Y >= h) return HTNOWHERE;
  for (int b = kClose; b < kButtons; ++b)
    if (ButtonShown(static_cast<Button>(b)) && ButtonRect(Data, static_cast<Button>(b)).Contains(P))
      return b == kClose ? HTCLOSE : b == kMax ? HTMAXBUTTON : HTMINBUTTON;
  if (TRect(insets.Left, insets.Top, w - insets.Right, h - insets.Bottom).Contains(P)) return HTCLIENT;
  if (FSizeable && FWindowState == wsNormal) {
    // The side and bottom bands follow the skin's borders but stay between 5 and 10 pixels: a
    // border of 3 gives 5, one of 8 gives 8, one of 30 gives 10. The top band is always 5, which
    // leaves the rest of the caption for moving.
    const int bx = std::max(kResizeBorder, insets.Left), by = std::max(kResizeBorder, insets.Bottom);
    const bool left = P.X < std::min(bx, kResizeBorder * 2), right = P.X >= w - std::min(std::max(kResizeBorder, insets.Right), kResizeBorder * 2);
    const bool top = P.Y < kResizeBorder, bottom = P.Y >= h - std::min(by, kResizeBorder * 2);
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  if (P.Y < insets.Top) return FDraggable ? HTCAPTION : HTBORDER;
  return HTBORDER;
}

void TspDynamicSkinForm::PaintFrame(const TspDataSkinFormControl* Data) {
  TBitmap* picture = FSkinData->Picture(Data->PictureIndex);
  HDC dc = GetWindowDC(FForm->Handle());
  const TRect insets = SkinInsets(Data);
  const int w = FForm->Width(), h = FForm->Height();
  // Cuts the client area out of the drawing, so painting the frame does not wipe the form's
  // contents.
  ExcludeClipRect(dc, insets.Left, insets.Top, w - insets.Right, h - insets.Bottom);
  TCanvas canvas;
  canvas.SetHandle(dc);
  // The inactive picture is optional; an empty rectangle falls back to the active one.
  const TRect frame = !FActive && !Data->InactiveSkinRect.IsEmpty() ? Data->InactiveSkinRect : Data->SkinRect;
  DrawNineSlice(&canvas, {0, 0, w, h}, picture, NineSliceOf(Data, frame), FSkinData->Picture(Data->MaskPictureIndex));
  int textRight = w - insets.Right;
  for (int b = kClose; b < kButtons; ++b) {
    const auto which = static_cast<Button>(b);
    if (!ButtonShown(which)) continue;
    const auto& rects = b == kClose ? Data->CloseButton : b != kMax ? Data->MinButton
                                       : FWindowState == wsMaximized ? Data->RestoreButton : Data->MaxButton;
    const TRect at = ButtonRect(Data, which);
    const int hit = b == kClose ? HTCLOSE : b == kMax ? HTMAXBUTTON : HTMINBUTTON;
    const TRect& source = FHot == hit && !rects.Active.IsEmpty() ? rects.Active : rects.Normal;
    DrawPicturePart(&canvas, at.Left, at.Top, picture, source);
    // Leaves the caption text ending 4 pixels before the leftmost button.
    textRight = std::min(textRight, at.Left - 4);
  }
  const TspSkinFont& font = Data->CaptionFont;
  if (!font.Name.empty()) canvas.Font()->SetName(font.Name);
  if (font.Height) canvas.Font()->SetHeight(font.Height);
  canvas.Font()->SetStyle(font.Style);
  canvas.Font()->SetColor(FActive ? font.Color : Data->InactiveCaptionFontColor);
  SetBkMode(dc, TRANSPARENT);
  RECT text{Data->CaptionLeftOffset, 0, textRight, insets.Top};
  const String caption = FForm->Caption();
  canvas.Brush()->SetStyle(bsClear);
  canvas.TextRect(TRect(text.left, text.top, text.right, text.bottom), text.left,
                  (insets.Top - canvas.TextHeight(caption)) / 2, caption);
  // The canvas only borrowed the DC and must let go of it before it is released.
  canvas.SetHandle(nullptr);
  ReleaseDC(FForm->Handle(), dc);
}

bool TspDynamicSkinForm::Hook(TMessage& Message) {
  const TspDataSkinFormControl* data = Data();
  if (!data) return false;
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      if (!Message.WParam) {
        auto* r = reinterpret_cast<RECT*>(Message.LParam);
        const TRect insets = SkinInsets(data);
        r->left += insets.Left, r->top += insets.Top, r->right -= insets.Right, r->bottom -= insets.Bottom;
      }
      return true;
    case WM_NCHITTEST: {
      const TPoint screen = LParamPoint(Message.LParam);
      const TRect insets = SkinInsets(data);
      const TPoint origin = FForm->ClientOrigin();
      // The client origin lies one left and one top inset inside the window, so adding the insets
      // turns a screen point into window coordinates.
      Message.Result = HitTest(data, {screen.X - origin.X + insets.Left, screen.Y - origin.Y + insets.Top});
      const int hot = Message.Result == HTCLOSE || Message.Result == HTMAXBUTTON || Message.Result == HTMINBUTTON
                          ? static_cast<int>(Message.Result) : -1;
      // FHot holds the hit code of the button under the mouse, or -1. Repainting only when it
      // changes avoids redrawing the frame on every mouse move.
      if (hot != FHot && FForm->HandleAllocated()) {
        FHot = hot;
        PaintFrame(data);
      }
      return true;
    }
    case WM_NCMOUSELEAVE:
      if (FHot >= 0) {
        FHot = -1;
        PaintFrame(data);
      }
      return false;
    case WM_NCPAINT:
      if (FForm->HandleAllocated()) PaintFrame(data);
      return true;
    case WM_NCACTIVATE:
      FActive = Message.WParam != 0;
      if (FForm->HandleAllocated()) PaintFrame(data);
      // TRUE lets the change of activation go ahead. Handling the message here also keeps the
      // system from drawing its standard caption over the skin.
      Message.Result = TRUE;
      return true;
    case WM_NCLBUTTONDOWN:
      // Caption buttons act as the system's do, through WM_SYSCOMMAND.
      switch (Message.WParam) {
        case HTCLOSE:
          FForm->Perform(WM_SYSCOMMAND, SC_CLOSE, Message.LParam);
          return true;
        case HTMAXBUTTON:
          FForm->Perform(WM_SYSCOMMAND, FWindowState == wsMaximized ? SC_RESTORE : SC_MAXIMIZE, Message.LParam);
          return true;
        case HTMINBUTTON:
          FForm->Perform(WM_SYSCOMMAND, SC_MINIMIZE, Message.LParam);
          return true;
        default:
          // Captions and borders go on to the system, which starts moving or sizing from the hit
          // code.
          return false;
      }
    case WM_NCLBUTTONDBLCLK:
      if (Message.WParam == static_cast<WPARAM>(HTCAPTION) && FSizeable && ButtonShown(kMax))
        FForm->Perform(WM_SYSCOMMAND, FWindowState == wsMaximized ? SC_RESTORE : SC_MAXIMIZE, Message.LParam);
      return true;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so they are masked off before
      // comparing.
      switch (Message.WParam & 0xFFF0) {
        case SC_MAXIMIZE:
          Maximize();
          return true;
        case SC_RESTORE:
          if (FWindowState != wsMaximized) return false;  // from minimised: the system's restore
          Restore();
          return true;
        case SC_MOVE:
          // True swallows the command: a maximised or fixed form cannot be moved, and likewise
          // below for sizing.
          return FWindowState == wsMaximized || !FDraggable;
        case SC_SIZE:
          return FWindowState == wsMaximized || !FSizeable;
        default:
          return false;
      }
    default:
      return false;
  }
}

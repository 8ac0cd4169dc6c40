/*
 * Implements a text box and a drop-down list box that draw themselves from skin data, or with
 * plain system colours when there is no skin picture. The edit wraps a borderless TEdit and copies
 * text both ways between it and its own Text, with FSyncing marking changes that began in the
 * inner box. The combo box holds the entries and the chosen index. Its popup is created on the
 * first drop, then hidden and reused, and reports a clicked row through Chosen(). The closed box
 * and the popup rows share DrawEntry and ItemHeight, so a change to either shows in both.
 */
#include "platform/skinpack/SkinBoxCtrls.h"

#include <algorithm>

#include "platform/skinpack/PngImageList.h"
#include "platform/skinpack/SkinDraw.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

constexpr char16_t kDot = u'\u25CF';
constexpr int kPlainButton = 17;

// FrameRect paints its outline with the brush, not the pen, which is why the brush colour is set.
void SunkenFrame(TCanvas* canvas, const TRect& r) {
  canvas->Brush()->SetColor(clBtnShadow);
  canvas->FrameRect(r);
}

}  // namespace

// FEdit is created in the initialiser list because SetBounds in the body may lead to Resize and so
// to PlaceEdit, which uses it. The control is its owner and frees it.
TspSkinEdit::TspSkinEdit(TComponent* AOwner) : TspSkinCustomControl(AOwner), FEdit(new TEdit(this)) {
  SetSkinDataName(u"edit");
  SetBounds(0, 0, 121, 22);
  FEdit->SetParent(this);
  FEdit->SetBorderStyle(bsNone);
  FEdit->OnChange = [this](TObject*) {
    // SetText raises CM_TEXTCHANGED on this control. The flag tells WndProc that the text came
    // from the inner box and must not be written back to it.
    FSyncing = true;
    SetText(FEdit->Text());
    FSyncing = false;
    if (OnChange) OnChange(this);
  };
  // Paint picks its frame by the inner box's focus, so both gaining and losing it need a repaint.
  FEdit->OnEnter = FEdit->OnExit = [this](TObject*) { Invalidate(); };
  PlaceEdit();
}

bool TspSkinEdit::ReadOnly() const { return FEdit->ReadOnly(); }
void TspSkinEdit::SetReadOnly(bool Value) { FEdit->SetReadOnly(Value); }

void TspSkinEdit::SetMasked(bool Value) {
  FMasked = Value;
  FEdit->SetPasswordChar(Value ? kDot : u'\0');
}

void TspSkinEdit::PlaceEdit() {
  const auto* data = SkinDataAs<TspDataSkinEditControl>();
  // Without a picture a 121 by 22 control leaves a 3 pixel margin, giving a box of 115 by 16. In a
  // very small control the size is held at 0 rather than going negative.
  const TRect area = data && Picture(data) ? SkinClientRect(data, ClientRect()) : TRect(3, 3, Width() - 3, Height() - 3);
  // The box fills the area; it centres its line itself.
  FEdit->SetBounds(area.Left, area.Top, std::max(0, area.Width()), std::max(0, area.Height()));
  if (data) {
    // UseSkinFont governs only the font name; the skin's colour is applied either way.
    if (!data->Font.Name.empty() && UseSkinFont()) FEdit->Font()->SetName(data->Font.Name);
    FEdit->Font()->SetColor(Enabled() ? data->Font.Color : data->DisabledFontColor);
  }
}

void TspSkinEdit::Resize() {
  TspSkinCustomControl::Resize();
  PlaceEdit();
}

void TspSkinEdit::ChangeSkinData() {
  TspSkinCustomControl::ChangeSkinData();
  PlaceEdit();
}

void TspSkinEdit::WndProc(TMessage& Message) {
  // Carries text set from code into the inner box. The comparison skips the write when both
  // already agree, which would otherwise report a needless change.
  if (Message.Msg == CM_TEXTCHANGED && !FSyncing && FEdit->Text() != Text()) FEdit->SetText(Text());
  // The inner box does the typing, so focus given to the frame is handed on to it.
  if (Message.Msg == WM_SETFOCUS) FEdit->SetFocus();
  TspSkinCustomControl::WndProc(Message);
}

void TspSkinEdit::Paint() {
  TCanvas* canvas = Canvas();
  const auto* data = SkinDataAs<TspDataSkinEditControl>();
  TBitmap* picture = Picture(data);
  if (data && picture) {
    const TRect& frame = FEdit->Focused() && !data->ActiveSkinRect.IsEmpty() ? data->ActiveSkinRect : data->SkinRect;
    DrawNineSlice(canvas, ClientRect(), picture, NineSliceOf(data, frame), MaskPicture(data));
    return;
  }
  canvas->Brush()->SetColor(clWindow);
  canvas->FillRect(ClientRect());
  SunkenFrame(canvas, ClientRect());
}

// The dropped-down list: a top-level window under the box, one row per entry.
class TspSkinComboBox::TDropList : public TCustomControl {
 public:
  // The window has no owner, so the combo box's destructor must delete it.
  explicit TDropList(TspSkinComboBox* Combo) : TCustomControl(nullptr), FCombo(Combo) {}
  int FTop = 0;  // first entry shown
  // Entry under the mouse, or -1 for none; while it is -1, Paint highlights the combo box's chosen
  // entry instead.
  int FHot = -1;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    // Replaces the style the base class set up instead of adding to it, making this a popup and
    // not a child window. SetDroppedDown allows for the border in its height.
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  }
  void Paint() override {
    const int h = FCombo->ItemHeight();
    const auto* data = FCombo->ComboData();
    Canvas()->Brush()->SetColor(data ? data->ListColor : clWindow);
    Canvas()->FillRect(ClientRect());
    for (int row = 0; FTop + row < FCombo->Items()->Count() && row * h < ClientHeight(); ++row) {
      const int index = FTop + row;
      TOwnerDrawState state;
      if (index == FHot || (FHot < 0 && index == FCombo->ItemIndex())) state << odSelected;
      FCombo->DrawEntry(Canvas(), index, {0, row * h, ClientWidth(), (row + 1) * h}, state, true);
    }
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    // With FTop at 3 and rows of 16 pixels, Y = 40 gives 3 + 2 = entry 5.
    const int hot = FTop + Y / std::max(1, FCombo->ItemHeight());
    if (hot != FHot) FHot = hot, Invalidate();
    TCustomControl::MouseMove(Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    const int index = FTop + Y / std::max(1, FCombo->ItemHeight());
    if (Button == mbLeft && index < FCombo->Items()->Count()) FCombo->Chosen(index);
  }
  bool DoMouseWheel(TShiftState, int WheelDelta, TPoint) override {
    const int rows = ClientHeight() / std::max(1, FCombo->ItemHeight());
    // One wheel notch is 120 and scrolls one entry, upwards when positive. With 20 entries and 8
    // visible rows FTop stays within 0 to 12.
    FTop = std::clamp(FTop - WheelDelta / 120, 0, std::max(0, FCombo->Items()->Count() - rows));
    Invalidate();
    return true;
  }

 private:
  TspSkinComboBox* FCombo;
};

TspSkinComboBox::TspSkinComboBox(TComponent* AOwner) : TspSkinCustomControl(AOwner), FItems(std::make_unique<TStringList>()) {
  SetSkinDataName(u"combobox");
  SetBounds(0, 0, 145, 22);
  SetTabStop(true);
  FItems->OnChange = [this](TObject*) { Invalidate(); };
}

TspSkinComboBox::~TspSkinComboBox() { delete FList; }

void TspSkinComboBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  // Choosing the same entry again ends here and fires neither event.
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  Invalidate();
  if (OnChange) OnChange(this);
  if (OnClick) OnClick(this);
}

void TspSkinComboBox::Chosen(int Index) {
  // Closing first means that the change handlers run with the list already gone from the screen.
  // The list is hidden, not freed, which matters because its own MouseUp may still be running.
  SetDroppedDown(false);
  SetItemIndex(Index);
}

bool TspSkinComboBox::DroppedDown() const { return FList && FList->Visible(); }

void TspSkinComboBox::SetDroppedDown(bool Value) {
  // Past this check, a request to close implies that FList exists and is visible.
  if (Value == DroppedDown()) return;
  if (!Value) {
    FList->Hide();
    Invalidate();
    return;
  }
  if (!FList) FList = new TDropList(this);
  // By default 3 entries give 3 rows and 20 give 8; an empty list still gets one blank row.
  const int rows = std::clamp(FItems->Count(), 1, std::max(1, FDropDownCount));
  const TPoint at = ClientToScreen({0, Height()});
  // Scrolls just far enough to show the chosen entry as the last row: index 10 with 8 rows gives
  // 3, so entries 3 to 10 show. A small index gives 0.
  FList->FTop = std::clamp(FItemIndex - rows + 1, 0, std::max(0, FItems->Count() - rows));
  FList->FHot = -1;
  // The extra 2 pixels make room for the window border above and below the rows.
  FList->SetBounds(at.X, at.Y, Width(), rows * ItemHeight() + 2);
  FList->HandleNeeded();
  // Shown without activation, so focus stays on the combo box and its KeyDown keeps getting the
  // keys.
  ShowWindow(FList->Handle(), SW_SHOWNOACTIVATE);
  FList->SetVisible(true);
  Invalidate();
}

void TspSkinComboBox::SetUseSkinSize(bool Value) {
  FUseSkinSize = Value;
  ChangeSkinData();
}

void TspSkinComboBox::SetImages(TCustomImageList* Value) {
  // The old list's notification is dropped before the new one is requested. Notification() clears
  // FImages if the list is destroyed first, so no dangling pointer is left.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TspSkinComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TspSkinComboBox::ChangeSkinData() {
  TspSkinCustomControl::ChangeSkinData();
  const auto* data = ComboData();
  if (data && FUseSkinSize && Picture(data) && data->SkinRect.Height() > 0 && Height() != data->SkinRect.Height())
    SetHeight(data->SkinRect.Height());
}

// Row height for painting, mouse hits and the size of the popup. Without a skin value, images 24
// pixels high give 26, and 16 is the least.
int TspSkinComboBox::ItemHeight() const {
  const auto* data = ComboData();
  if (data && data->ItemHeight > 0) return data->ItemHeight;
  return std::max(16, FImages ? FImages->Height() + 2 : 0);
}

void TspSkinComboBox::DrawEntry(TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State, bool InList) {
  const auto* data = ComboData();
  const bool selected = State.Contains(odSelected);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(selected ? (data ? data->SelectionColor : clHighlight) : (data ? data->ListColor : clWindow));
  // An unselected entry in the closed box is not filled, which keeps the frame painted beneath it
  // visible.
  if (InList || selected) Canvas->FillRect(Rect);
  SelectFont(Canvas, data ? &data->Font : nullptr, data ? data->Font.Color : 0);
  if (selected) Canvas->Font()->SetColor(data ? data->SelectionFontColor : clHighlightText);
  // This handler wins over the two below, and all of them run before the index check, so with
  // nothing chosen they can be called with Index -1.
  if (OnComboBoxDrawItem) {
    // The handler draws at (0, 0); its picture is copied into place.
    TBitmap entry;
    entry.SetSize(Rect.Width(), Rect.Height());
    // Copying the existing pixels in first lets the handler draw over the real background.
    entry.Canvas()->CopyRect({0, 0, Rect.Width(), Rect.Height()}, Canvas, Rect);
    entry.Canvas()->SetFont(Canvas->Font());
    entry.Canvas()->Brush()->Assign(Canvas->Brush());
    OnComboBoxDrawItem(entry.Canvas(), Index, {Rect.Width(), Rect.Height()}, State);
    Canvas->Draw(Rect.Left, Rect.Top, &entry);
    return;
  }
  const TspDrawItemEvent& handler = InList ? OnListBoxDrawItem : OnDrawItem;
  if (handler) return handler(Canvas, Index, Rect, State);
  if (Index < 0 || Index >= FItems->Count()) return;
  int x = Rect.Left + 2;
  if (FImages && Index < FImages->Count()) {
    // Centres the image: one 16 pixels high in a 22 pixel row starts 3 pixels down.
    const int y = Rect.Top + (Rect.Height() - FImages->Height()) / 2;
    if (auto* png = dynamic_cast<TspPNGImageList*>(FImages)) png->DrawAlpha(Canvas, x, y, Index);
    else FImages->Draw(Canvas, x, y, Index);
    x += FImages->Width() + 4;
  }
  DrawSkinText(Canvas, FItems->Strings(Index), {x, Rect.Top, Rect.Right - 2, Rect.Bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TspSkinComboBox::Paint() {
  TCanvas* canvas = Canvas();
  const auto* data = ComboData();
  TBitmap* picture = Picture(data);
  const TRect all = ClientRect();
  TRect entry;
  if (data && picture) {
    const TRect& frame = (Focused() || MouseInControl()) && !data->ActiveSkinRect.IsEmpty() ? data->ActiveSkinRect : data->SkinRect;
    DrawNineSlice(canvas, all, picture, NineSliceOf(data, frame), MaskPicture(data));
    // The first matching state wins, in the order disabled, dropped down, under the mouse, normal.
    // A state whose rectangle is empty in the skin is passed over.
    const TRect& button = !Enabled() && !data->UnEnabledButtonRect.IsEmpty() ? data->UnEnabledButtonRect
                          : DroppedDown() && !data->DownButtonRect.IsEmpty() ? data->DownButtonRect
                          : MouseInControl() && !data->ActiveButtonRect.IsEmpty() ? data->ActiveButtonRect
                                                                                 : data->ButtonRect;
    const TRect at{all.Right - button.Width(), all.Top, all.Right, all.Top + button.Height()};
    DrawNineSlice(canvas, at, picture, WholeSlice(button), MaskPicture(data));
    entry = SkinClientRect(data, all);
    // Stops the entry at the button's left edge so that long text does not run under it.
    entry.Right = std::min(entry.Right, at.Left);
  } else {
    canvas->Brush()->SetColor(clWindow);
    canvas->FillRect(all);
    SunkenFrame(canvas, all);
    RECT button{all.Right - kPlainButton - 1, all.Top + 1, all.Right - 1, all.Bottom - 1};
    DrawFrameControl(canvas->Handle(), &button, DFC_BUTTON, DFCS_BUTTONPUSH | (DroppedDown() ? DFCS_PUSHED : 0));
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    canvas->Brush()->SetColor(Enabled() ? clBtnText : clGrayText);
    canvas->Pen()->SetColor(Enabled() ? clBtnText : clGrayText);
    canvas->Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
    entry = {all.Left + 2, all.Top + 2, button.left - 1, all.Bottom - 2};
  }
  TOwnerDrawState state{TOwnerDrawStateFlag::odComboBoxEdit};
  if (Focused()) state << odSelected << odFocused;
  DrawEntry(canvas, FItemIndex, entry, state, false);
}

void TspSkinComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    if (CanFocus()) SetFocus();
    SetDroppedDown(!DroppedDown());
  }
  TspSkinCustomControl::MouseDown(Button, Shift, X, Y);
}

void TspSkinComboBox::KeyDown(WORD& Key, TShiftState Shift) {
  // Key is passed by reference, so the switch sees whatever the base class or its handlers left in
  // it.
  TspSkinCustomControl::KeyDown(Key, Shift);
  switch (Key) {
    // With nothing chosen, Up and Down both go to entry 0. In an empty list the index stays -1.
    case VK_UP: SetItemIndex(std::max(0, FItemIndex - 1)); break;
    case VK_DOWN: SetItemIndex(std::min(FItems->Count() - 1, FItemIndex + 1)); break;
    case VK_ESCAPE: SetDroppedDown(false); break;
    case VK_RETURN:
      // Enter takes the entry under the mouse; if there is none, the list stays open.
      if (DroppedDown() && FList->FHot >= 0) Chosen(FList->FHot);
      break;
    default: return;
  }
}

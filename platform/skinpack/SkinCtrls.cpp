/*
 * Binds a control to a skin data object and supplies derived controls with the pictures, fonts and
 * backgrounds they paint with. Changes to the skin data, the section name or the default size go
 * through ChangeSkinData, which adjusts the size when a section is found and then asks for a
 * repaint. The section is looked up again on each use instead of being kept, so no pointer into an
 * earlier skin stays behind.
 */
#include "platform/skinpack/SkinCtrls.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"

TspSkinCustomControl::TspSkinCustomControl(TComponent* AOwner) : TCustomControl(AOwner), FDefaultFont(new TFont) {
  FDefaultFont->OnChange = [this](TObject*) { Invalidate(); };
  PublishObjectProperty(
      u"SkinData", [this] { return static_cast<TObject*>(FSkinData); },
      [this](TObject* Value) { SetSkinData(dynamic_cast<TspSkinData*>(Value)); });
}

TspSkinCustomControl::~TspSkinCustomControl() {
  if (FSkinData) FSkinData->RemoveClient(this);
  delete FDefaultFont;
}

void TspSkinCustomControl::SetSkinData(TspSkinData* Value) {
  TspSkinData::Bind(this, this, FSkinData, Value);
  ChangeSkinData();
}

void TspSkinCustomControl::SetSkinDataName(const String& Value) {
  if (FSkinDataName == Value) return;
  FSkinDataName = Value;
  ChangeSkinData();
}

void TspSkinCustomControl::SetDefaultFont(TFont* Value) { FDefaultFont->Assign(Value); }

void TspSkinCustomControl::SetUseSkinFont(bool Value) {
  FUseSkinFont = Value;
  Invalidate();
}

void TspSkinCustomControl::SetDefaultWidth(int Value) {
  FDefaultWidth = Value;
  ChangeSkinData();
}

void TspSkinCustomControl::SetDefaultHeight(int Value) {
  FDefaultHeight = Value;
  ChangeSkinData();
}

void TspSkinCustomControl::ChangeSkinData() {
  // A default of 0 leaves that dimension alone, and without a usable section neither one changes.
  if (SkinDataAs<TspDataSkinControl>()) {
    if (FDefaultWidth > 0 && Width() != FDefaultWidth) SetWidth(FDefaultWidth);
    if (FDefaultHeight > 0 && Height() != FDefaultHeight) SetHeight(FDefaultHeight);
  }
  Invalidate();
}

void TspSkinCustomControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The pointer is cleared before ChangeSkinData, so the lookup there finds no skin and the
  // control just repaints in its plain look.
  if (Operation == opRemove && AComponent == FSkinData) {
    FSkinData = nullptr;
    ChangeSkinData();
  }
}

void TspSkinCustomControl::WndProc(TMessage& Message) {
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
    FMouseIn = Message.Msg == CM_MOUSEENTER;
    Invalidate();
  }
  // Passed on last, so code reached through the base class already sees the new MouseInControl.
  TCustomControl::WndProc(Message);
}

TBitmap* TspSkinCustomControl::Picture(const TspDataSkinControl* Data) const {
  return FSkinData && Data ? FSkinData->Picture(Data->PictureIndex) : nullptr;
}

TBitmap* TspSkinCustomControl::MaskPicture(const TspDataSkinControl* Data) const {
  return FSkinData && Data ? FSkinData->Picture(Data->MaskPictureIndex) : nullptr;
}

void TspSkinCustomControl::SelectFont(TCanvas* Canvas, const TspSkinFont* Font, TColor Color) const {
  // Starting from DefaultFont undoes what an earlier call set. The skin then replaces name and
  // height only where it gives them, but style and colour in any case. Without a skin font, Color
  // has no effect.
  Canvas->SetFont(FDefaultFont);
  if (Font && FUseSkinFont) {
    if (!Font->Name.empty()) Canvas->Font()->SetName(Font->Name);
    if (Font->Height != 0) Canvas->Font()->SetHeight(Font->Height);
    Canvas->Font()->SetStyle(Font->Style);
    Canvas->Font()->SetColor(Color);
  }
}

void TspSkinCustomControl::PaintBackground(TCanvas* Canvas, const TRect& Rect) {
  Canvas->Brush()->SetColor(Color());
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(Rect);
}

void TspSkinCustomControl::PaintParentBackground(TCanvas* Canvas) {
  TWinControl* parent = Parent();
  if (auto* skinned = dynamic_cast<TspSkinCustomControl*>(parent)) {
    // This is the parent's whole client area in this control's coordinates. At Left 10, Top 5 in a
    // 200 by 100 parent it is (-10, -5, 190, 95), so a stretched parent picture lines up with what
    // surrounds the control.
    skinned->PaintBackground(Canvas, TRect(-Left(), -Top(), skinned->ClientWidth() - Left(), skinned->ClientHeight() - Top()));
    return;
  }
  Canvas->Brush()->SetColor(parent ? parent->Color() : Color());
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(ClientRect());
}

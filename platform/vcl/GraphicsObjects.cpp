/*
 * Keeps the properties of fonts, pens and brushes and turns them into GDI objects on demand.
 * Handle() creates the object from the current properties and caches it; a change that affects it
 * goes through Modified(), which deletes the cached object and then notifies OnChange, so the next
 * Handle() call builds a new one. Properties that live outside the GDI object, such as the font's
 * colour and the pen's mode, just notify. Each object owns its handle, so a caller must not delete
 * it or keep it across a property change.
 */
#include "platform/vcl/GraphicsObjects.h"

#include <algorithm>
#include <utility>

#include "platform/win/WinMath.h"

// The handler runs synchronously. Setters store the new value first, so the handler already sees
// it.
void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

TFont::TFont() = default;

TFont::~TFont() {
  if (FHandle) DeleteObject(FHandle);
}

void TFont::Modified() {
  // The member is cleared before the notification, so a handler that calls Handle() gets a new
  // font and not the deleted one.
  if (FHandle) DeleteObject(std::exchange(FHandle, nullptr));
  Changed();
}

HFONT TFont::Handle() {
  if (!FHandle) {
    // Zero initialisation also terminates the face name: at most 31 of the 32 characters are
    // copied below.
    LOGFONTW logFont{};
    logFont.lfHeight = FHeight;
    logFont.lfEscapement = logFont.lfOrientation = FOrientation;
    logFont.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = FStyle.Contains(fsItalic);
    logFont.lfUnderline = FStyle.Contains(fsUnderline);
    logFont.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    logFont.lfCharSet = FCharset;
    const size_t length = std::min<size_t>(FName.size(), 31);
    std::copy_n(FName.begin(), length, logFont.lfFaceName);
    FHandle = CreateFontIndirectW(&logFont);
  }
  return FHandle;
}

// Copies the description of Value and does not take ownership: the caller still has to delete it,
// and Handle() later returns a separate font. A null or unreadable handle leaves everything as it
// was.
void TFont::SetHandle(HFONT Value) {
  LOGFONTW logFont{};
  if (!Value || !GetObjectW(Value, sizeof logFont, &logFont)) return;
  FName = String(logFont.lfFaceName);
  FHeight = logFont.lfHeight;
  FOrientation = logFont.lfEscapement;
  FCharset = logFont.lfCharSet;
  FStyle = {};
  // Weight is reduced to bold or not: 900 is stored as bold and comes back from Handle() as
  // FW_BOLD, while 600 becomes normal.
  if (logFont.lfWeight >= FW_BOLD) FStyle << fsBold;
  if (logFont.lfItalic) FStyle << fsItalic;
  if (logFont.lfUnderline) FStyle << fsUnderline;
  if (logFont.lfStrikeOut) FStyle << fsStrikeOut;
  Modified();
}

// Fields are copied directly and followed by a single Modified(), so listeners get one
// notification instead of one per property. The source's handle and OnChange are not copied. A
// source that is not a TFont goes to the base class.
void TFont::Assign(TPersistent* Source) {
  if (auto* font = dynamic_cast<TFont*>(Source)) {
    FName = font->FName;
    FHeight = font->FHeight;
    FStyle = font->FStyle;
    FColor = font->FColor;
    FCharset = font->FCharset;
    FPitch = font->FPitch;
    FOrientation = font->FOrientation;
    Modified();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TFont::SetName(const String& Value) {
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Modified();
}

// Character heights are stored as negative pixels, so the sign is flipped: at 96 pixels per inch a
// height of -16 is 12 points. A positive cell height therefore reads as a negative size.
int TFont::Size() const { return -MulDiv(FHeight, 72, PixelsPerInch()); }

// The inverse of Size(), rounded to whole pixels: 10 points at 96 pixels per inch is 13.33, stored
// as -13, which Size() rounds back to 10.
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, PixelsPerInch(), 72)); }

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Modified();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Modified();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();  // the colour is the DC's text colour, not part of the GDI font
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Modified();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Modified();
}

void TFont::SetOrientation(int Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Modified();
}

// The mode's numeric value is the index, so the table must keep the order of TPenMode and gain an
// entry whenever the enum does.
int PenModeToRop2(TPenMode mode) {
  static constexpr int kRops[] = {R2_BLACK,       R2_WHITE,      R2_NOP,        R2_NOT,
                                  R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,   R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,     R2_NOTXORPEN};
  return kRops[mode];
}

TPen::~TPen() {
  if (FHandle) DeleteObject(FHandle);
}

void TPen::Modified() {
  if (FHandle) DeleteObject(std::exchange(FHandle, nullptr));
  Changed();
}

HPEN TPen::Handle() {
  if (!FHandle) {
    // Indexed by FStyle, so the order must match TPenStyle.
    static constexpr int kStyles[] = {PS_SOLID, PS_DASH,  PS_DOT,        PS_DASHDOT,
                                      PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    FHandle = CreatePen(kStyles[FStyle], FWidth, ColorToRGB(FColor));
  }
  return FHandle;
}

void TPen::Assign(TPersistent* Source) {
  if (auto* pen = dynamic_cast<TPen*>(Source)) {
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    FMode = pen->FMode;
    Modified();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Modified();
}

void TPen::SetWidth(int Value) {
  // Negative widths are ignored, while 0 is accepted and passed to CreatePen.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  Modified();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Modified();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  // The mode is not a CreatePen argument, so the cached pen stays valid and a notification is
  // enough.
  Changed();
}

TBrush::~TBrush() {
  if (FHandle) DeleteObject(FHandle);
}

void TBrush::Modified() {
  if (FHandle) DeleteObject(std::exchange(FHandle, nullptr));
  Changed();
}

HBRUSH TBrush::Handle() {
  if (!FHandle) {
    if (FStyle == bsSolid) {
      FHandle = CreateSolidBrush(ColorToRGB(FColor));
    } else if (FStyle == bsClear) {
      // A null brush paints nothing, so shapes drawn with a clear brush keep their background.
      LOGBRUSH clear{BS_NULL, 0, 0};
      FHandle = CreateBrushIndirect(&clear);
    } else {
      // bsHorizontal maps to 0, which is HS_HORIZONTAL; the styles after it must stay in the order
      // of the HS_ constants.
      FHandle = CreateHatchBrush(FStyle - bsHorizontal, ColorToRGB(FColor));
    }
  }
  return FHandle;
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* brush = dynamic_cast<TBrush*>(Source)) {
    // Setting the fields directly keeps a clear source clear; going through SetColor could turn
    // the copy solid.
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    Modified();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // An unchanged colour is ignored unless the brush is clear, because then the call still has to
  // make it solid.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  // As in VCL, giving a clear brush a colour makes it solid.
  if (FStyle == bsClear) FStyle = bsSolid;
  Modified();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Modified();
}

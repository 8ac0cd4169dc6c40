/*
 * Declares three drawing tools on a common notifying base. The getters read stored fields inline,
 * while the setters, Assign and Handle() are defined out of line. The field initialisers below are
 * therefore the state of a tool that nobody has touched yet, and no GDI handle exists at that
 * point.
 */
#pragma once
// The canvas tools: font, pen and brush. Each owns the GDI object it stands for, made again
// when a property changes, and tells its canvas through OnChange.

#include <functional>

#include "platform/vcl/Gdi.h"
#include "platform/vcl/rtl/Persistent.h"
#include "platform/vcl/rtl/Sets.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TGraphicsObject : public TPersistent {
 public:
  // May be empty. Calling an empty std::function throws std::bad_function_call, so test it before
  // the call.
  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
};

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
// TFontStyle is a scoped enum, so these constants are what lets callers write fsBold without the
// enum's name, as they can with the unscoped enums below.
constexpr auto fsBold = TFontStyle::fsBold, fsItalic = TFontStyle::fsItalic,
               fsUnderline = TFontStyle::fsUnderline, fsStrikeOut = TFontStyle::fsStrikeOut;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = BYTE;

class TFont : public TGraphicsObject {
 public:
  TFont();
  ~TFont() override;
  void Assign(TPersistent* Source) override;

  HFONT Handle();
  // Takes the face, size, style and escapement of a font made elsewhere (the caller keeps it).
  void SetHandle(HFONT Value);

  const String& Name() const { return FName; }
  void SetName(const String& Value);
  int Size() const;
  void SetSize(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  // Escapement in tenths of a degree, counterclockwise.
  int Orientation() const { return FOrientation; }
  void SetOrientation(int Value);
  int PixelsPerInch() const { return 96; }

 private:
  void Modified();
  String FName = u"MS Sans Serif";
  // In GDI a negative height is the character height without internal leading, a positive one the
  // cell height. At 96 pixels per inch 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
  int FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  int FOrientation = 0;
  HFONT FHandle = nullptr;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// The order differs from that of the R2_* constants: pmWhite is 1 here while R2_WHITE is 16.
// Convert with PenModeToRop2, not with a cast or an offset.
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
// The R2_* raster operation of a pen mode.
int PenModeToRop2(TPenMode mode);

class TPen : public TGraphicsObject {
 public:
  TPen() = default;
  ~TPen() override;
  void Assign(TPersistent* Source) override;

  HPEN Handle();
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);

 private:
  void Modified();
  TColor FColor = 0;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
  HPEN FHandle = nullptr;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
 public:
  TBrush() = default;
  ~TBrush() override;
  void Assign(TPersistent* Source) override;

  HBRUSH Handle();
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);

 private:
  void Modified();
  // White; the pen's default of 0 is black.
  TColor FColor = 0xFFFFFF;
  TBrushStyle FStyle = bsSolid;
  HBRUSH FHandle = nullptr;
};

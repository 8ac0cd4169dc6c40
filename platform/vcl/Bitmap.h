#pragma once
// Pictures: the abstract graphic, the 32-bit bitmap with its canvas, the icon and the picture
// holder that loads any registered format by file extension.

#include <functional>
#include <map>
#include <vector>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/rtl/SysUtils.h"

class TStream;

class EResNotFound : public Exception {
  using Exception::Exception;
};

using TProgressEvent = std::function<void(TObject* Sender, int Stage, BYTE PercentDone,
                                          bool RedrawNow, const TRect& R, const String& Msg)>;

class TGraphic : public TPersistent {
 public:
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual void SetSize(int AWidth, int AHeight);
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  HPALETTE Palette() const { return nullptr; }  // no palettes: every surface is true colour
  bool Modified() const { return FModified; }
  void SetModified(bool Value);

  // A new, empty graphic of the same class (TPicture copies graphics through it).
  virtual TGraphic* NewOfSameKind() const = 0;
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

 protected:
  friend class TCanvas;
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  virtual void Changed(TObject* Sender);

 private:
  bool FTransparent = false;
  bool FModified = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

class TBitmap;

class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
  ~TBitmapCanvas() override;
  void FreeContext();

 protected:
  void CreateHandle() override;

 private:
  TBitmap* FBitmap;
  HDC FDC = nullptr;
};

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  void Assign(TPersistent* Source) override;

  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  void SetSize(int AWidth, int AHeight) override;

  TCanvas* Canvas();
  HBITMAP Handle();
  // Adopts a bitmap handle (the TBitmap frees it from now on).
  void SetHandle(HBITMAP Value);
  // Gives up the handle: the caller frees it, the TBitmap is empty.
  HBITMAP ReleaseHandle();
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  bool Monochrome() const;
  void SetMonochrome(bool Value);
  // Row Row from the top: Width 32-bit pixels (blue, green, red, fourth byte).
  void* ScanLine(int Row);

  TColor TransparentColor();
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);
  // Turns the picture into its mask: pixels of TransparentColor white, all others black.
  void Mask(TColor TransparentColor);

  TGraphic* NewOfSameKind() const override { return new TBitmap; }
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // A BMP file's bytes; false (picture unchanged) when they are not a BMP this reads.
  bool LoadFromBytes(const std::vector<BYTE>& Bytes);
  std::vector<BYTE> SaveToBytes() const;
  // Named picture resources are BMP files under resources/ beside the program.
  void LoadFromResourceName(LONG_PTR Instance, const String& ResName);

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  friend class TBitmapCanvas;
  HBITMAP FHandle;
  TBitmapCanvas* FCanvas = nullptr;
  TPixelFormat FPixelFormat = pfDevice;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = clDefault;
  // The size asked for while one side is 0 (no pixels exist then), so SetWidth followed by
  // SetHeight makes the picture both asked for.
  int FWidth = 0, FHeight = 0;
};

// A PNG picture: its pixels as a 32-bit bitmap, the fourth byte the file's alpha.
class TPngImage : public TBitmap {
 public:
  TGraphic* NewOfSameKind() const override { return new TPngImage; }
  void LoadFromStream(TStream* Stream) override;
};

class TIcon : public TGraphic {
 public:
  TIcon() = default;
  ~TIcon() override;
  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FHandle == nullptr; }
  int Width() const override;
  int Height() const override;
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  HICON Handle() const { return FHandle; }
  void SetHandle(HICON Value);
  HICON ReleaseHandle();
  TGraphic* NewOfSameKind() const override { return new TIcon; }
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  bool LoadFromBytes(const std::vector<BYTE>& Bytes);

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  HICON FHandle = nullptr;
};

class TPicture : public TPersistent {
 public:
  TPicture() = default;
  ~TPicture() override;
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return FGraphic; }
  void SetGraphic(TGraphic* Value);  // copies Value
  TBitmap* Bitmap();                 // the picture as a bitmap (made empty if it is another kind)
  TIcon* Icon();
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

  using TGraphicFactory = std::function<TGraphic*()>;
  // Extension without the dot, compared without case.
  static void RegisterFileFormat(const String& Extension, TGraphicFactory Factory);

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

 private:
  void Take(TGraphic* Graphic);
  void Changed(TObject* Sender);
  TGraphic* FGraphic = nullptr;
};

// Where named resources ("MAINICON", "RGB", cursors) are looked up: resources/ beside the
// program, or $ZORB_RESOURCE_DIR; a Name with "/" names a sub-folder there. Empty when no file of
// that name and extension exists.
String ResourceFile(const String& Name, const String& Extension);

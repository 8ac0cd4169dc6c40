#pragma once
// ZorbTinctor3, the painter of the cover program: `IImagePaint3` draws shapes and pictures into
// pixel arrays, `IImageTextStatic3` draws text into them.
//
// Pixel arrays are VT_UI1 arrays of the bounds (4, width, height): blue, green, red and the
// opacity, stored rows bottom-up. Coordinates are reals in pixels of the target, x to the right
// and y downward from its top-left corner; angles are degrees clockwise from +x. Colours are
// 0x00BBGGRR, alphas 0..255 (source-over). Flags and booleans are -1 (true) or 0; a boolean set
// to any other non-zero value reads back -1.
//
// Brush types: 0 and 1000 solid (`brushColor1` at `brushAlpha1`); 2001 + g a gradient from colour 1
// to colour 2 (g = 0 horizontal, 1 vertical, 2 and 3 the diagonals, 4 radial from the centre,
// 5 centre box, 6 centre diamond, 7 horizontal cylinder, 8 vertical cylinder); 3008 the picture
// `brushTexturePath` tiled from the target's origin at `brushTextureAlpha`; 4009 + h hatch h of
// 53 (8 x 8 tiles, colour 1 on colour 2); any other type solid.
//
// `IImagePaint3`: drawing happens between `Start`(target) and `Stop`, and does nothing without a
// valid started target. `settingsAlphMode` 2 blends `DrawImageScale`'s picture by its fourth byte,
// 0 ignores it; both scale it by `brushAlpha1`. `GetFormat` gives a new 1-D VT_UI1 array of every
// setting (the caller destroys it); `SetFormat` restores one and ignores any other array.
//
// `IImageTextStatic3`: `Draw` breaks lines at line feeds and wraps words at the rectangle's width;
// `DrawEllipse` sets the letters upright along the ellipse of the rectangle from `start` over
// `sweep` degrees (negative runs counter-clockwise). `fontSize` is in target pixels, `fontName`
// reads back the family actually used; `formatAlignHorizontal` 0 left, 1 centre, 2 right,
// 3 justified; `formatAlignVertical` 0 top, 1 centre, 2 bottom; `formatRotate` degrees
// counter-clockwise about the rectangle's centre. Letters take the brush; the edge is a stroke
// `edgeDistance` pixels wide; the shadow is the letters moved by the shadow distances and blurred
// by `shadowBlur` pixels. `LoadPresets`(path, 0) reads a presets file; setting
// `currentPresetIndex` makes that preset's settings current (out of range is ignored).

#include "platform/com/Com.h"
#include "platform/com/DispatchBinding.h"

inline constexpr GUID LIBID_ZorbTinctor3 = MakeGuid("{BCA66D87-8EE7-4DF1-8065-D9E223852E9E}");
inline constexpr CLSID CLSID_ImagePaint3 = MakeGuid("{30631FED-D07A-4E9F-8C0D-02764C2A92B5}");
inline constexpr CLSID CLSID_ImageTextStatic3 = MakeGuid("{812519DE-27BD-408E-948B-C0B941280364}");

inline constexpr LONG kBrushSolid = 0;
inline constexpr LONG kBrushSolidAlt = 1000;
inline constexpr LONG kBrushGradient = 2001;  // + 0..8
inline constexpr LONG kBrushTexture = 3008;
inline constexpr LONG kBrushHatch = 4009;  // + 0..52
inline constexpr LONG kGradientCount = 9;
inline constexpr LONG kHatchCount = 53;
inline constexpr LONG kAlphaModeIgnore = 0;
inline constexpr LONG kAlphaModeBlend = 2;

// The brush members both painters share, as the DISPIDs 20..26 of both interfaces.
#define ZORB_TINCTOR3_BRUSH_MEMBERS                                   \
  virtual HRESULT get_brushType(LONG* value) = 0;                     \
  virtual HRESULT put_brushType(LONG value) = 0;                      \
  virtual HRESULT get_brushColor1(LONG* value) = 0;                   \
  virtual HRESULT put_brushColor1(LONG value) = 0;                    \
  virtual HRESULT get_brushAlpha1(LONG* value) = 0;                   \
  virtual HRESULT put_brushAlpha1(LONG value) = 0;                    \
  virtual HRESULT get_brushColor2(LONG* value) = 0;                   \
  virtual HRESULT put_brushColor2(LONG value) = 0;                    \
  virtual HRESULT get_brushAlpha2(LONG* value) = 0;                   \
  virtual HRESULT put_brushAlpha2(LONG value) = 0;                    \
  virtual HRESULT get_brushTexturePath(BSTR* value) = 0;              \
  virtual HRESULT put_brushTexturePath(BSTR value) = 0;               \
  virtual HRESULT get_brushTextureAlpha(LONG* value) = 0;             \
  virtual HRESULT put_brushTextureAlpha(LONG value) = 0;

struct IImagePaint3 : IDispatch {
  static constexpr IID Iid = MakeGuid("{F86AD987-011B-401E-A8AD-6AAC0B8A872A}");
  static const InterfaceDescription& Description();

  virtual HRESULT Start(SAFEARRAY* target) = 0;
  virtual HRESULT Stop() = 0;

  virtual HRESULT get_penSize(DOUBLE* value) = 0;
  virtual HRESULT put_penSize(DOUBLE value) = 0;
  virtual HRESULT get_penColor(LONG* value) = 0;
  virtual HRESULT put_penColor(LONG value) = 0;
  virtual HRESULT get_penAlpha(LONG* value) = 0;
  virtual HRESULT put_penAlpha(LONG value) = 0;
  ZORB_TINCTOR3_BRUSH_MEMBERS
  virtual HRESULT get_settingsAlphMode(LONG* value) = 0;
  virtual HRESULT put_settingsAlphMode(LONG value) = 0;

  virtual HRESULT GetFormat(SAFEARRAY** format) = 0;
  virtual HRESULT SetFormat(SAFEARRAY* format) = 0;

  virtual HRESULT DrawLine(DOUBLE x1, DOUBLE y1, DOUBLE x2, DOUBLE y2) = 0;
  virtual HRESULT DrawRectangle(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, VARIANT_BOOL fill) = 0;
  virtual HRESULT DrawEllipse(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, VARIANT_BOOL fill) = 0;
  virtual HRESULT DrawInvEllipse(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom) = 0;
  virtual HRESULT DrawPie(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, DOUBLE start, DOUBLE sweep,
                          VARIANT_BOOL fill) = 0;
  // A slice of the ring between the ellipse and the one `ratio` times its size.
  virtual HRESULT DrawSector(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, DOUBLE start, DOUBLE sweep,
                             DOUBLE ratio, VARIANT_BOOL fill) = 0;
  // Points: a 1-D VT_R8 array x, y, x, y ...; polygons fill even-odd.
  virtual HRESULT DrawPolyline(SAFEARRAY* points) = 0;
  virtual HRESULT DrawPolygon(SAFEARRAY* points, VARIANT_BOOL fill) = 0;
  // The picture stretched smoothly into the rectangle between the corners (any order).
  virtual HRESULT DrawImageScale(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, SAFEARRAY* picture) = 0;

 protected:
  ~IImagePaint3() = default;
};

struct IImageTextStatic3 : IDispatch {
  static constexpr IID Iid = MakeGuid("{D4E26212-6DC4-4C31-BAF2-36CA277169E9}");
  static const InterfaceDescription& Description();

  virtual HRESULT LoadPresets(BSTR path, LONG flags) = 0;
  virtual HRESULT GetPresetCount(LONG* count) = 0;
  virtual HRESULT get_currentPresetIndex(LONG* value) = 0;
  virtual HRESULT put_currentPresetIndex(LONG value) = 0;
  virtual HRESULT get_currentPresetName(BSTR* value) = 0;

  virtual HRESULT get_fontName(BSTR* value) = 0;
  virtual HRESULT put_fontName(BSTR value) = 0;
  virtual HRESULT get_fontSize(DOUBLE* value) = 0;
  virtual HRESULT put_fontSize(DOUBLE value) = 0;
  virtual HRESULT get_fontBold(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_fontBold(VARIANT_BOOL value) = 0;
  virtual HRESULT get_fontItalic(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_fontItalic(VARIANT_BOOL value) = 0;
  virtual HRESULT get_fontUnderline(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_fontUnderline(VARIANT_BOOL value) = 0;
  virtual HRESULT get_fontStrikeout(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_fontStrikeout(VARIANT_BOOL value) = 0;
  virtual HRESULT get_formatAlignHorizontal(LONG* value) = 0;
  virtual HRESULT put_formatAlignHorizontal(LONG value) = 0;
  virtual HRESULT get_formatAlignVertical(LONG* value) = 0;
  virtual HRESULT put_formatAlignVertical(LONG value) = 0;
  virtual HRESULT get_formatRotate(LONG* value) = 0;
  virtual HRESULT put_formatRotate(LONG value) = 0;
  ZORB_TINCTOR3_BRUSH_MEMBERS
  virtual HRESULT get_edgeVisible(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_edgeVisible(VARIANT_BOOL value) = 0;
  virtual HRESULT get_edgeColor(LONG* value) = 0;
  virtual HRESULT put_edgeColor(LONG value) = 0;
  virtual HRESULT get_edgeAlpha(LONG* value) = 0;
  virtual HRESULT put_edgeAlpha(LONG value) = 0;
  virtual HRESULT get_edgeDistance(LONG* value) = 0;
  virtual HRESULT put_edgeDistance(LONG value) = 0;
  virtual HRESULT get_shadowVisible(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_shadowVisible(VARIANT_BOOL value) = 0;
  virtual HRESULT get_shadowColor(LONG* value) = 0;
  virtual HRESULT put_shadowColor(LONG value) = 0;
  virtual HRESULT get_shadowAlpha(LONG* value) = 0;
  virtual HRESULT put_shadowAlpha(LONG value) = 0;
  virtual HRESULT get_shadowBlur(DOUBLE* value) = 0;
  virtual HRESULT put_shadowBlur(DOUBLE value) = 0;
  virtual HRESULT get_shadowDistanceX(LONG* value) = 0;
  virtual HRESULT put_shadowDistanceX(LONG value) = 0;
  virtual HRESULT get_shadowDistanceY(LONG* value) = 0;
  virtual HRESULT put_shadowDistanceY(LONG value) = 0;

  virtual HRESULT Draw(SAFEARRAY* target, BSTR text, LONG left, LONG top, LONG right, LONG bottom) = 0;
  virtual HRESULT DrawEllipse(SAFEARRAY* target, BSTR text, DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom,
                              DOUBLE start, DOUBLE sweep) = 0;

 protected:
  ~IImageTextStatic3() = default;
};

#undef ZORB_TINCTOR3_BRUSH_MEMBERS

namespace zorb::tinctor3_detail {

template <typename I>
InterfaceBuilder<I>& BrushMembers(InterfaceBuilder<I>& builder) {
  return builder.Property(20, u"brushType", &I::get_brushType, &I::put_brushType)
      .Property(21, u"brushColor1", &I::get_brushColor1, &I::put_brushColor1)
      .Property(22, u"brushAlpha1", &I::get_brushAlpha1, &I::put_brushAlpha1)
      .Property(23, u"brushColor2", &I::get_brushColor2, &I::put_brushColor2)
      .Property(24, u"brushAlpha2", &I::get_brushAlpha2, &I::put_brushAlpha2)
      .Property(25, u"brushTexturePath", &I::get_brushTexturePath, &I::put_brushTexturePath)
      .Property(26, u"brushTextureAlpha", &I::get_brushTextureAlpha, &I::put_brushTextureAlpha);
}

}  // namespace zorb::tinctor3_detail

inline const InterfaceDescription& IImagePaint3::Description() {
  using I = IImagePaint3;
  const Param points(u"points", VT_ARRAY | VT_R8);
  static const InterfaceDescription description = [&] {
    InterfaceBuilder<I> builder(Iid, u"IImagePaint3");
    builder.Method(1, u"Start", &I::Start, {Param(u"target", VT_ARRAY | VT_UI1)})
        .Method(2, u"Stop", &I::Stop)
        .Property(10, u"penSize", &I::get_penSize, &I::put_penSize)
        .Property(11, u"penColor", &I::get_penColor, &I::put_penColor)
        .Property(12, u"penAlpha", &I::get_penAlpha, &I::put_penAlpha);
    zorb::tinctor3_detail::BrushMembers(builder)
        .Property(30, u"settingsAlphMode", &I::get_settingsAlphMode, &I::put_settingsAlphMode)
        .Method(40, u"GetFormat", &I::GetFormat, {Param(u"format", VT_ARRAY | VT_UI1)})
        .Method(41, u"SetFormat", &I::SetFormat, {Param(u"format", VT_ARRAY | VT_UI1)})
        .Method(50, u"DrawLine", &I::DrawLine, {u"x1", u"y1", u"x2", u"y2"})
        .Method(51, u"DrawRectangle", &I::DrawRectangle, {u"left", u"top", u"right", u"bottom", u"fill"})
        .Method(52, u"DrawEllipse", &I::DrawEllipse, {u"left", u"top", u"right", u"bottom", u"fill"})
        .Method(53, u"DrawInvEllipse", &I::DrawInvEllipse, {u"left", u"top", u"right", u"bottom"})
        .Method(54, u"DrawPie", &I::DrawPie, {u"left", u"top", u"right", u"bottom", u"start", u"sweep", u"fill"})
        .Method(55, u"DrawSector", &I::DrawSector,
                {u"left", u"top", u"right", u"bottom", u"start", u"sweep", u"ratio", u"fill"})
        .Method(56, u"DrawPolyline", &I::DrawPolyline, {points})
        .Method(57, u"DrawPolygon", &I::DrawPolygon, {points, u"fill"})
        .Method(58, u"DrawImageScale", &I::DrawImageScale,
                {u"left", u"top", u"right", u"bottom", Param(u"picture", VT_ARRAY | VT_UI1)});
    return builder.Build();
  }();
  return description;
}

inline const InterfaceDescription& IImageTextStatic3::Description() {
  using I = IImageTextStatic3;
  static const InterfaceDescription description = [] {
    InterfaceBuilder<I> builder(Iid, u"IImageTextStatic3");
    builder.Method(1, u"LoadPresets", &I::LoadPresets, {u"path", u"flags"})
        .Method(2, u"GetPresetCount", &I::GetPresetCount)
        .Property(3, u"currentPresetIndex", &I::get_currentPresetIndex, &I::put_currentPresetIndex)
        .Property(4, u"currentPresetName", &I::get_currentPresetName)
        .Property(10, u"fontName", &I::get_fontName, &I::put_fontName)
        .Property(11, u"fontSize", &I::get_fontSize, &I::put_fontSize)
        .Property(12, u"fontBold", &I::get_fontBold, &I::put_fontBold)
        .Property(13, u"fontItalic", &I::get_fontItalic, &I::put_fontItalic)
        .Property(14, u"fontUnderline", &I::get_fontUnderline, &I::put_fontUnderline)
        .Property(15, u"fontStrikeout", &I::get_fontStrikeout, &I::put_fontStrikeout)
        .Property(16, u"formatAlignHorizontal", &I::get_formatAlignHorizontal, &I::put_formatAlignHorizontal)
        .Property(17, u"formatAlignVertical", &I::get_formatAlignVertical, &I::put_formatAlignVertical)
        .Property(18, u"formatRotate", &I::get_formatRotate, &I::put_formatRotate);
    zorb::tinctor3_detail::BrushMembers(builder)
        .Property(30, u"edgeVisible", &I::get_edgeVisible, &I::put_edgeVisible)
        .Property(31, u"edgeColor", &I::get_edgeColor, &I::put_edgeColor)
        .Property(32, u"edgeAlpha", &I::get_edgeAlpha, &I::put_edgeAlpha)
        .Property(33, u"edgeDistance", &I::get_edgeDistance, &I::put_edgeDistance)
        .Property(34, u"shadowVisible", &I::get_shadowVisible, &I::put_shadowVisible)
        .Property(35, u"shadowColor", &I::get_shadowColor, &I::put_shadowColor)
        .Property(36, u"shadowAlpha", &I::get_shadowAlpha, &I::put_shadowAlpha)
        .Property(37, u"shadowBlur", &I::get_shadowBlur, &I::put_shadowBlur)
        .Property(38, u"shadowDistanceX", &I::get_shadowDistanceX, &I::put_shadowDistanceX)
        .Property(39, u"shadowDistanceY", &I::get_shadowDistanceY, &I::put_shadowDistanceY)
        .Method(50, u"Draw", &I::Draw,
                {Param(u"target", VT_ARRAY | VT_UI1), u"text", u"left", u"top", u"right", u"bottom"})
        .Method(51, u"DrawEllipse", &I::DrawEllipse,
                {Param(u"target", VT_ARRAY | VT_UI1), u"text", u"left", u"top", u"right", u"bottom", u"start",
                 u"sweep"});
    return builder.Build();
  }();
  return description;
}

// The wrapper components the cover program holds (one of each): each creates its object
// (CoCreateInstance) on first use; members are called through the default interface.
class TImagePaint3 : public OleServer {
 public:
  TImagePaint3() : OleServer(CLSID_ImagePaint3, IImagePaint3::Iid, IID_NULL) {}
  IImagePaint3* DefaultInterface() { return Server<IImagePaint3>(); }
  IImagePaint3* operator->() { return DefaultInterface(); }

 protected:
  void InvokeEvent(DISPID, const std::vector<Variant>&) override {}  // the painter has no events
};

class TImageTextStatic3 : public OleServer {
 public:
  TImageTextStatic3() : OleServer(CLSID_ImageTextStatic3, IImageTextStatic3::Iid, IID_NULL) {}
  IImageTextStatic3* DefaultInterface() { return Server<IImageTextStatic3>(); }
  IImageTextStatic3* operator->() { return DefaultInterface(); }

 protected:
  void InvokeEvent(DISPID, const std::vector<Variant>&) override {}  // the painter has no events
};

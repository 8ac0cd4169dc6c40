/*
 * Declares a COM object that draws styled text into a pixel array. The draw calls carry only the
 * target, the text and its geometry, so font, alignment, brush, edge and shadow are state kept in
 * the object between calls, and a caller sets them before drawing. Paint takes a function that
 * makes the outlines, which lets text in a rectangle and text along an ellipse share one way of
 * painting. No array is kept as a member: each draw call is given its own target.
 */
#pragma once
// The text painter: the `ImageTextStatic3` class of ZorbTinctor3. Text needs the Qt GUI
// application (its fonts); without one, drawing does nothing and fails.

#include <functional>
#include <vector>

#include "interfaces/ZorbTinctor3.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/engines/tinctor3/Brushes.h"
#include "platform/engines/tinctor3/TextPresets.h"

class CImageTextStatic3 : public ComClass<CImageTextStatic3, DispatchImpl<IImageTextStatic3>> {
 public:
  HRESULT LoadPresets(BSTR path, LONG flags) override;
  HRESULT GetPresetCount(LONG* count) override;
  HRESULT get_currentPresetIndex(LONG* value) override;
  HRESULT put_currentPresetIndex(LONG value) override;
  HRESULT get_currentPresetName(BSTR* value) override;
  // By the COM rule for strings passed out, the caller owns the returned BSTR and frees it.
  HRESULT get_fontName(BSTR* value) override;
  HRESULT put_fontName(BSTR value) override;
  HRESULT get_brushTexturePath(BSTR* value) override;
  HRESULT put_brushTexturePath(BSTR value) override;
  HRESULT get_fontSize(DOUBLE* value) override;
  HRESULT put_fontSize(DOUBLE value) override;
  // Layout gives a meaning only to the codes 1 to 3 here, and 1 and 2 for the vertical setting;
  // TextInRectangle lays out any other value as left or top.
  HRESULT get_formatAlignHorizontal(LONG* value) override;
  HRESULT put_formatAlignHorizontal(LONG value) override;
  HRESULT get_formatAlignVertical(LONG* value) override;
  HRESULT put_formatAlignVertical(LONG value) override;
  HRESULT get_formatRotate(LONG* value) override;
  HRESULT put_formatRotate(LONG value) override;
  HRESULT get_brushType(LONG* value) override;
  HRESULT put_brushType(LONG value) override;
  // Colour and opacity are separate numbers throughout, so changing one leaves the other as it
  // was.
  HRESULT get_brushColor1(LONG* value) override;
  HRESULT put_brushColor1(LONG value) override;
  HRESULT get_brushAlpha1(LONG* value) override;
  HRESULT put_brushAlpha1(LONG value) override;
  HRESULT get_brushColor2(LONG* value) override;
  HRESULT put_brushColor2(LONG value) override;
  HRESULT get_brushAlpha2(LONG* value) override;
  HRESULT put_brushAlpha2(LONG value) override;
  HRESULT get_brushTextureAlpha(LONG* value) override;
  HRESULT put_brushTextureAlpha(LONG value) override;
  HRESULT get_edgeColor(LONG* value) override;
  HRESULT put_edgeColor(LONG value) override;
  HRESULT get_edgeAlpha(LONG* value) override;
  HRESULT put_edgeAlpha(LONG value) override;
  HRESULT get_edgeDistance(LONG* value) override;
  HRESULT put_edgeDistance(LONG value) override;
  HRESULT get_shadowColor(LONG* value) override;
  HRESULT put_shadowColor(LONG value) override;
  HRESULT get_shadowAlpha(LONG* value) override;
  HRESULT put_shadowAlpha(LONG value) override;
  HRESULT get_shadowBlur(DOUBLE* value) override;
  HRESULT put_shadowBlur(DOUBLE value) override;
  HRESULT get_shadowDistanceX(LONG* value) override;
  HRESULT put_shadowDistanceX(LONG value) override;
  HRESULT get_shadowDistanceY(LONG* value) override;
  HRESULT put_shadowDistanceY(LONG value) override;
  // VARIANT_TRUE is -1, not 1, so test these flags against zero when turning them into the bool
  // fields of the settings.
  HRESULT get_fontBold(VARIANT_BOOL* value) override;
  HRESULT put_fontBold(VARIANT_BOOL value) override;
  HRESULT get_fontItalic(VARIANT_BOOL* value) override;
  HRESULT put_fontItalic(VARIANT_BOOL value) override;
  HRESULT get_fontUnderline(VARIANT_BOOL* value) override;
  HRESULT put_fontUnderline(VARIANT_BOOL value) override;
  HRESULT get_fontStrikeout(VARIANT_BOOL* value) override;
  HRESULT put_fontStrikeout(VARIANT_BOOL value) override;
  HRESULT get_edgeVisible(VARIANT_BOOL* value) override;
  HRESULT put_edgeVisible(VARIANT_BOOL value) override;
  HRESULT get_shadowVisible(VARIANT_BOOL* value) override;
  HRESULT put_shadowVisible(VARIANT_BOOL value) override;

  HRESULT Draw(SAFEARRAY* target, BSTR text, LONG left, LONG top, LONG right, LONG bottom) override;
  HRESULT DrawEllipse(SAFEARRAY* target, BSTR text, DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom,
                      DOUBLE start, DOUBLE sweep) override;

 private:
  // Paints the letters the function makes into the target, with every effect.
  HRESULT Paint(SAFEARRAY* target, const std::function<QPainterPath()>& letters);

  // The brush part sits in a nested PaintSettings, so the brush properties belong to
  // settings_.brush and the others to settings_ itself.
  tinctor3::TextSettings settings_;
  std::vector<tinctor3::TextPreset> presets_;
  // -1 lies before the first entry of presets_, so a new object, whose list is empty, points at no
  // preset.
  LONG presetIndex_ = -1;
  // PaintText takes the cache by non-const reference; as a member it outlives a single draw.
  tinctor3::TextureCache textures_;
};

// The class's entry in the process class table, made when the library loads.
extern "C" const DWORD ZorbImageTextStatic3ClassCookie;

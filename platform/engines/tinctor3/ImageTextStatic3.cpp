/*
 * Draws text for COM callers onto a pixel array, either inside a rectangle or along an ellipse.
 * Each draw call is complete in itself: Paint attaches the array, opens a painter, has the
 * letters' path made from settings_ and passes it to PaintText. Settings come from single property
 * setters or from a loaded preset, which replaces them all, so a preset must be chosen before
 * single values are adjusted. Drawing needs a running QGuiApplication, while the properties can be
 * used without one.
 */
#include "platform/engines/tinctor3/ImageTextStatic3.h"

#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include "platform/engines/EngineClasses.h"
#include "platform/engines/tinctor3/PixelTarget.h"
#include "platform/engines/tinctor3/TextEffects.h"
#include "platform/engines/tinctor3/TextPaths.h"
#include "platform/win/WinStrings.h"

namespace {

// With a null target nothing is written and the caller gets E_POINTER. Store<LONG> fixes T where
// the field's own type may differ.
template <typename T>
HRESULT Store(T* target, T value) {
  if (target == nullptr) return E_POINTER;
  *target = value;
  return S_OK;
}

// Allocates a new string for each call, which the caller has to free.
HRESULT StoreText(BSTR* target, std::u16string_view text) {
  if (target == nullptr) return E_POINTER;
  *target = SysAllocString(text);
  return S_OK;
}

}  // namespace

// Replaces the list from the file. On failure the old presets are dropped as well and the count
// becomes 0, but settings_ keeps its values in either case.
HRESULT CImageTextStatic3::LoadPresets(BSTR path, LONG) {
  // Reset before the list changes, because an index into the old list could lie beyond the end of
  // the new one.
  presetIndex_ = -1;
  auto presets = tinctor3::LoadPresetFile(StringToUtf8(BstrView(path)));
  presets_ = presets ? std::move(*presets) : std::vector<tinctor3::TextPreset>();
  // The list was moved out, but `presets` itself still tests as set, so this tells success from
  // failure.
  return presets ? S_OK : E_FAIL;
}

HRESULT CImageTextStatic3::GetPresetCount(LONG* count) { return Store<LONG>(count, LONG(presets_.size())); }
// Gives -1 until a preset has been chosen from the list last loaded.
HRESULT CImageTextStatic3::get_currentPresetIndex(LONG* value) { return Store(value, presetIndex_); }

// An index outside the list is ignored with S_OK and the current preset stays: with three presets,
// 0 to 2 are taken.
HRESULT CImageTextStatic3::put_currentPresetIndex(LONG value) {
  if (value < 0 || std::size_t(value) >= presets_.size()) return S_OK;
  presetIndex_ = value;
  // A copy, so later property changes leave the preset itself alone, and setting the same index
  // again brings its values back.
  settings_ = presets_[std::size_t(value)].settings;
  return S_OK;
}

// An index of 0 or more is always inside the list, since LoadPresets resets it and the setter
// checks it. With no preset chosen the name is empty.
HRESULT CImageTextStatic3::get_currentPresetName(BSTR* value) {
  return StoreText(value, presetIndex_ >= 0 ? std::u16string_view(presets_[std::size_t(presetIndex_)].name)
                                            : std::u16string_view());
}

// The family the font database gives for the name: what the letters are drawn with.
HRESULT CImageTextStatic3::get_fontName(BSTR* value) {
  // Looking up a font needs the application object; without one the name is returned as it was
  // set.
  if (QGuiApplication::instance() == nullptr) return StoreText(value, settings_.fontName);
  // Can differ from the name that was put, when that family is not installed and another stands in
  // for it.
  return StoreText(value, QFontInfo(tinctor3::FontOf(settings_)).family().toStdU16String());
}

// Keeps the requested name as it is, without checking that such a font exists.
HRESULT CImageTextStatic3::put_fontName(BSTR value) {
  settings_.fontName = std::u16string(BstrView(value));
  return S_OK;
}

HRESULT CImageTextStatic3::get_brushTexturePath(BSTR* value) { return StoreText(value, settings_.brush.brushTexturePath); }

// Stores the path alone; a wrong path gives no error here.
HRESULT CImageTextStatic3::put_brushTexturePath(BSTR value) {
  settings_.brush.brushTexturePath = std::u16string(BstrView(value));
  return S_OK;
}

// These setters take any value and report S_OK, so a successful put does not mean that the value
// is usable for drawing.
HRESULT CImageTextStatic3::get_fontSize(DOUBLE* value) { return Store<DOUBLE>(value, settings_.fontSize); }
HRESULT CImageTextStatic3::put_fontSize(DOUBLE value) { return settings_.fontSize = value, S_OK; }
HRESULT CImageTextStatic3::get_formatAlignHorizontal(LONG* value) { return Store<LONG>(value, settings_.alignHorizontal); }
HRESULT CImageTextStatic3::put_formatAlignHorizontal(LONG value) { return settings_.alignHorizontal = value, S_OK; }
HRESULT CImageTextStatic3::get_formatAlignVertical(LONG* value) { return Store<LONG>(value, settings_.alignVertical); }
HRESULT CImageTextStatic3::put_formatAlignVertical(LONG value) { return settings_.alignVertical = value, S_OK; }
HRESULT CImageTextStatic3::get_formatRotate(LONG* value) { return Store<LONG>(value, settings_.rotate); }
HRESULT CImageTextStatic3::put_formatRotate(LONG value) { return settings_.rotate = value, S_OK; }
// Brush values sit in the nested settings_.brush, while font, edge and shadow values are direct
// members of settings_. Choosing a preset replaces both.
HRESULT CImageTextStatic3::get_brushType(LONG* value) { return Store<LONG>(value, settings_.brush.brushType); }
HRESULT CImageTextStatic3::put_brushType(LONG value) { return settings_.brush.brushType = value, S_OK; }
HRESULT CImageTextStatic3::get_brushColor1(LONG* value) { return Store<LONG>(value, settings_.brush.brushColor1); }
HRESULT CImageTextStatic3::put_brushColor1(LONG value) { return settings_.brush.brushColor1 = value, S_OK; }
HRESULT CImageTextStatic3::get_brushAlpha1(LONG* value) { return Store<LONG>(value, settings_.brush.brushAlpha1); }
HRESULT CImageTextStatic3::put_brushAlpha1(LONG value) { return settings_.brush.brushAlpha1 = value, S_OK; }
HRESULT CImageTextStatic3::get_brushColor2(LONG* value) { return Store<LONG>(value, settings_.brush.brushColor2); }
HRESULT CImageTextStatic3::put_brushColor2(LONG value) { return settings_.brush.brushColor2 = value, S_OK; }
HRESULT CImageTextStatic3::get_brushAlpha2(LONG* value) { return Store<LONG>(value, settings_.brush.brushAlpha2); }
HRESULT CImageTextStatic3::put_brushAlpha2(LONG value) { return settings_.brush.brushAlpha2 = value, S_OK; }
HRESULT CImageTextStatic3::get_brushTextureAlpha(LONG* value) { return Store<LONG>(value, settings_.brush.brushTextureAlpha); }
HRESULT CImageTextStatic3::put_brushTextureAlpha(LONG value) { return settings_.brush.brushTextureAlpha = value, S_OK; }
HRESULT CImageTextStatic3::get_edgeColor(LONG* value) { return Store<LONG>(value, settings_.edgeColor); }
HRESULT CImageTextStatic3::put_edgeColor(LONG value) { return settings_.edgeColor = value, S_OK; }
HRESULT CImageTextStatic3::get_edgeAlpha(LONG* value) { return Store<LONG>(value, settings_.edgeAlpha); }
HRESULT CImageTextStatic3::put_edgeAlpha(LONG value) { return settings_.edgeAlpha = value, S_OK; }
HRESULT CImageTextStatic3::get_edgeDistance(LONG* value) { return Store<LONG>(value, settings_.edgeDistance); }
HRESULT CImageTextStatic3::put_edgeDistance(LONG value) { return settings_.edgeDistance = value, S_OK; }
HRESULT CImageTextStatic3::get_shadowColor(LONG* value) { return Store<LONG>(value, settings_.shadowColor); }
HRESULT CImageTextStatic3::put_shadowColor(LONG value) { return settings_.shadowColor = value, S_OK; }
HRESULT CImageTextStatic3::get_shadowAlpha(LONG* value) { return Store<LONG>(value, settings_.shadowAlpha); }
HRESULT CImageTextStatic3::put_shadowAlpha(LONG value) { return settings_.shadowAlpha = value, S_OK; }
// The blur can be fractional, unlike the shadow's distances, which are whole numbers.
HRESULT CImageTextStatic3::get_shadowBlur(DOUBLE* value) { return Store<DOUBLE>(value, settings_.shadowBlur); }
HRESULT CImageTextStatic3::put_shadowBlur(DOUBLE value) { return settings_.shadowBlur = value, S_OK; }
HRESULT CImageTextStatic3::get_shadowDistanceX(LONG* value) { return Store<LONG>(value, settings_.shadowDistanceX); }
HRESULT CImageTextStatic3::put_shadowDistanceX(LONG value) { return settings_.shadowDistanceX = value, S_OK; }
HRESULT CImageTextStatic3::get_shadowDistanceY(LONG* value) { return Store<LONG>(value, settings_.shadowDistanceY); }
HRESULT CImageTextStatic3::put_shadowDistanceY(LONG value) { return settings_.shadowDistanceY = value, S_OK; }
// Flags are kept as bool, so reading one gives exactly VARIANT_TRUE (-1) or VARIANT_FALSE, even if
// the caller had put 1.
HRESULT CImageTextStatic3::get_fontBold(VARIANT_BOOL* value) { return Store(value, settings_.fontBold ? VARIANT_TRUE : VARIANT_FALSE); }
HRESULT CImageTextStatic3::put_fontBold(VARIANT_BOOL value) { return settings_.fontBold = value != VARIANT_FALSE, S_OK; }
HRESULT CImageTextStatic3::get_fontItalic(VARIANT_BOOL* value) { return Store(value, settings_.fontItalic ? VARIANT_TRUE : VARIANT_FALSE); }
HRESULT CImageTextStatic3::put_fontItalic(VARIANT_BOOL value) { return settings_.fontItalic = value != VARIANT_FALSE, S_OK; }
HRESULT CImageTextStatic3::get_fontUnderline(VARIANT_BOOL* value) { return Store(value, settings_.fontUnderline ? VARIANT_TRUE : VARIANT_FALSE); }
HRESULT CImageTextStatic3::put_fontUnderline(VARIANT_BOOL value) { return settings_.fontUnderline = value != VARIANT_FALSE, S_OK; }
HRESULT CImageTextStatic3::get_fontStrikeout(VARIANT_BOOL* value) { return Store(value, settings_.fontStrikeout ? VARIANT_TRUE : VARIANT_FALSE); }
HRESULT CImageTextStatic3::put_fontStrikeout(VARIANT_BOOL value) { return settings_.fontStrikeout = value != VARIANT_FALSE, S_OK; }
HRESULT CImageTextStatic3::get_edgeVisible(VARIANT_BOOL* value) { return Store(value, settings_.edgeVisible ? VARIANT_TRUE : VARIANT_FALSE); }
HRESULT CImageTextStatic3::put_edgeVisible(VARIANT_BOOL value) { return settings_.edgeVisible = value != VARIANT_FALSE, S_OK; }
HRESULT CImageTextStatic3::get_shadowVisible(VARIANT_BOOL* value) { return Store(value, settings_.shadowVisible ? VARIANT_TRUE : VARIANT_FALSE); }
HRESULT CImageTextStatic3::put_shadowVisible(VARIANT_BOOL value) { return settings_.shadowVisible = value != VARIANT_FALSE, S_OK; }

// Shared by both draw methods, which differ only in the path they supply. That path comes as a
// function so that no text is laid out until the application and the array have been checked.
HRESULT CImageTextStatic3::Paint(SAFEARRAY* target, const std::function<QPainterPath()>& letters) {
  // Fonts need the application object, so the call fails here before the array is touched.
  if (QGuiApplication::instance() == nullptr) return E_UNEXPECTED;
  // Declared before the painter so that it is destroyed after it: the painter has to finish while
  // its image still exists.
  tinctor3::PixelTarget pixels;
  if (!pixels.Attach(target)) return E_INVALIDARG;
  QPainter painter(&pixels.Image());
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  // Lets the letters be placed in picture coordinates, with the same mapping to the array's rows
  // that the shape painter uses.
  painter.setTransform(pixels.PictureToRows());
  // The path is made here, from the settings as they are at this moment. The image's full
  // rectangle goes along with it.
  tinctor3::PaintText(painter, letters(), settings_, textures_, pixels.Image().rect());
  return S_OK;
}

// The corners may be given in either order. The lambda captures by reference, which holds because
// Paint calls it before returning.
HRESULT CImageTextStatic3::Draw(SAFEARRAY* target, BSTR text, LONG left, LONG top, LONG right, LONG bottom) {
  const QRectF rectangle = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
  return Paint(target, [&] { return tinctor3::TextInRectangle(settings_, std::u16string(BstrView(text)), rectangle); });
}

// The rectangle bounds the ellipse that the text follows; `start` and `sweep` are passed on
// unchanged.
HRESULT CImageTextStatic3::DrawEllipse(SAFEARRAY* target, BSTR text, DOUBLE left, DOUBLE top, DOUBLE right,
                                       DOUBLE bottom, DOUBLE start, DOUBLE sweep) {
  const QRectF rectangle = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
  return Paint(target, [&] {
    return tinctor3::TextAlongEllipse(settings_, std::u16string(BstrView(text)), rectangle, start, sweep);
  });
}

// Initialising this constant registers the class, so callers can create it without any setup call.
// The versioned ProgID ending in .1 comes before the version-independent one.
extern "C" const DWORD ZorbImageTextStatic3ClassCookie = RegisterEngineClass(ServedClass<CImageTextStatic3>(
    CLSID_ImageTextStatic3, u"ImageTextStatic3 Class", u"ZorbTinctor3.ImageTextStatic3.1",
    u"ZorbTinctor3.ImageTextStatic3"));

/*
 * Draws shapes and pictures through a QPainter onto a pixel array that a COM caller supplies.
 * Start attaches the array and opens the painter, the shape methods build a path and pass it to
 * Paint, and Stop ends the painter before it lets the array go. Property setters change nothing
 * but settings_, which is read at each draw, so a new value counts from the next shape on. Drawing
 * while nothing is started returns S_OK and leaves no mark.
 */
#include "platform/engines/tinctor3/ImagePaint3.h"

#include <algorithm>
#include <cstring>

#include "platform/engines/EngineClasses.h"
#include "platform/engines/picra/Picture.h"

namespace {

// Callers spell out Store<LONG> where the field's type may differ from LONG, since T would
// otherwise be deduced from both arguments and the two could conflict.
template <typename T>
HRESULT Store(T* target, T value) {
  if (target == nullptr) return E_POINTER;
  *target = value;
  return S_OK;
}

// Corners may come in either order: left 50 and right 10 give a rectangle from 10, 40 wide.
QRectF Corners(double left, double top, double right, double bottom) {
  return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

// The points of a 1-D VT_R8 array x, y, x, y ...; an odd last value is ignored.
QPolygonF Points(SAFEARRAY* array) {
  // Stays empty for a null array, another element type or more than one dimension; callers then
  // see fewer than two points and draw nothing.
  QPolygonF points;
  VARTYPE type = VT_EMPTY;
  LONG low = 0, high = -1;
  if (array == nullptr || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &type)) || type != VT_R8 ||
      FAILED(SafeArrayGetLBound(array, 1, &low)) || FAILED(SafeArrayGetUBound(array, 1, &high)))
    return points;
  void* data = nullptr;
  // Locks the array's data, so the matching unaccess call below must be reached once this has
  // succeeded.
  if (FAILED(SafeArrayAccessData(array, &data))) return points;
  const auto* values = static_cast<const double*>(data);
  // Computed in 64 bits so that extreme bounds cannot overflow a LONG. Bounds 0 to 4 hold five
  // values and give two points.
  const std::int64_t count = (std::int64_t{high} - low + 1) / 2;
  for (std::int64_t i = 0; i < count; ++i) points << QPointF(values[2 * i], values[2 * i + 1]);
  SafeArrayUnaccessData(array);
  return points;
}

// Angles are degrees clockwise from +x with y downward; Qt counts them the other way.
QPainterPath Pie(const QRectF& r, double start, double sweep) {
  // Starting at the centre makes arcTo add the first straight side, and closing the path adds the
  // second.
  QPainterPath path(r.center());
  path.arcTo(r, -start, -sweep);
  path.closeSubpath();
  return path;
}

// Runs along the outer arc, then back along an inner one scaled by `ratio` about the same centre.
// At ratio 0.5 a 100 x 60 rectangle has a 50 x 30 inner one.
QPainterPath Sector(const QRectF& r, double start, double sweep, double ratio) {
  ratio = std::clamp(ratio, 0.0, 1.0);
  const QRectF inner(r.center() - QPointF(r.width(), r.height()) * ratio / 2, r.size() * ratio);
  QPainterPath path;
  // Places the start on the arc itself; without it arcTo would first draw a line from the origin.
  path.arcMoveTo(r, -start);
  path.arcTo(r, -start, -sweep);
  // Begins where the outer arc ended and turns the other way: with start 0 and sweep 90 the outer
  // arc goes from 0 to -90 in Qt's angles and this one from -90 back to 0.
  path.arcTo(inner, -(start + sweep), sweep);
  path.closeSubpath();
  return path;
}

}  // namespace

// Ends a session that the caller left open when releasing the object.
CImagePaint3::~CImagePaint3() { Stop(); }

// A session still open is ended first, so Start can be called again for another array. If the new
// array is refused, the object stays stopped and later draws do nothing.
HRESULT CImagePaint3::Start(SAFEARRAY* target) {
  Stop();
  if (!target_.Attach(target)) return E_INVALIDARG;
  painter_.begin(&target_.Image());
  // Hints and transform are set after begin, which resets the painter's state.
  painter_.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter_.setTransform(target_.PictureToRows());
  return S_OK;
}

// The painter must end before the image under it is detached. Calling this when nothing is started
// is harmless and also gives S_OK.
HRESULT CImagePaint3::Stop() {
  if (painter_.isActive()) painter_.end();
  target_.Detach();
  return S_OK;
}

// Setters store values as given, without a range check, and limits apply at drawing: an alpha of
// 300 reads back as 300 but paints as 255.
HRESULT CImagePaint3::get_penSize(DOUBLE* value) { return Store(value, settings_.penSize); }
HRESULT CImagePaint3::put_penSize(DOUBLE value) { return settings_.penSize = value, S_OK; }
HRESULT CImagePaint3::get_penColor(LONG* value) { return Store<LONG>(value, settings_.penColor); }
HRESULT CImagePaint3::put_penColor(LONG value) { return settings_.penColor = value, S_OK; }
HRESULT CImagePaint3::get_penAlpha(LONG* value) { return Store<LONG>(value, settings_.penAlpha); }
HRESULT CImagePaint3::put_penAlpha(LONG value) { return settings_.penAlpha = value, S_OK; }
HRESULT CImagePaint3::get_brushType(LONG* value) { return Store<LONG>(value, settings_.brushType); }
HRESULT CImagePaint3::put_brushType(LONG value) { return settings_.brushType = value, S_OK; }
HRESULT CImagePaint3::get_brushColor1(LONG* value) { return Store<LONG>(value, settings_.brushColor1); }
HRESULT CImagePaint3::put_brushColor1(LONG value) { return settings_.brushColor1 = value, S_OK; }
HRESULT CImagePaint3::get_brushAlpha1(LONG* value) { return Store<LONG>(value, settings_.brushAlpha1); }
HRESULT CImagePaint3::put_brushAlpha1(LONG value) { return settings_.brushAlpha1 = value, S_OK; }
HRESULT CImagePaint3::get_brushColor2(LONG* value) { return Store<LONG>(value, settings_.brushColor2); }
HRESULT CImagePaint3::put_brushColor2(LONG value) { return settings_.brushColor2 = value, S_OK; }
HRESULT CImagePaint3::get_brushAlpha2(LONG* value) { return Store<LONG>(value, settings_.brushAlpha2); }
HRESULT CImagePaint3::put_brushAlpha2(LONG value) { return settings_.brushAlpha2 = value, S_OK; }
// The caller receives a newly allocated string and has to free it.
HRESULT CImagePaint3::get_brushTexturePath(BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = SysAllocString(std::u16string_view(settings_.brushTexturePath));
  return S_OK;
}
HRESULT CImagePaint3::put_brushTexturePath(BSTR value) {
  settings_.brushTexturePath = std::u16string(BstrView(value));
  return S_OK;
}
HRESULT CImagePaint3::get_brushTextureAlpha(LONG* value) { return Store<LONG>(value, settings_.brushTextureAlpha); }
HRESULT CImagePaint3::put_brushTextureAlpha(LONG value) { return settings_.brushTextureAlpha = value, S_OK; }
HRESULT CImagePaint3::get_settingsAlphMode(LONG* value) { return Store<LONG>(value, settings_.alphaMode); }
HRESULT CImagePaint3::put_settingsAlphMode(LONG value) { return settings_.alphaMode = value, S_OK; }

// Gives the caller a new byte array, zero-based and one-dimensional, which is the form SetFormat
// reads.
HRESULT CImagePaint3::GetFormat(SAFEARRAY** format) {
  if (format == nullptr) return E_POINTER;
  const std::vector<std::uint8_t> bytes = tinctor3::Serialize(settings_);
  *format = SafeArrayCreateVector(VT_UI1, 0, ULONG(bytes.size()));
  if (*format == nullptr) return E_OUTOFMEMORY;
  std::memcpy((*format)->pvData, bytes.data(), bytes.size());
  return S_OK;
}

// An array of another kind, or bytes that Deserialize turns down, leaves the current settings as
// they are, still with S_OK.
HRESULT CImagePaint3::SetFormat(SAFEARRAY* format) {
  VARTYPE type = VT_EMPTY;
  LONG low = 0, high = -1;
  if (format == nullptr || SafeArrayGetDim(format) != 1 || FAILED(SafeArrayGetVartype(format, &type)) ||
      type != VT_UI1 || FAILED(SafeArrayGetLBound(format, 1, &low)) || FAILED(SafeArrayGetUBound(format, 1, &high)))
    return S_OK;
  // The upper bound is inclusive: bounds 0 to 99 mean 100 bytes. The settings are replaced as a
  // whole or not at all.
  if (auto settings = tinctor3::Deserialize(static_cast<const std::uint8_t*>(format->pvData),
                                            std::size_t(std::int64_t{high} - low + 1)))
    settings_ = std::move(*settings);
  return S_OK;
}

// The shape methods all end here, while DrawImageScale uses the painter directly. Brush or pen is
// built anew on each call from the current settings.
void CImagePaint3::Paint(const QPainterPath& path, const QRectF& bounds, bool fill) {
  if (!painter_.isActive()) return;
  if (fill) painter_.fillPath(path, tinctor3::MakeBrush(settings_, bounds, textures_));
  else painter_.strokePath(path, tinctor3::MakePen(settings_));
}

HRESULT CImagePaint3::DrawLine(DOUBLE x1, DOUBLE y1, DOUBLE x2, DOUBLE y2) {
  QPainterPath path(QPointF(x1, y1));
  path.lineTo(x2, y2);
  Paint(path, path.boundingRect(), false);
  return S_OK;
}

// Any `fill` other than VARIANT_FALSE counts as true, so a caller passing 1 instead of -1 still
// gets a filled shape.
HRESULT CImagePaint3::DrawRectangle(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, VARIANT_BOOL fill) {
  QPainterPath path;
  const QRectF r = Corners(left, top, right, bottom);
  path.addRect(r);
  Paint(path, r, fill != VARIANT_FALSE);
  return S_OK;
}

HRESULT CImagePaint3::DrawEllipse(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, VARIANT_BOOL fill) {
  QPainterPath path;
  const QRectF r = Corners(left, top, right, bottom);
  path.addEllipse(r);
  Paint(path, r, fill != VARIANT_FALSE);
  return S_OK;
}

// Fills the picture except for the ellipse. Under the odd-even rule a point in both the rectangle
// and the ellipse counts twice and is left out. The gradient bounds are the whole picture, not the
// ellipse.
HRESULT CImagePaint3::DrawInvEllipse(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom) {
  // The picture's size is read before Paint makes its own check, so an image must be attached
  // here.
  if (!target_.Attached()) return S_OK;
  const QRectF whole(0, 0, target_.Image().width(), target_.Image().height());
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addRect(whole);
  path.addEllipse(Corners(left, top, right, bottom));
  Paint(path, whole, true);
  return S_OK;
}

// The bounds are those of the full ellipse, so slices cut from one rectangle share a single
// continuous gradient.
HRESULT CImagePaint3::DrawPie(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, DOUBLE start, DOUBLE sweep,
                              VARIANT_BOOL fill) {
  const QRectF r = Corners(left, top, right, bottom);
  Paint(Pie(r, start, sweep), r, fill != VARIANT_FALSE);
  return S_OK;
}

HRESULT CImagePaint3::DrawSector(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, DOUBLE start, DOUBLE sweep,
                                 DOUBLE ratio, VARIANT_BOOL fill) {
  const QRectF r = Corners(left, top, right, bottom);
  Paint(Sector(r, start, sweep, ratio), r, fill != VARIANT_FALSE);
  return S_OK;
}

// The path is left open and only outlined; a single point draws nothing.
HRESULT CImagePaint3::DrawPolyline(SAFEARRAY* points) {
  const QPolygonF polygon = Points(points);
  if (polygon.size() < 2) return S_OK;
  QPainterPath path;
  path.addPolygon(polygon);
  Paint(path, path.boundingRect(), false);
  return S_OK;
}

// Closes the outline back to the first point. Where the polygon crosses itself, odd-even filling
// leaves doubly covered areas empty.
HRESULT CImagePaint3::DrawPolygon(SAFEARRAY* points, VARIANT_BOOL fill) {
  const QPolygonF polygon = Points(points);
  if (polygon.size() < 2) return S_OK;
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addPolygon(polygon);
  path.closeSubpath();
  Paint(path, path.boundingRect(), fill != VARIANT_FALSE);
  return S_OK;
}

HRESULT CImagePaint3::DrawImageScale(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, SAFEARRAY* picture) {
  int width = 0, height = 0;
  if (!painter_.isActive() || !picra::PixelArraySize(picture, &width, &height)) return S_OK;
  // The QImage below uses the array's memory without copying it, so the lock is held until
  // drawImage is done.
  if (FAILED(SafeArrayLock(picture))) return S_OK;
  // Mode 2 blends by the fourth byte; any other mode takes the picture as opaque.
  const QImage image(static_cast<const uchar*>(picture->pvData), width, height, width * 4,
                     settings_.alphaMode == kAlphaModeBlend ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const QRectF r = Corners(left, top, right, bottom);
  // Saved and restored so that the opacity and the flip do not carry over to later shapes.
  painter_.save();
  // The alpha of brush colour 1 serves as the opacity of the whole picture: 51 gives 0.2.
  painter_.setOpacity(std::clamp(settings_.brushAlpha1, 0, 255) / 255.0);
  // The picture's rows are stored bottom-up too: flip it within the rectangle.
  painter_.translate(0, r.top() + r.bottom());
  // Together with the translation this maps y to top + bottom - y: between 10 and 50, 10 becomes
  // 50 and 50 becomes 10, so the picture stays in its rectangle.
  painter_.scale(1, -1);
  painter_.drawImage(r, image);
  painter_.restore();
  SafeArrayUnlock(picture);
  return S_OK;
}

// The value kept here is the cookie that CoRevokeClassObject takes to remove the class again.
extern "C" const DWORD ZorbImagePaint3ClassCookie = RegisterEngineClass(ServedClass<CImagePaint3>(
    CLSID_ImagePaint3, u"ImagePaint3 Class", u"ZorbTinctor3.ImagePaint3.1", u"ZorbTinctor3.ImagePaint3"));

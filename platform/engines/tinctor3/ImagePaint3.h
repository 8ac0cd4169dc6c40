/*
 * Declares a COM object that holds drawing settings and, between Start and Stop, a painter open on
 * one array. Properties can be set before or after Start, because they live in settings_ and not
 * in the painter. The settings and the loaded texture outlast a session, so one object can draw on
 * several arrays in turn with the same look.
 */
#pragma once
// The shape painter: the `ImagePaint3` class of ZorbTinctor3, QPainter on the started pixel array.

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "interfaces/ZorbTinctor3.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/engines/tinctor3/Brushes.h"
#include "platform/engines/tinctor3/PixelTarget.h"

class CImagePaint3 : public ComClass<CImagePaint3, DispatchImpl<IImagePaint3>> {
 public:
  ~CImagePaint3() override;

  // Each successful Start should be paired with Stop; the destructor and a further Start also end
  // an open session.
  HRESULT Start(SAFEARRAY* target) override;
  HRESULT Stop() override;

  HRESULT get_penSize(DOUBLE* value) override;
  HRESULT put_penSize(DOUBLE value) override;
  HRESULT get_penColor(LONG* value) override;
  HRESULT put_penColor(LONG value) override;
  HRESULT get_penAlpha(LONG* value) override;
  HRESULT put_penAlpha(LONG value) override;
  HRESULT get_brushType(LONG* value) override;
  HRESULT put_brushType(LONG value) override;
  HRESULT get_brushColor1(LONG* value) override;
  HRESULT put_brushColor1(LONG value) override;
  HRESULT get_brushAlpha1(LONG* value) override;
  HRESULT put_brushAlpha1(LONG value) override;
  HRESULT get_brushColor2(LONG* value) override;
  HRESULT put_brushColor2(LONG value) override;
  HRESULT get_brushAlpha2(LONG* value) override;
  HRESULT put_brushAlpha2(LONG value) override;
  HRESULT get_brushTexturePath(BSTR* value) override;
  HRESULT put_brushTexturePath(BSTR value) override;
  HRESULT get_brushTextureAlpha(LONG* value) override;
  HRESULT put_brushTextureAlpha(LONG value) override;
  HRESULT get_settingsAlphMode(LONG* value) override;
  HRESULT put_settingsAlphMode(LONG value) override;

  // GetFormat and SetFormat carry the whole of settings_ as bytes, so a look can be stored and put
  // back in one call.
  HRESULT GetFormat(SAFEARRAY** format) override;
  HRESULT SetFormat(SAFEARRAY* format) override;

  HRESULT DrawLine(DOUBLE x1, DOUBLE y1, DOUBLE x2, DOUBLE y2) override;
  HRESULT DrawRectangle(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, VARIANT_BOOL fill) override;
  HRESULT DrawEllipse(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, VARIANT_BOOL fill) override;
  // Has no `fill` argument because it always fills, using the brush.
  HRESULT DrawInvEllipse(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom) override;
  HRESULT DrawPie(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, DOUBLE start, DOUBLE sweep,
                  VARIANT_BOOL fill) override;
  HRESULT DrawSector(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, DOUBLE start, DOUBLE sweep, DOUBLE ratio,
                     VARIANT_BOOL fill) override;
  // Points come as a flat array of doubles, x before y; other arrays are ignored.
  HRESULT DrawPolyline(SAFEARRAY* points) override;
  HRESULT DrawPolygon(SAFEARRAY* points, VARIANT_BOOL fill) override;
  HRESULT DrawImageScale(DOUBLE left, DOUBLE top, DOUBLE right, DOUBLE bottom, SAFEARRAY* picture) override;

 private:
  // Fills the path with the brush (gradients across `bounds`) or outlines it with the pen.
  void Paint(const QPainterPath& path, const QRectF& bounds, bool fill);

  tinctor3::PaintSettings settings_;
  // Kept across sessions so that shapes with the same texture do not load the file again.
  tinctor3::TextureCache textures_;
  tinctor3::PixelTarget target_;
  // Declared after target_ and therefore destroyed before it, as the painter works on target_'s
  // image.
  QPainter painter_;
};

// The class's entry in the process class table, made when the library loads.
extern "C" const DWORD ZorbImagePaint3ClassCookie;

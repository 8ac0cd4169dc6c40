/*
 * Paints the area outside a product shape, which subclasses supply through DrawOutside, in one of
 * two ways. Shading draws it straight onto the canvas; clipping draws it black on a scratch
 * picture and turns that into the canvas's fourth byte.
 */
#include "faltis/LayersMask.h"

#include "faltis/LayersDrawing.h"
#include "faltis/Myutils.h"

// Keeps the painter that is set at this moment; a later change of ImagePainter does not reach the
// mask.
TLayersMask::TLayersMask() : FPainter(Layers::ImagePainter) {}

int TLayersMask::Release() {
  if (--FRefCount > 0) return FRefCount;
  delete this;
  return 0;
}

bool TLayersMask::Apply(SAFEARRAY* Canvas) {
  const int width = Myutils::ImageWidth(Canvas), height = Myutils::ImageHeight(Canvas);
  IImagePaint3* painter = FPainter->DefaultInterface();
  if (!FClip || ShadesOnly()) {
    painter->Start(Canvas);
    painter->put_penSize(1);
    painter->put_penColor(LONG(FColor));
    painter->put_brushColor1(LONG(FColor));
    painter->put_penAlpha(FAlpha);
    painter->put_brushAlpha1(FAlpha);
    painter->put_brushType(kBrushSolid);
    DrawOutside(painter, width, height);
    painter->Stop();
    return true;
  }
  SAFEARRAY* scratch = Myutils::CreateImageArray(width, height);
  if (scratch == nullptr) return false;
  // White, so that what DrawOutside leaves unpainted keeps 255 in the copied channel. The pen gets
  // alpha 0 below, leaving the black to the brush.
  Myutils::FillImage(scratch, 0x00FFFFFF);
  painter->Start(scratch);
  painter->put_brushColor1(0);
  painter->put_brushAlpha1(255);
  painter->put_brushType(kBrushSolid);
  painter->put_penSize(1);
  painter->put_penColor(0xFFFFFF);
  painter->put_penAlpha(0);
  DrawOutside(painter, width, height);
  painter->Stop();
  // Red is 255 where the outside was not painted black: the inside.
  Myutils::CopyImageChannel(scratch, Canvas, 2, 3);
  SafeArrayDestroy(scratch);
  return true;
}

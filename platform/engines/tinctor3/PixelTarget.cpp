/*
 * Ties a QImage to the lock on a pixel array, with Attach first letting go of any earlier array.
 */
#include "platform/engines/tinctor3/PixelTarget.h"

#include "platform/engines/picra/Picture.h"

namespace tinctor3 {

bool PixelTarget::Attach(SAFEARRAY* array) {
  Detach();
  int width = 0, height = 0;
  if (!picra::PixelArraySize(array, &width, &height) || FAILED(SafeArrayLock(array))) return false;
  array_ = array;
  image_ = QImage(static_cast<uchar*>(array->pvData), width, height, width * 4, QImage::Format_ARGB32);
  return true;
}

void PixelTarget::Detach() {
  if (array_ == nullptr) return;
  // The image goes first, since it points into memory held by the lock.
  image_ = QImage();
  SafeArrayUnlock(array_);
  array_ = nullptr;
}

}  // namespace tinctor3

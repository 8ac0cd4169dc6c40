#pragma once
// A pixel array as Qt paints into it: locked while attached, its bytes wrapped by a QImage whose
// row 0 is the picture's bottom row, and the transform that maps picture coordinates onto them.

#include <QtGui/QImage>
#include <QtGui/QTransform>

#include "platform/com/SafeArray.h"

namespace tinctor3 {

class PixelTarget {
 public:
  PixelTarget() = default;
  PixelTarget(const PixelTarget&) = delete;
  PixelTarget& operator=(const PixelTarget&) = delete;
  ~PixelTarget() { Detach(); }

  // False, holding nothing, for anything but a valid pixel array.
  bool Attach(SAFEARRAY* array);
  void Detach();
  bool Attached() const { return array_ != nullptr; }

  QImage& Image() { return image_; }
  // Picture coordinates (y down from the top) onto the stored rows.
  QTransform PictureToRows() const { return QTransform(1, 0, 0, -1, 0, image_.height()); }

 private:
  SAFEARRAY* array_ = nullptr;
  QImage image_;
};

}  // namespace tinctor3

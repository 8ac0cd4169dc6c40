#pragma once
// A picture that tells its owner when the mouse enters and leaves it.

#include <functional>

#include "platform/vcl/ExtCtrls.h"

class TZorbImage : public TImage {
 public:
  using TImage::TImage;

  std::function<void(TObject* Sender)> OnMouseEnter;
  std::function<void(TObject* Sender)> OnMouseLeave;

 protected:
  void WndProc(TMessage& Message) override;
};

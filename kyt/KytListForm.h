#pragma once
// The window of a Kyt drop-down or pop-up list: a form whose owner paints it through OnPaint on
// the form's own canvas.

#include <functional>

#include "platform/vcl/Forms.h"

class TKytListForm : public TForm {
 public:
  explicit TKytListForm(TComponent* AOwner);
  ~TKytListForm() override;
  TCanvas* Canvas() const { return FCanvas; }
  std::function<void()> OnPaint;

 protected:
  void PaintWindow(HDC DC) override;

 private:
  TControlCanvas* FCanvas;
};

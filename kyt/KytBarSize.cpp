/*
 * Grows a control along one axis, and never shrinks it, until the first and last pictures of its
 * skin element fit side by side.
 */
#include "kyt/KytBarSize.h"

#include "kyt/Kytskinelement.h"
#include "platform/vcl/Controls.h"

void FitEndPictures(TControl* Control, TKytSkinElement* Element, bool Vertical) {
  if (!Element) return;
  TKytShareResBmp *start = Element->GetPicture(WORD{0}), *end = Element->GetPicture(WORD{2});
  if (!Vertical && Control->Width() < start->Width() + end->Width())
    Control->SetWidth(start->Width() + end->Width());
  if (Vertical && Control->Height() < start->Height() + end->Height())
    Control->SetHeight(start->Height() + end->Height());
}

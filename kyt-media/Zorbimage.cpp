/*
 * Turns the VCL's mouse enter and leave messages into callbacks; others go to TImage.
 */
#include "kyt-media/Zorbimage.h"

void TZorbImage::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      break;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      break;
    default:
      TImage::WndProc(Message);
  }
}

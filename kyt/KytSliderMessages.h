#pragma once
// The messages the slider and the track bar answer alike: a move or a background change makes the
// pictures again, a size change applies the size rule once there is an area, the background is
// never erased, the mouse entering or leaving sets the hot state, and CN_KEYDOWN goes to the keys.

#include "kyt/Kytskincontainer.h"
#include "platform/vcl/Controls.h"

// True when the message was answered here.
template <typename Pictures, typename SizeRule, typename Keys>
bool SliderMessage(TControl* Control, TMessage& Message, bool& Hot, Pictures&& CreatePictures,
                   SizeRule&& ApplySizeRule, Keys&& HandleKey) {
  switch (Message.Msg) {
    case WM_MOVE:
    case MSG_REFRESHBKGRND:
      CreatePictures();
      Control->Invalidate();
      return true;
    case WM_SIZE:
      // The layer sizes a new window from nothing: there is nothing to lay out or draw yet.
      if (Control->Width() > 0 && Control->Height() > 0) ApplySizeRule();
      return true;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return true;
    case CM_MOUSEENTER:
      Hot = Control->Enabled();
      Control->Invalidate();
      return true;
    case CM_MOUSELEAVE:
      Hot = false;
      Control->Invalidate();
      return true;
    case CN_KEYDOWN:
      HandleKey(Message);
      return true;
    default:
      return false;
  }
}

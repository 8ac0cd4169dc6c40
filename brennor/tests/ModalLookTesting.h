#pragma once
// A modal window's loop as a test runs it: the window's job runs inside its own waits, which pump
// messages, so a timer looks in every 5 ms until the window has its modal result.

#include <functional>

#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Clock.h"

inline void RunModalWithLook(TCustomForm* Form, const std::function<void()>& Look) {
  TTimer look(nullptr);
  look.SetInterval(5);
  look.OnTimer = [&](TObject*) {
    if (Look) Look();
  };
  look.SetEnabled(true);
  while (Form->ModalResult() == mrNone) {
    Sleep(10);
    Application->ProcessMessages();
  }
  look.SetEnabled(false);
}

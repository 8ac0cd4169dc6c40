/*
 * Gives dialog windows their skinned frame, their buttons and a fade-in. The fade needs its calls
 * in order: MakeFadeTimer creates a stopped timer, StartDialogFadeIn hides the window and starts
 * it, and FinishDialogFadeIn, meant for the tick, stops it and makes the window opaque.
 */
#include "kyt/KytDialogFrame.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

void CopyDialogFrame(TKytAppPerfect* Model, TForm* Form, TKytAppPerfect*& Frame,
                     const String& Postfix, TKytSkinContainer* Container) {
  if (!Model) {
    delete Frame;
    // Frame is the caller's own pointer; cleared, it lets a later call with a model make a new
    // frame.
    Frame = nullptr;
    return;
  }
  if (!Frame) Frame = new TKytAppPerfect(Form);
  Frame->SetStyle(Model->Style());
  Frame->SetCloseBtn(true);
  Frame->SetColorBorder(Model->ColorBorder());
  Frame->SetColorCaptionFinish(Model->ColorCaptionFinish());
  Frame->SetColorCaptionStart(Model->ColorCaptionStart());
  Frame->SetFont(Model->Font());
  Frame->SetInactiveFont(Model->FontInactive());
  Frame->SetShowIcon(Model->ShowIcon());
  Frame->SetSkinPostfix(Postfix);
  Frame->SetSkinContainer(Container);
}

void StartDialogFadeIn(TForm* Form, TTimer* Timer) {
  // Set before blending is switched on, so the window does not show at an older alpha value.
  Form->SetAlphaBlendValue(0);
  Form->SetAlphaBlend(true);
  Timer->SetEnabled(true);
}

// Stopped first, so the messages handled here cannot tick it again.
void FinishDialogFadeIn(TForm* Form, TTimer* Timer) {
  Timer->SetEnabled(false);
  Application->ProcessMessages();
  for (int alpha = Form->AlphaBlendValue(); alpha <= 230;) {
    // The last step starts at 230 at most, so alpha never passes 255 and fits a BYTE. From 0 it
    // ends at 250.
    alpha += 25;
    Form->SetAlphaBlendValue(static_cast<BYTE>(alpha));
  }
  Form->SetAlphaBlendValue(255);
  Form->SetAlphaBlend(false);
}

TKytButton* MakeDialogButton(TForm* Form, const char16_t* Name, int Left, int Top, int Width,
                             const char16_t* Caption, TNotifyEvent OnClick) {
  auto* button = PlaceDialogControl<TKytButton>(Form, Form, Name, Left, Top, Width, 25);
  button->SetCaption(Caption);
  button->OnClick = std::move(OnClick);
  return button;
}

TTimer* MakeFadeTimer(TForm* Form, TNotifyEvent OnTimer) {
  auto* timer = new TTimer(Form);
  timer->SetName(u"AlphaBlandTimer");
  timer->SetEnabled(false);
  timer->SetInterval(10);
  timer->OnTimer = std::move(OnTimer);
  return timer;
}

#pragma once
// The application object: the message filter every input message passes first, the wait
// loops' ProcessMessages, the title and hint timings, and the forms it creates.

#include <exception>
#include <functional>

#include "platform/vcl/Controls.h"

using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Sets up what the programs share before their first form, once: the visual-style library.
  // CreateForm and Run call it too.
  void Initialize();
  // Handles the messages and events waiting now (never blocks).
  void ProcessMessages();
  // Shows the main form and runs the message loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Makes a form owned by the application and raises its OnCreate before returning, so that a
  // form made next finds what this one set up; the first becomes the main form.
  template <class TFormClass>
  void CreateForm(TFormClass*& Reference) {
    Initialize();
    Reference = new TFormClass(this);
    if (!FMainForm) FMainForm = Reference;
    Reference->DoCreate();
  }
  TWinControl* MainForm() const { return FMainForm; }
  // The application's own window: hidden, without a widget (showing or hiding it does nothing);
  // made on first use and kept for the life of the process.
  HWND Handle();
  void Minimize();
  void Restore();
  void HandleException(TObject* Sender, const std::exception& E);

  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }

  // Passes one input message: OnMessage first (Handled stops it), then the key preview path
  // (CN_KEYDOWN...), then the window.
  void DispatchInput(MSG& Msg, TWinControl* Target);
  // A message taken from the queue: WM_QUIT terminates; others pass as input does, then go to
  // the window's procedure.
  void ProcessMessage(MSG& Msg);

  // The mouse rests on a control: after HintPause its hint shows (OnShowHint may change it).
  void HintMouseMessage(TControl* Control);
  void CancelHint();
  // A desktop setting changed (WM_SETTINGCHANGE): OnSettingChange of every events component.
  void SettingChange(int Flag, const String& Section);

  TMessageEvent OnMessage;
  TExceptionEvent OnException;
  TNotifyEvent OnRestore;
  TNotifyEvent OnMinimize;
  std::function<void(String& HintStr, bool& CanShow, struct THintInfo& HintInfo)> OnShowHint;

 protected:
  // A freed main form is forgotten.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool IsKeyMsg(MSG& Msg, TWinControl* Target);
  bool FilterMessage(MSG& Msg);
  void ShowHintFor(TControl* Control);
  TControl* FHintControl = nullptr;
  bool FTerminated = false;
  TWinControl* FMainForm = nullptr;
  HWND FHandle = nullptr;
  String FTitle;
  int FHintPause = 500;
  int FHintHidePause = 2500;
  bool FShowHint = true;
};

extern TApplication* Application;

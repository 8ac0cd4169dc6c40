/*
 * Follows forms through creation, showing, modal loops, activation, keys and closing. Handlers or
 * a replaced WindowProc record what a form hears, while input is injected or messages are posted;
 * posted work takes effect only when the event loop runs. ShowModal blocks until the form closes,
 * so a test queues its steps or registers a handler beforehand. The main form, the active window
 * and the modal handlers belong to the whole process, so what one test leaves behind can reach the
 * next.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <vector>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Messages.h"
#include "platform/win/WinStrings.h"

namespace {

// A control that acts as a form's button: a click sets the form's ModalResult.
class ResultButton : public TCustomControl {
 public:
  // The form owns the button, so the pointer captured here stays good for as long as the button
  // can be clicked. A test may put its own OnClick in place of this one.
  ResultButton(TCustomForm* form, int result) : TCustomControl(form) {
    SetParent(form);
    SetBounds(10, 10, 80, 24);
    OnClick = [form, result](TObject*) { form->SetModalResult(result); };
  }
};

// A base of its own, so that the events outlive the form's destruction, which reports OnDestroy.
struct RecordedEvents {
  std::vector<String> events;
};

// RecordedEvents has to stay the first base: bases are destroyed in reverse order, so events is
// still there while TForm goes down.
class RecordingForm : public RecordedEvents, public TForm {
 public:
  bool mayClose = true;

  explicit RecordingForm(TComponent* owner, std::vector<String>* log = nullptr) : TForm(owner) {
    // The handlers capture this pointer by value, so they can still log while the form is being
    // destroyed. A test that reads the log after deleting the form must pass its own vector, as
    // the form's would be gone.
    std::vector<String>* target = log != nullptr ? log : &events;
    SetBounds(0, 0, 300, 200);
    OnCreate = [target](TObject*) { target->push_back(u"Create"); };
    OnShow = [target](TObject*) { target->push_back(u"Show"); };
    OnActivate = [target](TObject*) { target->push_back(u"Activate"); };
    OnCloseQuery = [this, target](TObject*, bool& canClose) {
      target->push_back(u"CloseQuery");
      canClose = mayClose;
    };
    OnClose = [target](TObject*, TCloseAction&) { target->push_back(u"Close"); };
    OnHide = [target](TObject*) { target->push_back(u"Hide"); };
    OnDestroy = [target](TObject*) { target->push_back(u"Destroy"); };
  }
};

// Runs `step` once the modal loop is waiting.
void Later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

TEST(Forms, ModalButtonResultEndsTheLoopAndEventsComeInOrder) {
  InitVclTesting();
  std::vector<String> log;
  auto* form = new RecordingForm(nullptr, &log);
  auto* button = new ResultButton(form, mrYes);
  Later([button] { InjectClick(button, 5, 5); });
  EXPECT_EQ(form->ShowModal(), mrYes);
  EXPECT_FALSE(form->Visible());
  // ShowModal hides the form but does not free it, so Destroy enters the log only now.
  delete form;
  EXPECT_EQ(log, (std::vector<String>{u"Create", u"Show", u"Activate", u"CloseQuery", u"Close", u"Hide",
                                       u"Destroy"}));
}

// Notes whether a form's OnCreate ran before it was made, as a program's second form needs what
// the main form's OnCreate set up (its translator, say).
class MadeAfterCreate : public TForm {
 public:
  // Copies the flag during construction, before this form's own OnCreate can set it. A true value
  // therefore comes from an earlier form.
  explicit MadeAfterCreate(TComponent* owner) : TForm(owner), sawCreated(created) {
    OnCreate = [](TObject*) { created = true; };
  }
  // Shared by the instances and kept for the whole process, so a test has to reset it before use.
  static inline bool created = false;
  bool sawCreated;
};

TEST(Forms, CreateFormRaisesOnCreateBeforeItReturnsAndShowingDoesNotAgain) {
  InitVclTesting();
  MadeAfterCreate::created = false;
  MadeAfterCreate *first = nullptr, *second = nullptr;
  Application->CreateForm(first);
  EXPECT_TRUE(MadeAfterCreate::created);
  Application->CreateForm(second);
  EXPECT_FALSE(first->sawCreated);
  EXPECT_TRUE(second->sawCreated);
  delete second;
  delete first;

  // Made without an outside log, so the events are read from the form and must be checked before
  // it is deleted.
  RecordingForm* shown = nullptr;
  Application->CreateForm(shown);
  EXPECT_EQ(shown->events, (std::vector<String>{u"Create"}));
  shown->Show();
  EXPECT_EQ(shown->events, (std::vector<String>{u"Create", u"Show", u"Activate"}));
  shown->Hide();
  delete shown;
}

TEST(Forms, CloseQueryFalseKeepsAModalFormOpen) {
  InitVclTesting();
  RecordingForm form(nullptr);
  form.mayClose = false;
  Later([&form] {
    // A result only asks the loop to close. With mayClose false the query refuses, the result goes
    // back to mrNone and the form stays up.
    form.SetModalResult(mrOk);  // refused: the loop goes on
    // Queued from inside the first step, so the loop gets to deal with the refused result before
    // these checks run.
    Later([&form] {
      EXPECT_TRUE(form.Visible());
      EXPECT_EQ(form.ModalResult(), mrNone);
      form.mayClose = true;
      // No result is set on this way out, and ShowModal then reports mrCancel.
      form.Perform(WM_SYSCOMMAND, SC_CLOSE, 0);  // the frame's close button
    });
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(Forms, CloseActionDecidesWhatHappens) {
  InitVclTesting();
  std::vector<String> log;
  auto* form = new RecordingForm(nullptr, &log);
  form->Show();
  EXPECT_TRUE(form->Visible());
  // Replaces the logging OnClose alone; the other handlers go on writing to log, which is how
  // Destroy gets there in the end.
  form->OnClose = [](TObject*, TCloseAction& action) { action = caNone; };
  form->Close();
  EXPECT_TRUE(form->Visible());
  form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  form->Close();
  QCoreApplication::processEvents();  // Release frees it from the event loop
  // The form is gone by now, so only the log may be read.
  EXPECT_EQ(log.back(), u"Destroy");
}

TEST(Forms, BorderStyleAndStayOnTopChooseWindowStyles) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBorderStyle(bsDialog);
  form.SetFormStyle(fsStayOnTop);
  // Makes the window without showing the form, so that there are styles to read.
  form.HandleNeeded();
  EXPECT_TRUE(form.WindowStyle() & WS_CAPTION);
  EXPECT_FALSE(form.WindowStyle() & WS_THICKFRAME);
  EXPECT_TRUE(form.WindowExStyle() & WS_EX_DLGMODALFRAME);
  EXPECT_TRUE(form.WindowExStyle() & WS_EX_TOPMOST);
  // The window already exists here, so the new border has to reach its styles too.
  form.SetBorderStyle(bsNone);
  EXPECT_TRUE(form.WindowStyle() & WS_POPUP);
  EXPECT_FALSE(form.WindowStyle() & WS_CAPTION);
}

TEST(Forms, PositionCentresOnTheScreenOrTheOwner) {
  InitVclTesting();
  TForm owner(nullptr);
  owner.SetBounds(100, 100, 400, 300);
  auto* child = new TForm(&owner);
  child->SetBounds(0, 0, 200, 100);
  child->SetPosition(poOwnerFormCenter);
  child->Show();
  // The owner's centre is 100 + 400 / 2 = 300, less half the child's width gives 200. Vertically
  // it is 100 + (300 - 100) / 2 = 200.
  EXPECT_EQ(child->Left(), 200);
  EXPECT_EQ(child->Top(), 200);
  TForm centred(nullptr);
  centred.SetBounds(0, 0, 200, 100);
  centred.SetPosition(poScreenCenter);
  centred.Show();
  EXPECT_EQ(centred.Left(), (GetSystemMetrics(SM_CXSCREEN) - 200) / 2);
}

// A form shown without activation, then clicked: it takes the activation unless its style or its
// WM_MOUSEACTIVATE answer says no; the click arrives either way.
TEST(Forms, NoActivateWindowsLeaveTheActiveFormActive) {
  InitVclTesting();
  enum class Refusal { None, ExStyle, MouseActivate };
  for (Refusal refusal : {Refusal::None, Refusal::ExStyle, Refusal::MouseActivate}) {
    SCOPED_TRACE(static_cast<int>(refusal));
    TForm active(nullptr);
    active.SetBounds(0, 0, 200, 100);
    active.Show();
    SetForegroundWindow(active.Handle());
    Application->ProcessMessages();
    // Asserted, because the checks below mean nothing unless this form starts out active.
    ASSERT_TRUE(active.Active());

    TForm other(nullptr);
    other.SetBounds(300, 0, 200, 100);
    auto* button = new ResultButton(&other, mrNone);
    int clicks = 0;
    // Replaces the handler that sets ModalResult, so that a click does no more than count.
    button->OnClick = [&](TObject*) { ++clicks; };
    // Adds the one bit to the style already there, so the window keeps its others.
    if (refusal == Refusal::ExStyle) SetWindowLong(other.Handle(), GWL_EXSTYLE, GetWindowLong(other.Handle(), GWL_EXSTYLE) | WS_EX_NOACTIVATE);
    const TWndMethod previous = other.WindowProc;
    if (refusal == Refusal::MouseActivate) {
      other.WindowProc = [&](TMessage& Message) {
        // The answer is given without calling previous, which could overwrite it; other messages
        // go on to the form as usual.
        if (Message.Msg == WM_MOUSEACTIVATE) Message.Result = MA_NOACTIVATE;
        else previous(Message);
      };
    }
    // SW_SHOWNA shows the window without activating it, so a later change of activation must come
    // from the click.
    ShowWindow(other.Handle(), SW_SHOWNA);
    Application->ProcessMessages();
    EXPECT_TRUE(active.Active());
    EXPECT_FALSE(other.Active());

    InjectClick(button, 5, 5);
    Application->ProcessMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(active.Active(), refusal != Refusal::None);
    EXPECT_EQ(other.Active(), refusal == Refusal::None);
    // Locals are destroyed in reverse order, so previous dies before other does. Messages sent
    // during the form's destruction must no longer reach the lambda, which refers to it.
    other.WindowProc = previous;
  }
  // The application's window has no widget: bringing it forward or hiding it changes nothing.
  EXPECT_TRUE(SetForegroundWindow(Application->Handle()));
  EXPECT_FALSE(ShowWindow(Application->Handle(), SW_HIDE));
}

// The active window is the layer's active form, and none once that form is hidden.
TEST(Forms, GetActiveWindowIsTheActiveForm) {
  InitVclTesting();
  TForm first(nullptr), second(nullptr);
  first.SetBounds(0, 0, 100, 100);
  second.SetBounds(200, 0, 100, 100);
  first.Show();
  second.Show();
  for (TForm* form : {&first, &second}) {
    SetForegroundWindow(form->Handle());
    Application->ProcessMessages();
    EXPECT_EQ(GetActiveWindow(), form->Handle());
  }
  // The loop ended with this form active, so hiding it takes away the active window.
  second.Hide();
  Application->ProcessMessages();
  EXPECT_NE(GetActiveWindow(), second.Handle());
  // Another program takes the activation, and the form takes it back.
  SetForegroundWindow(first.Handle());
  Application->ProcessMessages();
  DeactivateApplication();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_FALSE(first.Active());
  SetForegroundWindow(first.Handle());
  Application->ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), first.Handle());
}

// A pop-up that closed hands the activation back with a posted WM_ACTIVATE: the shown form
// takes it when no window has it, and leaves it where it is when another window has it.
TEST(Forms, APostedActivationActivatesTheFormOnlyWhenNoWindowIsActive) {
  InitVclTesting();
  TForm owner(nullptr), popup(nullptr), other(nullptr);
  owner.SetBounds(0, 0, 100, 100);
  popup.SetBounds(200, 0, 100, 100);
  other.SetBounds(400, 0, 100, 100);
  for (TForm* form : {&owner, &popup}) form->Show();
  SetForegroundWindow(popup.Handle());
  Application->ProcessMessages();
  popup.Hide();
  Application->ProcessMessages();
  // Hiding the active pop-up must leave no window active, or the posted message below would have
  // nothing to prove.
  ASSERT_EQ(GetActiveWindow(), nullptr);
  // A posted message waits in the queue, so the owner is active only after ProcessMessages.
  PostMessageW(owner.Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  Application->ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), owner.Handle());
  EXPECT_TRUE(owner.Active());

  other.Show();
  SetForegroundWindow(other.Handle());
  Application->ProcessMessages();
  // The same message as before, but now another window is active and has to keep its place.
  PostMessageW(owner.Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  Application->ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), other.Handle());
}

// A form hidden before each state command becomes visible and hears WM_SIZE of that kind.
TEST(Forms, StateCommandsShowAHiddenFormAndSizeWithTheirKind) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBounds(10, 10, 200, 100);
  form.HandleNeeded();
  std::vector<WPARAM> kinds;
  // Kept so that the form still handles the messages after the lambda has noted them.
  const TWndMethod previous = form.WindowProc;
  form.WindowProc = [&](TMessage& Message) {
    if (Message.Msg == WM_SIZE) kinds.push_back(Message.WParam);
    previous(Message);
  };
  const struct {
    int command;
    WPARAM kind;
  } steps[] = {{SW_MAXIMIZE, SIZE_MAXIMIZED}, {SW_RESTORE, SIZE_RESTORED}, {SW_MINIMIZE, SIZE_MINIMIZED}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command);
    ShowWindow(form.Handle(), SW_HIDE);
    // Hiding the form, or the step before, may have sent sizes of its own; only those caused by
    // the command count.
    kinds.clear();
    ShowWindow(form.Handle(), step.command);
    Application->ProcessMessages();
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    // Asserted, since back() on an empty vector is undefined.
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.back(), step.kind);
  }
  // Put back while kinds and previous still exist; both are destroyed before the form.
  form.WindowProc = previous;
}

TEST(Forms, TheActiveMDIChildIsTheTopmostMDIChildFormPlacedInTheMDIForm) {
  InitVclTesting();
  TForm frame(nullptr);
  auto* first = new TForm(&frame);
  auto* second = new TForm(&frame);
  auto* plain = new TForm(&frame);
  for (TForm* child : {first, second}) child->SetFormStyle(fsMDIChild);
  // Parented in this order, plain ends up on top and second just below it.
  for (TForm* child : {first, second, plain}) child->SetParent(&frame);
  EXPECT_EQ(frame.ActiveMDIChild(), nullptr);  // not an MDI form
  frame.SetFormStyle(fsMDIForm);
  EXPECT_EQ(frame.ActiveMDIChild(), second);  // the normal form above it does not count
  first->BringToFront();
  EXPECT_EQ(frame.ActiveMDIChild(), first);
  delete first;
  EXPECT_EQ(frame.ActiveMDIChild(), second);
  // The frame still owns this form but no longer holds it as a child, so ownership alone does not
  // make it the active one.
  second->SetParent(nullptr);
  EXPECT_EQ(frame.ActiveMDIChild(), nullptr);
  delete second;
}

TEST(Forms, ShortCutGoesToOnShortCutFirstThenToTheAction) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* list = new TActionList(&form);
  auto* save = new TAction(&form);
  save->SetActionList(list);
  save->SetShortCut(ShortCut('S', {ssCtrl}));
  int runs = 0;
  save->OnExecute = [&](TObject*) { ++runs; };
  bool handleInForm = true;
  int formSaw = 0;
  // Setting handled to true keeps the key from the action; false lets the search go on to the
  // action with a matching shortcut.
  form.OnShortCut = [&](TWMKey& key, bool& handled) {
    if (key.CharCode() == 'S') ++formSaw;
    handled = handleInForm;
  };
  form.Show();
  form.SetFocus();
  InjectKey('S', {ssCtrl});
  EXPECT_EQ(formSaw, 1);
  EXPECT_EQ(runs, 0);
  handleInForm = false;
  InjectKey('S', {ssCtrl});
  EXPECT_EQ(formSaw, 2);
  EXPECT_EQ(runs, 1);
}

TEST(Forms, KeyPreviewShowsKeysToTheFormFirst) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* inner = new TCustomControl(&form);
  inner->SetParent(&form);
  inner->SetBounds(0, 0, 50, 20);
  inner->SetTabStop(true);
  std::vector<String> order;
  form.OnKeyDown = [&](TObject*, WORD&, TShiftState) { order.push_back(u"form"); };
  inner->OnKeyDown = [&](TObject*, WORD&, TShiftState) { order.push_back(u"control"); };
  form.Show();
  inner->SetFocus();
  InjectKey('A');
  EXPECT_EQ(order, (std::vector<String>{u"control"}));
  order.clear();
  // The form's handler leaves the key as it is, so the control still hears it afterwards.
  form.SetKeyPreview(true);
  InjectKey('A');
  EXPECT_EQ(order, (std::vector<String>{u"form", u"control"}));
}

TEST(Forms, TheActiveControlChosenInOnShowHasTheFocusOnceShown) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  TCustomControl* controls[2];
  for (int i = 0; i < 2; ++i) {
    controls[i] = new TCustomControl(&form);
    controls[i]->SetParent(&form);
    controls[i]->SetBounds(0, 30 * i, 50, 20);
    controls[i]->SetTabStop(true);
  }
  // The second control is chosen on purpose of contrast: the first is also a tab stop, so a Show
  // that simply took the first one would fail the checks.
  form.OnShow = [&](TObject*) { form.SetActiveControl(controls[1]); };
  form.Show();
  EXPECT_TRUE(controls[1]->Focused());
  EXPECT_FALSE(controls[0]->Focused());
}

// The name is set at construction because modal handlers are found by it when the form is shown.
class NamedForm : public TForm {
 public:
  explicit NamedForm(const String& name) : TForm(nullptr) {
    SetName(name);
    SetBounds(0, 0, 300, 200);
  }
};

class ModalFormHandlers : public ::testing::Test {
 protected:
  void SetUp() override { InitVclTesting(); }
  void TearDown() override {
    // Handlers outlast the test that set them and refer to its locals, so they must be cleared. A
    // test that uses a further name has to add it to this list.
    for (const char16_t* name : {u"frmAsk", u"frmOther", u""}) SetModalFormHandler(name, nullptr);
  }
};

TEST_F(ModalFormHandlers, TheHandlerOfTheFormsNameAnswersItShown) {
  NamedForm form(u"frmAsk");
  auto* yes = new ResultButton(&form, mrYes);
  bool wasVisible = false;
  SetModalFormHandler(u"frmAsk", [&](TCustomForm* shown) {
    // Noted before the click, as the click ends the modal state that is being checked.
    wasVisible = shown == &form && shown->Visible() && shown->Modal();
    InjectClick(yes, 5, 5);
  });
  int others = 0;
  SetModalFormHandler(u"", [&](TCustomForm* shown) {
    ++others;
    shown->SetModalResult(mrNo);
  });
  EXPECT_EQ(form.ShowModal(), mrYes);
  EXPECT_TRUE(wasVisible);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(others, 0);

  NamedForm other(u"frmOther");  // no handler of its own: the one of ""
  EXPECT_EQ(other.ShowModal(), mrNo);
  EXPECT_EQ(others, 1);
  // Without a handler of its own the same form now goes the way of frmOther, so others rises to 2.
  SetModalFormHandler(u"frmAsk", nullptr);
  EXPECT_EQ(form.ShowModal(), mrNo);
  EXPECT_EQ(others, 2);
}

TEST_F(ModalFormHandlers, AFormTheHandlerLeavesOpenIsCancelled) {
  NamedForm form(u"frmAsk");
  int calls = 0;
  // Counts the call and returns without setting a result or closing the form.
  SetModalFormHandler(u"frmAsk", [&](TCustomForm*) { ++calls; });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(form.ShowModal(), mrCancel);  // kept for every showing
  EXPECT_EQ(calls, 2);
}

// Logs its Loaded() calls with the caption its owner's control has at that moment.
class LoadWatcher : public TComponent {
 public:
  // Being owned by the form or frame is what makes its Loaded() run along with the owner's.
  LoadWatcher(TComponent* owner, TControl* watched, std::vector<String>* log)
      : TComponent(owner), watched_(watched), log_(log) {}
  void Loaded() override {
    TComponent::Loaded();
    log_->push_back(watched_->Caption());
  }

 private:
  TControl* watched_;
  std::vector<String>* log_;
};

// Built as the program's windows are: components first, then Loaded(), then the code that
// changes the design texts.
class BuiltFrame : public TFrame {
 public:
  BuiltFrame(TComponent* owner, std::vector<String>* log) : TFrame(owner) {
    SetCaption(u"frame design");
    // The frame owns the watcher and frees it, so the pointer need not be kept. It has to exist
    // before Loaded() to be reached.
    new LoadWatcher(this, this, log);
    Loaded();
    SetCaption(u"frame code");
  }
};

class BuiltForm : public TForm {
 public:
  explicit BuiltForm(std::vector<String>* log) : TForm(nullptr) {
    SetCaption(u"Burn");
    new LoadWatcher(this, this, log);
    Loaded();
    SetCaption(u"OK");
  }
};

TEST(Forms, LoadedReachesOwnedComponentsBeforeTheConstructorGoesOn) {
  InitVclTesting();
  std::vector<String> log;
  std::unique_ptr<BuiltForm> form(new BuiltForm(&log));
  EXPECT_EQ(log, (std::vector<String>{u"Burn"}));
  EXPECT_EQ(form->Caption(), u"OK");
  auto* frame = new BuiltFrame(form.get(), &log);
  // A single new entry: the frame's Loaded() reaches its own watcher and does not call the form's
  // a second time.
  EXPECT_EQ(log, (std::vector<String>{u"Burn", u"frame design"}));
  EXPECT_EQ(frame->Caption(), u"frame code");
}

}  // namespace

TEST(Forms, ClosingTheMainFormEndsTheProgramAndAFreedOneIsForgotten) {
  InitVclTesting();
  // The checks need this test's form to become the main form and Terminated to start out false, so
  // the outcome depends on what ran earlier in the process.
  if (Application->MainForm() || Application->Terminated()) GTEST_SKIP() << "another main form exists";
  // Made with new and not through CreateForm, so it does not become the main form and closing it
  // must leave the program running.
  TForm* other = new TForm(nullptr);
  TForm* form = nullptr;
  Application->CreateForm(form);
  EXPECT_EQ(Application->MainForm(), form);
  other->Show();
  other->Close();
  EXPECT_FALSE(Application->Terminated());
  form->Show();
  form->Close();
  EXPECT_TRUE(Application->Terminated());
  // Closing the main form ended the program but did not free the form; once it is deleted,
  // MainForm() must not go on returning the old pointer.
  delete form;
  delete other;
  EXPECT_EQ(Application->MainForm(), nullptr);
}

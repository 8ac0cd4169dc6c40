/*
 * Checks the OleServer wrapper: when it connects, which object it attaches to and how events come
 * back. TTestView is the wrapper under test, and the fixture registers a factory function for its
 * class that counts creations and remembers the last view. Calls go from the wrapper to the view,
 * and events fired on the view return through InvokeEvent to the OnTrackPoint handler.
 */
#include <gtest/gtest.h>

#include "platform/com/tests/TestView.h"

namespace {

inline constexpr CLSID kViewClass = MakeGuid("{593729D9-0000-4745-9823-C7C08A091E47}");

// A wrapper as interfaces/ would declare one.
class TTestView : public OleServer {
 public:
  TTestView() : OleServer(kViewClass, ITestView::Iid, DIID__ITestViewEvents) {}
  // Asking for the server connects when there is no connection yet, so ZoomIn needs no Connect
  // before it.
  ITestView* DefaultInterface() { return Server<ITestView>(); }
  void ZoomIn() { OleCheck(DefaultInterface()->ZoomIn()); }

  std::function<void(LONG, double, double)> OnTrackPoint;

 protected:
  void InvokeEvent(DISPID id, const std::vector<Variant>& arguments) override {
    // Arguments arrive first to last. An event with another id or another number of arguments is
    // ignored, as is one without a handler.
    if (id == 201 && OnTrackPoint && arguments.size() == 3)
      OnTrackPoint(arguments[0].lVal, arguments[1].dblVal, arguments[2].dblVal);
  }
};

class Wrapper : public testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    RegisterProcessClass(
        kViewClass,
        [this](REFIID riid, void** object) {
          ++created_;
          ComPtr<CTestView> view;
          CTestView::Create(view);
          // A bare pointer on purpose: a counted one would keep the view alive and spoil the
          // checks on CTestView::alive. It is valid only while a wrapper or a test holds the view.
          last_ = view.Get();
          return view->QueryInterface(riid, object);
        },
        &cookie_);
  }
  void TearDown() override {
    // The registered function captures this, so it must be gone before the fixture is.
    CoRevokeClassObject(cookie_);
    CoUninitialize();
  }

  int created_ = 0;
  CTestView* last_ = nullptr;
  DWORD cookie_ = 0;
};

TEST_F(Wrapper, FirstCallConnectsOnceAndEventsArrive) {
  const int alive = CTestView::alive;
  {
    TTestView wrapper;
    EXPECT_FALSE(wrapper.Connected());
    std::vector<double> seen;
    wrapper.OnTrackPoint = [&](LONG type, double x, double y) { seen = {double(type), x, y}; };
    wrapper.ZoomIn();
    wrapper.ZoomIn();
    EXPECT_EQ(created_, 1);
    // Each call doubles the zoom from 1: 2 after the first, 4 after the second. Both calls
    // therefore reached the same view.
    EXPECT_EQ(last_->zoom, 4.0);
    last_->FireTrackPoint(3, 1.5, 2.5, FireMode::IgnoreResults);
    EXPECT_EQ(seen, (std::vector<double>{3, 1.5, 2.5}));
    wrapper.Disconnect();
    EXPECT_EQ(CTestView::alive, alive);  // the wrapper held the only reference
    wrapper.ZoomIn();                    // connects again on use
    EXPECT_EQ(created_, 2);
  }
  EXPECT_EQ(CTestView::alive, alive);  // destruction disconnects
}

TEST_F(Wrapper, ConnectToAttachesAndKindsDecide) {
  ComPtr<CTestView> given;
  CTestView::Create(given);
  TTestView wrapper;
  wrapper.ConnectKind = ckAttachToInterface;
  // This kind never creates a server, so Connect has nothing to use until ConnectTo supplies an
  // object.
  EXPECT_THROW(wrapper.Connect(), EOleSysError);
  wrapper.ConnectTo(given->ControllingUnknown());
  wrapper.ZoomIn();
  EXPECT_EQ(given->zoom, 2.0);
  EXPECT_EQ(created_, 0);

  TTestView running;
  running.ConnectKind = ckRunningInstance;
  // Written out instead of EXPECT_THROW because the error code inside the exception is checked
  // too.
  try {
    running.Connect();
    ADD_FAILURE() << "no running instance to attach to";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), MK_E_UNAVAILABLE);
  }
  DWORD active;
  RegisterActiveObject(given->ControllingUnknown(), kViewClass, ACTIVEOBJECT_STRONG, &active);
  TTestView either;  // ckRunningOrNew finds the running one
  either.ZoomIn();
  // The view stood at 2 from the first wrapper, so 4 shows that this one attached to it; a new
  // view would have left it at 2.
  EXPECT_EQ(given->zoom, 4.0);
  RevokeActiveObject(active, nullptr);
}

}  // namespace

/*
 * Tests the hosting of an embeddable COM control inside a form, using a small control defined here
 * and registered for this process. The wrapper creates the control, gives it a site, activates it
 * in place as a child window and passes its events on to a callback. The control logs the main
 * container calls in a shared list, which the tests clear at the point from which they want to
 * compare. COM must be initialized and the class registered before a wrapper is built, and the
 * form must be gone before either is undone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Apartment.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ObjectCreation.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/OleCtrls.h"
#include "platform/vcl/WindowTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WindowHandles.h"

namespace {

constexpr CLSID CLSID_TestControl = MakeGuid("{6D1C4B1E-2F0A-4C5B-9E3D-7A8B9C0D1E2F}");
constexpr IID DIID_TestEvents = MakeGuid("{6D1C4B1F-2F0A-4C5B-9E3D-7A8B9C0D1E2F}");
constexpr DISPID DISPID_Pressed = 7;

std::vector<std::string> calls;  // what the container asked of the control, in order
// Raised by the constructor and lowered by the destructor, so zero shows that the last reference
// to the control was released.
int liveControls = 0;

// A small embeddable control: a child window of the site's window while active in place, which
// fires Pressed(x, y) for a left press.
class CTestControl final
    : public ComClass<CTestControl, UndescribedDispatch<IDispatch>, IOleObject, IOleInPlaceObject,
                      ConnectionPointContainerImpl<DIID_TestEvents>> {
 public:
  CTestControl() { ++liveControls; }
  ~CTestControl() override { --liveControls; }

  // Finds its control through the window's user data. That is empty until DoVerb stores the
  // pointer, so messages sent during creation go to the default handler.
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CTestControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_LBUTTONDOWN && self) {
      // The low word is x and the high word y. The cast through SHORT keeps the sign, so a point
      // left of or above the window stays negative instead of turning into a large number.
      self->EventPoint().Fire(DISPID_Pressed, {Variant(static_cast<LONG>(static_cast<SHORT>(LOWORD(lParam)))),
                                              Variant(static_cast<LONG>(static_cast<SHORT>(HIWORD(lParam))))});
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HRESULT SetClientSite(IOleClientSite* site) override {
    calls.push_back(site ? "SetClientSite" : "SetClientSite(null)");
    site_ = site;
    return S_OK;
  }
  HRESULT GetClientSite(IOleClientSite** site) override {
    *site = site_.Get();
    // The caller gets a reference of its own, as COM requires for returned interfaces; without a
    // site it gets null.
    if (*site) (*site)->AddRef();
    return S_OK;
  }
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT Close(DWORD) override {
    calls.push_back("Close");
    return S_OK;
  }
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  // Activates in place: asks the site for permission, announces the activation, creates the window
  // inside the site's window and then places it. Other verbs are refused before anything is
  // logged.
  HRESULT DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT posRect) override {
    if (verb != OLEIVERB_INPLACEACTIVATE) return OLEOBJ_E_INVALIDVERB;
    calls.push_back("DoVerb");
    ComPtr<IOleInPlaceSite> inPlace;
    // CanInPlaceActivate is compared with S_OK because a site refuses with S_FALSE, which FAILED
    // would count as success.
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(inPlace.GetAddressOf()))) ||
        inPlace->CanInPlaceActivate() != S_OK)
      return E_FAIL;
    inPlace->OnInPlaceActivate();
    HWND parent = nullptr;
    inPlace->GetWindow(&parent);
    ComPtr<IOleInPlaceFrame> frame;
    ComPtr<IOleInPlaceUIWindow> document;
    RECT pos{}, clip{};
    OLEINPLACEFRAMEINFO info{sizeof info, FALSE, nullptr, nullptr, 0};
    inPlace->GetWindowContext(frame.GetAddressOf(), document.GetAddressOf(), &pos, &clip, &info);
    window_ = CreateWindowExW(0, u"TestControl", u"", WS_CHILD | WS_VISIBLE, parent, WindowProc, nullptr);
    // From here on the window procedure can find the control and fire its events.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Kept so that InPlaceDeactivate can tell the same site when the control stops being active.
    inPlaceSite_ = inPlace;
    // The caller's rectangle wins; without one, the position the site gave in GetWindowContext is
    // used.
    return SetObjectRects(posRect ? posRect : &pos, &clip);
  }
  HRESULT EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID* clsid) override {
    *clsid = CLSID_TestControl;
    return S_OK;
  }
  HRESULT GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT SetExtent(DWORD, SIZEL* size) override {
    calls.push_back("SetExtent " + std::to_string(size->cx) + " " + std::to_string(size->cy));
    return S_OK;
  }
  HRESULT GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  // Asks the container to set the site before it does anything else with the control, which is why
  // the first test expects SetClientSite as the first call.
  HRESULT GetMiscStatus(DWORD, DWORD* status) override {
    *status = OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
  }
  HRESULT SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // Fails until DoVerb has created the window, and again after deactivation.
  HRESULT GetWindow(HWND* window) override {
    *window = window_;
    return window_ ? S_OK : E_FAIL;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
  // Destroys the window, tells the site and then lets go of it. Both members end up null, so a
  // second call would only log itself.
  HRESULT InPlaceDeactivate() override {
    calls.push_back("InPlaceDeactivate");
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    if (inPlaceSite_) inPlaceSite_->OnInPlaceDeactivate();
    inPlaceSite_ = nullptr;
    return S_OK;
  }
  HRESULT UIDeactivate() override { return S_OK; }
  // Logs width and height rather than the corners. Without a window the call is only logged.
  // SWP_NOZORDER makes the null insert-after argument irrelevant.
  HRESULT SetObjectRects(LPCRECT posRect, LPCRECT) override {
    calls.push_back("SetObjectRects " + std::to_string(posRect->right - posRect->left) + " " +
                    std::to_string(posRect->bottom - posRect->top));
    if (window_)
      SetWindowPos(window_, nullptr, posRect->left, posRect->top, posRect->right - posRect->left,
                   posRect->bottom - posRect->top, SWP_NOZORDER);
    return S_OK;
  }
  HRESULT ReactivateAndUndo() override { return E_NOTIMPL; }

  HWND window_ = nullptr;

 private:
  ComPtr<IOleClientSite> site_;
  ComPtr<IOleInPlaceSite> inPlaceSite_;
};

// The wrapper a generator would write for it.
class TTestControl : public TOleControl {
 public:
  explicit TTestControl(TComponent* owner)
      : TOleControl(owner, CLSID_TestControl, IID_IDispatch, DIID_TestEvents) {}
  std::function<void(TObject* Sender, LONG X, LONG Y)> OnPressed;
  // Gives null while there is no in-place object, since the local starts as null and is filled
  // only by GetWindow.
  HWND ControlWindow() {
    HWND window = nullptr;
    ComPtr<IOleWindow> ole;
    if (InPlaceObject()) InPlaceObject()->GetWindow(&window);
    return window;
  }

 protected:
  void InvokeEvent(DISPID id, const std::vector<Variant>& arguments) override {
    // The arguments arrive in the order the control fired them, x before y, and lVal fits because
    // both were built from LONG values.
    if (id == DISPID_Pressed && OnPressed) OnPressed(this, arguments[0].lVal, arguments[1].lVal);
  }
};

class OleControls : public testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_EQ(S_OK, RegisterProcessClass(
        CLSID_TestControl, [](REFIID riid, void** object) { return CTestControl::Instantiate(nullptr, riid, object); },
        &cookie));
    calls.clear();
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 150);
    form->Show();
  }
  // Undoes SetUp in reverse. The form goes first because freeing it releases the controls it owns,
  // which still needs COM to be running.
  void TearDown() override {
    form.reset();
    CoRevokeClassObject(cookie);
    CoUninitialize();
  }
  std::unique_ptr<TForm> form;
  DWORD cookie = 0;
};

TEST_F(OleControls, TheControlIsCreatedSitedAndActivatedInPlaceInItsOwnWindow) {
  auto* control = new TTestControl(form.get());
  control->SetBounds(10, 20, 96, 48);
  control->SetParent(form.get());
  // Giving the control a parent is enough to activate it: the window exists without the test
  // calling a verb.
  const HWND window = control->ControlWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), control->Handle());
  RECT rect, host;
  GetWindowRect(window, &rect);
  GetWindowRect(control->Handle(), &host);
  EXPECT_EQ(rect.left, host.left);
  EXPECT_EQ(rect.top, host.top);
  EXPECT_EQ(rect.right - rect.left, 96);
  EXPECT_EQ(rect.bottom - rect.top, 48);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "SetClientSite");
  EXPECT_EQ(calls.back(), "SetObjectRects 96 48");
  // 96 x 48 pixels at 96 per inch are 2540 x 1270 HIMETRIC.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SetExtent 2540 1270"), calls.end());
}

TEST_F(OleControls, ResizingSetsTheExtentAndTheObjectRects) {
  auto* control = new TTestControl(form.get());
  control->SetParent(form.get());
  // Drops the calls made by creation and activation, so that the list below holds only what the
  // resize causes.
  calls.clear();
  control->SetBounds(0, 0, 48, 96);
  // At 96 pixels per inch, 48 pixels become 48 * 2540 / 96 = 1270 and 96 become 2540. The full
  // comparison also fixes the order, extent before rectangles, and rules out repeated calls.
  const std::vector<std::string> expected{"SetExtent 1270 2540", "SetObjectRects 48 96"};
  EXPECT_EQ(calls, expected);
}

TEST_F(OleControls, EventsReachTheWrapperWithItAsSender) {
  auto* control = new TTestControl(form.get());
  control->SetBounds(0, 0, 50, 50);
  control->SetParent(form.get());
  TObject* sender = nullptr;
  // Start values that no check expects, so an event that never arrives fails the test.
  LONG x = -1, y = -1;
  control->OnPressed = [&](TObject* Sender, LONG X, LONG Y) { sender = Sender, x = X, y = Y; };
  InjectMouse(control->ControlWindow(), TestMouse::Down, 12, 34);
  InjectMouse(control->ControlWindow(), TestMouse::Up, 12, 34);
  EXPECT_EQ(sender, control);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
}

TEST_F(OleControls, FreeingTheFormDeactivatesClosesAndReleasesTheObject) {
  auto* control = new TTestControl(form.get());
  control->SetParent(form.get());
  // Copied now, because the wrapper is freed with the form and could not be asked afterwards.
  const HWND window = control->ControlWindow();
  ASSERT_TRUE(IsWindow(window));
  calls.clear();
  form.reset();
  // The order matters: the control leaves its window first, is then closed and loses its site
  // last.
  const std::vector<std::string> expected{"InPlaceDeactivate", "Close", "SetClientSite(null)"};
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(liveControls, 0);
}

TEST_F(OleControls, AClassThatIsNotRegisteredFailsTheConstruction) {
  // Takes the class away before the wrapper is built, so creating the object inside the
  // constructor has to fail.
  CoRevokeClassObject(cookie);
  EXPECT_THROW(TTestControl{form.get()}, EOleSysError);
  // Leaves TearDown without the number of a registration that was already revoked.
  cookie = 0;
}

}  // namespace

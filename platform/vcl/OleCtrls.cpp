/*
 * Hosts an OLE object inside a control's window. The constructor creates the object and gives it a
 * Site, through which it asks for its window and rectangles; the Site answers from its owner.
 * Activation follows the window: CreateWnd activates the object and DestroyWnd deactivates it,
 * while FInPlaceObject, set only in between, tells whether it is active. Changes of bounds reach
 * the object as an extent and, when active, as rectangles.
 */
#include "platform/vcl/OleCtrls.h"

#include "platform/com/ComObject.h"
#include "platform/com/ObjectCreation.h"
#include "platform/com/Persist.h"
#include "platform/vcl/Screen.h"
#include "platform/win/WinMath.h"

// The container's side: client site, in-place site and frame, and control site. Only in-place
// activation inside the control's window is offered; menus, borders and property frames are not.
class TOleControl::Site final
    : public ComClass<Site, IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame, IOleControlSite> {
 public:
  static constexpr bool kAggregatable = false;
  // Not owned. The object may keep its reference to the site after the control has gone, so the
  // destructor clears this and the methods that use it test for null.
  TOleControl* owner = nullptr;

  // IOleClientSite
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    // COM callers expect an out pointer to be null after a failure, so that they do not release a
    // stray value.
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetContainer(IOleContainer** container) override {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow of the in-place site and the frame: the control's own window.
  HRESULT GetWindow(HWND* window) override {
    // Without a window the answer is null and E_FAIL; asking does not create the handle.
    if (!window) return E_POINTER;
    *window = owner && owner->HandleAllocated() ? owner->Handle() : nullptr;
    return *window ? S_OK : E_FAIL;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }

  // IOleInPlaceSite
  HRESULT CanInPlaceActivate() override { return owner && owner->HandleAllocated() ? S_OK : S_FALSE; }
  HRESULT OnInPlaceActivate() override { return S_OK; }
  HRESULT OnUIActivate() override { return S_OK; }
  HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT posRect,
                           LPRECT clipRect, LPOLEINPLACEFRAMEINFO frameInfo) override {
    if (!frame || !document || !posRect || !clipRect || !frameInfo || !owner) return E_POINTER;
    *frame = this;
    // The site serves as the frame too, and the caller receives a reference of its own to release.
    AddRef();
    *document = nullptr;
    *posRect = *clipRect = RECT{0, 0, owner->Width(), owner->Height()};
    TWinControl* form = GetParentForm(owner);
    *frameInfo = {sizeof(OLEINPLACEFRAMEINFO), FALSE, form ? form->Handle() : nullptr, nullptr, 0};
    return S_OK;
  }
  HRESULT Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT OnInPlaceDeactivate() override { return S_OK; }
  HRESULT DiscardUndoState() override { return S_OK; }
  HRESULT DeactivateAndUndo() override { return S_OK; }
  HRESULT OnPosRectChange(LPCRECT posRect) override {
    if (!posRect) return E_POINTER;
    if (owner) owner->PosRectChanged(*posRect);
    return S_OK;
  }

  // IOleInPlaceUIWindow and IOleInPlaceFrame
  HRESULT GetBorder(LPRECT) override { return E_NOTIMPL; }
  HRESULT RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  HRESULT SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  HRESULT SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  HRESULT InsertMenus(HMENU, OLEMENUGROUPWIDTHS*) override { return E_NOTIMPL; }
  HRESULT SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT RemoveMenus(HMENU) override { return S_OK; }
  HRESULT SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE reports the key as not translated, which leaves it to the object.
  HRESULT TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IOleControlSite
  HRESULT OnControlInfoChanged() override { return S_OK; }
  HRESULT LockInPlaceActive(BOOL) override { return S_OK; }
  HRESULT GetExtendedControl(IDispatch** control) override {
    if (control) *control = nullptr;
    return E_NOTIMPL;
  }
  HRESULT TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  HRESULT OnFocus(BOOL) override { return S_OK; }
  HRESULT ShowPropertyFrame() override { return E_NOTIMPL; }
};

TOleControl::TOleControl(TComponent* AOwner, const CLSID& clsid, const IID& defaultInterface,
                         const IID& events)
    : TWinControl(AOwner), OleServer(clsid, defaultInterface, events) {
  ComPtr<IUnknown> instance;
  OleCheck(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(instance.GetAddressOf())));
  OleCheck(instance->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(FOleObject.GetAddressOf())));
  ConnectTo(instance.Get());
  OleCheck(Site::Create(FSite));
  // Set before SetClientSite, since the object may call the site back during that call.
  FSite->owner = this;
  FOleObject->SetClientSite(FSite.Get());
  ComPtr<IPersistStreamInit> persist;
  // Optional: an object without IPersistStreamInit is used as created. The site is already set, so
  // the object can ask it for things while initialising.
  if (SUCCEEDED(instance->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(persist.GetAddressOf()))))
    persist->InitNew();
  // No window has been activated yet, so this sets just the extent.
  SetExtentAndRects();
}

TOleControl::~TOleControl() {
  // Deactivation comes first, while object and site are still connected; then the object is closed
  // without saving and let go of the site. Only after that does the site lose its owner, so
  // callbacks during these calls still find the control.
  InPlaceDeactivate();
  FOleObject->Close(OLECLOSE_NOSAVE);
  FOleObject->SetClientSite(nullptr);
  FSite->owner = nullptr;
  Disconnect();
  FOleObject = nullptr;
}

void TOleControl::CreateWnd() {
  TWinControl::CreateWnd();
  // Has to follow the base call, because activation passes the window's handle to the object.
  InPlaceActivate();
}

void TOleControl::DestroyWnd() {
  // The object's window lies inside this one, so it must be deactivated before the base destroys
  // the parent.
  InPlaceDeactivate();
  TWinControl::DestroyWnd();
}

void TOleControl::InPlaceActivate() {
  if (FInPlaceObject) return;
  RECT bounds{0, 0, Width(), Height()};
  // A refused activation raises nothing: FInPlaceObject stays null, and the next CreateWnd tries
  // again.
  if (FAILED(FOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, FSite.Get(), 0, Handle(), &bounds)))
    return;
  FOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(FInPlaceObject.GetAddressOf()));
}

void TOleControl::InPlaceDeactivate() {
  // Makes a second call harmless, as when the destructor runs after DestroyWnd.
  if (!FInPlaceObject) return;
  FInPlaceObject->InPlaceDeactivate();
  FInPlaceObject = nullptr;
}

void TOleControl::UpdateBoundsRect(const TRect& R) {
  TWinControl::UpdateBoundsRect(R);
  // Without an object there is nothing to size; the constructor sends the first extent itself.
  if (FOleObject) SetExtentAndRects();
}

// The extent follows the bounds at the screen's resolution; the object's window fills the
// control's client area.
void TOleControl::SetExtentAndRects() {
  const int perInch = Screen->PixelsPerInch();
  // HIMETRIC has 2540 units to the inch: 192 pixels at 96 per inch give 192 * 2540 / 96 = 5080, or
  // two inches.
  SIZEL extent{MulDiv(Width(), 2540, perInch), MulDiv(Height(), 2540, perInch)};
  FOleObject->SetExtent(DVASPECT_CONTENT, &extent);
  if (FInPlaceObject) {
    const RECT bounds{0, 0, Width(), Height()};
    // Position and clip are the same rectangle, measured from the control's own window, so it
    // starts at 0, 0 wherever the control lies on its form.
    FInPlaceObject->SetObjectRects(&bounds, &bounds);
  }
}

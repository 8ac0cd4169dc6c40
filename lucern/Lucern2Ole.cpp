// CLucern2 as an embeddable control: client site, in-place activation in a window of its own,
// extent, drawing for a container, quick activation. Only what an in-place host uses is served;
// verbs beyond activation, property pages, data transfer and windowless activation answer
// E_NOTIMPL.

#include "lucern/Lucern2.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WindowHandles.h"

namespace {

// GetMiscStatus and QuickActivate both answer with this one value, so a container learns the same
// traits whichever way it activates the control. OLEMISC_SETCLIENTSITEFIRST asks the container to
// set the site before it loads or initialises the control.
constexpr DWORD kMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                              OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;

}  // namespace

// IViewObject is a base of IViewObjectEx, so the pointer is taken through that chain. The caller
// owns the reference added here and has to release it.
HRESULT CLucern2::QueryOtherInterface(REFIID riid, void** object) {
  if (riid != IID_IViewObject) return E_NOINTERFACE;
  *object = static_cast<IViewObject*>(static_cast<IViewObjectEx*>(this));
  AddRef();
  return S_OK;
}

// IOleControl
HRESULT CLucern2::GetControlInfo(CONTROLINFO*) { return E_NOTIMPL; }
HRESULT CLucern2::OnMnemonic(MSG*) { return E_NOTIMPL; }
HRESULT CLucern2::OnAmbientPropertyChange(DISPID) { return S_OK; }
HRESULT CLucern2::FreezeEvents(BOOL) { return S_OK; }

// IOleObject
HRESULT CLucern2::SetClientSite(IOleClientSite* site) {
  clientSite_ = site;
  return S_OK;
}

HRESULT CLucern2::GetClientSite(IOleClientSite** site) {
  if (site == nullptr) return E_POINTER;
  *site = clientSite_.Get();
  // A pointer handed out through COM carries its own reference. With no site set, the caller gets
  // null together with S_OK.
  if (*site != nullptr) (*site)->AddRef();
  return S_OK;
}

HRESULT CLucern2::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

// The save option is ignored. Closing an inactive control is harmless, because InPlaceDeactivate
// returns at once when there is nothing to undo.
HRESULT CLucern2::Close(DWORD) {
  InPlaceDeactivate();
  return S_OK;
}

HRESULT CLucern2::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
HRESULT CLucern2::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  // The out pointer is nulled even though the call fails, so a caller that releases it without
  // checking the result doesn't touch garbage. The other unsupported methods that hand out an
  // interface or a string do the same.
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}
HRESULT CLucern2::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
HRESULT CLucern2::GetClipboardData(DWORD, IDataObject** data) {
  if (data != nullptr) *data = nullptr;
  return E_NOTIMPL;
}

// The four activation verbs share one path, since no separate UI-active state is kept. A site
// passed with the verb takes precedence over the one stored by SetClientSite.
HRESULT CLucern2::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT posRect) {
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
      return InPlaceActivate(site != nullptr ? site : clientSite_.Get(), parent, posRect);
    case OLEIVERB_HIDE:
      // Hiding leaves the control in-place active and its window alive, so a later show verb only
      // has to make the window visible again.
      if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_HIDE);
      return S_OK;
    default:
      return E_NOTIMPL;
  }
}

// Asks the site for its window and the rectangle, makes the control window as its child there
// and places it.
HRESULT CLucern2::InPlaceActivate(IOleClientSite* site, HWND parent, LPCRECT posRect) {
  // A repeated activation must not create a second window or notify the site twice. It shows the
  // existing window and ignores the new rectangle; moving the window is left to SetObjectRects.
  if (inPlaceActive_) {
    if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_SHOW);
    return S_OK;
  }
  if (site == nullptr) return E_UNEXPECTED;
  ComPtr<IOleInPlaceSite> inPlaceSite;
  if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(inPlaceSite.GetAddressOf()))))
    return E_NOINTERFACE;
  // A site refuses with S_FALSE, which the SUCCEEDED macro would take as consent, hence the
  // comparison with S_OK.
  if (inPlaceSite->CanInPlaceActivate() != S_OK) return E_FAIL;
  // From here on the site counts the control as active, so a failure below has to be answered with
  // OnInPlaceDeactivate.
  inPlaceSite->OnInPlaceActivate();
  HWND siteWindow = nullptr;
  // The parent passed with the verb serves only when the site can't name its window.
  if (FAILED(inPlaceSite->GetWindow(&siteWindow))) siteWindow = parent;
  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> document;
  RECT pos{}, clip{};
  OLEINPLACEFRAMEINFO frameInfo{sizeof(OLEINPLACEFRAMEINFO), FALSE, nullptr, nullptr, 0};
  inPlaceSite->GetWindowContext(frame.GetAddressOf(), document.GetAddressOf(), &pos, &clip, &frameInfo);
  // The caller's rectangle wins over the one the site reported.
  if (posRect != nullptr) pos = *posRect;
  // Set before the window is made, because creation sends messages synchronously and code run by
  // them already finds the site in place.
  inPlaceSite_ = inPlaceSite;
  // The returned handle isn't used. The window procedure gets this object as the creation
  // parameter, and the test below relies on hwnd_ having been set by the time the call returns.
  // Size and position follow in SetObjectRects.
  CreateWindowExW(0, kLucernWindowClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                  siteWindow, &CLucern2::WindowProc, this);
  if (hwnd_ == nullptr) {
    // The local pointer still holds the site, so the member can be cleared before the site is told
    // that activation is over.
    inPlaceSite_ = nullptr;
    inPlaceSite->OnInPlaceDeactivate();
    return E_FAIL;
  }
  // Set only once a window exists, so a failed attempt can be tried again from the start.
  inPlaceActive_ = true;
  SetObjectRects(&pos, &clip);
  return S_OK;
}

HRESULT CLucern2::EnumVerbs(IEnumOLEVERB** verbs) {
  if (verbs != nullptr) *verbs = nullptr;
  return E_NOTIMPL;
}
HRESULT CLucern2::Update() { return S_OK; }
HRESULT CLucern2::IsUpToDate() { return S_OK; }
HRESULT CLucern2::GetUserClassID(CLSID* clsid) { return GetClassID(clsid); }
HRESULT CLucern2::GetUserType(DWORD, LPOLESTR* userType) {
  if (userType != nullptr) *userType = nullptr;
  return E_NOTIMPL;
}

HRESULT CLucern2::SetExtent(DWORD drawAspect, SIZEL* size) {
  if (drawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (size == nullptr) return E_POINTER;
  // The extent is in HIMETRIC units, as IOleObject defines it: a cx of 2540 is one inch. It is
  // only recorded here for GetExtent and for saving; the window takes its size from
  // SetObjectRects.
  extent_ = *size;
  return S_OK;
}

HRESULT CLucern2::GetExtent(DWORD drawAspect, SIZEL* size) {
  if (drawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (size == nullptr) return E_POINTER;
  *size = extent_;
  return S_OK;
}

HRESULT CLucern2::Advise(IAdviseSink*, DWORD* connection) {
  if (connection != nullptr) *connection = 0;
  return E_NOTIMPL;
}
HRESULT CLucern2::Unadvise(DWORD) { return E_NOTIMPL; }
HRESULT CLucern2::EnumAdvise(IEnumSTATDATA** advise) {
  if (advise != nullptr) *advise = nullptr;
  return E_NOTIMPL;
}

HRESULT CLucern2::GetMiscStatus(DWORD, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = kMiscStatus;
  return S_OK;
}

HRESULT CLucern2::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// IOleWindow
HRESULT CLucern2::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = hwnd_;
  // Before activation the caller gets a null handle and E_FAIL.
  return hwnd_ != nullptr ? S_OK : E_FAIL;
}
HRESULT CLucern2::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// IOleInPlaceObject
HRESULT CLucern2::InPlaceDeactivate() {
  if (!inPlaceActive_) return S_OK;
  // Cleared before the window is destroyed and the site is called, so a nested InPlaceDeactivate
  // from either returns at the check above.
  inPlaceActive_ = false;
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  // Moving the site into a local empties the member before the callback and keeps the site alive
  // until the callback returns.
  ComPtr<IOleInPlaceSite> site = std::move(inPlaceSite_);
  if (site) site->OnInPlaceDeactivate();
  return S_OK;
}

HRESULT CLucern2::UIDeactivate() { return S_OK; }

HRESULT CLucern2::SetObjectRects(LPCRECT posRect, LPCRECT) {
  if (posRect == nullptr) return E_POINTER;
  // Stored even while there is no window. SetWindowPos takes a size rather than a far corner: left
  // 10, top 20, right 110, bottom 70 gives position 10, 20 and size 100 by 50. The clip rectangle
  // is ignored.
  posRect_ = *posRect;
  if (hwnd_ != nullptr)
    SetWindowPos(hwnd_, nullptr, posRect->left, posRect->top, posRect->right - posRect->left,
                 posRect->bottom - posRect->top, SWP_NOZORDER | SWP_NOACTIVATE);
  return S_OK;
}

HRESULT CLucern2::ReactivateAndUndo() { return E_NOTIMPL; }

// IOleInPlaceObjectWindowless: the control always has a window.
HRESULT CLucern2::OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) { return E_NOTIMPL; }
HRESULT CLucern2::GetDropTarget(IDropTarget** target) {
  if (target != nullptr) *target = nullptr;
  return E_NOTIMPL;
}

// IOleInPlaceActiveObject
HRESULT CLucern2::TranslateAccelerator(LPMSG) { return S_FALSE; }
HRESULT CLucern2::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT CLucern2::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT CLucern2::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
HRESULT CLucern2::EnableModeless(BOOL) { return S_OK; }

// IViewObject, IViewObject2, IViewObjectEx: a container draws the rendered view into its own DC.
HRESULT CLucern2::Draw(DWORD drawAspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC drawDC, LPCRECTL bounds,
                       LPCRECTL, BOOL (*)(ULONG_PTR), ULONG_PTR) {
  if (drawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (drawDC == nullptr || bounds == nullptr) return E_INVALIDARG;
  const int w = bounds->right - bounds->left, h = bounds->bottom - bounds->top;
  // An empty or reversed rectangle has nothing to draw and counts as success. The check also keeps
  // negative sizes out of the buffer calculation below.
  if (w < 1 || h < 1) return S_OK;
  // Three bytes per pixel, with the row length taken from RenderStride. The 3 here and the 3
  // passed to RenderView have to change together, or the buffer no longer fits the rendering.
  std::vector<BYTE> pixels(static_cast<std::size_t>(RenderStride(w, 3) * h));
  if (!::RenderView(view_, image_, w, h, 3, pixels.data(), renderMemory_)) return S_OK;
  DrawRendering(drawDC, bounds->left, bounds->top, w, h, pixels.data());
  return S_OK;
}

HRESULT CLucern2::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) {
  if (colors != nullptr) *colors = nullptr;
  return E_NOTIMPL;
}
HRESULT CLucern2::Freeze(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
HRESULT CLucern2::Unfreeze(DWORD) { return E_NOTIMPL; }
HRESULT CLucern2::SetAdvise(DWORD, DWORD, IAdviseSink*) { return E_NOTIMPL; }
HRESULT CLucern2::GetAdvise(DWORD*, DWORD*, IAdviseSink** sink) {
  if (sink != nullptr) *sink = nullptr;
  return E_NOTIMPL;
}
// IViewObject2 has its own GetExtent with more parameters. It forwards to the IOleObject one, so
// both report the same stored extent.
HRESULT CLucern2::GetExtent(DWORD drawAspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
  return GetExtent(drawAspect, size);
}
HRESULT CLucern2::GetRect(DWORD, LPRECTL) { return E_NOTIMPL; }
HRESULT CLucern2::GetViewStatus(DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
  return S_OK;
}
HRESULT CLucern2::QueryHitPoint(DWORD, LPCRECT, POINT, LONG, DWORD*) { return E_NOTIMPL; }
HRESULT CLucern2::QueryHitRect(DWORD, LPCRECT, LPCRECT, LONG, DWORD*) { return E_NOTIMPL; }
HRESULT CLucern2::GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, LPSIZEL) {
  return E_NOTIMPL;
}

// ISpecifyPropertyPages: none.
HRESULT CLucern2::GetPages(CAUUID* pages) {
  if (pages == nullptr) return E_POINTER;
  *pages = {0, nullptr};
  return S_OK;
}

// IQuickActivate: the client site and the event sink in one call.
HRESULT CLucern2::QuickActivate(QACONTAINER* container, QACONTROL* control) {
  if (container == nullptr || control == nullptr) return E_POINTER;
  SetClientSite(container->pClientSite);
  control->dwMiscStatus = kMiscStatus;
  control->dwViewStatus = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
  // Zeroed first, so the container reads 0 as "not connected" when it passes no event sink.
  // Property notifications are not connected here, so their cookie stays 0.
  control->dwEventCookie = 0;
  control->dwPropNotifyCookie = 0;
  control->dwPointerActivationPolicy = 0;
  if (container->pUnkEventSink != nullptr) EventPoint().Advise(container->pUnkEventSink, &control->dwEventCookie);
  return S_OK;
}

HRESULT CLucern2::SetContentExtent(LPSIZEL size) { return SetExtent(DVASPECT_CONTENT, size); }
HRESULT CLucern2::GetContentExtent(LPSIZEL size) { return GetExtent(DVASPECT_CONTENT, size); }

// IDataObject: no data transfer.
HRESULT CLucern2::GetData(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
HRESULT CLucern2::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
HRESULT CLucern2::QueryGetData(FORMATETC*) { return E_NOTIMPL; }
HRESULT CLucern2::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
HRESULT CLucern2::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT CLucern2::EnumFormatEtc(DWORD, IEnumFORMATETC** formats) {
  if (formats != nullptr) *formats = nullptr;
  return E_NOTIMPL;
}
HRESULT CLucern2::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return E_NOTIMPL; }
HRESULT CLucern2::DUnadvise(DWORD) { return E_NOTIMPL; }
HRESULT CLucern2::EnumDAdvise(IEnumSTATDATA** advise) {
  if (advise != nullptr) *advise = nullptr;
  return E_NOTIMPL;
}

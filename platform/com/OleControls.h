/*
 * Declares the OLE contracts as abstract C++ interfaces, with the constants and structures their
 * methods take. Each interface carries its IID as a static member, which the IID_ constants at the
 * end repeat, and one that extends something other than IUnknown names its parent as
 * BaseInterface. Declaration order fixes the vtable slots, so methods must not be moved, inserted
 * or removed. A control is typically given its client site first, then activated through a verb,
 * after which the in-place interfaces on both sides talk to each other.
 */
#pragma once
// The interfaces between an embeddable control and its container: the control's side (IOleObject,
// in-place activation, drawing, quick activation, property pages, data transfer) and the site's
// (client site, in-place site and frame, control site). Types the layer never reads are declared
// only by name.

#include "platform/com/Dispatch.h"

// An incomplete struct gives HDC a pointer type of its own, so an HMENU passed in its place does
// not compile. HACCEL, HOLEMENU and HPALETTE are all void* and get no such check.
struct GdiDC;
using HDC = GdiDC*;
struct HMENU__;
using HMENU = HMENU__*;
using HACCEL = void*;
using HOLEMENU = void*;
using HPALETTE = void*;

using SIZEL = SIZE;
using LPSIZEL = SIZEL*;
using RECTL = RECT;
using LPRECTL = RECTL*;
using LPCRECTL = const RECTL*;
using LPCRECT = const RECT*;
using BORDERWIDTHS = RECT;
using LPCBORDERWIDTHS = const BORDERWIDTHS*;
// A distinct struct, unlike RECTL and SIZEL, which are merely other names for RECT and SIZE.
struct POINTL {
  LONG x;
  LONG y;
};
// Fractional coordinates, for containers whose units are not whole pixels; see
// IOleControlSite::TransformCoords.
struct POINTF {
  float x;
  float y;
};

struct IMoniker;
struct IOleContainer;
struct IEnumOLEVERB;
struct IEnumSTATDATA;
struct IEnumFORMATETC;
struct IAdviseSink;
struct IDropTarget;
struct IPropertyNotifySink;
struct DVTARGETDEVICE;
struct LOGPALETTE;
struct DVEXTENTINFO;
struct OLEMENUGROUPWIDTHS;
struct FORMATETC;
struct STGMEDIUM;
// These three are defined further down. IOleObject uses IDataObject, and IOleInPlaceActiveObject
// uses IOleInPlaceUIWindow, before either definition, so those two names have to stay above them.
struct IDataObject;
struct IOleInPlaceUIWindow;
struct IOleInPlaceActiveObject;

// Verbs for IOleObject::DoVerb. The predefined ones are zero or negative, which leaves the
// positive numbers to verbs an object defines itself.
constexpr LONG OLEIVERB_PRIMARY = 0, OLEIVERB_SHOW = -1, OLEIVERB_OPEN = -2, OLEIVERB_HIDE = -3,
               OLEIVERB_UIACTIVATE = -4, OLEIVERB_INPLACEACTIVATE = -5;
constexpr DWORD DVASPECT_CONTENT = 1;
// Alternatives for IOleObject::Close, not bits: exactly one is passed.
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0, OLECLOSE_NOSAVE = 1, OLECLOSE_PROMPTSAVE = 2;
// Bits of the status from IOleObject::GetMiscStatus, combined with OR: a control that is
// inside-out and active whenever visible reports 0x80 | 0x100 = 0x180. OLEMISC_SETCLIENTSITEFIRST
// asks the container to set the client site before it loads or initializes the control.
constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1, OLEMISC_CANTLINKINSIDE = 0x10,
                OLEMISC_INSIDEOUT = 0x80, OLEMISC_ACTIVATEWHENVISIBLE = 0x100,
                OLEMISC_SETCLIENTSITEFIRST = 0x20000;
// Bits for GetViewStatus: an opaque control with a solid background answers 1 | 2 = 3.
constexpr DWORD VIEWSTATUS_OPAQUE = 1, VIEWSTATUS_SOLIDBKGND = 2;
// The literals exceed the range of a signed 32-bit HRESULT, so they are written unsigned and cast.
// The set top bit makes them negative, which is what FAILED tests.
constexpr HRESULT OLE_E_NOCONNECTION = static_cast<HRESULT>(0x80040004u);
constexpr HRESULT OLE_E_INVALIDRECT = static_cast<HRESULT>(0x8004000Du);
constexpr HRESULT OLE_E_NOT_INPLACEACTIVE = static_cast<HRESULT>(0x80040010u);
constexpr HRESULT OLEOBJ_E_INVALIDVERB = static_cast<HRESULT>(0x80040181u);
constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006Bu);

// Filled by the container in GetWindowContext, after the caller has set `cb` to the structure's
// size. `cAccelEntries` counts the entries of `haccel`.
struct OLEINPLACEFRAMEINFO {
  UINT cb;
  BOOL fMDIApp;
  HWND hwndFrame;
  HACCEL haccel;
  UINT cAccelEntries;
};
using LPOLEINPLACEFRAMEINFO = OLEINPLACEFRAMEINFO*;

// A control's keyboard mnemonics: `cAccel` is the number of entries in `hAccel`, and 0 means there
// are none.
struct CONTROLINFO {
  ULONG cb;
  HACCEL hAccel;
  USHORT cAccel;
  DWORD dwFlags;
};

// A counted array. The callee allocates `pElems` in task memory, and the caller frees it with
// CoTaskMemFree.
struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

// The container's end of the link, handed to the object through IOleObject::SetClientSite.
struct IOleClientSite : IUnknown {
  static constexpr IID Iid = MakeGuid("{00000118-0000-0000-C000-000000000046}");
  virtual HRESULT SaveObject() = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD whichMoniker, IMoniker** moniker) = 0;
  virtual HRESULT GetContainer(IOleContainer** container) = 0;
  virtual HRESULT ShowObject() = 0;
  // Reports that the object's own separate window opened or closed, whereas ShowObject asks the
  // container to bring the object into view.
  virtual HRESULT OnShowWindow(BOOL show) = 0;
  virtual HRESULT RequestNewObjectLayout() = 0;

 protected:
  // Protected and non-virtual, here as in the other interfaces: `delete` through an interface
  // pointer does not compile, so lifetime runs through Release, and no destructor slot disturbs
  // the vtable.
  ~IOleClientSite() = default;
};

struct IOleObject : IUnknown {
  static constexpr IID Iid = MakeGuid("{00000112-0000-0000-C000-000000000046}");
  // Null detaches the object from its site. A site the object keeps needs a reference, released
  // when it is replaced.
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
  virtual HRESULT SetHostNames(LPCOLESTR containerApp, LPCOLESTR containerObject) = 0;
  virtual HRESULT Close(DWORD saveOption) = 0;
  virtual HRESULT SetMoniker(DWORD whichMoniker, IMoniker* moniker) = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD whichMoniker, IMoniker** moniker) = 0;
  virtual HRESULT InitFromData(IDataObject* data, BOOL creation, DWORD reserved) = 0;
  virtual HRESULT GetClipboardData(DWORD reserved, IDataObject** data) = 0;
  // `msg` may be null when no message caused the verb. `posRect` is in client coordinates of
  // `parent`.
  virtual HRESULT DoVerb(LONG verb, LPMSG msg, IOleClientSite* activeSite, LONG index,
                         HWND parent, LPCRECT posRect) = 0;
  virtual HRESULT EnumVerbs(IEnumOLEVERB** verbs) = 0;
  virtual HRESULT Update() = 0;
  virtual HRESULT IsUpToDate() = 0;
  virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
  virtual HRESULT GetUserType(DWORD form, LPOLESTR* userType) = 0;
  // Sizes here and in GetExtent are in HIMETRIC, hundredths of a millimetre: one inch is 2540, or
  // 96 pixels at 96 dpi.
  virtual HRESULT SetExtent(DWORD drawAspect, SIZEL* size) = 0;
  virtual HRESULT GetExtent(DWORD drawAspect, SIZEL* size) = 0;
  // The number stored in `connection` is what Unadvise needs to end this link.
  virtual HRESULT Advise(IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT Unadvise(DWORD connection) = 0;
  virtual HRESULT EnumAdvise(IEnumSTATDATA** advise) = 0;
  virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
  virtual HRESULT SetColorScheme(LOGPALETTE* palette) = 0;

 protected:
  ~IOleObject() = default;
};

// Common root of the in-place interfaces, so their first slots after IUnknown are the same two
// methods.
struct IOleWindow : IUnknown {
  static constexpr IID Iid = MakeGuid("{00000114-0000-0000-C000-000000000046}");
  // Can fail for a control that is active without a window, so the result must be checked before
  // the handle is used.
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;

 protected:
  ~IOleWindow() = default;
};

struct IOleInPlaceObject : IOleWindow {
  static constexpr IID Iid = MakeGuid("{00000113-0000-0000-C000-000000000046}");
  using BaseInterface = IOleWindow;
  // Ends in-place activity altogether, including any UI activity; UIDeactivate drops only menus,
  // toolbars and the like and leaves the object active in place.
  virtual HRESULT InPlaceDeactivate() = 0;
  virtual HRESULT UIDeactivate() = 0;
  // `posRect` is the object's full area and `clipRect` the part that may show, both in the parent
  // window's client coordinates. A half-scrolled object keeps its size and gets a smaller clip.
  virtual HRESULT SetObjectRects(LPCRECT posRect, LPCRECT clipRect) = 0;
  virtual HRESULT ReactivateAndUndo() = 0;

 protected:
  ~IOleInPlaceObject() = default;
};

// For controls that draw in the container's window. No window procedure reaches them, so the
// container forwards their messages.
struct IOleInPlaceObjectWindowless : IOleInPlaceObject {
  static constexpr IID Iid = MakeGuid("{1C2056CC-5EF4-101B-8BC8-00AA003E3B29}");
  using BaseInterface = IOleInPlaceObject;
  // S_OK means handled, with the answer in `result`; S_FALSE leaves the message to the container's
  // default handling.
  virtual HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
  virtual HRESULT GetDropTarget(IDropTarget** target) = 0;

 protected:
  ~IOleInPlaceObjectWindowless() = default;
};

struct IOleInPlaceActiveObject : IOleWindow {
  static constexpr IID Iid = MakeGuid("{00000117-0000-0000-C000-000000000046}");
  using BaseInterface = IOleWindow;
  // S_OK means the key was consumed and S_FALSE that it was not, so the caller must compare the
  // code: SUCCEEDED is true for both.
  virtual HRESULT TranslateAccelerator(LPMSG msg) = 0;
  virtual HRESULT OnFrameWindowActivate(BOOL activate) = 0;
  virtual HRESULT OnDocWindowActivate(BOOL activate) = 0;
  virtual HRESULT ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) = 0;
  virtual HRESULT EnableModeless(BOOL enable) = 0;

 protected:
  ~IOleInPlaceActiveObject() = default;
};

// Lets an active object negotiate tool space: GetBorder gives the area, RequestBorderSpace asks
// whether the widths fit, and SetBorderSpace claims them.
struct IOleInPlaceUIWindow : IOleWindow {
  static constexpr IID Iid = MakeGuid("{00000115-0000-0000-C000-000000000046}");
  using BaseInterface = IOleWindow;
  virtual HRESULT GetBorder(LPRECT border) = 0;
  // BORDERWIDTHS is a RECT holding thicknesses, not corners: left = 0, top = 30, right = 0, bottom
  // = 0 asks for a 30-pixel strip along the top.
  virtual HRESULT RequestBorderSpace(LPCBORDERWIDTHS widths) = 0;
  virtual HRESULT SetBorderSpace(LPCBORDERWIDTHS widths) = 0;
  virtual HRESULT SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) = 0;

 protected:
  ~IOleInPlaceUIWindow() = default;
};

struct IOleInPlaceFrame : IOleInPlaceUIWindow {
  static constexpr IID Iid = MakeGuid("{00000116-0000-0000-C000-000000000046}");
  using BaseInterface = IOleInPlaceUIWindow;
  // Menu merging runs in order: InsertMenus lets the container fill the shared menu, SetMenu
  // installs it, and RemoveMenus takes the container's entries out before the object destroys the
  // menu.
  virtual HRESULT InsertMenus(HMENU shared, OLEMENUGROUPWIDTHS* widths) = 0;
  virtual HRESULT SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) = 0;
  virtual HRESULT RemoveMenus(HMENU shared) = 0;
  virtual HRESULT SetStatusText(LPCOLESTR text) = 0;
  virtual HRESULT EnableModeless(BOOL enable) = 0;
  virtual HRESULT TranslateAccelerator(LPMSG msg, WORD id) = 0;

 protected:
  ~IOleInPlaceFrame() = default;
};

// The object calls this in sequence: CanInPlaceActivate, OnInPlaceActivate, then OnUIActivate if
// it takes the user interface. Leaving reverses it, with OnUIDeactivate before
// OnInPlaceDeactivate.
struct IOleInPlaceSite : IOleWindow {
  static constexpr IID Iid = MakeGuid("{00000119-0000-0000-C000-000000000046}");
  using BaseInterface = IOleWindow;
  virtual HRESULT CanInPlaceActivate() = 0;
  virtual HRESULT OnInPlaceActivate() = 0;
  virtual HRESULT OnUIActivate() = 0;
  // Both returned interfaces carry references the caller releases. `document` comes back null when
  // the frame window is also the document window.
  virtual HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                   LPRECT posRect, LPRECT clipRect,
                                   LPOLEINPLACEFRAMEINFO frameInfo) = 0;
  virtual HRESULT Scroll(SIZE extent) = 0;
  virtual HRESULT OnUIDeactivate(BOOL undoable) = 0;
  virtual HRESULT OnInPlaceDeactivate() = 0;
  virtual HRESULT DiscardUndoState() = 0;
  virtual HRESULT DeactivateAndUndo() = 0;
  // The object asks for a new position here; the container answers by calling SetObjectRects.
  virtual HRESULT OnPosRectChange(LPCRECT posRect) = 0;

 protected:
  ~IOleInPlaceSite() = default;
};

struct IOleControl : IUnknown {
  static constexpr IID Iid = MakeGuid("{B196B288-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT GetControlInfo(CONTROLINFO* info) = 0;
  virtual HRESULT OnMnemonic(MSG* msg) = 0;
  // DISPID_UNKNOWN stands for more than one changed property, so the control then rereads all the
  // ambients it uses.
  virtual HRESULT OnAmbientPropertyChange(DISPID dispId) = 0;
  // Calls nest: events resume only after as many FALSE calls as TRUE ones.
  virtual HRESULT FreezeEvents(BOOL freeze) = 0;

 protected:
  ~IOleControl() = default;
};

struct IOleControlSite : IUnknown {
  static constexpr IID Iid = MakeGuid("{B196B289-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT OnControlInfoChanged() = 0;
  virtual HRESULT LockInPlaceActive(BOOL lock) = 0;
  virtual HRESULT GetExtendedControl(IDispatch** control) = 0;
  // Converts in either direction as `flags` says, which is why neither pointer is const: one is
  // the input and the other the output.
  virtual HRESULT TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) = 0;
  virtual HRESULT TranslateAccelerator(MSG* msg, DWORD modifiers) = 0;
  virtual HRESULT OnFocus(BOOL gotFocus) = 0;
  virtual HRESULT ShowPropertyFrame() = 0;

 protected:
  ~IOleControlSite() = default;
};

struct IViewObject : IUnknown {
  static constexpr IID Iid = MakeGuid("{0000010D-0000-0000-C000-000000000046}");
  // `continueDrawing` may be null. Otherwise it is called during long drawing with
  // `continueArgument`, and a FALSE answer stops the drawing.
  virtual HRESULT Draw(DWORD drawAspect, LONG index, void* aspect, DVTARGETDEVICE* targetDevice,
                       HDC targetDC, HDC drawDC, LPCRECTL bounds, LPCRECTL metafileBounds,
                       BOOL (*continueDrawing)(ULONG_PTR), ULONG_PTR continueArgument) = 0;
  virtual HRESULT GetColorSet(DWORD drawAspect, LONG index, void* aspect,
                              DVTARGETDEVICE* targetDevice, HDC targetDC, LOGPALETTE** colors) = 0;
  // The number stored in `freeze` identifies this freeze and must be given to Unfreeze.
  virtual HRESULT Freeze(DWORD drawAspect, LONG index, void* aspect, DWORD* freeze) = 0;
  virtual HRESULT Unfreeze(DWORD freeze) = 0;
  // A view holds one sink at a time: a new one replaces the old, and null ends the notifications.
  virtual HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) = 0;
  virtual HRESULT GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) = 0;

 protected:
  ~IViewObject() = default;
};

struct IViewObject2 : IViewObject {
  static constexpr IID Iid = MakeGuid("{00000127-0000-0000-C000-000000000046}");
  using BaseInterface = IViewObject;
  virtual HRESULT GetExtent(DWORD drawAspect, LONG index, DVTARGETDEVICE* targetDevice,
                            LPSIZEL size) = 0;

 protected:
  ~IViewObject2() = default;
};

struct IViewObjectEx : IViewObject2 {
  static constexpr IID Iid = MakeGuid("{3AF24292-0C96-11CE-A0CF-00AA00600AB8}");
  using BaseInterface = IViewObject2;
  virtual HRESULT GetRect(DWORD aspect, LPRECTL rect) = 0;
  virtual HRESULT GetViewStatus(DWORD* status) = 0;
  // The outcome is in `hitResult`, not in the HRESULT, so a miss is still a successful call.
  virtual HRESULT QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG closeHint,
                                DWORD* hitResult) = 0;
  virtual HRESULT QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT location, LONG closeHint,
                               DWORD* hitResult) = 0;
  virtual HRESULT GetNaturalExtent(DWORD aspect, LONG index, DVTARGETDEVICE* targetDevice,
                                   HDC targetDC, DVEXTENTINFO* extentInfo, LPSIZEL size) = 0;

 protected:
  ~IViewObjectEx() = default;
};

// What the container offers in QuickActivate. The caller sets `cbSize` in this structure and in
// QACONTROL, and the pointers are borrowed for the call, so a control that keeps one takes its own
// reference.
struct QACONTAINER {
  ULONG cbSize;
  IOleClientSite* pClientSite;
  IAdviseSink* pAdviseSink;
  IPropertyNotifySink* pPropertyNotifySink;
  IUnknown* pUnkEventSink;
  DWORD dwAmbientFlags;
};

struct QACONTROL {
  ULONG cbSize;
  DWORD dwMiscStatus;
  DWORD dwViewStatus;
  // Cookies of the connections made to `pUnkEventSink` and `pPropertyNotifySink`; the container
  // needs them to unadvise later.
  DWORD dwEventCookie;
  DWORD dwPropNotifyCookie;
  DWORD dwPointerActivationPolicy;
};

struct IQuickActivate : IUnknown {
  static constexpr IID Iid = MakeGuid("{CF51ED10-62FE-11CF-BF86-00A0C9034836}");
  // One call replaces the separate exchanges for client site, sinks and status bits.
  virtual HRESULT QuickActivate(QACONTAINER* container, QACONTROL* control) = 0;
  virtual HRESULT SetContentExtent(LPSIZEL size) = 0;
  virtual HRESULT GetContentExtent(LPSIZEL size) = 0;

 protected:
  ~IQuickActivate() = default;
};

struct ISpecifyPropertyPages : IUnknown {
  static constexpr IID Iid = MakeGuid("{B196B28B-BAB4-101A-B69C-00AA00341D07}");
  // On success the caller owns the array in `pages`.
  virtual HRESULT GetPages(CAUUID* pages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};

struct IDataObject : IUnknown {
  static constexpr IID Iid = MakeGuid("{0000010E-0000-0000-C000-000000000046}");
  // The object supplies the storage and the caller releases the medium; in GetDataHere the caller
  // brings the storage itself.
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) = 0;
  // With `release` TRUE a successful call passes ownership of the medium to the object; with FALSE
  // it stays with the caller.
  virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) = 0;
  virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                          DWORD* connection) = 0;
  virtual HRESULT DUnadvise(DWORD connection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** advise) = 0;

 protected:
  ~IDataObject() = default;
};

// Names for code that passes an IID explicitly. As inline variables they can be included in many
// source files and remain one object each.
inline constexpr IID IID_IOleClientSite = IOleClientSite::Iid;
inline constexpr IID IID_IOleObject = IOleObject::Iid;
inline constexpr IID IID_IOleWindow = IOleWindow::Iid;
inline constexpr IID IID_IOleInPlaceObject = IOleInPlaceObject::Iid;
inline constexpr IID IID_IOleInPlaceObjectWindowless = IOleInPlaceObjectWindowless::Iid;
inline constexpr IID IID_IOleInPlaceActiveObject = IOleInPlaceActiveObject::Iid;
inline constexpr IID IID_IOleInPlaceUIWindow = IOleInPlaceUIWindow::Iid;
inline constexpr IID IID_IOleInPlaceFrame = IOleInPlaceFrame::Iid;
inline constexpr IID IID_IOleInPlaceSite = IOleInPlaceSite::Iid;
inline constexpr IID IID_IOleControl = IOleControl::Iid;
inline constexpr IID IID_IOleControlSite = IOleControlSite::Iid;
inline constexpr IID IID_IViewObject = IViewObject::Iid;
inline constexpr IID IID_IViewObject2 = IViewObject2::Iid;
inline constexpr IID IID_IViewObjectEx = IViewObjectEx::Iid;
inline constexpr IID IID_IQuickActivate = IQuickActivate::Iid;
inline constexpr IID IID_ISpecifyPropertyPages = ISpecifyPropertyPages::Iid;
inline constexpr IID IID_IDataObject = IDataObject::Iid;


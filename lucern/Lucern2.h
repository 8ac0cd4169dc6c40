#pragma once
// CLucern2: the image view control. It keeps a picture and a mask, renders the view of them by
// zoom, centre, mask, background and frame styles, and reports mouse actions and tracked shapes
// through _ILucern2Events. Its IDispatch is written by hand: arguments are converted in place in
// the caller's array, and the checks run in a fixed order with their own codes.

#include "interfaces/ZorbLucernLib.h"
#include <functional>

#include "lucern/Lucernbitmap.h"
#include "lucern/Lucernimage.h"
#include "lucern/Lucerntrack.h"
#include "lucern/Lucernview.h"
#include "platform/com/OleControls.h"
#include "platform/com/Persist.h"
#include "platform/com/ProvideClassInfo.h"

// The extent a new control reports, in HIMETRIC (two inches each way).
inline constexpr LONG kLucernInitialExtent = 5080;
// What a control's stream holds: this version, then the extent's width and height, each
// little-endian.
inline constexpr WORD kLucernStreamVersion = 1;
inline constexpr ULONG kLucernStreamSize = 2 + 4 + 4;
// The class of the control window.
inline constexpr char16_t kLucernWindowClass[] = u"Lucern2Window";

class CLucern2
    : public ComClass<CLucern2, IProvideClassInfo2, ILucern2, IPersistStreamInit, IOleControl,
                      IOleObject, IOleInPlaceActiveObject, IViewObjectEx,
                      IOleInPlaceObjectWindowless, IPersistStorage, ISpecifyPropertyPages,
                      IQuickActivate, IDataObject, ConnectionPointContainerImpl<DIID__ILucern2Events>,
                      SupportErrorInfoImpl<IID_ILucern2>> {
 public:
  HRESULT FinalConstruct();
  void FinalRelease();

  // IOleControl
  HRESULT GetControlInfo(CONTROLINFO* info) override;
  HRESULT OnMnemonic(MSG* msg) override;
  HRESULT OnAmbientPropertyChange(DISPID dispId) override;
  HRESULT FreezeEvents(BOOL freeze) override;

  // IOleObject: in-place activation in a window of the control's own.
  HRESULT SetClientSite(IOleClientSite* site) override;
  HRESULT GetClientSite(IOleClientSite** site) override;
  HRESULT SetHostNames(LPCOLESTR containerApp, LPCOLESTR containerObject) override;
  HRESULT Close(DWORD saveOption) override;
  HRESULT SetMoniker(DWORD whichMoniker, IMoniker* moniker) override;
  HRESULT GetMoniker(DWORD assign, DWORD whichMoniker, IMoniker** moniker) override;
  HRESULT InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
  HRESULT GetClipboardData(DWORD reserved, IDataObject** data) override;
  HRESULT DoVerb(LONG verb, LPMSG msg, IOleClientSite* activeSite, LONG index, HWND parent,
                 LPCRECT posRect) override;
  HRESULT EnumVerbs(IEnumOLEVERB** verbs) override;
  HRESULT Update() override;
  HRESULT IsUpToDate() override;
  HRESULT GetUserClassID(CLSID* clsid) override;
  HRESULT GetUserType(DWORD form, LPOLESTR* userType) override;
  HRESULT SetExtent(DWORD drawAspect, SIZEL* size) override;
  HRESULT GetExtent(DWORD drawAspect, SIZEL* size) override;
  HRESULT Advise(IAdviseSink* sink, DWORD* connection) override;
  HRESULT Unadvise(DWORD connection) override;
  HRESULT EnumAdvise(IEnumSTATDATA** advise) override;
  HRESULT GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT SetColorScheme(LOGPALETTE* palette) override;

  // IOleWindow, IOleInPlaceObject, IOleInPlaceObjectWindowless, IOleInPlaceActiveObject
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL enterMode) override;
  HRESULT InPlaceDeactivate() override;
  HRESULT UIDeactivate() override;
  HRESULT SetObjectRects(LPCRECT posRect, LPCRECT clipRect) override;
  HRESULT ReactivateAndUndo() override;
  HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  HRESULT GetDropTarget(IDropTarget** target) override;
  HRESULT TranslateAccelerator(LPMSG msg) override;
  HRESULT OnFrameWindowActivate(BOOL activate) override;
  HRESULT OnDocWindowActivate(BOOL activate) override;
  HRESULT ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
  HRESULT EnableModeless(BOOL enable) override;

  // IViewObject, IViewObject2, IViewObjectEx: Draw renders the view into the caller's DC.
  HRESULT Draw(DWORD drawAspect, LONG index, void* aspect, DVTARGETDEVICE* targetDevice,
               HDC targetDC, HDC drawDC, LPCRECTL bounds, LPCRECTL metafileBounds,
               BOOL (*continueDrawing)(ULONG_PTR), ULONG_PTR continueArgument) override;
  HRESULT GetColorSet(DWORD drawAspect, LONG index, void* aspect, DVTARGETDEVICE* targetDevice,
                      HDC targetDC, LOGPALETTE** colors) override;
  HRESULT Freeze(DWORD drawAspect, LONG index, void* aspect, DWORD* freeze) override;
  HRESULT Unfreeze(DWORD freeze) override;
  HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  HRESULT GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  HRESULT GetExtent(DWORD drawAspect, LONG index, DVTARGETDEVICE* targetDevice,
                    LPSIZEL size) override;
  HRESULT GetRect(DWORD aspect, LPRECTL rect) override;
  HRESULT GetViewStatus(DWORD* status) override;
  HRESULT QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG closeHint,
                        DWORD* hitResult) override;
  HRESULT QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT location, LONG closeHint,
                       DWORD* hitResult) override;
  HRESULT GetNaturalExtent(DWORD aspect, LONG index, DVTARGETDEVICE* targetDevice, HDC targetDC,
                           DVEXTENTINFO* extentInfo, LPSIZEL size) override;

  // ISpecifyPropertyPages (none), IQuickActivate, IDataObject (nothing to transfer)
  HRESULT GetPages(CAUUID* pages) override;
  HRESULT QuickActivate(QACONTAINER* container, QACONTROL* control) override;
  HRESULT SetContentExtent(LPSIZEL size) override;
  HRESULT GetContentExtent(LPSIZEL size) override;
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT QueryGetData(FORMATETC* format) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override;
  HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
  HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
  HRESULT DUnadvise(DWORD connection) override;
  HRESULT EnumDAdvise(IEnumSTATDATA** advise) override;

  // IProvideClassInfo2
  HRESULT GetClassInfo(ITypeInfo** typeInfo) override;
  HRESULT GetGUID(DWORD kind, GUID* guid) override;

  // IPersistStreamInit and IPersistStorage: only the extent persists, in the stream "Contents"
  // of a storage.
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override;
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT InitNew() override;
  HRESULT InitNew(IStorage* storage) override;
  HRESULT Load(IStorage* storage) override;
  HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
  HRESULT SaveCompleted(IStorage* storage) override;
  HRESULT HandsOffStorage() override;

  // IDispatch
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                        DISPID* dispIds) override;
  HRESULT Invoke(DISPID dispId, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

  // ILucern2
  HRESULT SetImage(SAFEARRAY** Image) override;
  HRESULT SetMask(SAFEARRAY** Image) override;
  HRESULT Refresh() override;
  HRESULT GetScreen(SAFEARRAY** Image, VARIANT_BOOL* Success) override;
  HRESULT ZoomIn() override;
  HRESULT ZoomOut() override;
  HRESULT ZoomToFit() override;
  HRESULT ShrinkToFit() override;
  HRESULT get_CenterX(double* CenterX) override;
  HRESULT put_CenterX(double value) override;
  HRESULT get_CenterY(double* CenterY) override;
  HRESULT put_CenterY(double value) override;
  HRESULT get_Zoom(double* Zoom) override;
  HRESULT put_Zoom(double value) override;
  HRESULT get_Aspect(double* Aspect) override;
  HRESULT put_Aspect(double value) override;
  HRESULT get_AutoRefresh(VARIANT_BOOL* Allow) override;
  HRESULT put_AutoRefresh(VARIANT_BOOL value) override;
  HRESULT get_ShowBorder(VARIANT_BOOL* Show) override;
  HRESULT put_ShowBorder(VARIANT_BOOL value) override;
  HRESULT get_WindowStyle(LONG* Style) override;
  HRESULT put_WindowStyle(LONG value) override;
  HRESULT get_MaskStyle(LONG* Style) override;
  HRESULT put_MaskStyle(LONG value) override;
  HRESULT get_MaskColor(OLE_COLOR* Color) override;
  HRESULT put_MaskColor(OLE_COLOR value) override;
  HRESULT get_BackStyle(LONG* Style) override;
  HRESULT put_BackStyle(LONG value) override;
  HRESULT get_BackColor(OLE_COLOR* Color) override;
  HRESULT put_BackColor(OLE_COLOR value) override;
  HRESULT get_MousePointer(LONG* Pointer) override;
  HRESULT put_MousePointer(LONG value) override;
  HRESULT get_Tracking(LONG* Type) override;
  HRESULT put_Tracking(LONG value) override;
  HRESULT get_AutoTracking(VARIANT_BOOL* Allow) override;
  HRESULT put_AutoTracking(VARIANT_BOOL value) override;
  HRESULT EndTrack() override;
  HRESULT BeginTrackPoint(double X, double Y) override;
  HRESULT BeginTrackLine(double X1, double Y1, double X2, double Y2) override;
  HRESULT BeginTrackEllipse(double Left, double Top, double Right, double Bottom) override;
  HRESULT BeginTrackRectangle(double Left, double Top, double Right, double Bottom) override;
  HRESULT BeginTrackFixedRectangle(double Left, double Top, double Width, double Height) override;
  HRESULT BeginTrackPolyline(SAFEARRAY** Points) override;
  HRESULT BeginTrackPolygon(SAFEARRAY** Points) override;
  HRESULT BeginTrackPie(double Left, double Top, double Right, double Bottom, double StartAngle,
                        double SweepAngle) override;
  HRESULT BeginTrackSector(double Left, double Top, double Right, double Bottom,
                           double StartAngle, double SweepAngle, double Ratio) override;
  HRESULT BeginTrackSimpleSector(double CenterX, double CenterY, double Radius1, double Radius2,
                                 double StartAngle, double SweepAngle) override;
  HRESULT BeginTrackSimplePie(double CenterX, double CenterY, double Radius1, double StartAngle,
                              double SweepAngle) override;
  HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) override;
  HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) override;

  // Renders the view at a window size of width x height (see RenderView in Lucernview.h).
  bool RenderView(int width, int height, int bytesPerPixel, BYTE* buffer) const;
  const LucernImage& Image() const { return image_; }
  const LucernTrack& Track() const { return track_; }

  // Fires MouseDown, MouseUp, MouseMove or MouseDblClick to every sink in advise order; the first
  // sink that fails ends the firing.
  HRESULT FireMouseEvent(DISPID event, LONG button, LONG shift, double x, double y);

  // IViewObject, which IViewObjectEx extends through IViewObject2.
  HRESULT QueryOtherInterface(REFIID riid, void** object);

  // The procedure of the control window; every message passes OnWindowMessage first.
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  enum class Repaint { Full, Quick };

  // Stores a view property; a full repaint follows while AutoRefresh is on.
  template <typename T>
  HRESULT Set(T& property, T value) {
    property = value;
    if (autoRefresh_) PaintView(Repaint::Full);
    return S_OK;
  }

  // The control window (Lucernwindow.cpp).
  HRESULT InPlaceActivate(IOleClientSite* site, HWND parent, LPCRECT posRect);
  void SyncExtent(RECT rect);
  void GetMouseState(LONG& button, LONG& shift, double& x, double& y) const;
  PointD MousePosition() const;  // in picture coordinates
  void FireMouseEvent(DISPID event);
  BOOL SetMouseCursor();
  void PaintView(Repaint mode);
  bool RenderBuffer(int width, int height);
  void FillBackground(HDC dc, const RECT& rect) const;
  void DrawFrame(HDC dc, const RECT& client) const;
  void FitToExtent(bool shrinkOnly);

  // The tracked shape (Lucern2Track.cpp).
  bool CanTrack() const;
  PointD ToPicture(double x, double y) const;
  void QuickRepaint();
  HRESULT BeginTrack(const std::function<void()>& layOut);
  HRESULT BeginTrackBox(LONG kind, double left, double top, double right, double bottom);
  HRESULT BeginTrackPoints(LONG kind, SAFEARRAY** points);
  void OnLButtonDown(int x, int y);
  void OnMouseMove();
  void OnLButtonUp();
  void OnRButtonDown();
  void FireTrackEvent(LONG type);
  void FirePointsEvent(DISPID event, LONG type);

  LucernImage image_;
  LucernView view_;
  bool autoRefresh_ = true;
  LONG mousePointer_ = 0;
  bool autoTracking_ = true;
  double aspect_ = -1.0;
  LucernTrack track_;
  SIZE extent_{kLucernInitialExtent, kLucernInitialExtent};  // HIMETRIC
  // The last full rendering, 3 bytes per pixel, bottom-up, for the quick repaint; it never shrinks.
  std::vector<BYTE> render_ = std::vector<BYTE>(3072);
  mutable RenderMemory renderMemory_;  // the renderer's working rows
  int renderWidth_ = 0;
  int renderHeight_ = 0;
  LucernBitmap shown_;  // the last rendering as the window's device shows it
  HWND hwnd_ = nullptr;
  ComPtr<IOleClientSite> clientSite_;
  ComPtr<IOleInPlaceSite> inPlaceSite_;
  bool inPlaceActive_ = false;
  RECT posRect_{};
};

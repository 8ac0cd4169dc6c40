#pragma once
// CLucern2: the image view control. It keeps a picture and a mask, renders the view of them by
// zoom, centre, mask, background and frame styles, and reports mouse actions and tracked shapes
// through _ILucern2Events. Its IDispatch is written by hand: arguments are converted in place in
// the caller's array, and the checks run in a fixed order with their own codes.

#include "interfaces/ZorbLucernLib.h"
#include "lucern/Lucernimage.h"
#include "lucern/Lucernview.h"
#include "platform/com/Persist.h"
#include "platform/com/ProvideClassInfo.h"

// The extent a new control reports, in HIMETRIC (two inches each way).
inline constexpr LONG kLucernInitialExtent = 5080;
// What a control's stream holds: this version, then the extent's width and height, each
// little-endian.
inline constexpr WORD kLucernStreamVersion = 1;
inline constexpr ULONG kLucernStreamSize = 2 + 4 + 4;

class CLucern2
    : public ComClass<CLucern2, IProvideClassInfo2, ILucern2, IPersistStreamInit,
                      IPersistStorage, ConnectionPointContainerImpl<DIID__ILucern2Events>,
                      SupportErrorInfoImpl<IID_ILucern2>> {
 public:
  HRESULT FinalConstruct();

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

  // Fires MouseDown, MouseUp, MouseMove or MouseDblClick to every sink in advise order; the first
  // sink that fails ends the firing.
  HRESULT FireMouseEvent(DISPID event, LONG button, LONG shift, double x, double y);

 private:
  LucernImage image_;
  LucernView view_;
  bool autoRefresh_ = true;
  LONG mousePointer_ = 0;
  LONG tracking_ = 0;
  bool autoTracking_ = true;
  double aspect_ = -1.0;
  SIZE extent_{kLucernInitialExtent, kLucernInitialExtent};  // HIMETRIC
};

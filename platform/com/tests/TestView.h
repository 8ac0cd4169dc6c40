/*
 * Declares a dispatch interface with its description, an event interface, and a class implementing
 * both for tests. The descriptions pair dispatch IDs and names with member pointers, so a call by
 * ID or name ends in the same virtual method as a direct call. CTestView stores what it receives
 * in public fields, where a test can check which arguments arrived. Events go the other way, from
 * FireTrackPoint through the connection point to the connected sinks.
 */
#pragma once
// A small dual interface shaped like the image view control's, for the dispatch tests.

#include "platform/com/Com.h"

struct ITestView : IDispatch {
  static constexpr IID Iid = MakeGuid("{0FFFFDEA-0000-4286-A415-32779C32896D}");
  static const InterfaceDescription& Description();

  virtual HRESULT ZoomIn() = 0;
  virtual HRESULT get_Zoom(DOUBLE* value) = 0;
  virtual HRESULT put_Zoom(DOUBLE value) = 0;
  virtual HRESULT get_AutoRefresh(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_AutoRefresh(VARIANT_BOOL value) = 0;
  virtual HRESULT BeginTrackPoint(DOUBLE x, DOUBLE y) = 0;
  virtual HRESULT BeginTrackLine(DOUBLE x1, DOUBLE y1, DOUBLE x2, DOUBLE y2) = 0;
  virtual HRESULT GetScreen(SAFEARRAY** image, VARIANT_BOOL* success) = 0;
  virtual HRESULT SetAdditionalParam(BSTR name, VARIANT value) = 0;
  virtual HRESULT GetAdditionalParam(BSTR name, VARIANT* value) = 0;
  virtual HRESULT get_caption(BSTR* value) = 0;
  virtual HRESULT Erase(LONG eraseType) = 0;
};

inline constexpr IID DIID__ITestViewEvents = MakeGuid("{5BCC4A95-0000-4D4A-90F5-07D151B60142}");

// The description is built on first use and shared afterwards. A getter and setter pair shares one
// ID, as Zoom does with 203, while caption has a getter alone and is read-only. Explicit Param
// entries add what the C++ signature cannot tell, such as the byte elements of the SAFEARRAY in
// GetScreen or that eraseType may be left out.
inline const InterfaceDescription& ITestView::Description() {
  static const InterfaceDescription d =
      InterfaceBuilder<ITestView>(ITestView::Iid, u"ITestView")
          .Help(u"ITestView Interface")
          .Method(151, u"ZoomIn", &ITestView::ZoomIn)
          .Property(203, u"Zoom", &ITestView::get_Zoom, &ITestView::put_Zoom, {u"Zoom"})
          .Property(301, u"AutoRefresh", &ITestView::get_AutoRefresh, &ITestView::put_AutoRefresh)
          .Method(502, u"BeginTrackPoint", &ITestView::BeginTrackPoint, {u"X", u"Y"})
          .Method(503, u"BeginTrackLine", &ITestView::BeginTrackLine, {u"X1", u"Y1", u"X2", u"Y2"})
          .Method(105, u"GetScreen", &ITestView::GetScreen,
                  {Param(u"Image", VT_ARRAY | VT_UI1), u"Success"})
          .Method(1001, u"SetAdditionalParam", &ITestView::SetAdditionalParam,
                  {u"ParamName", u"ParamValue"})
          .Method(1002, u"GetAdditionalParam", &ITestView::GetAdditionalParam,
                  {u"ParamName", u"ParamValue"})
          .Property(1100, u"caption", &ITestView::get_caption)
          .Method(1200, u"Erase", &ITestView::Erase,
                  {Param(u"eraseType", VT_EMPTY, PARAMFLAG_FOPT)})
          .Build();
  return d;
}

// ID 201 and the order Type, X, Y have to match what CTestView::FireTrackPoint sends.
inline const InterfaceDescription& TestViewEvents() {
  static const InterfaceDescription d =
      InterfaceBuilder<IDispatch>(DIID__ITestViewEvents, u"_ITestViewEvents",
                                  InterfaceKind::Dispinterface)
          .Event(201, u"TrackPoint", {Param(u"Type", VT_I4), Param(u"X", VT_R8), Param(u"Y", VT_R8)})
          .Build();
  return d;
}

class CTestView : public ComClass<CTestView, DispatchImpl<ITestView>,
                                  ConnectionPointContainerImpl<DIID__ITestViewEvents>,
                                  SupportErrorInfoImpl<ITestView::Iid>> {
 public:
  // Counts the live instances, so a test can see whether releasing the last reference destroyed
  // the object.
  static inline int alive = 0;
  CTestView() { ++alive; }
  ~CTestView() override { --alive; }

  HRESULT ZoomIn() override {
    zoom *= 2;
    return S_OK;
  }
  HRESULT get_Zoom(DOUBLE* value) override {
    *value = zoom;
    return S_OK;
  }
  HRESULT put_Zoom(DOUBLE value) override {
    zoom = value;
    return S_OK;
  }
  HRESULT get_AutoRefresh(VARIANT_BOOL* value) override {
    *value = autoRefresh;
    return S_OK;
  }
  HRESULT put_AutoRefresh(VARIANT_BOOL value) override {
    autoRefresh = value;
    return S_OK;
  }
  HRESULT BeginTrackPoint(DOUBLE x, DOUBLE y) override {
    // The list is replaced as a whole, so its size tells the calls apart: 2 values after a point,
    // 4 after a line.
    track = {x, y};
    return S_OK;
  }
  HRESULT BeginTrackLine(DOUBLE x1, DOUBLE y1, DOUBLE x2, DOUBLE y2) override {
    track = {x1, y1, x2, y2};
    return S_OK;
  }
  HRESULT GetScreen(SAFEARRAY** image, VARIANT_BOOL* success) override {
    // Frees the array passed in before its pointer is overwritten, so on entry *image has to be
    // null or a valid array. The caller owns the new one.
    SafeArrayDestroy(*image);
    *image = SafeArrayCreateVector(VT_UI1, 0, 12);
    *success = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override {
    // The name is kept as text of its own, while for the value only the type is recorded.
    lastName = BstrView(name);
    lastValueType = value.vt;
    return S_OK;
  }
  HRESULT GetAdditionalParam(BSTR, VARIANT* value) override {
    // Overwrites the variant without clearing it, so it should arrive empty; the caller frees the
    // string.
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(u"answer");
    return S_OK;
  }
  HRESULT get_caption(BSTR* value) override {
    *value = SysAllocString(u"View");
    return S_OK;
  }
  HRESULT Erase(LONG eraseType) override {
    lastErase = eraseType;
    return S_OK;
  }

  HRESULT FireTrackPoint(LONG type, double x, double y, FireMode mode) {
    // The LONG and the two doubles become VT_I4 and VT_R8 variants, the types TestViewEvents
    // declares.
    return EventPoint().Fire(201, {Variant(type), Variant(x), Variant(y)}, mode);
  }

  double zoom = 1.0;
  VARIANT_BOOL autoRefresh = VARIANT_TRUE;
  std::vector<double> track;
  String lastName;
  VARTYPE lastValueType = VT_EMPTY;
  // Starts at -1 so that a call passing 0 can be told from no call.
  LONG lastErase = -1;
};

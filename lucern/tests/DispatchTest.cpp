// The hand-written IDispatch of the control: names, the order of Invoke's checks and their
// codes, argument conversion written back into the caller's array, and events to advised sinks.

#include <gtest/gtest.h>

#include <vector>

#include "lucern/tests/LucernTesting.h"
#include "platform/win/WinStrings.h"

using namespace lucerntest;

namespace {

// The tests call a fresh control through its IDispatch and compare both the HRESULT and what was
// written back. IdsOf turns a list of names into DISPIDs, while Call lays out arguments for Invoke
// and keeps the array afterwards so a test can inspect it. Many checks set a value through Invoke
// and read it back through the class's own getter, which keeps the two paths apart. For the
// opposite direction, EventSink objects are advised on the control's connection point and log the
// events it fires.
HRESULT IdsOf(IDispatch* object, std::vector<std::u16string> names, std::vector<DISPID>& ids) {
  std::vector<LPOLESTR> pointers;
  for (std::u16string& name : names) pointers.push_back(name.data());
  // The filler 12345 matches no expected DISPID, so an entry that GetIDsOfNames leaves unwritten
  // cannot pass the comparison.
  ids.assign(names.size(), 12345);
  return object->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(names.size()), 0x409,
                               ids.data());
}

// An accessor name with get_ or put_ gives the same DISPID as the bare property name, while set_
// is unknown. For BeginTrackPoint followed by X the call fails, yet the first entry must still
// hold 502.
TEST(LucernDispatch, NamesIgnoreCaseAndStopAtTheFirstUnknown) {
  ComPtr<CLucern2> control = NewControl();
  const struct {
    std::vector<std::u16string> names;
    HRESULT result;
    std::vector<DISPID> ids;  // the leading entries checked
  } cases[] = {
      {{u"zoomin"}, S_OK, {151}},
      {{u"ZOOMIN"}, S_OK, {151}},
      {{u"ZoomIn"}, S_OK, {151}},
      {{u"get_Zoom"}, S_OK, {203}},
      {{u"put_Zoom"}, S_OK, {203}},
      {{u"Zoom"}, S_OK, {203}},
      {{u"put_maskcolor"}, S_OK, {305}},
      {{u"SetImage"}, S_OK, {102}},
      {{u"GetAdditionalParam"}, S_OK, {1002}},
      {{u"BeginTrackSimplePie"}, S_OK, {512}},
      {{u"BeginTrackPoint", u"X"}, DISP_E_UNKNOWNNAME, {502}},
      {{u"X"}, DISP_E_UNKNOWNNAME, {}},
      {{u"set_Zoom"}, DISP_E_UNKNOWNNAME, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.names[0]));
    std::vector<DISPID> ids;
    EXPECT_EQ(IdsOf(control.Get(), c.names, ids), c.result);
    // Only the ids a row lists are compared, so what a failed lookup leaves in later entries is
    // not pinned down.
    for (std::size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(ids[i], c.ids[i]);
  }
}

// Arguments are given first parameter first and stored reversed, as Invoke takes them.
struct Call {
  std::vector<Variant> args;
  std::vector<DISPID> named;

  // Builds the DISPPARAMS from args and named. Arguments 1, "y", 3, 4 are passed as 4, "y" third
  // from the front: the array reads 4, 3, "y", 1, and an argError index counts in that order.
  HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, VARIANT* result = nullptr,
                 UINT* argError = nullptr) {
    // Rebuilt on each call from args, so values converted by an earlier call do not carry over
    // into the next one.
    reversed.assign(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), named.empty() ? nullptr : named.data(),
                      static_cast<UINT>(reversed.size()), static_cast<UINT>(named.size())};
    return object->Invoke(id, IID_NULL, 0x409, flags, &params, result, nullptr, argError);
  }
  // A member and not a local, because Invoke converts arguments in place and tests read the
  // converted values here after the call. It comes third in the braces that initialise a Call.
  std::vector<Variant> reversed;
};

// Some rows break two rules at once to show which check comes first: DISPID 999 with two named
// arguments answers DISP_E_NONAMEDARGS, so named arguments are judged before the DISPID is looked
// up. The one accepted named argument is -3, DISPID_PROPERTYPUT, on a property put.
TEST(LucernDispatch, InvokeChecksInOrderAndAnswersItsCodes) {
  ComPtr<CLucern2> control = NewControl();
  const WORD get = DISPATCH_PROPERTYGET, put = DISPATCH_PROPERTYPUT, method = DISPATCH_METHOD;
  const struct {
    const char* name;
    DISPID id;
    WORD flags;
    std::vector<Variant> args;
    std::vector<DISPID> named;
    HRESULT result;
  } cases[] = {
      {"eight arguments", 503, method, std::vector<Variant>(8, Variant(1.0)), {}, DISP_E_BADPARAMCOUNT},
      {"two named before the DISPID", 999, put, {Variant(1.0), Variant(2.0)}, {-3, -3}, DISP_E_NONAMEDARGS},
      {"one named other than put", 203, put, {Variant(1.0)}, {0}, DISP_E_NONAMEDARGS},
      {"unknown DISPID", 999, method, {}, {}, DISP_E_MEMBERNOTFOUND},
      {"property as a method", 203, method, {}, {}, DISP_E_MEMBERNOTFOUND},
      {"get with an argument", 203, get, {Variant(1.0)}, {}, DISP_E_BADPARAMCOUNT},
      {"put without an argument", 203, put, {}, {}, DISP_E_BADPARAMCOUNT},
      {"put with the named put", 203, put, {Variant(3.0)}, {-3}, S_OK},
      {"method short of arguments", 503, method, {Variant(1.0)}, {}, DISP_E_BADPARAMCOUNT},
      {"method under any flags", 151, put, {}, {}, S_OK},
      {"seven arguments", 510, method, std::vector<Variant>(7, Variant(1.0)), {}, S_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The control is shared by the rows, so the Zoom of 3.0 put by one row stays set; no later row
    // reads it.
    Call call{c.args, c.named, {}};
    EXPECT_EQ(call.Invoke(control.Get(), c.id, c.flags), c.result);
  }
  // A property get with neither DISPPARAMS nor a result pointer.
  EXPECT_EQ(control->Invoke(203, IID_NULL, 0, get, nullptr, nullptr, nullptr, nullptr),
            DISP_E_BADVARTYPE);
  UINT count = 7;
  EXPECT_EQ(control->GetTypeInfoCount(nullptr), E_POINTER);
  // Index 1 is out of range as well, so E_POINTER here shows that the null pointer is checked
  // before the index. With a valid pointer the same index gives DISP_E_BADINDEX.
  EXPECT_EQ(control->GetTypeInfo(1, 0, nullptr), E_POINTER);
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(control->GetTypeInfo(1, 0, info.GetAddressOf()), DISP_E_BADINDEX);
  EXPECT_EQ(control->GetTypeInfoCount(&count), S_OK);
}

// Each default is checked for its VARIANT type as well as its value. The expected value of 307 is
// read from GetSysColor when the test runs, so it follows the system's colours.
TEST(LucernDispatch, ANewObjectReportsItsDefaults) {
  ComPtr<CLucern2> control = NewControl();
  const struct {
    DISPID id;
    Variant value;
  } cases[] = {
      {301, Variant(true)},        {302, Variant(true)},        {303, Variant(LONG{2})},
      {304, Variant(LONG{4})},     {305, Variant(LONG{255})},   {306, Variant(LONG{1})},
      {307, Variant(static_cast<LONG>(GetSysColor(COLOR_BTNFACE)))},
      {308, Variant(LONG{0})},     {401, Variant(LONG{0})},     {402, Variant(true)},
      {201, Variant(0.0)},         {202, Variant(0.0)},         {203, Variant(1.0)},
      {204, Variant(-1.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Call call;
    Variant result;
    // Automation clients that cannot tell a property from a method set both flags. The get must
    // still work then, although DISPATCH_METHOD alone is refused for a property.
    ASSERT_EQ(call.Invoke(control.Get(), c.id, DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                          result.ReleaseAndGetAddressOf()),
              S_OK);
    // This must stop the test on a mismatch, since vt decides which union member is read below.
    ASSERT_EQ(result.vt, c.value.vt);
    if (result.vt == VT_R8) {
      EXPECT_EQ(result.dblVal, c.value.dblVal);
    } else if (result.vt == VT_I4) {
      EXPECT_EQ(result.lVal, c.value.lVal);
    } else {
      EXPECT_EQ(result.boolVal, c.value.boolVal);
    }
  }
}

TEST(LucernDispatch, ArgumentsAreConvertedInTheCallersArray) {
  ComPtr<CLucern2> control = NewControl();
  // A LONG for a property of type double. No argument is named here, so a put also works without
  // DISPID_PROPERTYPUT.
  Call zoom{{Variant(LONG{2})}, {}, {}};
  ASSERT_EQ(zoom.Invoke(control.Get(), 203, DISPATCH_PROPERTYPUT), S_OK);
  double value = 0;
  control->get_Zoom(&value);
  EXPECT_EQ(value, 2.0);
  EXPECT_EQ(zoom.reversed[0].vt, VT_R8);  // written back
  EXPECT_EQ(zoom.reversed[0].dblVal, 2.0);

  // Text goes through the same conversion: "4" becomes 4.0.
  Call text{{Variant(u"4")}, {}, {}};
  ASSERT_EQ(text.Invoke(control.Get(), 203, DISPATCH_PROPERTYPUT), S_OK);
  control->get_Zoom(&value);
  EXPECT_EQ(value, 4.0);

  // A by-reference VARIANT is followed once.
  Variant inner(LONG{3});
  VARIANT reference;
  reference.vt = VT_BYREF | VT_VARIANT;
  // The reference holds only the address of inner, so inner has to outlive the Invoke below.
  reference.pvarVal = &inner;
  Call followed{{Variant(reference)}, {}, {}};
  ASSERT_EQ(followed.Invoke(control.Get(), 201, DISPATCH_PROPERTYPUT), S_OK);
  control->get_CenterX(&value);
  EXPECT_EQ(value, 3.0);

  // BOOL properties take only VARIANT_TRUE as true.
  VARIANT oneTrue;
  oneTrue.vt = VT_BOOL;
  // VARIANT_TRUE is -1, so a VT_BOOL holding 1 is neither of the two defined values.
  oneTrue.boolVal = VARIANT_BOOL{1};
  Call one{{Variant(oneTrue)}, {}, {}};
  ASSERT_EQ(one.Invoke(control.Get(), 302, DISPATCH_PROPERTYPUT), S_OK);
  // Starts as true, and the property's default is true too, so reading false proves that both the
  // put and the getter did their work.
  VARIANT_BOOL shown = VARIANT_TRUE;
  control->get_ShowBorder(&shown);
  EXPECT_EQ(shown, VARIANT_FALSE);
}

// The reported index counts in the reversed array. For "bad Y1" the arguments 1, "y", 3, 4 are
// stored as 4, 3, "y", 1, which puts the bad one at index 2.
TEST(LucernDispatch, MismatchesNameTheFailingArgument) {
  ComPtr<CLucern2> control = NewControl();
  double number = 5;
  VARIANT byRef;
  // A reference to a double is refused even where a double is wanted; only a reference to a
  // VARIANT is followed.
  byRef.vt = VT_BYREF | VT_R8;
  byRef.pdblVal = &number;
  const struct {
    const char* name;
    DISPID id;
    WORD flags;
    std::vector<Variant> args;
    UINT argError;
  } cases[] = {
      {"text without a number", 203, DISPATCH_PROPERTYPUT, {Variant(u"abc")}, 0},
      {"bad Y1", 503, DISPATCH_METHOD,
       {Variant(1.0), Variant(u"y"), Variant(3.0), Variant(4.0)}, 2},
      {"by reference for a value", 201, DISPATCH_PROPERTYPUT, {Variant(byRef)}, 0},
      {"no array for SetImage", 102, DISPATCH_METHOD, {Variant(1.0)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Call call{c.args, {}, {}};
    // Starts at 99 so that an expected index of 0 has to be written by Invoke.
    UINT argError = 99;
    EXPECT_EQ(call.Invoke(control.Get(), c.id, c.flags, nullptr, &argError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, c.argError);
  }
  // Zoom keeps its default of 1.0, so the failed conversion never reached the setter.
  double zoom = 0;
  control->get_Zoom(&zoom);
  EXPECT_EQ(zoom, 1.0);
}

TEST(LucernDispatch, ArraysPassByReferenceAndResultsHaveTheirTypes) {
  ComPtr<CLucern2> control = NewControl();
  SAFEARRAY* picture = MakeArray(4, 3, 2);
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_ARRAY | VT_UI1;
  byRef.pparray = &picture;
  Call set{{Variant(byRef)}, {}, {}};
  ASSERT_EQ(set.Invoke(control.Get(), 102, DISPATCH_METHOD), S_OK);
  EXPECT_EQ(control->Image().width, 3);
  // The array stays the caller's after SetImage, so the test frees it.
  SafeArrayDestroy(picture);

  Call get{{Variant(u"any")}, {}, {}};
  // Starts as a LONG so that VT_EMPTY afterwards shows the old result was replaced.
  Variant result(LONG{9});
  ASSERT_EQ(get.Invoke(control.Get(), 1002, DISPATCH_METHOD, &result), S_OK);
  EXPECT_EQ(result.vt, VT_EMPTY);

  SAFEARRAY* screen = nullptr;
  VARIANT out;
  out.vt = VT_BYREF | VT_ARRAY | VT_UI1;
  out.pparray = &screen;
  Call grab{{Variant(out)}, {}, {}};
  // Failure to grab is told through the VT_BOOL result while Invoke itself answers S_OK, and the
  // caller's array pointer stays null.
  ASSERT_EQ(grab.Invoke(control.Get(), 105, DISPATCH_METHOD, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_FALSE);  // no window to grab
  EXPECT_EQ(screen, nullptr);

  Call extra{{Variant(u"name"), Variant(2.5)}, {}, {}};
  EXPECT_EQ(extra.Invoke(control.Get(), 1001, DISPATCH_METHOD), S_OK);
}

// A sink that records what each event brought, raw.
class EventSink : public ComClass<EventSink, IDispatch> {
 public:
  struct Event {
    DISPID id;
    LCID locale;
    WORD flags;
    // These are shallow copies made during Invoke. That is enough for numbers, but a pointer
    // inside one may be stale once the event has returned.
    std::vector<VARIANT> args;  // as given, the last argument first
  };
  // Must be set before the first event, because Invoke writes through it without a check.
  std::vector<Event>* log = nullptr;
  // Returned after the event is logged, so a sink that fails still records the call.
  HRESULT answer = S_OK;

  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID locale, WORD flags, DISPPARAMS* params, VARIANT*,
                 EXCEPINFO*, UINT*) override {
    log->push_back({id, locale, flags, {params->rgvarg, params->rgvarg + params->cArgs}});
    EXPECT_EQ(params->cNamedArgs, 0u);
    return answer;
  }
};

// The sink advised first is the one made to fail, which shows both the order of delivery and where
// it stops.
TEST(LucernDispatch, EventsReachEverySinkInAdviseOrderUntilOneFails) {
  ComPtr<CLucern2> control = NewControl();
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(control->QueryInterface(container.GetAddressOf()), S_OK);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID__ILucern2Events, point.GetAddressOf()), S_OK);

  std::vector<EventSink::Event> first, second;
  ComPtr<EventSink> a, b;
  EventSink::Create(a);
  EventSink::Create(b);
  a->log = &first;
  b->log = &second;
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(a.Get()), &cookie), S_OK);
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(b.Get()), &cookie), S_OK);

  EXPECT_EQ(control->FireMouseEvent(DISPID_MouseDown, 1, 4, 10.5, 20.25), S_OK);
  for (const auto* log : {&first, &second}) {
    ASSERT_EQ(log->size(), 1u);
    const EventSink::Event& e = log->front();
    EXPECT_EQ(e.id, 101);
    // 1024 is LOCALE_USER_DEFAULT.
    EXPECT_EQ(e.locale, 1024u);
    EXPECT_EQ(e.flags, DISPATCH_METHOD);
    ASSERT_EQ(e.args.size(), 4u);
    // Arguments arrive last first, so the first one fired, 1, is at index 3 and the last, 20.25,
    // at index 0.
    EXPECT_EQ(e.args[3].vt, VT_I4);
    EXPECT_EQ(e.args[3].lVal, 1);
    EXPECT_EQ(e.args[2].vt, VT_I4);
    EXPECT_EQ(e.args[2].lVal, 4);
    EXPECT_EQ(e.args[1].vt, VT_R8);
    EXPECT_EQ(e.args[1].dblVal, 10.5);
    EXPECT_EQ(e.args[0].vt, VT_R8);
    EXPECT_EQ(e.args[0].dblVal, 20.25);
  }
  a->answer = E_FAIL;
  EXPECT_EQ(control->FireMouseEvent(DISPID_MouseUp, 0, 0, 0, 0), E_FAIL);
  // The first sink logged the second event before failing it, hence two entries against one.
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(second.size(), 1u);  // the failing first sink ended the firing
}

}  // namespace

/*
 * Checks late-bound access to a test view: names to DISPIDs, Invoke with its conversions and error
 * codes, and the type information that describes the same members. The fixture makes a fresh view
 * for each test, and its Call helper turns arguments written in natural order into the layout
 * Invoke expects. Tests then read the result or the view's own fields to see what arrived. The
 * last test stands apart and loads a type library by its module path.
 */
#include <gtest/gtest.h>

#include "platform/com/tests/TestView.h"

namespace {

class Dispatch : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CTestView::Create(view), S_OK); }

  DISPID IdOf(const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    EXPECT_EQ(view->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    return id;
  }

  // Invokes with `arguments` given first to last; returns the HRESULT.
  HRESULT Call(DISPID id, WORD flags, std::vector<Variant> arguments, VARIANT* result = nullptr,
               UINT* argError = nullptr, std::vector<DISPID> named = {}) {
    // DISPPARAMS holds the last argument first, hence the reversal. These VARIANT copies are
    // shallow and own nothing; `arguments` keeps the values alive through Invoke and frees them
    // afterwards.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.data(), named.data(), static_cast<UINT>(reversed.size()),
                      static_cast<UINT>(named.size())};
    return view->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                        argError);
  }

  ComPtr<CTestView> view;
};

TEST_F(Dispatch, NamesIgnoreCaseAndPropertyForms) {
  for (const char16_t* name : {u"zoomin", u"ZOOMIN", u"ZoomIn"}) EXPECT_EQ(IdOf(name), 151);
  // The get_ and put_ forms of a property lead to the same DISPID, and the flags given to Invoke
  // choose between reading and writing.
  for (const char16_t* name : {u"Zoom", u"get_Zoom", u"PUT_ZOOM"}) EXPECT_EQ(IdOf(name), 203);
}

TEST_F(Dispatch, UnknownNameStopsTheLookup) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"BeginTrackPoint"), const_cast<LPOLESTR>(u"X")};
  DISPID ids[2] = {0, 0};
  EXPECT_EQ(view->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  // The ID found before the failure is still written, so a caller must look at the HRESULT and not
  // only at the first ID.
  EXPECT_EQ(ids[0], 502);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  LPOLESTR method[] = {const_cast<LPOLESTR>(u"get_ZoomIn")};  // methods have no property forms
  EXPECT_EQ(view->GetIDsOfNames(IID_NULL, method, 1, 0, ids), DISP_E_UNKNOWNNAME);
}

TEST_F(Dispatch, PutConvertsAndGetReturnsTheType) {
  // The setter takes a double, so the LONG 2 must arrive as 2.0.
  ASSERT_EQ(Call(203, DISPATCH_PROPERTYPUT, {Variant(LONG{2})}, nullptr, nullptr,
                 {DISPID_PROPERTYPUT}),
            S_OK);
  EXPECT_EQ(view->zoom, 2.0);
  Variant result;
  // Some script callers cannot tell a property read from a method call and send both flags, so the
  // pair must read the property. The method flag alone, tried below, must not.
  ASSERT_EQ(Call(203, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_EQ(result.dblVal, 2.0);
  EXPECT_EQ(Call(203, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
  ASSERT_EQ(Call(301, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
}

TEST_F(Dispatch, BadArgumentsReportTheirPosition) {
  UINT argError = 99;
  EXPECT_EQ(Call(203, DISPATCH_PROPERTYPUT, {Variant(std::u16string_view(u"wide"))}, nullptr,
                 &argError),
            DISP_E_TYPEMISMATCH);
  // The position counts from the start of the reversed array; with one argument it can only be 0.
  // The untouched zoom of 1.0 shows that the setter was not reached.
  EXPECT_EQ(argError, 0u);
  EXPECT_EQ(view->zoom, 1.0);
  argError = 99;
  EXPECT_EQ(Call(503, DISPATCH_METHOD,
                 {Variant(1.0), Variant(std::u16string_view(u"y")), Variant(3.0), Variant(4.0)},
                 nullptr, &argError),
            DISP_E_TYPEMISMATCH);
  // With four arguments, the one at index 1 in natural order sits at 4 - 1 - 1 = 2 in the array.
  EXPECT_EQ(argError, 2u);  // Y1 is the second parameter: third from the array's start
}

TEST_F(Dispatch, ArgumentsComeFromTheArraysEnd) {
  ASSERT_EQ(Call(503, DISPATCH_METHOD,
                 {Variant(1.0), Variant(LONG{2}), Variant(std::u16string_view(u"3")), Variant(4.5)}),
            S_OK);
  // Four different values expose any mistake in the order, and the LONG and the text show that
  // each argument is converted on its own.
  EXPECT_EQ(view->track, (std::vector<double>{1, 2, 3, 4.5}));
}

// One call that Invoke must turn down, with the code it must give. `arguments` is only a count, as
// the values do not matter.
struct RefusedCall {
  const char* name;
  DISPID id;
  WORD flags;
  std::vector<DISPID> named;
  int arguments;
  HRESULT expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const RefusedCall& c, std::ostream* os) { *os << c.name; }

class DispatchRefuses : public Dispatch, public testing::WithParamInterface<RefusedCall> {};

TEST_P(DispatchRefuses, WithWindowsCodes) {
  const RefusedCall& c = GetParam();
  // Every argument is a valid 1.0, so a refusal comes from the count, the names, the flags or the
  // DISPID and not from a conversion.
  std::vector<Variant> arguments(c.arguments, Variant(1.0));
  EXPECT_EQ(Call(c.id, c.flags, arguments, nullptr, nullptr, c.named), c.expected);
}

// The table also fixes the order of the checks: an unknown DISPID with two named arguments reports
// the names, not the missing member. Member 502 takes two arguments and 151 takes none, so one
// argument is too few for the first and too many for the second.
INSTANTIATE_TEST_SUITE_P(
    Table, DispatchRefuses,
    testing::Values(
        RefusedCall{"two_named", 502, DISPATCH_METHOD, {1, 2}, 2, DISP_E_NONAMEDARGS},
        RefusedCall{"named_not_put", 502, DISPATCH_METHOD, {0}, 2, DISP_E_NONAMEDARGS},
        RefusedCall{"named_before_dispid", 9999, DISPATCH_METHOD, {1, 2}, 2, DISP_E_NONAMEDARGS},
        RefusedCall{"unknown_dispid", 9999, DISPATCH_METHOD, {}, 0, DISP_E_MEMBERNOTFOUND},
        RefusedCall{"too_few", 502, DISPATCH_METHOD, {}, 1, DISP_E_BADPARAMCOUNT},
        RefusedCall{"too_many", 151, DISPATCH_METHOD, {}, 1, DISP_E_BADPARAMCOUNT},
        RefusedCall{"put_needs_value", 203, DISPATCH_PROPERTYPUT, {}, 0, DISP_E_BADPARAMCOUNT},
        RefusedCall{"get_only", 1100, DISPATCH_PROPERTYPUT, {}, 1, DISP_E_MEMBERNOTFOUND}));

TEST_F(Dispatch, NullParametersAreABadType) {
  EXPECT_EQ(view->Invoke(151, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            DISP_E_BADVARTYPE);
}

TEST_F(Dispatch, RetvalAndOutArgumentsAreFilled) {
  Variant caption;
  ASSERT_EQ(Call(1100, DISPATCH_PROPERTYGET, {}, &caption), S_OK);
  EXPECT_EQ(caption.vt, VT_BSTR);
  EXPECT_EQ(BstrView(caption.bstrVal), u"View");

  // GetScreen: the array by reference, Success as the result.
  SAFEARRAY* image = nullptr;
  Variant byRef;
  // The variant carries the address of `image`, not an array, so copies made on the way into
  // Invoke still write to the same variable.
  byRef.vt = VT_BYREF | VT_ARRAY | VT_UI1;
  byRef.pparray = &image;
  Variant success;
  ASSERT_EQ(Call(105, DISPATCH_METHOD, {byRef}, &success), S_OK);
  EXPECT_EQ(success.vt, VT_BOOL);
  ASSERT_NE(image, nullptr);
  LONG high;
  SafeArrayGetUBound(image, 1, &high);
  EXPECT_EQ(high, 11);
  // A by-reference variant does not own what it points at, so the array must be destroyed here.
  SafeArrayDestroy(image);

  // The same through an empty VARIANT passed by reference.
  Variant holder;
  Variant viaVariant;
  viaVariant.vt = VT_BYREF | VT_VARIANT;
  viaVariant.pvarVal = &holder;
  // This time the array lands in `holder`, with its own type and no VT_BYREF, and `holder` frees
  // it.
  ASSERT_EQ(Call(105, DISPATCH_METHOD, {viaVariant}), S_OK);  // no result wanted: freed
  EXPECT_EQ(holder.vt, VT_ARRAY | VT_UI1);

  Variant value;
  ASSERT_EQ(Call(1002, DISPATCH_METHOD, {Variant(std::u16string_view(u"x"))}, &value), S_OK);
  EXPECT_EQ(BstrView(value.bstrVal), u"answer");
  ASSERT_EQ(Call(1001, DISPATCH_METHOD, {Variant(std::u16string_view(u"TrayLock")), Variant(5.0)}),
            S_OK);
  EXPECT_EQ(view->lastName, u"TrayLock");
  // The value parameter is itself a VARIANT, so 5.0 keeps its type instead of being converted.
  EXPECT_EQ(view->lastValueType, VT_R8);
}

TEST_F(Dispatch, OptionalArgumentsMayBeLeftOut) {
  // A missing optional argument reaches the method as 0 rather than failing with a bad parameter
  // count.
  ASSERT_EQ(Call(1200, DISPATCH_METHOD, {}), S_OK);
  EXPECT_EQ(view->lastErase, 0);
  ASSERT_EQ(Call(1200, DISPATCH_METHOD, {Variant(LONG{3})}), S_OK);
  EXPECT_EQ(view->lastErase, 3);
}

TEST_F(Dispatch, TypeInformationDescribesTheInterface) {
  UINT count = 0;
  ASSERT_EQ(view->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(view->GetTypeInfoCount(nullptr), E_POINTER);
  ComPtr<ITypeInfo> info;
  // One type description is reported, so 0 is the only valid index.
  EXPECT_EQ(view->GetTypeInfo(1, 0, info.GetAddressOf()), DISP_E_BADINDEX);
  ASSERT_EQ(view->GetTypeInfo(0, 0, info.GetAddressOf()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, ITestView::Iid);
  EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
  EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FDUAL);
  info->ReleaseTypeAttr(attributes);

  BSTR names[3];
  UINT found = 0;
  ASSERT_EQ(info->GetNames(502, names, 3, &found), S_OK);
  // The member's own name comes first and its parameters follow, so a member with two parameters
  // gives three names.
  ASSERT_EQ(found, 3u);
  EXPECT_EQ(BstrView(names[0]), u"BeginTrackPoint");
  EXPECT_EQ(BstrView(names[2]), u"Y");
  // GetNames passes ownership of each string to the caller.
  for (UINT i = 0; i < found; ++i) SysFreeString(names[i]);

  FUNCDESC* function = nullptr;
  // The index counts functions, not members: a property that can be read and written takes two
  // places.
  ASSERT_EQ(info->GetFuncDesc(7, &function), S_OK);  // GetScreen, after the property halves
  EXPECT_EQ(function->memid, 105);
  // The return value counts as a parameter here, although the Invoke call for this member passed
  // only the array.
  EXPECT_EQ(function->cParams, 2);
  EXPECT_EQ(function->lprgelemdescParam[0].tdesc.vt, VT_BYREF | VT_ARRAY | VT_UI1);
  EXPECT_EQ(function->lprgelemdescParam[1].paramdesc.wParamFlags,
            PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
  info->ReleaseFuncDesc(function);

  // ITypeInfo::Invoke reaches the same member.
  Variant two(2.0);
  DISPPARAMS params{&two, nullptr, 1, 0};
  // The instance travels as void*, so it is cast to ITestView* first; the type information calls
  // through that interface, and another base could have another address.
  ASSERT_EQ(info->Invoke(static_cast<ITestView*>(view.Get()), 203, DISPATCH_PROPERTYPUT, &params,
                         nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(view->zoom, 2.0);
}

TEST(TypeLibrary, LoadedByModulePath) {
  // The library description below stores the address of this one, so this one must live at least
  // as long.
  static const CoclassDescription coclass{MakeGuid("{18CF6121-0000-4B96-8A50-31BD1487BEDB}"),
                                          u"TestView",
                                          u"TestView Class",
                                          {{&ITestView::Description(), IMPLTYPEFLAG_FDEFAULT},
                                           {&TestViewEvents(),
                                            IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}};
  static const TypeLibraryDescription library{MakeGuid("{FEF298C0-0000-4DD9-98BE-6E0EA3533452}"),
                                              u"TestLib", u"Test 1.0 Type Library", 1, 0, 0x409,
                                              {&ITestView::Description(), &TestViewEvents()},
                                              {&coclass}};
  ComPtr<ITypeLib> loaded;
  // Tried before registration, this shows that an unknown path fails instead of giving an empty
  // library.
  EXPECT_EQ(LoadTypeLib(u"/nowhere/libTest.so", loaded.GetAddressOf()), TYPE_E_CANTLOADLIBRARY);
  RegisterModuleTypeLibrary(u"/modules/libTest.so", library);
  ASSERT_EQ(LoadTypeLib(u"/modules/libTest.so", loaded.GetAddressOf()), S_OK);
  // Two interfaces and one class make three entries.
  EXPECT_EQ(loaded->GetTypeInfoCount(), 3u);
  Bstr name, help;
  // Index -1 asks about the library itself rather than one of its types.
  ASSERT_EQ(loaded->GetDocumentation(-1, name.ReleaseAndGetAddressOf(),
                                     help.ReleaseAndGetAddressOf(), nullptr, nullptr),
            S_OK);
  EXPECT_EQ(help.View(), u"Test 1.0 Type Library");

  ComPtr<ITypeInfo> classInfo;
  ASSERT_EQ(loaded->GetTypeInfoOfGuid(coclass.clsid, classInfo.GetAddressOf()), S_OK);
  INT flags = 0;
  // Index 1 is the second interface in the class's list, the events, which the class calls rather
  // than implements.
  ASSERT_EQ(classInfo->GetImplTypeFlags(1, &flags), S_OK);
  EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
  HREFTYPE reference;
  // A class names its interfaces by handle, so reaching the events takes two steps: get the
  // handle, then resolve it.
  ASSERT_EQ(classInfo->GetRefTypeOfImplType(1, &reference), S_OK);
  ComPtr<ITypeInfo> events;
  ASSERT_EQ(classInfo->GetRefTypeInfo(reference, events.GetAddressOf()), S_OK);
  TYPEATTR* attributes;
  events->GetTypeAttr(&attributes);
  EXPECT_EQ(attributes->guid, DIID__ITestViewEvents);
  EXPECT_EQ(attributes->cFuncs, 1);
  events->ReleaseTypeAttr(attributes);
  ComPtr<ITypeLib> containing;
  // Starts at 9, a value the library cannot return, so the 1 checked below must have been written
  // by the call.
  UINT index = 9;
  ASSERT_EQ(events->GetContainingTypeLib(containing.GetAddressOf(), &index), S_OK);
  EXPECT_EQ(index, 1u);
}

}  // namespace

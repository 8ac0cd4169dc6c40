/*
 * Checks the object model from three sides: events fired through connection points, aggregation
 * with construction and release, and a server module with its factories and lock count. The event
 * tests advise a RecordingSink on the point that PointOf finds, fire from CTestView and read back
 * what the sink stored. The object tests use Outer and Refusing and count live objects or final
 * releases to prove lifetimes. The module tests share the moduleStarts flag, so its value must be
 * put back after a change.
 */
#include <gtest/gtest.h>

#include "platform/com/tests/RecordingSink.h"
#include "platform/com/tests/TestView.h"

namespace {

// The returned point carries its own reference, so the container can be let go here.
ComPtr<IConnectionPoint> PointOf(IUnknown* object) {
  ComPtr<IConnectionPointContainer> container;
  EXPECT_EQ(object->QueryInterface(container.GetAddressOf()), S_OK);
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(DIID__ITestViewEvents, point.GetAddressOf()), S_OK);
  return point;
}

ComPtr<RecordingSink> MakeSink(std::vector<int>* order = nullptr, int tag = 0) {
  ComPtr<RecordingSink> sink;
  RecordingSink::Create(sink);
  // Makes the sink answer a query for the event interface with its IDispatch; with IID_NULL it
  // would refuse that query.
  sink->events = DIID__ITestViewEvents;
  // The callback keeps the bare pointer, so the vector must live as long as the sink can still be
  // called. The tag is copied.
  if (order) sink->onCall = [order, tag] { order->push_back(tag); };
  return sink;
}

TEST(ConnectionPoints, EventsReachSinksInAdviseOrderWithArgumentsInOrder) {
  ComPtr<CTestView> view;
  ASSERT_EQ(CTestView::Create(view), S_OK);
  ComPtr<IConnectionPoint> point = PointOf(view->ControllingUnknown());
  std::vector<int> order;
  std::vector<ComPtr<RecordingSink>> sinks;
  for (int tag = 0; tag < 3; ++tag) {
    sinks.push_back(MakeSink(&order, tag));
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sinks.back()->ControllingUnknown(), &cookie), S_OK);
    // Cookies count up from 1 in advise order: tag 0 gets 1, tag 2 gets 3.
    EXPECT_EQ(cookie, static_cast<DWORD>(tag + 1));
  }
  ASSERT_EQ(view->FireTrackPoint(7, 1.5, 2.5, FireMode::IgnoreResults), S_OK);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  // DISPPARAMS holds arguments last to first and the sink turns them round while recording: 7
  // arrives in rgvarg[2] and is stored as arguments[0].
  const RecordingSink::Call& call = sinks[0]->calls.at(0);
  EXPECT_EQ(call.id, 201);
  ASSERT_EQ(call.arguments.size(), 3u);
  EXPECT_EQ(call.arguments[0].lVal, 7);
  EXPECT_EQ(call.arguments[1].dblVal, 1.5);
  EXPECT_EQ(call.arguments[2].dblVal, 2.5);
}

TEST(ConnectionPoints, SinkMayUnadviseItselfWhileCalled) {
  ComPtr<CTestView> view;
  CTestView::Create(view);
  ComPtr<IConnectionPoint> point = PointOf(view->ControllingUnknown());
  DWORD cookie = 0;
  {
    ComPtr<RecordingSink> sink = MakeSink();
    RecordingSink* raw = sink.Get();
    // Captured by reference because Advise fills in the cookie only after this callback is set; a
    // copy would still be 0 when the event fires.
    sink->onCall = [&] { EXPECT_EQ(point->Unadvise(cookie), S_OK); };
    ASSERT_EQ(point->Advise(sink->ControllingUnknown(), &cookie), S_OK);
    sink = nullptr;  // the connection point holds the only reference now
    ComPtr<RecordingSink> second = MakeSink();
    DWORD other;
    point->Advise(second->ControllingUnknown(), &other);
    view->FireTrackPoint(1, 0, 0, FireMode::IgnoreResults);  // frees the first sink afterwards
    // The second sink is still reached, so removing the first during the firing neither ends the
    // round nor skips a neighbour.
    EXPECT_EQ(second->calls.size(), 1u);
    (void)raw;
  }
  // The callback has already used up this cookie.
  EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
}

TEST(ConnectionPoints, FirstFailureCanStopTheFiring) {
  ComPtr<CTestView> view;
  CTestView::Create(view);
  ComPtr<IConnectionPoint> point = PointOf(view->ControllingUnknown());
  ComPtr<RecordingSink> failing = MakeSink(), later = MakeSink();
  failing->answer = E_FAIL;
  DWORD cookie;
  point->Advise(failing->ControllingUnknown(), &cookie);
  point->Advise(later->ControllingUnknown(), &cookie);
  // With IgnoreResults the E_FAIL from the first sink is dropped and the later sink is called as
  // well.
  EXPECT_EQ(view->FireTrackPoint(1, 0, 0, FireMode::IgnoreResults), S_OK);
  EXPECT_EQ(later->calls.size(), 1u);
  EXPECT_EQ(view->FireTrackPoint(1, 0, 0, FireMode::StopAtFirstFailure), E_FAIL);
  EXPECT_EQ(later->calls.size(), 1u);
  // The failing sink was called in both rounds, the later one only in the first, because
  // StopAtFirstFailure ended the second round before reaching it.
  EXPECT_EQ(failing->calls.size(), 2u);
}

TEST(ConnectionPoints, RefusesWhatCannotConnect) {
  ComPtr<CTestView> view;
  CTestView::Create(view);
  ComPtr<IConnectionPointContainer> container;
  view->QueryInterface(container.GetAddressOf());
  ComPtr<IConnectionPoint> point;
  // IDispatch is an interface the view answers, but not one it fires events through, so there is
  // no point for it.
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, point.GetAddressOf()),
            CONNECT_E_NOCONNECTION);
  point = PointOf(view->ControllingUnknown());
  ComPtr<CTestView> notASink;  // answers IDispatch: accepted as a generic sink
  CTestView::Create(notASink);
  DWORD cookie;
  EXPECT_EQ(point->Advise(notASink->ControllingUnknown(), &cookie), S_OK);
  ComPtr<IConnectionPointContainer> back;
  ASSERT_EQ(point->GetConnectionPointContainer(back.GetAddressOf()), S_OK);
  // The point leads back to the same container it was found through, not to a copy or a second
  // object.
  EXPECT_EQ(static_cast<IUnknown*>(back.Get()), static_cast<IUnknown*>(container.Get()));
}

// An outer object that aggregates a CTestView and answers ITestView through it.
class Outer : public ComClass<Outer, ISupportErrorInfo> {
 public:
  // The IUnknown of the aggregated view, which answers for the view itself and does not delegate
  // to the outer. Holding it keeps the view alive exactly as long as this object.
  ComPtr<IUnknown> inner;
  HRESULT FinalConstruct() {
    // Aggregation has to ask for IID_IUnknown, since that is the one interface of the inner object
    // that does not delegate. A failure here is returned and makes the creation of the outer fail.
    return CTestView::Instantiate(ControllingUnknown(), IID_IUnknown,
                                     reinterpret_cast<void**>(inner.GetAddressOf()));
  }
  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }
  HRESULT QueryOtherInterface(REFIID riid, void** object) {
    // Only ITestView is passed on. Forwarding everything would expose interfaces of the inner
    // object that this class does not mean to offer.
    if (riid != ITestView::Iid) return E_NOINTERFACE;
    return inner->QueryInterface(riid, object);
  }
};

TEST(Objects, AggregationKeepsTheOutersIdentity) {
  const int before = CTestView::alive;
  {
    ComPtr<Outer> outer;
    ASSERT_EQ(Outer::Create(outer), S_OK);
    ComPtr<ITestView> view;
    ASSERT_EQ(outer->QueryInterface(view.GetAddressOf()), S_OK);
    ComPtr<IUnknown> identity, outerIdentity;
    view->QueryInterface(identity.GetAddressOf());
    outer->QueryInterface(outerIdentity.GetAddressOf());
    // Whichever interface of the aggregate is asked for IUnknown, the answer must be the same
    // pointer; here the view belongs to the inner object and still gives the outer's.
    EXPECT_EQ(identity, outerIdentity);
    ComPtr<ISupportErrorInfo> fromInner;  // the inner's QueryInterface goes to the outer
    ASSERT_EQ(view->QueryInterface(fromInner.GetAddressOf()), S_OK);
    EXPECT_EQ(fromInner->InterfaceSupportsErrorInfo(ITestView::Iid), S_FALSE);
    EXPECT_EQ(CTestView::alive, before + 1);
  }
  // Releasing the outer object releases its inner pointer and with it the view.
  EXPECT_EQ(CTestView::alive, before);
}

TEST(Objects, AggregationNeedsIUnknownAndAnAggregatableClass) {
  ComPtr<Outer> outer;
  Outer::Create(outer);
  void* object = nullptr;
  // The class itself can be aggregated, as Outer shows; the refusal comes from asking for
  // ITestView instead of IID_IUnknown while an outer object is given.
  EXPECT_EQ(CTestView::Instantiate(outer->ControllingUnknown(), ITestView::Iid, &object), CLASS_E_NOAGGREGATION);
}

}  // namespace

namespace {

// An object whose construction can be made to fail and which opts out of aggregation. Both static
// members are shared by all instances, so a test that sets fail must clear it before it expects a
// creation to succeed.
class Refusing : public ComClass<Refusing, IDispatch> {
 public:
  static inline int finalReleases = 0;
  static inline bool fail = false;
  static constexpr bool kAggregatable = false;
  HRESULT FinalConstruct() { return fail ? E_OUTOFMEMORY : S_OK; }
  void FinalRelease() {
    ++finalReleases;
    ComPtr<IUnknown> self;  // a reference taken and dropped here must not free twice
    QueryInterface(self.GetAddressOf());
  }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

TEST(Objects, FinalConstructAndFinalRelease) {
  ComPtr<Refusing> object;
  Refusing::fail = true;
  EXPECT_EQ(Refusing::Create(object), E_OUTOFMEMORY);
  EXPECT_FALSE(object);
  // An object whose FinalConstruct failed is discarded without a call to FinalRelease, so cleanup
  // there may assume that construction succeeded.
  EXPECT_EQ(Refusing::finalReleases, 0);
  Refusing::fail = false;
  ASSERT_EQ(Refusing::Create(object), S_OK);
  object = nullptr;
  // Exactly one, although FinalRelease takes and drops a reference of its own and so brings the
  // count down to zero a second time.
  EXPECT_EQ(Refusing::finalReleases, 1);
  ComPtr<Outer> outer;
  Outer::Create(outer);
  void* aggregated = nullptr;
  // IID_IUnknown is the correct request here, so what refuses is kAggregatable being false.
  EXPECT_EQ(Refusing::Instantiate(outer->ControllingUnknown(), IID_IUnknown, &aggregated),
            CLASS_E_NOAGGREGATION);
}

inline constexpr CLSID kTestViewClass = MakeGuid("{18CF6121-90DA-4B96-8A50-31BD1487BEDB}");
// What the initialise callbacks of both modules below return. They read it when they run, not when
// the module is built.
bool moduleStarts = true;

ServerModule& TestModule() {
  // Built on the first call and kept until the process ends, so every caller gets the same module.
  static ServerModule module({.name = u"ZorbTest", .initialise = [] { return moduleStarts; }},
                             {ServedClass<CTestView>(kTestViewClass, u"TestView Class",
                                                     u"ZorbTest.TestView.1", u"ZorbTest.TestView")});
  return module;
}
ZORB_COM_SERVER_EXPORTS(TestModule)

TEST(ServerModule, ServesFactoriesAndCountsLocks) {
  ASSERT_EQ(DllCanUnloadNow(), ModuleLockCount() == 0 ? S_OK : S_FALSE);
  // Counts are compared with this base and not with zero, since locks may already be held when the
  // test starts.
  const LONG base = ModuleLockCount();
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(kTestViewClass, IID_IClassFactory,
                              reinterpret_cast<void**>(factory.GetAddressOf())),
            S_OK);
  EXPECT_EQ(ModuleLockCount(), base);  // a factory alone does not lock
  ComPtr<ITestView> view;
  ASSERT_EQ(factory->CreateInstance(nullptr, ITestView::Iid,
                                    reinterpret_cast<void**>(view.GetAddressOf())),
            S_OK);
  // A live object made by the factory holds one lock, which is what keeps the module from being
  // unloaded.
  EXPECT_EQ(ModuleLockCount(), base + 1);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  view = nullptr;
  // The object's lock went with the view, so this explicit lock brings the count back to base + 1:
  // both kinds use the same counter.
  factory->LockServer(TRUE);
  EXPECT_EQ(ModuleLockCount(), base + 1);
  factory->LockServer(FALSE);
  EXPECT_EQ(ModuleLockCount(), base);
  void* none = nullptr;
  // IID_IDispatch stands in the place of the class here, simply as a GUID that the module does not
  // serve.
  EXPECT_EQ(DllGetClassObject(IID_IDispatch, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
}

TEST(ServerModule, RefusesWhenInitialisationFailed) {
  moduleStarts = false;
  // A module of its own, because TestModule may already have been initialised with success by
  // another test. The flag stays false until both calls below are done.
  static ServerModule failing({.name = u"Failing", .initialise = [] { return moduleStarts; }}, {});
  void* none = nullptr;
  EXPECT_EQ(failing.GetClassObject(kTestViewClass, IID_IClassFactory, &none, &none), E_FAIL);
  EXPECT_EQ(failing.CanUnloadNow(&none), E_FAIL);
  // TestModule reads the same flag, so it must be true again for other tests. The checks above do
  // not abort the test, so this line is reached even when they fail.
  moduleStarts = true;
}

}  // namespace

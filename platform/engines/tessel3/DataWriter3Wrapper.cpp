// TDataWriter3: the wrapper component over a DataWriter3 object and its MediaChange sink.

#include <atomic>

#include "interfaces/ZorbTessel3Lib.h"

// Receives the object's events and hands MediaChange to the wrapper's handler.
class TDataWriter3::Sink final : public IDispatch {
 public:
  explicit Sink(TDataWriter3* owner) : owner_(owner) {}
  // The connection point may hold the sink longer than the wrapper lives; after this call, events
  // that still arrive are dropped.
  void Detach() { owner_ = nullptr; }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // The event interface adds no functions to IDispatch, so one pointer serves all three ids.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__IDataWriter3Events) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG count = --refs_;
    // The destructor is private, so the last Release is the only way the sink is destroyed.
    if (count == 0) delete this;
    return count;
  }
  HRESULT GetTypeInfoCount(UINT* count) override { return count ? (*count = 0, S_OK) : E_POINTER; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return DispatchGetIDsOfNames(DataWriter3EventsDescription(), names, count, ids);
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    if (id != DISPID_DW3_MediaChange) return DISP_E_MEMBERNOTFOUND;
    // The owner is read once into a local, so the test and the call see the same pointer even if
    // Detach runs in between.
    TDataWriter3* owner = owner_;
    if (owner && owner->OnMediaChange) owner->OnMediaChange(owner);
    return S_OK;
  }

 private:
  ~Sink() = default;
  std::atomic<TDataWriter3*> owner_;
  std::atomic<ULONG> refs_{1};
};

TDataWriter3::TDataWriter3() = default;

TDataWriter3::~TDataWriter3() { Disconnect(); }

IDataWriter3* TDataWriter3::DefaultInterface() {
  // Created on first use. If creation fails the result is null, and the next call tries again.
  if (!writer_) Connect();
  return writer_.Get();
}

void TDataWriter3::Connect() {
  IDataWriter3* created = nullptr;
  if (FAILED(tessel3::CreateDataWriter3(IDataWriter3::Iid, reinterpret_cast<void**>(&created)))) {
    return;
  }
  writer_ = created;
  created->Release();  // writer_ holds its own reference
  ComPtr<IConnectionPointContainer> container;
  if (FAILED(writer_->QueryInterface(IID_IConnectionPointContainer,
                                     reinterpret_cast<void**>(container.ReleaseAndGetAddressOf())))) {
    // From here on a failure costs only the events; writer_ is already set and usable.
    return;
  }
  if (FAILED(container->FindConnectionPoint(DIID__IDataWriter3Events,
                                            point_.ReleaseAndGetAddressOf()))) {
    return;
  }
  auto* sink = new Sink(this);
  sink_ = sink;
  // The sink starts with one reference from `new`; sink_ has taken its own, so the first is given
  // up.
  sink->Release();
  point_->Advise(sink_.Get(), &cookie_);
}

void TDataWriter3::Disconnect() {
  // Detach comes first, so an event raised during the teardown cannot reach a wrapper that is
  // being destroyed.
  if (sink_) static_cast<Sink*>(sink_.Get())->Detach();
  if (point_ && cookie_) point_->Unadvise(cookie_);
  cookie_ = 0;
  point_ = nullptr;
  sink_ = nullptr;
  writer_ = nullptr;
}

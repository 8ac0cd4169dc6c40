/*
 * Connects a wrapper to its COM server and carries events back. Connect obtains an instance and
 * passes it to ConnectTo, which drops any earlier connection, queries the default interface and
 * has Advise attach a Sink to the server's connection point. The sink holds a plain pointer to its
 * wrapper, so Disconnect clears that pointer before releasing the sink.
 */
#include "platform/com/OleServer.h"

#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ObjectCreation.h"
#include "platform/com/RunningObjects.h"

namespace {

std::string CodeText(HRESULT code) {
  char text[32];
  // E_FAIL gives "OLE error 80004005", 18 characters, well within the buffer.
  std::snprintf(text, sizeof text, "OLE error %08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace

EOleSysError::EOleSysError(HRESULT code) : std::runtime_error(CodeText(code)), code_(code) {}

HRESULT OleCheck(HRESULT result) {
  if (FAILED(result)) throw EOleSysError(result);
  return result;
}

// The event sink: answers the event interface and IDispatch and hands each call to the wrapper.
class OleServer::Sink final : public ComClass<Sink, UndescribedDispatch<IDispatch>> {
 public:
  static constexpr bool kAggregatable = false;
  OleServer* owner = nullptr;
  IID events{};

  HRESULT QueryOtherInterface(REFIID riid, void** object) {
    // Event calls arrive through IDispatch::Invoke, so the IDispatch pointer also answers for the
    // event interface.
    if (riid != events) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  HRESULT Invoke(DISPID dispId, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    // The server may still hold the sink after Disconnect; late events are then ignored.
    if (owner == nullptr) return S_OK;
    // DISPPARAMS stores arguments last first. For f(a, b), rgvarg[0] is b, so the loop visits 1,
    // then 0, and yields a, b.
    std::vector<Variant> arguments;
    if (params != nullptr)
      for (UINT i = params->cArgs; i-- > 0;) arguments.emplace_back(params->rgvarg[i]);
    owner->InvokeEvent(dispId, arguments);
    return S_OK;
  }
};

OleServer::OleServer(const CLSID& clsid, const IID& defaultInterface, const IID& events)
    : clsid_(clsid), defaultInterface_(defaultInterface), events_(events) {}

OleServer::~OleServer() { Disconnect(); }

void OleServer::Loaded() {
  if (AutoConnect && ConnectKind != ckAttachToInterface) Connect();
}

void OleServer::Connect() {
  if (server_) return;
  if (ConnectKind == ckAttachToInterface) throw EOleSysError(CO_E_OBJNOTCONNECTED);
  ComPtr<IUnknown> instance;
  // Starting as a failure sends the kinds that skip the running-object lookup straight to
  // creation.
  HRESULT hr = E_FAIL;
  if (ConnectKind == ckRunningOrNew || ConnectKind == ckRunningInstance)
    hr = GetActiveObject(clsid_, nullptr, instance.GetAddressOf());
  if (FAILED(hr) && ConnectKind != ckRunningInstance)
    hr = CoCreateInstance(clsid_, nullptr, CLSCTX_SERVER, IID_IUnknown,
                          reinterpret_cast<void**>(instance.ReleaseAndGetAddressOf()));
  OleCheck(hr);
  ConnectTo(instance.Get());
}

void OleServer::ConnectTo(IUnknown* server) {
  // Done before the checks, so a call that throws leaves the wrapper disconnected, not on its old
  // server.
  Disconnect();
  if (server == nullptr) throw EOleSysError(E_POINTER);
  OleCheck(server->QueryInterface(defaultInterface_,
                                  reinterpret_cast<void**>(server_.ReleaseAndGetAddressOf())));
  Advise();
}

void OleServer::Advise() {
  ComPtr<IConnectionPointContainer> container;
  if (FAILED(server_->QueryInterface(container.GetAddressOf()))) return;  // no events offered
  ComPtr<IConnectionPoint> point;
  if (FAILED(container->FindConnectionPoint(events_, point.GetAddressOf()))) return;
  OleCheck(Sink::Create(sink_));
  // Both fields are set before Advise, during which the server may query the sink for the event
  // interface or fire an event.
  sink_->owner = this;
  sink_->events = events_;
  if (SUCCEEDED(point->Advise(sink_->ControllingUnknown(), &cookie_))) {
    point_ = ComPtr<IUnknown>(point.Get());
  } else {
    // A refused sink is no error: the server stays connected, without events.
    sink_->owner = nullptr;
    sink_ = nullptr;
  }
}

void OleServer::Disconnect() {
  if (point_) {
    ComPtr<IConnectionPoint> point;
    if (SUCCEEDED(point_->QueryInterface(point.GetAddressOf()))) point->Unadvise(cookie_);
    point_ = nullptr;
  }
  if (sink_) {
    sink_->owner = nullptr;
    sink_ = nullptr;
  }
  cookie_ = 0;
  server_ = nullptr;
}

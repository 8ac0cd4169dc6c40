#pragma once
// The core of the generated wrapper components: a wrapper holds a class, its default interface
// and its event interface; on first use it attaches to a running instance or creates one,
// queries the default interface and advises an event sink; it disconnects when destroyed.
//
//   class TCantel3 : public OleServer {
//    public:
//     TCantel3() : OleServer(CLSID_Cantel3, ICantel3::Iid, DIID__ICantel3Events) {}
//     ICantel3* DefaultInterface() { return Server<ICantel3>(); }
//     void DetectDrives() { OleCheck(DefaultInterface()->DetectDrives()); }
//     std::function<void()> OnMediaChange;
//    protected:
//     void InvokeEvent(DISPID id, const std::vector<Variant>&) override {
//       if (id == 1 && OnMediaChange) OnMediaChange();
//     }
//   };

#include <stdexcept>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

enum TConnectKind { ckRunningOrNew, ckNewInstance, ckRunningInstance, ckRemote, ckAttachToInterface };

// A failed COM call, carrying its HRESULT.
class EOleSysError : public std::runtime_error {
 public:
  explicit EOleSysError(HRESULT code);
  HRESULT ErrorCode() const { return code_; }

 private:
  HRESULT code_;
};

// Throws EOleSysError for a failure code; answers the code otherwise.
HRESULT OleCheck(HRESULT result);

class OleServer {
 public:
  OleServer(const CLSID& clsid, const IID& defaultInterface, const IID& events);
  OleServer(const OleServer&) = delete;
  OleServer& operator=(const OleServer&) = delete;
  virtual ~OleServer();

  TConnectKind ConnectKind = ckRunningOrNew;
  bool AutoConnect = false;  // connect as soon as the owner has been loaded

  // Attaches or creates as ConnectKind says, then advises the sink; throws EOleSysError.
  void Connect();
  // Binds to `server`, queried for the default interface, and advises the sink.
  void ConnectTo(IUnknown* server);
  // Unadvises the sink and releases the server.
  void Disconnect();
  bool Connected() const { return static_cast<bool>(server_); }
  // Called by the owner once it is complete: connects when AutoConnect is set.
  void Loaded();

 protected:
  // The default interface, connecting on first use.
  template <typename I>
  I* Server() {
    if (!server_) Connect();
    return static_cast<I*>(static_cast<void*>(server_.Get()));
  }
  // An event arrived: its DISPID and its arguments, first to last.
  virtual void InvokeEvent(DISPID dispId, const std::vector<Variant>& arguments) = 0;

 private:
  class Sink;
  void Advise();

  CLSID clsid_;
  IID defaultInterface_;
  IID events_;
  ComPtr<IUnknown> server_;  // holds the default interface
  ComPtr<IUnknown> point_;   // the event connection point while advised
  ComPtr<Sink> sink_;
  DWORD cookie_ = 0;
};

#pragma once
// Connection points: how an object's events reach the sinks that callers advise.
//
//   class CCantel3 : public ComClass<CCantel3, DispatchImpl<ICantel3>,
//                                    ConnectionPointContainerImpl<DIID__ICantel3Events>> {
//     void FireMediaChange() { EventPoint().Fire(1, {}); }
//   };

#include <array>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

struct IConnectionPointContainer;

struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};

struct IConnectionPoint : IUnknown {
  static constexpr IID Iid = MakeGuid("{B196B286-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  // Not offered: callers here find their connections through Advise's cookie.
  virtual HRESULT EnumConnections(void** enumerator) = 0;

 protected:
  ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
  static constexpr IID Iid = MakeGuid("{B196B284-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT EnumConnectionPoints(void** enumerator) = 0;
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

inline constexpr IID IID_IConnectionPoint = IConnectionPoint::Iid;
inline constexpr IID IID_IConnectionPointContainer = IConnectionPointContainer::Iid;

enum class FireMode {
  IgnoreResults,       // every sink is called whatever the others return
  StopAtFirstFailure,  // the first failing sink ends the firing and its code is returned
};

// One connection point, living inside its container object and sharing its lifetime.
class ConnectionPoint final : public IConnectionPoint {
 public:
  ConnectionPoint() = default;
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  void Bind(IConnectionPointContainer* container, const IID& events) {
    container_ = container;
    events_ = events;
  }

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  // Queries the sink for the event interface, else for IDispatch; the cookie counts from 1.
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumConnections(void** enumerator) override;

  // Calls Invoke(dispId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD) on every sink in advise
  // order, with `arguments` first to last (passed reversed, as Invoke expects). It works on a
  // snapshot and holds each sink during its call, so a sink may unadvise while being called.
  HRESULT Fire(DISPID dispId, std::initializer_list<VARIANT> arguments,
               FireMode mode = FireMode::IgnoreResults);
  HRESULT Fire(DISPID dispId, const std::vector<VARIANT>& arguments,
               FireMode mode = FireMode::IgnoreResults);
  std::size_t SinkCount() const;

 private:
  struct Sink {
    DWORD cookie;
    ComPtr<IDispatch> dispatch;
  };

  IConnectionPointContainer* container_ = nullptr;
  IID events_{};
  mutable std::mutex lock_;
  std::vector<Sink> sinks_;
  DWORD nextCookie_ = 1;
};

template <const IID&... Events>
class ConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  ConnectionPointContainerImpl() {
    std::size_t i = 0;
    ((points_[i++].Bind(this, Events)), ...);
  }

  HRESULT EnumConnectionPoints(void** enumerator) override {
    if (enumerator != nullptr) *enumerator = nullptr;
    return E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    for (ConnectionPoint& candidate : points_) {
      IID iid;
      candidate.GetConnectionInterface(&iid);
      if (iid == riid) {
        candidate.AddRef();
        *point = &candidate;
        return S_OK;
      }
    }
    return CONNECT_E_NOCONNECTION;
  }

 protected:
  // The connection point of the index-th event interface listed.
  ConnectionPoint& EventPoint(std::size_t index = 0) { return points_[index]; }

 private:
  std::array<ConnectionPoint, sizeof...(Events)> points_;
};

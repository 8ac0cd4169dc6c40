#pragma once
// IUnknown, the root of every COM interface, and how an interface names its IID.
//
// An interface declares its IID as a static member, so ComPtr and UuidOf find it:
//   struct IPellamy : IDispatch {
//     static constexpr IID Iid = MakeGuid("{...}");
//     virtual HRESULT get_fileSize(LONGLONG* value) = 0;
//   };

#include <atomic>
#include <type_traits>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

template <typename Interface>
constexpr const IID& UuidOf() {
  return Interface::Iid;
}

// Windows' IID_PPV_ARGS(&pointer): the IID of the pointed-to interface and the address as void**.
#define IID_PPV_ARGS(pointerAddress)                                          \
  UuidOf<std::remove_cvref_t<decltype(**(pointerAddress))>>(),                \
      reinterpret_cast<void**>(pointerAddress)

struct IUnknown {
  static constexpr IID Iid = MakeGuid("{00000000-0000-0000-C000-000000000046}");

  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  template <typename Interface>
  HRESULT QueryInterface(Interface** object) {
    return QueryInterface(UuidOf<Interface>(), reinterpret_cast<void**>(object));
  }

 protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;
inline constexpr IID IID_IUnknown = IUnknown::Iid;

// A reference count that several threads may change at once.
class RefCount {
 public:
  ULONG Increment() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  // The count after the decrement; 0 means the object may go.
  ULONG Decrement() { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  ULONG Value() const { return count_.load(std::memory_order_relaxed); }

 private:
  std::atomic<ULONG> count_{0};
};

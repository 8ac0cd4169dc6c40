// TLucern3's own members by DISPID: a small dispatch object that forwards to the control while
// the control lives and fails afterwards.

#include <functional>

#include "interfaces/ZorbLucern3.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"

// The property methods are one-liners over Get and Set, so the pointer check, the owner check and
// the translation of a failure into an HRESULT stand in one place for all of them.
class TLucern3::Dispatch final : public ComClass<Dispatch, DispatchImpl<ILucern3>> {
 public:
  static constexpr bool kAggregatable = false;
  // A plain back pointer that holds no reference. ControlInterface sets it and ~TLucern3 clears
  // it, because a client may keep this object longer than the control lives.
  TLucern3* owner = nullptr;

  HRESULT get_viewCenterX(double* value) override { return Get(value, &TLucern3::viewCenterX); }
  HRESULT put_viewCenterX(double value) override { return Set(&TLucern3::SetviewCenterX, value); }
  HRESULT get_viewCenterY(double* value) override { return Get(value, &TLucern3::viewCenterY); }
  HRESULT put_viewCenterY(double value) override { return Set(&TLucern3::SetviewCenterY, value); }
  HRESULT get_viewZoom(double* value) override { return Get(value, &TLucern3::viewZoom); }
  HRESULT put_viewZoom(double value) override { return Set(&TLucern3::SetviewZoom, value); }
  HRESULT get_viewAspect(double* value) override { return Get(value, &TLucern3::viewAspect); }
  HRESULT put_viewAspect(double value) override { return Set(&TLucern3::SetviewAspect, value); }
  HRESULT get_formatShowBorder(VARIANT_BOOL* value) override {
    // The conversion is explicit because Get's own T(...) would turn true into 1, while
    // VARIANT_TRUE is -1.
    return Get(value, [](TLucern3* c) { return ToVariantBool(c->formatShowBorder()); });
  }
  HRESULT put_formatShowBorder(VARIANT_BOOL value) override {
    // Any nonzero value counts as true, so a client that passes 1 gets the same as with
    // VARIANT_TRUE.
    return Set(&TLucern3::SetformatShowBorder, value != VARIANT_FALSE);
  }
  HRESULT get_formatBackColor1(OLE_COLOR* value) override { return Get(value, &TLucern3::formatBackColor1); }
  HRESULT put_formatBackColor1(OLE_COLOR value) override { return Set(&TLucern3::SetformatBackColor1, value); }
  HRESULT get_AutoRefresh(VARIANT_BOOL* value) override {
    return Get(value, [](TLucern3* c) { return ToVariantBool(c->AutoRefresh()); });
  }
  HRESULT put_AutoRefresh(VARIANT_BOOL value) override {
    return Set(&TLucern3::SetAutoRefresh, value != VARIANT_FALSE);
  }
  HRESULT get_trackState(LONG* value) override { return Get(value, &TLucern3::trackState); }
  HRESULT get_trackColorScheme(LONG* value) override { return Get(value, &TLucern3::trackColorScheme); }
  HRESULT put_trackColorScheme(LONG value) override { return Set(&TLucern3::SettrackColorScheme, value); }

 private:
  template <typename T, typename Getter>
  HRESULT Get(T* value, Getter getter) {
    // This check comes first, so a null pointer gives E_POINTER even after the control is gone.
    if (value == nullptr) return E_POINTER;
    if (owner == nullptr) return E_UNEXPECTED;
    // std::invoke takes member pointers and lambdas alike, and T(...) converts to the interface's
    // type. *value is assigned after the getter has returned, so a getter that throws leaves it
    // untouched.
    return Guarded([&] { *value = T(std::invoke(getter, owner)); });
  }
  template <typename Setter, typename T>
  HRESULT Set(Setter setter, T value) {
    if (owner == nullptr) return E_UNEXPECTED;
    return Guarded([&] { std::invoke(setter, owner, value); });
  }
  // A failure of the view goes back as its code: nothing is thrown across the interface.
  template <typename F>
  static HRESULT Guarded(F call) {
    try {
      call();
      return S_OK;
    } catch (const EOleSysError& error) {
      return error.ErrorCode();
    }
  }
};

TLucern3::~TLucern3() {
  // FDispatch is null if nobody ever asked for the interface.
  if (FDispatch) FDispatch->owner = nullptr;
}

ILucern3* TLucern3::ControlInterface() {
  // The object is made on the first call and handed out again on later ones.
  if (!FDispatch) {
    ComPtr<Dispatch> created;
    // OleCheck throws on failure, before either member is set, so a later call starts afresh.
    OleCheck(Dispatch::Create(created));
    created->owner = this;
    FDispatch = created.Get();
    FControlInterface = created.Get();
  }
  // No reference is added for the caller; one who keeps the pointer must add its own.
  return FControlInterface.Get();
}

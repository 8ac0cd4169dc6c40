#pragma once
// IObjectWithSite: a container hands an object the site it lives in.

#include "platform/com/ComPtr.h"

struct IObjectWithSite : IUnknown {
  static constexpr IID Iid = MakeGuid("{FC4801A3-2BA9-11CF-A229-00AA003D7352}");
  virtual HRESULT SetSite(IUnknown* site) = 0;
  virtual HRESULT GetSite(REFIID riid, void** site) = 0;

 protected:
  ~IObjectWithSite() = default;
};
inline constexpr IID IID_IObjectWithSite = IObjectWithSite::Iid;

class ObjectWithSiteImpl : public IObjectWithSite {
 public:
  HRESULT SetSite(IUnknown* site) override {
    site_ = site;
    return S_OK;
  }
  // E_FAIL when no site was set, as Windows answers.
  HRESULT GetSite(REFIID riid, void** site) override {
    if (site == nullptr) return E_POINTER;
    *site = nullptr;
    if (!site_) return E_FAIL;
    return site_->QueryInterface(riid, site);
  }

 protected:
  const ComPtr<IUnknown>& Site() const { return site_; }

 private:
  ComPtr<IUnknown> site_;
};

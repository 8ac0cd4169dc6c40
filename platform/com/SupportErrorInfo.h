#pragma once
// ISupportErrorInfo: which of an object's interfaces may set error information.

#include "platform/com/Unknown.h"

struct ISupportErrorInfo : IUnknown {
  static constexpr IID Iid = MakeGuid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};
inline constexpr IID IID_ISupportErrorInfo = ISupportErrorInfo::Iid;

// S_OK for the listed interfaces, S_FALSE for any other.
template <const IID&... Supported>
class SupportErrorInfoImpl : public ISupportErrorInfo {
 public:
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
    return ((riid == Supported) || ...) ? S_OK : S_FALSE;
  }
};

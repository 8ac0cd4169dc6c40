#pragma once
// An event sink that records each call (DISPID and arguments first to last) and can react to it.

#include <functional>
#include <vector>

#include "platform/com/Com.h"

class RecordingSink : public ComClass<RecordingSink, IDispatch> {
 public:
  struct Call {
    DISPID id;
    std::vector<Variant> arguments;
  };

  IID events = IID_NULL;  // answered as IDispatch when set
  std::vector<Call> calls;
  HRESULT answer = S_OK;
  std::function<void()> onCall;

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    Call call{id, {}};
    for (UINT i = params->cArgs; i-- > 0;) call.arguments.emplace_back(params->rgvarg[i]);
    calls.push_back(std::move(call));
    if (onCall) onCall();
    return answer;
  }
  HRESULT QueryOtherInterface(REFIID riid, void** object) {
    if (events == IID_NULL || riid != events) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
};

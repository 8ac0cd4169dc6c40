#pragma once
// Late-bound calls on the engine's dual interfaces: a table of members (name, DISPID, kind and a
// call taking the arguments in call order) that answers GetIDsOfNames and Invoke.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/com/Com.h"

namespace anvik {

struct DispatchMember {
  std::u16string_view name;
  DISPID id;
  WORD kind;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
  UINT argumentCount;
  // `arguments` in call order (first argument first); `result` may be null.
  std::function<HRESULT(VARIANT* arguments, VARIANT* result)> call;
};

class DispatchTable {
 public:
  void Add(DispatchMember member) { members_.push_back(std::move(member)); }

  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
  HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argError) const;

 private:
  std::vector<DispatchMember> members_;
};

// Argument and result conversions for the members of a table.
HRESULT ArgumentAsLong(const VARIANT& argument, LONG* value);
HRESULT ArgumentAsBool(const VARIANT& argument, VARIANT_BOOL* value);
HRESULT ResultLong(LONG value, VARIANT* result);
HRESULT ResultShort(SHORT value, VARIANT* result);
HRESULT ResultBool(VARIANT_BOOL value, VARIANT* result);
HRESULT ResultBstr(BSTR value, VARIANT* result);  // takes over `value`
HRESULT ResultDispatch(IDispatch* value, VARIANT* result);  // takes over the reference

}  // namespace anvik

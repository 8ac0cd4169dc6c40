/*
 * Serves late-bound callers from an interface's member table: names become DISPIDs first, then a
 * DISPID with its flags picks the described member to run. Neither function keeps state; both read
 * only the description they are given. An invocation is checked step by step, and nothing on the
 * object runs until the member's own invoke function receives the arguments, result and locale in
 * a CallContext.
 */
#include "platform/com/DispatchImpl.h"

namespace {

// Folds ASCII letters only, so matching does not depend on a locale; other letters must be equal
// as they stand.
char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Folded(a[i]) != Folded(b[i])) return false;
  return true;
}

bool NameMatches(const MemberDescription& member, std::u16string_view name) {
  if (SameName(member.name, name)) return true;
  // Four is the length of "get_" and "put_": "get_Text" (8) can match a property "Text" (4). The
  // size test also keeps both substr calls in range.
  if (member.kind == MemberKind::Method || name.size() != member.name.size() + 4) return false;
  const std::u16string_view prefix = name.substr(0, 4), rest = name.substr(4);
  return (SameName(prefix, u"get_") || SameName(prefix, u"put_")) && SameName(rest, member.name);
}

const MemberDescription* SelectMember(const InterfaceDescription& description, DISPID dispId,
                                      WORD flags) {
  if (flags & DISPATCH_PROPERTYGET)
    if (auto* get = description.Find(dispId, MemberKind::PropertyGet)) return get;
  // A method is found whatever the flags say. A getter comes before it only when
  // DISPATCH_PROPERTYGET is set.
  if (auto* method = description.Find(dispId, MemberKind::Method)) return method;
  if (flags & DISPATCH_PROPERTYPUTREF)
    if (auto* putRef = description.Find(dispId, MemberKind::PropertyPutRef)) return putRef;
  // A put by reference falls back to the plain put when the DISPID has no PropertyPutRef member.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
    if (auto* put = description.Find(dispId, MemberKind::PropertyPut)) return put;
  return nullptr;
}

}  // namespace

HRESULT DispatchGetIDsOfNames(const InterfaceDescription& description, LPOLESTR* names,
                              UINT count, DISPID* dispIds) {
  if (count > 0 && (names == nullptr || dispIds == nullptr)) return E_POINTER;
  for (UINT i = 0; i < count; ++i) {
    dispIds[i] = DISPID_UNKNOWN;
    const std::u16string_view name = names[i] == nullptr ? u"" : names[i];
    for (const MemberDescription& member : description.members) {
      if (NameMatches(member, name)) {
        dispIds[i] = member.dispId;
        break;
      }
    }
    if (dispIds[i] == DISPID_UNKNOWN) {
      for (UINT rest = i + 1; rest < count; ++rest) dispIds[rest] = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
  }
  return S_OK;
}

HRESULT DispatchInvoke(const InterfaceDescription& description, void* object, DISPID dispId,
                       LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                       UINT* argError) {
  if (params == nullptr) return DISP_E_BADVARTYPE;
  if (params->cArgs > 0 && params->rgvarg == nullptr) return E_INVALIDARG;
  // Emptied before the remaining checks, so a refused call still leaves the caller a valid
  // VARIANT. The old contents are not freed.
  if (result != nullptr) VariantInit(result);
  if (params->cNamedArgs > 1 ||
      (params->cNamedArgs == 1 && (params->rgdispidNamedArgs == nullptr ||
                                   params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
    return DISP_E_NONAMEDARGS;
  if (!description.Has(dispId)) return DISP_E_MEMBERNOTFOUND;
  const MemberDescription* member = SelectMember(description, dispId, flags);
  if (member == nullptr || !member->invoke) return DISP_E_MEMBERNOTFOUND;
  const UINT wanted = member->ArgumentCount();
  // With three arguments of which one is optional, two or three pass. The subtraction is unsigned,
  // so OptionalCount() must not exceed ArgumentCount().
  if (params->cArgs > wanted || params->cArgs < wanted - member->OptionalCount())
    return DISP_E_BADPARAMCOUNT;
  CallContext call{params, result, locale, member, argError};
  return member->invoke(object, call);
}

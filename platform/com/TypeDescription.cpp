/*
 * Answers questions about type descriptions by walking their lists from the front; where one entry
 * is wanted, the first match wins.
 */
#include "platform/com/TypeDescription.h"

#include <string>

UINT MemberDescription::OptionalCount() const {
  UINT count = 0;
  for (const ParamDescription& p : params)
    if (p.flags & PARAMFLAG_FOPT) ++count;
  return count;
}

// The kind is part of the lookup because a property's getter and setter usually share one DISPID.
const MemberDescription* InterfaceDescription::Find(DISPID dispId, MemberKind kind) const {
  for (const MemberDescription& m : members)
    if (m.dispId == dispId && m.kind == kind) return &m;
  return nullptr;
}

bool InterfaceDescription::Has(DISPID dispId) const {
  for (const MemberDescription& m : members)
    if (m.dispId == dispId) return true;
  return false;
}

const InterfaceDescription* CoclassDescription::DefaultInterface() const {
  for (const CoclassInterface& i : interfaces)
    if ((i.flags & IMPLTYPEFLAG_FDEFAULT) && !(i.flags & IMPLTYPEFLAG_FSOURCE)) return i.description;
  // With no incoming interface marked default, the first one listed serves, even if it is a
  // source.
  return interfaces.empty() ? nullptr : interfaces.front().description;
}

const InterfaceDescription* CoclassDescription::DefaultSource() const {
  for (const CoclassInterface& i : interfaces)
    if (i.flags & IMPLTYPEFLAG_FSOURCE) return i.description;
  return nullptr;
}

String TypeLibraryDescription::VersionText() const {
  const std::string text = std::to_string(majorVersion) + "." + std::to_string(minorVersion);
  return String(text.begin(), text.end());
}

#pragma once
// The value of a named parameter, as the COM face hands it over from a VARIANT.

#include <cstdint>
#include <optional>
#include <variant>

#include "platform/win/WinTypes.h"

namespace tessel3 {

using ParamValue = std::variant<std::monostate, bool, std::int64_t, double, String>;

// Conversions by OLE Automation's rules; nullopt when the value does not convert.
std::optional<std::int64_t> ParamInteger(const ParamValue& value);
std::optional<bool> ParamBool(const ParamValue& value);
std::optional<String> ParamText(const ParamValue& value);

}  // namespace tessel3

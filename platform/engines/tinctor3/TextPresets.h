#pragma once
// Text presets: an XML file whose root `zorb_text_presets` holds one `preset` element per preset,
// with its `name` and one attribute per setting under the painter's setting names (numbers with
// "." decimals, colours also as 0x hexadecimal, booleans as integers). A missing or unreadable
// attribute keeps the painter's default.

#include <optional>
#include <string>
#include <vector>

#include "platform/engines/tinctor3/TextSettings.h"

namespace tinctor3 {

struct TextPreset {
  std::u16string name;
  TextSettings settings;
};

// Nothing for text that is not such a document.
std::optional<std::vector<TextPreset>> ParsePresets(const char* data, std::size_t size);
std::optional<std::vector<TextPreset>> LoadPresetFile(const std::string& path);

}  // namespace tinctor3

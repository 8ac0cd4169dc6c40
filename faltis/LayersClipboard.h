#pragma once
// A layer on the clipboard. The block this program puts there holds the layer's XML as UTF-8 and
// one zero byte; any process may put a block of the format, so reading one is bounded.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/win/WinTypes.h"

class TLayer;
class TLayerList;

namespace Layers {

// The longest layer text the model writes: the largest picture (2^30 bytes) in Base64, and room
// for the rest of the layer. Whatever this program copies, it also pastes.
constexpr std::size_t ClipboardCap = ((std::size_t(1) << 30) + 2) / 3 * 4 + (std::size_t(1) << 20);

// The block of a layer: its XML as UTF-8 and the terminating zero.
std::string LayerClipboardBlock(const TLayer& Layer);
// The text of a block, up to its first zero byte. None for a block larger than Cap, one without
// a zero byte inside it, and bytes that are not UTF-8.
std::optional<String> ClipboardBlockText(const void* Data, std::size_t Size, std::size_t Cap);
// A new layer (one reference, the caller's) read from the block and named uniquely in List:
// the name without its trailing digits, followed by the first free number. None when the block
// holds no layer.
TLayer* LayerFromClipboardBlock(const void* Data, std::size_t Size, std::size_t Cap, const TLayerList& List);

}  // namespace Layers

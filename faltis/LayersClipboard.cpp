#include "faltis/LayersClipboard.h"

#include <cstring>
#include <string_view>

#include "faltis/Layers.h"
#include "faltis/LayersXml.h"
#include "faltis/Myutils.h"
#include "platform/win/WinStrings.h"

namespace Layers {

std::string LayerClipboardBlock(const TLayer& Layer) {
  std::string block = StringToUtf8(Layer.SaveToXML());
  block.push_back('\0');
  return block;
}

namespace {

// The block's bytes up to its first zero byte, when the block is within Cap and UTF-8.
std::optional<std::string_view> ClipboardBlockBytes(const void* Data, std::size_t Size, std::size_t Cap) {
  if (Data == nullptr || Size > Cap) return std::nullopt;
  const void* zero = std::memchr(Data, 0, Size);
  if (zero == nullptr) return std::nullopt;
  const std::string_view bytes(static_cast<const char*>(Data), std::size_t(static_cast<const char*>(zero) -
                                                                            static_cast<const char*>(Data)));
  if (!Myutils::IsUtf8(bytes)) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<String> ClipboardBlockText(const void* Data, std::size_t Size, std::size_t Cap) {
  const std::optional<std::string_view> bytes = ClipboardBlockBytes(Data, Size, Cap);
  if (!bytes) return std::nullopt;
  return Utf8ToString(*bytes);
}

TLayer* LayerFromClipboardBlock(const void* Data, std::size_t Size, std::size_t Cap, const TLayerList& List) {
  const std::optional<std::string_view> bytes = ClipboardBlockBytes(Data, Size, Cap);
  TParsedContent parsed;
  if (!bytes || !ParseElementUtf8(*bytes, u"layer", parsed)) return nullptr;
  TLayer* layer = new TLayer;
  if (!layer->ReadXML(parsed.Element.Get())) {
    layer->Release();
    return nullptr;
  }
  layer->SetName(List.MakeUniqueName(RemoveTrailingDigits(layer->GetName())));
  return layer;
}

}  // namespace Layers

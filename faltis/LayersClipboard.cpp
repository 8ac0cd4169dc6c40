#include "faltis/LayersClipboard.h"

#include <cstring>
#include <string_view>

#include "faltis/Layers.h"
#include "faltis/LayersXml.h"
#include "faltis/Myutils.h"
#include "platform/win/WinStrings.h"

namespace Layers {

std::string LayerClipboardBlock(const TLayer& Layer) {
  std::string block;
  Layer.AppendXMLUtf8(block);
  block.push_back('\0');
  return block;
}

namespace {

// The block's bytes up to its first zero byte, when the block is within Cap.
std::optional<std::string_view> ClipboardBlockBytes(const void* Data, std::size_t Size, std::size_t Cap) {
  if (Data == nullptr || Size > Cap) return std::nullopt;
  const void* zero = std::memchr(Data, 0, Size);
  if (zero == nullptr) return std::nullopt;
  return std::string_view(static_cast<const char*>(Data),
                          std::size_t(static_cast<const char*>(zero) - static_cast<const char*>(Data)));
}

}  // namespace

std::optional<String> ClipboardBlockText(const void* Data, std::size_t Size, std::size_t Cap) {
  const std::optional<std::string_view> bytes = ClipboardBlockBytes(Data, Size, Cap);
  if (!bytes || !Myutils::IsUtf8(*bytes)) return std::nullopt;
  return Utf8ToString(*bytes);
}

TLayer* LayerFromClipboardBlock(const void* Data, std::size_t Size, std::size_t Cap, const TLayerList& List) {
  // Bytes that are not UTF-8 fail in the parser, which checks them as it reads them.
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

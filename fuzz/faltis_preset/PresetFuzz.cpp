// Arbitrary bytes as a view preset (".cpr") through the checks of the scan, Apply and Rename, as
// a template (".cov") through the template check, and as a typed preset name: what a check
// accepts holds what it promises, and a name never leaves the preset folder.

#include <cstdlib>
#include <string_view>

#include "faltis/Presetfiles.h"
#include "platform/win/WinStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const String text = TemplateText(bytes);
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) std::abort();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(Bstr(text).Get(), &loaded);

  TPresetListing listing;
  if (ReadPresetListing(document.Get(), listing)) {
    std::string pixels;
    if (DecodePresetPreview(listing.Preview.Get(), pixels) && pixels.size() != 40000) std::abort();
  }
  TPresetHeader header;
  if (ReadPresetHeader(document.Get(), header)) {
    if (!header.Element || header.AttributeCount < 3) std::abort();
    if (CanRenamePreset(header) && (!header.NameAttribute || header.AttributeCount != 4))
      std::abort();
    PresetLayers(header);
  }
  int product = -1;
  std::string jpeg;
  if (ReadTemplateHeader(document.Get(), product, jpeg) && (product < 0 || product > 15))
    std::abort();

  const String part = PresetFileNamePart(text, u"Front");
  if (part.empty() || part == u"." || part == u".." || StringToUtf8(part).size() > 240)
    std::abort();
  for (const char16_t c : part)
    if (c < 0x20 || std::u16string_view(u"\\/:*?<>|\"").find(c) != std::u16string_view::npos)
      std::abort();
  return 0;
}

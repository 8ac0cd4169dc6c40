// Arbitrary bytes parsed by the DOM, then the paper stock reading for both disc sizes: a
// rejected file keeps no stock; a read one keeps stocks whose counts match their places.

#include <cstdlib>
#include <string_view>

#include "faltis/PrintcovdlgStocks.h"
#include "platform/win/WinStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) std::abort();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  const String text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  if (FAILED(document->loadXML(Bstr(text).Get(), &loaded)) || loaded == VARIANT_FALSE) return 0;
  for (int discSize : {0, 1}) {
    std::vector<TStockInfo> stocks;
    const int code = ReadStockDocument(document.Get(), discSize, stocks);
    if (code < -1 || code > 25) std::abort();
    if (code != -1 && !stocks.empty()) std::abort();
    for (const TStockInfo& stock : stocks)
      if (stock.placeCount != int(stock.places.size())) std::abort();
  }
  return 0;
}

// Arbitrary bytes parsed by the DOM, then the project reading on the document's first node: a
// failure leaves no views; a success holds one to MaxProjectViews views of a known product, each
// with its layers, and reads again from the views' own text to the same views and layer counts.

#include <cstdlib>
#include <string_view>

#include "faltis/General.h"
#include "faltis/GeneralProject.h"
#include "platform/win/WinStrings.h"

namespace {

int Read(const String& text, TProjectContent& project) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) std::abort();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(Bstr(text).Get(), &loaded);
  ComPtr<IXMLDOMNode> root;
  document->get_firstChild(root.GetAddressOf());
  return ReadProjectContent(root.Get(), project);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  TProjectContent project;
  const int fault = Read(Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size)), project);
  if (fault < 0 || fault > 11) std::abort();
  if (fault != 0) {
    if (!project.Views.empty()) std::abort();
    return 0;
  }
  if (!IsValidProduct(project.ProductId) || project.Views.empty() || project.Views.size() > MaxProjectViews)
    std::abort();
  String again = u"<zorb_cover version=\"1\" product_id=\"" + Utf8ToString(std::to_string(project.ProductId)) +
                 u"\"><last_params/><views>";
  for (const TProjectView& view : project.Views) {
    if (!view.Layers || view.Layers->IsEmpty()) std::abort();
    again += u"<view type=\"" + Utf8ToString(std::to_string(view.ViewType)) + u"\">" + view.Layers->SaveToXML() +
             u"</view>";
  }
  TProjectContent reread;
  if (Read(again + u"</views></zorb_cover>", reread) != 0 || reread.Views.size() != project.Views.size()) std::abort();
  for (std::size_t i = 0; i < project.Views.size(); ++i)
    if (reread.Views[i].Name != project.Views[i].Name ||
        reread.Views[i].Layers->GetCount() != project.Views[i].Layers->GetCount())
      std::abort();
  return 0;
}

/*
 * Turns the XML tree of a project into views with their layers, names and masks, and refuses it at
 * the first thing that does not fit. The helpers throw a TFault from any depth, and
 * ReadProjectContent alone turns it into the returned number. ReadRoot settles version and product
 * before it looks at the children, because ReadViews needs the product for sizes, names and masks.
 */
#include "faltis/GeneralProject.h"

#include <exception>

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersXml.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

using Layers::NodeName;

// Not derived from std::exception, so the two handlers of ReadProjectContent stay apart and the
// number is kept.
struct TFault {
  int Number;
};

ComPtr<IXMLDOMNode> Child(IXMLDOMNodeList* Children, LONG Index) {
  ComPtr<IXMLDOMNode> child;
  // The null test is needed as well: MSXML answers an index past the end with S_FALSE, which is
  // not a failure code.
  if (FAILED(Children->get_item(Index, child.GetAddressOf())) || !child) throw TFault{10};
  return child;
}

// A failed call counts as no children, which each caller refuses with its own fault number.
LONG ChildCount(IXMLDOMNode* Node, ComPtr<IXMLDOMNodeList>& Children) {
  LONG count = 0;
  if (FAILED(Node->get_childNodes(Children.ReleaseAndGetAddressOf())) || !Children ||
      FAILED(Children->get_length(&count)))
    return 0;
  return count;
}

// The attributes of Node; Count must match, else the fault.
ComPtr<IXMLDOMNamedNodeMap> Attributes(IXMLDOMNode* Node, LONG Count, int Fault) {
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  LONG count = 0;
  // The exact count means that an additional attribute is refused just like a missing one.
  if (FAILED(Node->get_attributes(attributes.GetAddressOf())) || !attributes ||
      FAILED(attributes->get_length(&count)) || count != Count)
    throw TFault{Fault};
  return attributes;
}

// The integer of the attribute at Index, which must be named Name.
int IntAttribute(IXMLDOMNamedNodeMap* Attributes, LONG Index, const char16_t* Name, int NameFault, int ValueFault) {
  ComPtr<IXMLDOMNode> attribute;
  if (FAILED(Attributes->get_item(Index, attribute.GetAddressOf())) || !attribute ||
      NodeName(attribute.Get()) != Name)
    throw TFault{NameFault};
  int value = 0;
  if (!TryStrToInt(Layers::NodeText(attribute.Get()), value)) throw TFault{ValueFault};
  return value;
}

// Gives a view without layers one light grey rectangle and selects it. It reaches one pixel past
// the canvas on each side, so its edges are not seen.
void AddBackground(TLayerList& List) {
  auto content = std::make_unique<TRectContent>();
  content->Left = -1;
  content->Top = -1;
  content->Right = List.GetWidth() + 1;
  content->Bottom = List.GetHeight() + 1;
  content->SetBrushPriColor(0xF0F0F0);
  content->SetBrushPriAlpha(255);
  content->SetBrushStyle(0);
  TLayer* layer = new TLayer;
  layer->SetName(GenNameBackground);
  layer->SetContent(std::move(content));
  List.Add(layer);
  // Gives up the reference that came with new; from here the layer lives by the list's own.
  layer->Release();
  List.SelectByIndex(List.IndexOf(layer));
}

void ReadViews(IXMLDOMNode* Views, TProjectContent& Project) {
  ComPtr<IXMLDOMNodeList> children;
  const LONG count = ChildCount(Views, children);
  if (count < 1 || count > MaxProjectViews) throw TFault{6};
  int discs = 0;
  for (LONG i = 0; i < count; ++i) {
    const ComPtr<IXMLDOMNode> node = Child(children.Get(), i);
    if (NodeName(node.Get()) != u"view") throw TFault{6};
    const ComPtr<IXMLDOMNamedNodeMap> attributes = Attributes(node.Get(), 1, 7);
    TProjectView view;
    view.ViewType = IntAttribute(attributes.Get(), 0, u"type", 8, 9);
    if (!IsViewTypeAllowed(Project.ProductId, view.ViewType)) throw TFault{9};
    int width = 0, height = 0;
    GetViewSize(Project.ProductId, view.ViewType, width, height);
    view.Name = GetViewName(Project.ProductId, view.ViewType);
    // Only discs are counted, and the first keeps its plain name: three discs become "Disk", "Disk
    // 2" and "Disk 3".
    if (IsDiskView(Project.ProductId, view.ViewType) && ++discs > 1) view.Name += u" " + IntToStr(discs);
    view.Layers = std::make_unique<TLayerList>(width, height);
    ComPtr<IXMLDOMNodeList> layers;
    if (ChildCount(node.Get(), layers) != 1 || !view.Layers->LoadFromXML(Child(layers.Get(), 0).Get()))
      throw TFault{10};
    if (view.Layers->IsEmpty()) AddBackground(*view.Layers);
    if (TLayersMask* mask = CreateProductMask(Project.ProductId, view.ViewType)) {
      mask->SetColor(0x404040);  // the canvas's colour around the design
      mask->SetAlpha(255);
      view.Layers->SetMask(mask);
      view.Layers->SetMaskEnabled(true);
      // SetMask comes first, as this drops the reference CreateProductMask handed over.
      mask->Release();
    }
    Project.Views.push_back(std::move(view));
  }
}

void ReadRoot(IXMLDOMNode* Root, TProjectContent& Project) {
  if (Root == nullptr || NodeName(Root) != u"zorb_cover") throw TFault{1};
  // Exactly two attributes, read by position: version at 0, product_id at 1. Swapped ones give
  // fault 3.
  const ComPtr<IXMLDOMNamedNodeMap> attributes = Attributes(Root, 2, 2);
  if (!IsSupportedProjectVersion(IntAttribute(attributes.Get(), 0, u"version", 3, 3))) throw TFault{3};
  Project.ProductId = IntAttribute(attributes.Get(), 1, u"product_id", 3, 3);
  // Every table of the products stops at 15.
  if (!IsValidProduct(Project.ProductId)) throw TFault{3};
  ComPtr<IXMLDOMNodeList> children;
  const LONG count = ChildCount(Root, children);
  if (count != 2 && count != 3) throw TFault{4};
  bool lastParams = false, preview = false, views = false;
  // The children may come in any order. An unknown name is not refused here, but it takes a place
  // in the count, so the test after the loop fails.
  for (LONG i = 0; i < count; ++i) {
    const ComPtr<IXMLDOMNode> node = Child(children.Get(), i);
    const String name = NodeName(node.Get());
    if (name == u"last_params") {
      if (lastParams) throw TFault{5};
      lastParams = true;
    } else if (name == u"preview") {
      // With two children both places belong to last_params and views, so a preview is a fault at
      // once.
      if (count == 2 || preview) throw TFault{5};
      preview = true;
    } else if (name == u"views") {
      if (views) throw TFault{5};
      ReadViews(node.Get(), Project);
      views = true;
    }
  }
  // A third child must be the preview: last_params, views and an unknown element end here with
  // fault 11.
  if (!lastParams || !views || preview != (count == 3)) throw TFault{11};
}

}  // namespace

int ReadProjectContent(IXMLDOMNode* Root, TProjectContent& Project) {
  Project = {};
  try {
    ReadRoot(Root, Project);
    return 0;
  } catch (const TFault& fault) {
    // Drops the views read before the fault, so the caller never sees half a project.
    Project = {};
    return fault.Number;
  } catch (const std::exception&) {  // a canvas that could not be made
    Project = {};
    return 10;
  }
}

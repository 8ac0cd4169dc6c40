#pragma once
// The reading half of a cover project: every check of the file and the layer list and mask of
// each view, without a window. The main window takes the views over only when all was read.

#include <memory>
#include <vector>

#include "faltis/LayersList.h"
#include "platform/msxml/MsXml.h"

struct TProjectView {
  std::unique_ptr<TLayerList> Layers;
  int ViewType = 0;
  String Name;  // "Disk", "Disk 2" ...
};

struct TProjectContent {
  int ProductId = -1;
  std::vector<TProjectView> Views;
};

// A file with more views is refused: no product has more than eight.
constexpr int MaxProjectViews = 64;

// 0 when the zorb_cover element was read whole into Project, else the fault number (1 to 11);
// Project is then left empty. Never throws.
int ReadProjectContent(IXMLDOMNode* Root, TProjectContent& Project);

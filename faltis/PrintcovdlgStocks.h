#pragma once
// The paper stocks of the print dialog: sheets of pre-cut label paper, or a printer's disc tray,
// with the positions of their disc labels, read from "Stocks.xml". Sizes and positions are in
// millimetres from the sheet's top-left corner; a position is the top-left corner of the square
// around the label's outer circle.

#include <vector>

#include "platform/msxml/MsXml.h"
#include "platform/win/WinTypes.h"

struct TStockPlace {
  float x = 0;
  float y = 0;
};

class TStockInfo {
 public:
  int placeCount = 0;
  float paperWidth = 0;
  float paperHeight = 0;
  float innerRadius = 0;
  float outerRadius = 0;
  std::vector<TStockPlace> places;
  String name;
  bool isDevice = false;
};

// The stocks of DiscSize (0 the 120 mm discs, 1 the 3.5-inch ones) in file order. The result is
// -1 when the file was read, else the code of the first check that failed (0 to 25), and then
// Stocks is empty.
int ReadStockFile(const String& Path, int DiscSize, std::vector<TStockInfo>& Stocks);
// The same on a loaded document.
int ReadStockDocument(IXMLDOMDocument* Document, int DiscSize, std::vector<TStockInfo>& Stocks);

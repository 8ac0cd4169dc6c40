/*
 * Builds one cover project as text and saves it to the temporary folder for the benchmarks to
 * open. ProjectFile asks for the size of each of the three views, has ViewLayers fill a layer list
 * of that size and turn it into XML, and wraps the results in the project's root element. The work
 * happens on the first call in a process; later calls return the stored path.
 */
#pragma once
// The generated cover project of the faltis benchmarks: three views of product 0, each of 200
// rectangles and ellipses and one 2000 x 1500 picture layer, written once to a temporary file.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Myutils.h"
#include "platform/win/WinStrings.h"

namespace {

// The text of one view's layers.
inline String ViewLayers(int width, int height) {
  TLayerList list(width, height);
  for (int i = 0; i < 200; ++i) {
    std::unique_ptr<TRectBoundableContent> shape;
    if (i % 2) shape = std::make_unique<TRectContent>();
    else shape = std::make_unique<TEllipseContent>(false);
    // Positions and sizes drift with i so that the shapes differ: i = 199 gives left 49, top 49,
    // right 299 and bottom 179.5.
    shape->Left = i % 50, shape->Top = i / 4, shape->Right = 100 + i, shape->Bottom = 80 + i * 0.5;
    shape->SetBrushPriColor(0x102030 * i);
    TLayer* layer = new TLayer;
    layer->SetName(list.MakeUniqueName(u"Shape "));
    layer->SetContent(std::move(shape));
    list.Add(layer);
    // Drops the reference held since new; from here on the layer lives through the list.
    layer->Release();
  }
  SAFEARRAY* picture = Myutils::CreateImageArray(2000, 1500);
  Myutils::FillImage(picture, 0xFF336699);
  auto raster = std::make_unique<TRasterLayerContent>();
  raster->SetRight(width);
  raster->SetBottom(height);
  raster->SetBitmap(picture);
  SafeArrayDestroy(picture);
  TLayer* layer = new TLayer;
  layer->SetName(u"Picture");
  layer->SetContent(std::move(raster));
  list.Add(layer);
  layer->Release();
  return list.SaveToXML();
}

inline const std::string& ProjectFile() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "faltis-open-bench.cov").string();
    String text = u"<zorb_cover version=\"1\" product_id=\"0\">\n<last_params></last_params>\n<views>\n";
    for (int type = 0; type < 3; ++type) {
      int width = 0, height = 0;
      GetViewSize(0, type, width, height);
      text += u"<view type=\"" + Utf8ToString(std::to_string(type)) + u"\" >\n" + ViewLayers(width, height) + u"</view>\n";
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any caller gets the path.
    std::ofstream(file) << StringToUtf8(text + u"</views>\n</zorb_cover>");
    return file;
  }();
  return path;
}

}  // namespace

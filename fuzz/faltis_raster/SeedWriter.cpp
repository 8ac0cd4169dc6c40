// Writes the seeds of faltis_raster into the folder given: the elements of image contents with
// pictures of 0 x 0, 1 x 5 and 17 x 3 pixels.

#include <filesystem>
#include <fstream>

#include "faltis/LayersRasterContent.h"
#include "faltis/Myutils.h"
#include "platform/win/WinStrings.h"

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const struct {
    const char* name;
    int width, height;
  } pictures[] = {{"empty", 0, 0}, {"column", 1, 5}, {"wide", 17, 3}};
  for (const auto& p : pictures) {
    SAFEARRAY* picture = Myutils::CreateImageArray(p.width, p.height);
    if (std::uint32_t* pixels = Myutils::ImagePixels(picture))
      for (int i = 0; i < p.width * p.height; ++i) pixels[i] = 0xFF000000u | std::uint32_t(i * 0x010305);
    TRasterLayerContent content;
    content.SetBitmap(picture);
    content.Right = p.width * 2.5;
    content.Bottom = p.height;
    SafeArrayDestroy(picture);
    std::ofstream(folder / p.name, std::ios::binary) << StringToUtf8(content.SaveToXML());
  }
  return 0;
}

#pragma once
// PDFs read back with poppler's tools, as a person checking a print would: pdfinfo's report and
// one page rendered by pdftoppm, with the box of what is not pure white on it.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pdftest {

inline std::string Run(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  return output;
}

inline std::string PdfInfo(const std::filesystem::path& pdf) { return Run("pdfinfo '" + pdf.string() + "' 2>&1"); }

// The PDFs of a folder in name order ("1.pdf", "2.pdf"...; fewer than ten in a test).
inline std::vector<std::filesystem::path> Pdfs(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> pdfs;
  if (std::filesystem::is_directory(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
  std::sort(pdfs.begin(), pdfs.end());
  return pdfs;
}

// "W x H" of a page in millimetres, rounded, from pdfinfo's points.
inline std::string PageSizeMm(const std::filesystem::path& pdf, int page) {
  const std::string info = Run("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                               pdf.string() + "' 2>&1");
  const std::size_t at = info.find("size:", info.find("Page"));
  double width = 0, height = 0;
  if (at == std::string::npos || std::sscanf(info.c_str() + at, "size: %lf x %lf", &width, &height) != 2) return info;
  auto mm = [](double points) { return std::to_string(static_cast<int>(points / 72 * 25.4 + 0.5)); };
  return mm(width) + " x " + mm(height);
}

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool empty() const { return right <= left || bottom <= top; }
};

struct Raster {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return &rgb[3 * (std::size_t(y) * width + x)]; }
  // Pure white, or within Tolerance of it.
  bool White(int x, int y, int tolerance = 0) const {
    const unsigned char* p = At(x, y);
    return p[0] >= 255 - tolerance && p[1] >= 255 - tolerance && p[2] >= 255 - tolerance;
  }
  // The bounds of the pixels that are not white inside Area. By default that is the page without
  // its outermost pixels, which pdftoppm blends when the sheet is not a whole number of pixels.
  // A page rendered below its own resolution needs a tolerance: pdftoppm leaves seams of 254.
  Box NonWhite(Box area = {0, 0, -1, -1}, int tolerance = 0) const {
    if (area.right < 0) area = {1, 1, width - 1, height - 1};
    Box box{area.right, area.bottom, area.left, area.top};
    for (int y = std::max(0, area.top); y < std::min(height, area.bottom); ++y)
      for (int x = std::max(0, area.left); x < std::min(width, area.right); ++x)
        if (!White(x, y, tolerance)) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
  }
};

// Page (from 1) at Dpi, or only the Area of it in pixels at Dpi; empty when pdftoppm fails.
inline Raster RenderPage(const std::filesystem::path& pdf, int page, int dpi, Box area = {}) {
  const std::filesystem::path prefix =
      std::filesystem::temp_directory_path() / ("pdfpage-" + std::to_string(::getpid()));
  const std::string crop = area.empty() ? std::string()
                                        : " -x " + std::to_string(area.left) + " -y " + std::to_string(area.top) +
                                              " -W " + std::to_string(area.right - area.left) + " -H " +
                                              std::to_string(area.bottom - area.top);
  Run("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " + std::to_string(page) + crop +
      " -singlefile '" + pdf.string() + "' '" + prefix.string() + "' 2>&1");
  Raster raster;
  std::filesystem::path file = prefix;
  file += ".ppm";
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maximum = 0;
  if (in >> magic >> raster.width >> raster.height >> maximum && magic == "P6" && maximum == 255) {
    in.get();
    raster.rgb.resize(std::size_t(raster.width) * raster.height * 3);
    in.read(reinterpret_cast<char*>(raster.rgb.data()), std::streamsize(raster.rgb.size()));
    if (!in) raster = {};
  } else {
    raster = {};
  }
  in.close();
  std::filesystem::remove(file);
  return raster;
}

}  // namespace pdftest

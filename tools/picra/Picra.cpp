// picra: converts a picture file to another format through the ZorbPicraLib image file object,
// created by its CLSID as the programs create it. The format written follows OUT's extension; a
// failed write leaves an older OUT as it was.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "interfaces/ZorbPicraLib.h"
#include "platform/com/Com.h"
#include "platform/engines/picra/ImageFile.h"
#include "platform/win/WinStrings.h"
#include "tools/ToolUsage.h"

namespace {

// Picks a writer by the output's extension, loads the input into a safe array and passes that to
// the writer. The exit code is 2 for a wrong command line or an extension without a writer, and 1
// when reading, writing or the image object fails.
constexpr const char kUsage[] =
    "usage: picra IN OUT\n"
    "Reads IN (BMP, ICO, JPEG, PNG, GIF, TIFF, PCX, TGA, RAS, J2K/JP2, WMF, EMF) and writes OUT\n"
    "in the format of its extension (.bmp .jpg .wmf .emf .gif .png .tif .pcx .tga .ras).\n";

using SaveMember = VARIANT_BOOL (TImageFile::*)(SAFEARRAY*, const String&);

// Gives null for an extension it does not know. The comparison ignores case, so ".TGA" finds the
// same writer as ".tga"; the dot is part of the text.
SaveMember WriterFor(std::string extension) {
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (extension == ".bmp") return &TImageFile::SaveAsBmp;
  if (extension == ".jpg" || extension == ".jpeg") return &TImageFile::SaveAsJpeg;
  if (extension == ".wmf") return &TImageFile::SaveAsWmf;
  if (extension == ".emf") return &TImageFile::SaveAsEmf;
  if (extension == ".gif") return &TImageFile::SaveAsGif;
  if (extension == ".png") return &TImageFile::SaveAsPng;
  if (extension == ".tif" || extension == ".tiff") return &TImageFile::SaveAsTiff;
  if (extension == ".pcx") return &TImageFile::SaveAsPcx;
  if (extension == ".tga") return &TImageFile::SaveAsTga;
  if (extension == ".ras") return &TImageFile::SaveAsRas;
  return nullptr;
}

int Convert(const std::string& in, const std::string& out) {
  // Looked up before the input is read, so an unsuitable OUT gives 2 even when IN is no picture.
  const SaveMember save = WriterFor(std::filesystem::path(out).extension().string());
  if (save == nullptr) {
    std::fprintf(stderr, "picra: %s: no writer for this extension\n", out.c_str());
    return 2;
  }
  TImageFile file;
  SAFEARRAY* image = nullptr;
  if (!file.LoadImage(Utf8ToString(in), &image)) {
    std::fprintf(stderr, "picra: %s: not a picture this reader knows\n", in.c_str());
    return 1;
  }
  const bool saved = (file.*save)(image, Utf8ToString(out)) != VARIANT_FALSE;
  // The array is this function's to free, and is freed before the result is looked at so that both
  // ways out are covered.
  SafeArrayDestroy(image);
  if (!saved) {
    std::fprintf(stderr, "picra: %s: could not be written\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv)) return tools::ShowUsage(kUsage);
  if (argc != 3) return tools::WrongUse(kUsage);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Stays 1 when Convert throws. The exception is caught here so that CoUninitialize still runs.
  int result = 1;
  try {
    result = Convert(argv[1], argv[2]);
  } catch (const EOleSysError& error) {
    std::fprintf(stderr, "picra: the image file object failed (0x%08X)\n", unsigned(error.ErrorCode()));
  }
  CoUninitialize();
  return result;
}

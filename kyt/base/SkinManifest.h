#pragma once
// The text manifest the skin tool builds ".skn" files from, and the dump that turns a skin file
// back into a manifest. One statement a line, '#' starts a comment, names with blanks in quotes:
//
//   skin VERSION PRODUCTID
//   element NAME               starts an element; "end" closes it
//   masked N | extra N | reserved N
//   color VALUE                a VCL colour, decimal or 0x hexadecimal (0xFF00000F = clBtnFace)
//   picture FILE               a BMP or PNG picture; an element's pictures are packed into its
//                              bitmap (a PNG's fully transparent pixels become clFuchsia)
//   bitmap FILE                or: the element bitmap as it stands (a PNG stored as BMP), with
//   bitmapsize W H             (or a bitmap block of that size without BMP bytes, W or H 0)
//   rect LEFT TOP RIGHT BOTTOM one per picture
//   link NAME [FALLBACK]
//   data VALUE
//   font COLOR HEIGHT WIDTH ESCAPEMENT ORIENTATION WEIGHT ITALIC UNDERLINE STRIKEOUT CHARSET
//        OUTPRECISION CLIPPRECISION QUALITY PITCHANDFAMILY FACE
//   fontentry SIZE             an entry of another size, which carries nothing more

#include <functional>
#include <stdexcept>

#include "kyt/base/SkinWriter.h"

namespace kytskin {

class ManifestError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

using FileReader = std::function<std::vector<std::uint8_t>(const std::string& name)>;

// Throws ManifestError naming the line for a statement it does not understand or a picture it
// cannot read.
SkinSpec ParseManifest(const std::string& text, const FileReader& readFile);

struct DumpedFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};
struct DumpedSkin {
  std::string manifest;
  std::vector<DumpedFile> files;  // element bitmaps, as the manifest names them
};
// Every record of a skin file as a manifest (element bitmaps as their own BMP files, so building
// the manifest again gives the same bytes). Throws ManifestError for a file it cannot read.
DumpedSkin DumpSkin(const std::vector<std::uint8_t>& skin);

}  // namespace kytskin

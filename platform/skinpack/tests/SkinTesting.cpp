/*
 * Builds a tiny skin on disk for tests: an INI text and a bitmap whose pixel colours follow a
 * formula. WriteTestSkin fetches the text from TestSkinIni, gets the encoded picture from TilesBmp
 * and writes both into one folder. The colour functions serve the painter and the callers alike,
 * so a test can compute the pixel it expects. The rectangles in the INI describe the same 30-pixel
 * tiles and 10-pixel borders that TilesBmp paints, so the two have to change together.
 */
#include "platform/skinpack/tests/SkinTesting.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/vcl/rtl/BmpCodec.h"
#include "platform/win/WinStrings.h"

namespace skintest {

// The step stays inside the red byte for tiles 0 to 3: tile 3 gives 0xC0 + 0x30 = 0xF0, while tile
// 4 would carry into green.
TColor CornerColor(int tile) { return 0x0000C0 + tile * 0x10; }
TColor EdgeColor(int tile) { return 0x00C000 + tile * 0x1000; }
TColor MiddleColor(int tile) { return 0xC00000 + tile * 0x100000; }

namespace {

void WriteBytes(const std::string& path, const void* data, std::size_t size) {
  // Binary mode keeps the CRLF pairs and the picture bytes as they are.
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// TColor is 0x00BBGGRR; the bitmap word is 0xAARRGGBB.
std::uint32_t Word(TColor c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

std::vector<std::uint8_t> TilesBmp() {
  constexpr int kWidth = 120, kHeight = 30;
  std::vector<std::uint32_t> words(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int tile = x / 30, tx = x % 30;
      // At x = 95, y = 15 the tile is 3 and tx is 5, so only edgeX holds and the pixel gets
      // EdgeColor(3).
      const bool edgeX = tx < 10 || tx >= 20, edgeY = y < 10 || y >= 20;
      words[y * kWidth + x] = Word(edgeX && edgeY ? CornerColor(tile) : edgeX || edgeY ? EdgeColor(tile) : MiddleColor(tile));
    }
  return bmp::Encode(reinterpret_cast<const std::uint8_t*>(words.data()), kWidth, kHeight, kWidth * 4, 32);
}

}  // namespace

// The skin rectangles move by 30 in x, so 0, 30, 60 and 90 select tiles 0 to 3.
std::string TestSkinIni() {
  return "[PICTURES]\r\ncount=1\r\n0=tiles.bmp\r\n\r\n"
         "[SKINCOLORS]\r\ncBtnFace=12632256\r\ncBtnText=0\r\ncWindow=16777215\r\ncWindowText=0\r\n"
         "cHighLight=8388608\r\ncHighLightText=16777215\r\ncBtnHighLight=16777215\r\ncBtnShadow=8421504\r\n"
         "c3DDkShadow=4210752\r\n\r\n"
         "[SKINCONTROLS]\r\ncount=3\r\n0=button:button\r\n1=panel:panel\r\n2=treeview:treeview\r\n\r\n"
         "[button]\r\npictureindex=0\r\nmaskpictureindex=-1\r\ncursorindex=-1\r\nskinrect=0,0,30,30\r\n"
         "lefttoppoint=10,10\r\nrighttoppoint=20,10\r\nleftbottompoint=10,20\r\nrightbottompoint=20,20\r\n"
         "clientrect=10,10,20,20\r\nleftstretch=1\r\ntopstretch=1\r\nrightstretch=1\r\nbottomstretch=1\r\n"
         "stretcheffect=0\r\nstretchtype=0\r\nfontname=Arial\r\nfontheight=14\r\nfontstyle=fsbold\r\n"
         "fontcolor=0\r\nactivefontcolor=255\r\ndownfontcolor=65280\r\ndisabledfontcolor=8421504\r\n"
         "activeskinrect=30,0,60,30\r\ndownskinrect=60,0,90,30\r\ndisabledskinrect=90,0,120,30\r\n\r\n"
         "[panel]\r\npictureindex=0\r\nmaskpictureindex=-1\r\ncursorindex=-1\r\nskinrect=0,0,30,30\r\n"
         "lefttoppoint=10,10\r\nrighttoppoint=20,10\r\nleftbottompoint=10,20\r\nrightbottompoint=20,20\r\n"
         "clientrect=10,10,20,20\r\nleftstretch=0\r\ntopstretch=0\r\nrightstretch=0\r\nbottomstretch=0\r\n"
         "stretcheffect=1\r\nstretchtype=1\r\nfontname=\r\nfontheight=0\r\nfontstyle=fsitalic,fsunderline\r\n"
         "fontcolor=-16777193\r\n\r\n"
         "[treeview]\r\npictureindex=-1\r\nmaskpictureindex=-1\r\ncursorindex=-1\r\nskinrect=0,0,0,0\r\n"
         "fontname=DejaVu Sans\r\nfontheight=12\r\nfontstyle=\r\nfontcolor=0\r\nbgcolor=16777215\r\n\r\n";
}

String WriteTestSkin(const std::string& folder) {
  const std::string ini = TestSkinIni();
  WriteBytes(folder + "/skin.ini", ini.data(), ini.size());
  const std::vector<std::uint8_t> tiles = TilesBmp();
  // The name has to match the 0=tiles.bmp entry under PICTURES.
  WriteBytes(folder + "/tiles.bmp", tiles.data(), tiles.size());
  return Utf8ToString(folder + "/skin.ini");
}

}  // namespace skintest

// rgbcube FILE.bmp: draws the colour cube's picture, 230 × 245 pixels of 24 bits: the three faces
// that meet at black, seen along the black-to-white diagonal, each pixel in the colour a drag of
// the cube's handle picks there; white lines from black to R, G and B, the corners' letters, and
// silver (the transparent colour) around it.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/vcl/rtl/BmpCodec.h"
#include "tools/ToolUsage.h"

namespace {

constexpr const char kUsage[] =
    "usage: rgbcube FILE.bmp\n"
    "Draws the colour cube's picture (230 x 245 pixels, 24 bits) into FILE.bmp.\n";

constexpr int kWidth = 230, kHeight = 245;
constexpr int kCX = 116, kCY = 109;
constexpr std::uint32_t kSilver = 0xC0C0C0, kWhite = 0xFFFFFF, kBlack = 0;

struct Picture {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kWidth * kHeight, kSilver);  // 0xRRGGBB
  void Set(int X, int Y, std::uint32_t Color) {
    if (X >= 0 && X < kWidth && Y >= 0 && Y < kHeight) pixels[static_cast<size_t>(Y) * kWidth + X] = Color;
  }
};

int Part(double Value) { return Value >= 256 ? 255 : Value < 0 ? 0 : static_cast<int>(std::trunc(Value)); }

std::uint32_t Rgb(int Red, int Green, int Blue) {
  return static_cast<std::uint32_t>(Red) << 16 | static_cast<std::uint32_t>(Green) << 8 | static_cast<std::uint32_t>(Blue);
}

// The colour of a face at (dx, dy) from black, dy upwards; edges belong to the face (the cube's
// hit test leaves them out). False outside the three faces.
bool FaceColor(double dx, double dy, std::uint32_t& Color) {
  if (dy >= -0.57 * dx && dx >= 0 && dx <= 103 && dy <= -0.57 * dx + 95) {  // red and blue
    Color = Rgb(Part(dx * 0.57 * 2.67 + dy * 2.67), 0, Part(dx * 2.5));
    return true;
  }
  if (dy >= 0.57 * dx && dx >= -103 && dx <= 0 && dy <= 0.57 * dx + 95) {  // red and green
    Color = Rgb(Part(dy * 2.67 - dx * 0.57 * 2.67), Part(-(dx * 2.5)), 0);
    return true;
  }
  if (dy <= -0.57 * dx && dy <= 0.57 * dx && dy >= 0.57 * (dx - 103) - 60 && dy >= -0.57 * (dx + 103) - 60) {
    Color = Rgb(0, Part(-(dx * 0.57 * 2.15 + dy * 2.15)), Part(-(dy * 2.15 - dx * 0.57 * 2.15)));  // green and blue
    return true;
  }
  return false;
}

// Where the cube's point (green, blue, red) lies, as the control projects it.
void Project(int G, int B, int R, int& X, int& Y) {
  X = static_cast<int>(kCX + B * (1.0L / 2.6L) * (1.0L / 0.975L) - 0.4L * G);
  Y = static_cast<int>(kCY + B * (1.0L / 2.67L) * 0.625L + 0.4L * G * (1.0L / 1.689L) - R * (1.0L / 2.67L));
}

void Line(Picture& P, int X1, int Y1, int X2, int Y2, std::uint32_t Color) {
  const int steps = std::max(std::abs(X2 - X1), std::abs(Y2 - Y1));
  for (int i = 0; i <= steps; ++i) {
    const double t = steps ? static_cast<double>(i) / steps : 0;
    P.Set(static_cast<int>(std::lround(X1 + t * (X2 - X1))), static_cast<int>(std::lround(Y1 + t * (Y2 - Y1))), Color);
  }
}

// Five by seven letters, a row a string.
void Letter(Picture& P, char Which, int Left, int Top) {
  static const struct {
    char letter;
    const char* rows[7];
  } glyphs[] = {
      {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
      {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
      {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
      {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
      {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
      {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
  };
  for (const auto& glyph : glyphs) {
    if (glyph.letter != Which) continue;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        if (glyph.rows[y][x] == '#') P.Set(Left + x, Top + y, kBlack);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv)) return tools::ShowUsage(kUsage);
  if (argc != 2) return tools::WrongUse(kUsage);
  Picture picture;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (std::uint32_t color; FaceColor(x - kCX, kCY - y, color)) picture.Set(x, y, color);
  // The three axes from black, then the corners' letters beside the corners.
  const struct {
    int g, b, r;
    bool axis;
    char letter;
    int dx, dy;
  } corners[] = {{0, 0, 255, true, 'R', -2, -11},  {0, 255, 255, false, 'M', 4, -3}, {0, 255, 0, true, 'B', 4, -3},
                 {255, 255, 0, false, 'C', -2, 4}, {255, 0, 0, true, 'G', -9, -3},   {255, 0, 255, false, 'Y', -9, -3}};
  for (const auto& corner : corners) {
    int x, y;
    Project(corner.g, corner.b, corner.r, x, y);
    if (corner.axis) Line(picture, kCX, kCY, x, y, kWhite);
    Letter(picture, corner.letter, x + corner.dx, y + corner.dy);
  }
  picture.Set(kCX, kCY, kBlack);

  std::vector<std::uint8_t> rows(static_cast<size_t>(kWidth) * kHeight * 4);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint32_t c = picture.pixels[i];
    rows[4 * i] = static_cast<std::uint8_t>(c);
    rows[4 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    rows[4 * i + 2] = static_cast<std::uint8_t>(c >> 16);
    rows[4 * i + 3] = 0;
  }
  const std::vector<std::uint8_t> file = bmp::Encode(rows.data(), kWidth, kHeight, kWidth * 4, 24);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}

#pragma once
// Pictures and pixel arrays for the image codec tests.

#include <string>

#include "platform/engines/picra/Picture.h"

namespace picratest {

// Blue, green, red and opacity of pixel (x, y) of the 7 x 5 test picture: every colour differs,
// the opacities run from 0 to 255.
inline std::uint32_t TestPixel(int x, int y) {
  const std::uint32_t b = std::uint32_t(x * 37 + 5), g = std::uint32_t(y * 51 + 3), r = std::uint32_t((x * 5 + y * 11) * 7 % 256);
  const std::uint32_t a = x == 0 && y == 0 ? 0 : x == 6 && y == 4 ? 255 : std::uint32_t((x + 7 * y) * 53 % 256);
  return b | g << 8 | r << 16 | a << 24;
}

inline picra::Picture TestPicture(int width = 7, int height = 5) {
  picra::Picture picture;
  picture.Allocate(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = TestPixel(x, y);
      std::uint8_t* p = picture.At(x, y);
      p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8), p[2] = std::uint8_t(v >> 16), p[3] = std::uint8_t(v >> 24);
    }
  return picture;
}

inline void WriteBytes(const std::string& path, const picra::Bytes& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

inline picra::Bytes ReadBytes(const std::string& path) {
  picra::Bytes bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  int c;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back(std::uint8_t(c));
  std::fclose(file);
  return bytes;
}

}  // namespace picratest

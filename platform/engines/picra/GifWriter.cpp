// GIF through giflib, with a palette of our own: the picture's colours themselves while they
// fit, else a median cut of them. Pixels under half opacity become the transparent colour.

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>

#include "platform/engines/picra/Codecs.h"

namespace picra {

namespace {

// A distinct opaque colour with its number of pixels, which is its weight in the cut and in the
// averages.
struct ColorCount {
  std::uint32_t rgb;  // 0xRRGGBB
  std::uint64_t count;
};

// Channel 0 is red, 1 green, 2 blue: for 0x112233, channel 1 shifts by 8 and gives 0x22.
int Channel(std::uint32_t rgb, int c) { return int(rgb >> (16 - 8 * c)) & 0xFF; }

// Entries [begin, end) of one box of the cut.
struct Box {
  std::size_t begin, end;
  int axis = 0;
  int range = 0;
};

// Finds the box's widest channel. The range starts at -1 so that even a single colour sets it, to
// 0; on a tie the earlier channel stays.
void Measure(const std::vector<ColorCount>& colors, Box& box) {
  std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
  for (std::size_t i = box.begin; i < box.end; ++i)
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], Channel(colors[i].rgb, c));
      high[c] = std::max(high[c], Channel(colors[i].rgb, c));
    }
  box.range = -1;
  for (int c = 0; c < 3; ++c)
    if (high[c] - low[c] > box.range) box.range = high[c] - low[c], box.axis = c;
}

// Splits the widest box at the weighted median of its widest channel until there are `limit`
// boxes or no box can be split; every entry ends in exactly one box.
std::vector<Box> MedianCut(std::vector<ColorCount>& colors, std::size_t limit) {
  std::vector<Box> boxes{{0, colors.size()}};
  Measure(colors, boxes[0]);
  while (boxes.size() < limit) {
    // A box with one entry counts as -1, so it cannot win over one that can still be split.
    auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
      return (a.end - a.begin > 1 ? a.range : -1) < (b.end - b.begin > 1 ? b.range : -1);
    });
    // Distinct colours always differ in some channel, so when they fit the limit the splitting
    // goes on down to one colour a box and the palette is exact.
    if (widest->end - widest->begin < 2 || widest->range <= 0) break;
    Box box = *widest;
    // Only this box's entries are reordered, which keeps the index ranges of the other boxes
    // valid.
    std::sort(colors.begin() + long(box.begin), colors.begin() + long(box.end),
              [axis = box.axis](const ColorCount& a, const ColorCount& b) {
                return Channel(a.rgb, axis) < Channel(b.rgb, axis);
              });
    std::uint64_t total = 0, running = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) total += colors[i].count;
    std::size_t cut = box.begin + 1;
    // Stopping before the last entry leaves both halves non-empty. With counts 1, 1, 1, 5 the
    // running sum never reaches half of 8, so the cut falls at 3 and the last colour stands alone.
    for (std::size_t i = box.begin; i < box.end - 1; ++i) {
      running += colors[i].count;
      cut = i + 1;
      if (running * 2 >= total) break;
    }
    Box low{box.begin, cut}, high{cut, box.end};
    Measure(colors, low);
    Measure(colors, high);
    *widest = low;
    // Added only after `widest` has been written, since growing the vector may invalidate that
    // iterator.
    boxes.push_back(high);
  }
  return boxes;
}

// giflib's output callback. UserData is the byte vector given to EGifOpen, and returning the full
// length reports success.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Closes the handle on the early returns; the successful path releases it and closes it by hand.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};

}  // namespace

std::optional<Bytes> EncodeGif(const Picture& picture) {
  std::unordered_map<std::uint32_t, std::uint64_t> counts;
  bool transparent = false;
  for (std::size_t i = 0; i < picture.bgra.size(); i += 4) {
    const std::uint8_t* p = picture.bgra.data() + i;
    if (p[3] < 128) {
      transparent = true;
      continue;
    }
    ++counts[std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]];
  }
  std::vector<ColorCount> colors;
  colors.reserve(counts.size());
  for (const auto& [rgb, count] : counts) colors.push_back({rgb, count});
  // One of the 256 entries is kept back for the transparent colour when it is needed.
  const std::size_t limit = transparent ? 255 : 256;
  std::vector<GifColorType> palette;
  std::unordered_map<std::uint32_t, std::uint8_t> index;
  if (!colors.empty()) {
    for (const Box& box : MedianCut(colors, limit)) {
      // A box's palette colour is the pixel-weighted mean, with half the weight added to round to
      // nearest: 10 three times and 20 once give (50 + 2) / 4 = 13. The weight is at least 1, as
      // boxes are non-empty and each colour was counted.
      std::array<std::uint64_t, 3> sum{};
      std::uint64_t weight = 0;
      for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) sum[c] += std::uint64_t(Channel(colors[i].rgb, c)) * colors[i].count;
        weight += colors[i].count;
        index[colors[i].rgb] = std::uint8_t(palette.size());
      }
      palette.push_back({GifByteType((sum[0] + weight / 2) / weight), GifByteType((sum[1] + weight / 2) / weight),
                         GifByteType((sum[2] + weight / 2) / weight)});
    }
  }
  const int transparentIndex = transparent ? int(palette.size()) : -1;
  if (transparent) palette.push_back({0, 0, 0});
  // giflib takes colour maps only in powers of two, so 5 colours are padded with black to 8.
  int mapSize = 2;
  while (mapSize < int(palette.size())) mapSize *= 2;
  palette.resize(std::size_t(mapSize), GifColorType{0, 0, 0});

  // Declared before the handle so that it outlives it: closing on an error path may still write
  // here.
  Bytes bytes;
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, WriteToBytes, &error));
  if (!gif) return std::nullopt;
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(mapSize, palette.data()),
                                                                   GifFreeMapObject);
  if (!map) return std::nullopt;
  // The transparency extension belongs to GIF89a, so that version is requested before the screen
  // descriptor writes the header.
  EGifSetGifVersion(gif.get(), true);
  if (EGifPutScreenDesc(gif.get(), picture.width, picture.height, 8, 0, map.get()) == GIF_ERROR)
    return std::nullopt;
  // The control block applies to the image that follows, so it must come before the image
  // descriptor. Its first byte sets the transparency flag.
  if (transparent) {
    const GifByteType control[4] = {0x01, 0, 0, GifByteType(transparentIndex)};
    if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR) return std::nullopt;
  }
  if (EGifPutImageDesc(gif.get(), 0, 0, picture.width, picture.height, false, nullptr) == GIF_ERROR)
    return std::nullopt;
  std::vector<GifPixelType> line(std::size_t(picture.width));
  for (int y = 0; y < picture.height; ++y) {
    // Uses the same opacity threshold as the counting pass, so each opaque colour looked up
    // already has its palette index.
    const std::uint8_t* p = picture.Row(y);
    for (int x = 0; x < picture.width; ++x, p += 4)
      line[std::size_t(x)] = p[3] < 128 ? GifPixelType(transparentIndex)
                                        : index[std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]];
    if (EGifPutLine(gif.get(), line.data(), picture.width) == GIF_ERROR) return std::nullopt;
  }
  // Released first so that the deleter does not close it again. Closing writes the trailer, so the
  // bytes are complete only after this succeeds.
  if (EGifCloseFile(gif.release(), &error) == GIF_ERROR) return std::nullopt;
  return bytes;
}

}  // namespace picra

// TIFF through libtiff, over files held in memory.

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/engines/picra/Codecs.h"

namespace picra {

namespace {

// A file in memory as libtiff's client procedures see it: read from `source`, or written to
// `sink`, which grows as needed.
struct MemoryFile {
  // `sink` decides the mode: when it is set, length and bytes come from it and `source` and `size`
  // are ignored. Neither buffer is owned here, so both must outlive the TIFF handle.
  const std::uint8_t* source = nullptr;
  std::size_t size = 0;
  Bytes* sink = nullptr;
  std::size_t position = 0;

  std::size_t Length() const { return sink != nullptr ? sink->size() : size; }
};

MemoryFile& FileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count) {
  MemoryFile& file = FileOf(handle);
  // The pointer is fetched anew on each call because WriteProc may move the sink's storage when it
  // grows. Reading from the sink also lets libtiff read back what it has written.
  const std::uint8_t* bytes = file.sink != nullptr ? file.sink->data() : file.source;
  const std::size_t length = file.Length();
  if (count < 0 || file.position >= length) return 0;
  // A read near the end comes back short: at position 8 of 10, asking for 4 gives 2. At or past
  // the end it gives 0.
  const std::size_t n = std::min<std::size_t>(std::size_t(count), length - file.position);
  std::memcpy(buffer, bytes + file.position, n);
  file.position += n;
  return tmsize_t(n);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t count) {
  MemoryFile& file = FileOf(handle);
  if (file.sink == nullptr || count < 0) return -1;
  // Writing inside the file overwrites in place, and writing beyond it grows the sink, with any
  // gap left by a seek filled with zeros. At position 8 of 10, 4 bytes make it 12 long.
  if (file.sink->size() < file.position + std::size_t(count)) file.sink->resize(file.position + std::size_t(count));
  std::memcpy(file.sink->data() + file.position, buffer, std::size_t(count));
  file.position += std::size_t(count);
  return count;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& file = FileOf(handle);
  std::int64_t base = whence == SEEK_CUR ? std::int64_t(file.position)
                      : whence == SEEK_END ? std::int64_t(file.Length())
                                           : 0;
  // toff_t is unsigned, so the offset is taken as signed to let a caller step backwards: -8 from
  // the end of 100 bytes gives 92. A target past the end is accepted, while one before the start
  // is refused and leaves the position unchanged.
  const std::int64_t target = base + std::int64_t(offset);
  if (target < 0) return toff_t(-1);
  file.position = std::size_t(target);
  return toff_t(target);
}

// Nothing to release: the MemoryFile and its bytes belong to DecodeTiff or EncodeTiff.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return toff_t(FileOf(handle).Length()); }
// Zero tells libtiff that the file cannot be mapped, so it goes through ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

TIFF* OpenMemory(MemoryFile& file, const char* mode) {
  // Damaged outside files are refused through the results; libtiff's messages would only
  // clutter the error output.
  static std::once_flag silenced;
  // These handlers are global to libtiff, so the silence applies to its other users in the process
  // too. call_once keeps threads opening their first files together from setting them at the same
  // time.
  std::call_once(silenced, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
  return TIFFClientOpen("memory", mode, &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                        MapProc, UnmapProc);
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// 8-bit RGB or RGBA strips with unassociated (or no) opacity: read as stored, exactly.
bool IsPlainRgb(TIFF* tiff) {
  uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG;
  // The defaulted calls fill in the standard value when a tag is absent. Photometric has no
  // default, so a file without it is sent to the converter.
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
  // Tiled files cannot be read by scanline, and separate planes would not give whole pixels in one
  // line, so both go through the conversion.
  if (TIFFIsTiled(tiff) || bits != 8 || photometric != PHOTOMETRIC_RGB || planar != PLANARCONFIG_CONTIG ||
      (samples != 3 && samples != 4))
    return false;
  if (samples == 4) {
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    // Only opacity marked as associated needs dividing out of the colours. A fourth sample that is
    // unmarked or of another kind is taken as straight opacity.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount == 1 &&
        extra[0] == EXTRASAMPLE_ASSOCALPHA)
      return false;
  }
  return true;
}

bool ReadPlainRgb(TIFF* tiff, Picture& picture) {
  uint16_t samples = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  const tmsize_t lineSize = TIFFScanlineSize(tiff);
  // The pixel loop reads width * samples bytes from each line, so a shorter line is refused before
  // the buffer is made.
  if (lineSize < tmsize_t(picture.width) * samples) return false;
  Bytes line(static_cast<std::size_t>(lineSize));
  for (int y = 0; y < picture.height; ++y) {
    // Lines are asked for in rising order, because compressed strips can only be decoded from
    // their start onwards.
    if (TIFFReadScanline(tiff, line.data(), uint32_t(y), 0) < 0) return false;
    std::uint8_t* out = picture.Row(y);
    for (int x = 0; x < picture.width; ++x, out += 4) {
      const std::uint8_t* in = line.data() + std::size_t(x) * samples;
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = samples == 4 ? in[3] : 255;
    }
  }
  return true;
}

// Every other layout through libtiff's RGBA conversion, whose opacity comes premultiplied.
bool ReadConverted(TIFF* tiff, Picture& picture) {
  std::vector<uint32_t> raster(std::size_t(picture.width) * picture.height);
  // Asks for the top row first, matching Picture's rows, so the raster and the BGRA bytes can
  // share one running index.
  if (!TIFFReadRGBAImageOriented(tiff, uint32_t(picture.width), uint32_t(picture.height), raster.data(),
                                 ORIENTATION_TOPLEFT, 0))
    return false;
  for (std::size_t i = 0; i < raster.size(); ++i) {
    const uint32_t p = raster[i];
    const unsigned a = TIFFGetA(p);
    std::uint8_t* out = picture.bgra.data() + i * 4;
    // Undoes the premultiplying with rounding: 64 at opacity 128 is (16320 + 64) / 128 = 128. The
    // cap catches colours above their opacity, and zero opacity gives black instead of a division
    // by zero.
    auto straight = [a](unsigned c) { return std::uint8_t(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a)); };
    out[0] = straight(TIFFGetB(p));
    out[1] = straight(TIFFGetG(p));
    out[2] = straight(TIFFGetR(p));
    out[3] = std::uint8_t(a);
  }
  return true;
}

}  // namespace

std::optional<Picture> DecodeTiff(const std::uint8_t* data, std::size_t size) {
  MemoryFile file{data, size, nullptr, 0};
  // `file` is declared before the handle so that it is still there when the handle closes. The "m"
  // in the mode turns off memory mapping.
  TiffHandle tiff(OpenMemory(file, "rm"));
  if (!tiff) return std::nullopt;
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
    return std::nullopt;
  Picture picture;
  if (!picture.Allocate(width, height)) return std::nullopt;
  const bool read = IsPlainRgb(tiff.get()) ? ReadPlainRgb(tiff.get(), picture) : ReadConverted(tiff.get(), picture);
  if (!read) return std::nullopt;
  return picture;
}

std::optional<Bytes> EncodeTiff(const Picture& picture) {
  Bytes bytes;
  MemoryFile file{nullptr, 0, &bytes, 0};
  {
    // The inner block closes the handle before `bytes` is returned, since libtiff may still write
    // through the sink while closing.
    TiffHandle tiff(OpenMemory(file, "w"));
    if (!tiff) return std::nullopt;
    TIFF* t = tiff.get();
    // Marks the opacity as not multiplied into the colours, so IsPlainRgb accepts our own files
    // and they read back exactly.
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(picture.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(picture.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The default strip size is worked out from the line size, so width, bits and samples must be
    // set before this.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    Bytes line(std::size_t(picture.width) * 4);
    for (int y = 0; y < picture.height; ++y) {
      const std::uint8_t* in = picture.Row(y);
      for (std::size_t i = 0; i < line.size(); i += 4) {
        line[i] = in[i + 2];
        line[i + 1] = in[i + 1];
        line[i + 2] = in[i];
        line[i + 3] = in[i + 3];
      }
      if (TIFFWriteScanline(t, line.data(), uint32_t(y), 0) < 0) return std::nullopt;
    }
    // Flushing here brings out write failures while they can still be reported; TIFFClose returns
    // nothing.
    if (!TIFFFlush(t)) return std::nullopt;
  }
  return bytes;
}

}  // namespace picra

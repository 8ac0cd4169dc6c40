// A 4000 x 3000 JPEG file to a pixel array through the image file object, against libjpeg
// decoding the same file to a buffer and Qt's QImageReader.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

#include "platform/engines/picra/ImageFile.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/win/WinStrings.h"

// After the platform headers: libjpeg defines TRUE and FALSE, and Qt `slots`, as macros.
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <jpeglib.h>

namespace {

// Times three ways of turning one 4000 x 3000 JPEG into four-byte pixels. JpegFile draws the
// picture, saves it in a temporary folder at its first call and hands the same path to each
// benchmark. Every iteration opens and decodes the file anew and frees the pixels again, so
// allocation and release count in the times.
const std::string& JpegFile() {
  // Must stand before path: the lambda below uses it, and statics go in reverse order, so the
  // folder outlives the string.
  static audiofixtures::TempDir dir;
  static const std::string path = [] {
    picra::Picture picture;
    picture.Allocate(4000, 3000);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        std::uint8_t* p = picture.At(x, y);
        // The divisors keep the ramps within a byte: x = 3999 gives 249 and y = 2999 gives 249.
        // The XOR changes from pixel to pixel and adds fine detail to the smooth ramps.
        p[0] = std::uint8_t(x / 16), p[1] = std::uint8_t(y / 12), p[2] = std::uint8_t((x ^ y) & 0xFF);
      }
    const std::string file = dir.File("photo.jpg");
    // A throw here leaves path uninitialized, so the next call runs the lambda again.
    if (!picra::SavePictureFile(picture, file, picra::EncodeJpeg)) throw std::runtime_error("write failed");
    return file;
  }();
  return path;
}

void ImageFileLoadImage(benchmark::State& state) {
  ComPtr<CImageFile> object;
  CImageFile::Create(object);
  Bstr path(Utf8ToString(JpegFile()));
  for (auto _ : state) {
    SAFEARRAY* array = nullptr;
    VARIANT_BOOL success = VARIANT_FALSE;
    object->LoadImage(path.Get(), &array, &success);
    if (!success) throw std::runtime_error("load failed");
    // The caller owns the returned array; without this each iteration would leak a whole picture.
    SafeArrayDestroy(array);
  }
}

void LibjpegToBuffer(benchmark::State& state) {
  for (auto _ : state) {
    FILE* file = std::fopen(JpegFile().c_str(), "rb");
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Set after jpeg_read_header, which fills in the defaults, and before jpeg_start_decompress,
    // which fixes the output format.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    // The output size is known only after jpeg_start_decompress. Here it is 4000 * 3000 * 4 =
    // 48,000,000 bytes.
    std::vector<std::uint8_t> pixels(std::size_t(info.output_width) * info.output_height * 4);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and gives the next
    // row's place in the buffer.
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = pixels.data() + std::size_t(info.output_scanline) * info.output_width * 4;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void QtImageReader(benchmark::State& state) {
  for (auto _ : state) {
    QImageReader reader(QString::fromStdString(JpegFile()));
    QImage image = reader.read();
    if (image.isNull()) throw std::runtime_error("Qt read failed");
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(ImageFileLoadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(LibjpegToBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(QtImageReader)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

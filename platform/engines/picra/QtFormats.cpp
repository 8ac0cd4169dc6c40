// BMP, ICO, PNG and GIF through Qt's readers; PNG written by Qt's writer.

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

#include <cstdlib>
#include <cstring>

#include "platform/engines/picra/Codecs.h"
#include "platform/engines/picra/Endian.h"

namespace picra {

namespace {

const char* QtFormatName(Format format) {
  switch (format) {
    case Format::Bmp: return "bmp";
    case Format::Ico: return "ico";
    case Format::Png: return "png";
    case Format::Gif: return "gif";
    default: return nullptr;
  }
}

// The icon image with the most pixels, the reader left on it; -1 when none can be sized.
int LargestImage(QImageReader& reader) {
  int best = -1;
  std::int64_t bestArea = -1;
  const int count = reader.imageCount();
  for (int i = 0; i < count && reader.jumpToImage(i); ++i) {
    const QSize size = reader.size();
    const std::int64_t area = std::int64_t{size.width()} * size.height();
    if (size.isValid() && area > bestArea) best = i, bestArea = area;
  }
  return best >= 0 && reader.jumpToImage(best) ? best : -1;
}

// Qt fills what an uncompressed BMP lacks: a file cut short must fail instead.
bool BmpBitsComplete(const std::uint8_t* data, std::size_t size) {
  if (size < 26) return false;
  const std::uint32_t headerSize = Le32(data + 14);
  const bool core = headerSize == 12;
  if (!core && size < 54) return false;
  const std::int64_t width = core ? Le16(data + 18) : LeS32(data + 18);
  const std::int64_t height = core ? LeS16(data + 20) : LeS32(data + 22);
  const int bits = core ? Le16(data + 24) : Le16(data + 28);
  const std::uint32_t compression = core ? 0 : Le32(data + 30);
  if (compression != 0 && compression != 3) return true;  // run-length data has no fixed size
  const std::int64_t stride = (width * bits + 31) / 32 * 4;
  const std::int64_t offset = Le32(data + 10);
  if (stride < 0 || offset > std::int64_t(size)) return false;
  // Divided rather than multiplied: a forged width and height overflow the product.
  return stride == 0 || std::abs(height) <= (std::int64_t(size) - offset) / stride;
}

}  // namespace

std::optional<Picture> DecodeWithQt(Format format, const std::uint8_t* data, std::size_t size) {
  const char* name = QtFormatName(format);
  if (name == nullptr || size > std::size_t(INT32_MAX)) return std::nullopt;
  if (format == Format::Bmp && !BmpBitsComplete(data, size)) return std::nullopt;
  // Qt's own limit would refuse large pictures that ours allows (2^28 pixels of 4 bytes).
  QImageReader::setAllocationLimit(int((kMaxPixels * 4) >> 20) + 1);
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, name);
  reader.setDecideFormatFromContent(false);
  reader.setAutoTransform(false);
  if (format == Format::Ico && LargestImage(reader) < 0) return std::nullopt;
  const QSize announced = reader.size();
  if (announced.isValid() && !SizeAllowed(announced.width(), announced.height())) return std::nullopt;
  QImage image;
  if (!reader.read(&image) || image.isNull()) return std::nullopt;
  image.convertTo(QImage::Format_ARGB32);
  Picture picture;
  if (image.isNull() || !picture.Allocate(image.width(), image.height())) return std::nullopt;
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(picture.Row(y), image.constScanLine(y), std::size_t(picture.width) * 4);
  return picture;
}

std::optional<Bytes> EncodePng(const Picture& picture) {
  const QImage image(picture.bgra.data(), picture.width, picture.height, picture.width * 4,
                     QImage::Format_ARGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) return std::nullopt;
  return Bytes(bytes.begin(), bytes.end());
}

}  // namespace picra

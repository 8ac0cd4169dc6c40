// JPEG 2000 code streams and JP2 files through OpenJPEG, read from memory.

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/engines/picra/Codecs.h"

namespace picra {

namespace {

// Cursor over the caller's bytes, which it doesn't own. All three stream callbacks get a pointer
// to the same Source, so a read goes on from where the last skip or seek ended. They keep position
// between 0 and size.
struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position = 0;
};

// Copies what is left when count asks for more: with 10 bytes and position 8, a request for 4
// gives 2. At the end it returns -1, OpenJPEG's sign for no more data, rather than 0.
OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* source = static_cast<Source*>(user);
  if (source->position >= source->size) return OPJ_SIZE_T(-1);
  const std::size_t n = std::min<std::size_t>(count, source->size - source->position);
  std::memcpy(buffer, source->data + source->position, n);
  source->position += n;
  return n;
}

// The target is clamped to the buffer and the distance really moved is returned: from 90 of 100, a
// skip of 20 gives 10. A negative count moves back, at most to 0.
OPJ_OFF_T Skip(OPJ_OFF_T count, void* user) {
  auto* source = static_cast<Source*>(user);
  const std::int64_t target = std::clamp<std::int64_t>(std::int64_t(source->position) + count, 0, std::int64_t(source->size));
  const OPJ_OFF_T moved = OPJ_OFF_T(target - std::int64_t(source->position));
  source->position = std::size_t(target);
  return moved;
}

// A position equal to size is accepted and makes the next Read report the end. A refused seek
// leaves the position alone.
OPJ_BOOL Seek(OPJ_OFF_T to, void* user) {
  auto* source = static_cast<Source*>(user);
  if (to < 0 || std::uint64_t(to) > source->size) return OPJ_FALSE;
  source->position = std::size_t(to);
  return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

// One sample of a component, scaled to 8 bits.
std::uint8_t Sample(const opj_image_comp_t& c, std::int64_t x, std::int64_t y) {
  // A component may be stored at a lower resolution: with dx 2, picture column 5 reads column 2.
  // The inner max avoids a division by zero, and the outer min repeats the last column where the
  // component is too narrow.
  const std::int64_t cx = std::min<std::int64_t>(x / std::max<OPJ_UINT32>(c.dx, 1), std::int64_t(c.w) - 1);
  const std::int64_t cy = std::min<std::int64_t>(y / std::max<OPJ_UINT32>(c.dy, 1), std::int64_t(c.h) - 1);
  std::int64_t v = c.data[cy * std::int64_t(c.w) + cx];
  // Moves signed samples up by half their range: at 8 bits, -128 becomes 0 and 127 becomes 255.
  if (c.sgnd) v += std::int64_t{1} << (c.prec - 1);
  // Deeper samples lose their low bits (12 bits: 4095 >> 4 = 255). Shallower ones are stretched so
  // that their maximum reaches 255 (4 bits: 8 * 255 / 15 = 136).
  if (c.prec > 8) v >>= (c.prec - 8);
  else if (c.prec < 8) v = v * 255 / ((std::int64_t{1} << c.prec) - 1);
  return std::uint8_t(std::clamp<std::int64_t>(v, 0, 255));
}

}  // namespace

std::optional<Picture> DecodeJpeg2000(const std::uint8_t* data, std::size_t size) {
  // The JP2 signature box contains zero bytes, hence memcmp with a fixed length. Input without it
  // is decoded as a bare code stream.
  const bool jp2 = size >= 12 && std::memcmp(data, "\0\0\0\x0CjP  \r\n\x87\n", 12) == 0;
  std::unique_ptr<opj_codec_t, void (*)(opj_codec_t*)> codec(opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K),
                                                             opj_destroy_codec);
  if (!codec) return std::nullopt;
  opj_set_error_handler(codec.get(), Quiet, nullptr);
  opj_set_warning_handler(codec.get(), Quiet, nullptr);
  opj_set_info_handler(codec.get(), Quiet, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return std::nullopt;

  Source source{data, size};
  std::unique_ptr<opj_stream_t, void (*)(opj_stream_t*)> stream(opj_stream_create(1 << 16, OPJ_TRUE),
                                                                 opj_stream_destroy);
  if (!stream) return std::nullopt;
  // No free function is given, because source lives on this stack frame. It is declared before
  // stream and so outlives it.
  opj_stream_set_user_data(stream.get(), &source, nullptr);
  opj_stream_set_user_data_length(stream.get(), size);
  opj_stream_set_read_function(stream.get(), Read);
  opj_stream_set_skip_function(stream.get(), Skip);
  opj_stream_set_seek_function(stream.get(), Seek);

  opj_image_t* raw = nullptr;
  if (!opj_read_header(stream.get(), codec.get(), &raw)) {
    opj_image_destroy(raw);
    return std::nullopt;
  }
  std::unique_ptr<opj_image_t, void (*)(opj_image_t*)> image(raw, opj_image_destroy);
  const std::int64_t width = std::int64_t(image->x1) - image->x0, height = std::int64_t(image->y1) - image->y0;
  Picture picture;
  // Checked between header and decoding, so that a refused size or component count costs no pixel
  // decoding.
  if (image->numcomps < 1 || image->numcomps > 4 || !SizeAllowed(width, height)) return std::nullopt;
  if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
    return std::nullopt;
  // Sample relies on these checks: it reads data unchecked, clamps to w - 1 and h - 1, and shifts
  // by prec - 1.
  for (OPJ_UINT32 i = 0; i < image->numcomps; ++i) {
    const opj_image_comp_t& c = image->comps[i];
    if (c.data == nullptr || c.w == 0 || c.h == 0 || c.prec < 1 || c.prec > 31) return std::nullopt;
  }
  if (!picture.Allocate(width, height)) return std::nullopt;
  const opj_image_comp_t* comps = image->comps;
  const bool colour = image->numcomps >= 3;
  // Index of the opacity component, if there is one: 1 after grey, 3 after colour. With one or
  // three components numcomps isn't above it, and the 255 set by Allocate stays.
  const OPJ_UINT32 alpha = colour ? 3 : 1;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      std::uint8_t* p = picture.At(x, y);
      const std::uint8_t r = Sample(comps[0], x, y);
      p[2] = r;
      p[1] = colour ? Sample(comps[1], x, y) : r;
      p[0] = colour ? Sample(comps[2], x, y) : r;
      if (image->numcomps > alpha) p[3] = Sample(comps[alpha], x, y);
    }
  return picture;
}

}  // namespace picra

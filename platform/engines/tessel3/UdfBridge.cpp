/*
 * Delivers the sectors of a bridge image in ascending order from two sources: the UDF layout for
 * the front and the closing anchor, libisofs' generator for what lies between. The front needs
 * file positions that are learnt from libisofs' directories, so the first read() calls place(),
 * which pulls sectors from the generator into readAhead_ while those directories are parsed.
 * read() then hands out the front, replays the buffered sectors and continues with the generator
 * where buffering stopped. The generator is read forward only, so a sector taken from it must be
 * kept until it is delivered.
 */
#include "platform/engines/tessel3/UdfBridge.h"

#include <cstring>

#include "platform/engines/tessel3/IsoFileStarts.h"
#include "platform/engines/tessel3/SectorStream.h"
#include "platform/engines/tessel3/Tessel3Codes.h"

namespace tessel3 {

namespace {

constexpr std::uint32_t kDescriptorSector = 16;

class Bridge : public SectorStream {
 public:
  // layout_ refers into composed_, so composed_ must stay declared first: members are initialised
  // in declaration order.
  explicit Bridge(ComposedImage composed)
      : composed_(std::move(composed)),
        layout_(*composed_.udf->layout),
        start_(layout_.dataStart()),
        isoEnd_(static_cast<std::uint32_t>(composed_.sectors - 1)) {}

  std::int64_t sectors() const override { return composed_.sectors; }

  bool read(std::uint8_t* buffer, std::int64_t count) override {
    if (!placed_ && !place()) return false;
    while (count > 0) {
      if (next_ < start_) {
        layout_.sector(next_++, buffer);
      } else if (next_ >= isoEnd_) {
        layout_.closingAnchor(buffer);
        ++next_;
      } else {
        // libisofs' sectors: those read ahead while placing, then straight from its generator.
        const std::uint32_t relative = next_ - start_;
        if (relative < readAhead_.size() / kSectorSize) {
          std::memcpy(buffer, readAhead_.data() + relative * kSectorSize, kSectorSize);
          ++next_;
        } else {
          readAhead_.clear();
          readAhead_.shrink_to_fit();
          // Stops short of the closing anchor: with isoEnd_ 1000, next_ 990 and count 11, the run
          // is 10 and the next turn writes the anchor.
          const std::int64_t run = std::min<std::int64_t>(count, isoEnd_ - next_);
          if (!readIso(buffer, run)) return false;
          next_ += static_cast<std::uint32_t>(run);
          buffer += run * kSectorSize;
          count -= run;
          continue;
        }
      }
      buffer += kSectorSize;
      --count;
    }
    return true;
  }

 private:
  bool readIso(std::uint8_t* buffer, std::int64_t count) {
    burn_source* source = composed_.source.get();
    const std::int64_t wanted = count * kSectorSize;
    for (std::int64_t done = 0; done < wanted;) {
      const int chunk = static_cast<int>(std::min<std::int64_t>(wanted - done, 1 << 20));
      // read_xt may deliver less than asked, so the loop adds up the pieces; an end before the
      // full count is a failure.
      const int got = source->read_xt(source, buffer + done, chunk);
      if (got <= 0) return false;
      done += got;
    }
    return true;
  }

  // Reads libisofs' directories ahead (they come before any file content) to learn where each
  // file lies, and hands that to the UDF layout.
  bool place() {
    placed_ = true;
    const SectorFetch fetch = [this](std::uint32_t number, std::uint8_t* out) {
      if (number < start_ || number >= isoEnd_) return false;
      const std::size_t relative = number - start_;
      // Fills the buffer without gaps: a first request for relative sector 18 reads 0 to 18, and a
      // later one for 5 comes from memory.
      while (readAhead_.size() <= relative * kSectorSize) {
        const std::size_t at = readAhead_.size();
        readAhead_.resize(at + kSectorSize);
        if (!readIso(readAhead_.data() + at, 1)) return false;
      }
      std::memcpy(out, readAhead_.data() + relative * kSectorSize, kSectorSize);
      return true;
    };
    std::map<std::string, std::uint32_t> starts;
    if (!ReadIsoFileStarts(fetch, start_ + kDescriptorSector, starts)) return false;
    const UdfBridge& bridge = *composed_.udf;
    return layout_.place(starts, bridge.udfAlone ? std::vector<std::uint8_t>{} : bridge.isoHead,
                         isoEnd_);
  }

  ComposedImage composed_;
  UdfLayout& layout_;
  std::uint32_t start_;
  std::uint32_t isoEnd_;  // the closing anchor's sector
  std::uint32_t next_ = 0;
  bool placed_ = false;
  std::vector<std::uint8_t> readAhead_;
};

}  // namespace

std::unique_ptr<SectorStream> UdfBridgeStream(ComposedImage composed) {
  return std::make_unique<Bridge>(std::move(composed));
}

}  // namespace tessel3

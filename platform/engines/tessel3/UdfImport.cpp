/*
 * Serves a UDF file's bytes to libisofs by turning byte offsets into sectors of an open data
 * source. UdfContentStream puts a copy of the file's node and a shared reference to the source
 * into a heap Content, which the stream's callbacks read from and finally delete. The read
 * position is kept between calls, so reads in rising order are cheap and a step back starts over
 * at the first piece.
 */
#include "platform/engines/tessel3/UdfImport.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/engines/tessel3/SourceStream.h"

namespace tessel3 {

namespace {

constexpr std::size_t kBlock = 2048;

struct Content {
  std::shared_ptr<const OpenDataSource> source;
  UdfNode file;
  // Reads come in order: the piece the last one ended in, and where that piece begins.
  std::size_t piece = 0;
  std::uint64_t pieceStart = 0;
  std::vector<std::uint8_t> block = std::vector<std::uint8_t>(kBlock);

  // Returns the bytes delivered, 0 past the end of embedded content, or -1 when a sector cannot be
  // read. A request stops at the end of its piece, so the result can be shorter than `count`.
  int read(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
    if (!file.embedded.empty()) {
      if (offset >= file.embedded.size()) return 0;
      const std::size_t n = std::min<std::size_t>(count, file.embedded.size() - offset);
      std::memcpy(out, file.embedded.data() + offset, n);
      return static_cast<int>(n);
    }
    if (offset < pieceStart) piece = 0, pieceStart = 0;
    while (piece < file.pieces.size() && offset >= pieceStart + file.pieces[piece].bytes) {
      pieceStart += file.pieces[piece++].bytes;
    }
    if (piece == file.pieces.size()) {  // past what the entry records: zeros, as for a sparse end
      std::memset(out, 0, count);
      return static_cast<int>(count);
    }
    const UdfPiece& at = file.pieces[piece];
    const std::uint64_t within = offset - pieceStart;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, at.bytes - within));
    if (at.zeros) {
      std::memset(out, 0, n);
      return static_cast<int>(n);
    }
    for (std::size_t done = 0; done < n;) {
      const std::uint64_t position = within + done;
      const auto sector = static_cast<std::uint32_t>(at.sector + position / kBlock);
      const std::size_t skip = position % kBlock;
      const std::size_t take = std::min(kBlock - skip, n - done);
      // Whole blocks go straight to the caller, partial ones through the scratch block. At offset
      // 3000 of a piece, 2000 bytes take 1096 from byte 952 of its second block, then 904 from its
      // third.
      if (skip == 0 && take == kBlock) {
        if (!source->read(sector, out + done)) return -1;
      } else {
        if (!source->read(sector, block.data())) return -1;
        std::memcpy(out + done, block.data() + skip, take);
      }
      done += take;
    }
    return static_cast<int>(n);
  }
};

int ReadContent(void* context, off_t offset, void* buffer, size_t count) {
  return static_cast<Content*>(context)->read(static_cast<std::uint64_t>(offset),
                                              static_cast<std::uint8_t*>(buffer), count);
}

void ReleaseContent(void* context) { delete static_cast<Content*>(context); }

}  // namespace

OpenDataSource::OpenDataSource(IsoDataSource* source, std::uint32_t startBlock)
    : source_(source), start_(startBlock) {
  open_ = source_ && source_->open(source_) >= 0;
}

OpenDataSource::~OpenDataSource() {
  if (open_) source_->close(source_);
  if (source_) iso_data_source_unref(source_);
}

bool OpenDataSource::read(std::uint32_t sector, std::uint8_t* out) const {
  // Summed in 64 bits, so a sector past 0xFFFFFFFF fails instead of wrapping to a low one.
  const std::uint64_t at = std::uint64_t{start_} + sector;
  return open_ && at <= 0xFFFFFFFFu &&
         source_->read_block(source_, static_cast<std::uint32_t>(at), out) >= 0;
}

UdfVolume ReadUdfVolume(const OpenDataSource& source) {
  return ReadUdfVolume(
      [&source](std::uint32_t sector, std::uint8_t* out) { return source.read(sector, out); });
}

IsoStream* UdfContentStream(std::shared_ptr<const OpenDataSource> source, const UdfNode& file) {
  auto content = std::make_unique<Content>(Content{std::move(source), file});
  // The stream reads one node's content, so the copied subtree would only hold memory.
  content->file.children.clear();
  const std::uint64_t bytes = file.embedded.empty() ? file.bytes : file.embedded.size();
  // The stream owns the content from here and releases it with itself.
  return ContentStreamNew(static_cast<off_t>(bytes), file.entrySector, &ReadContent,
                          &ReleaseContent, content.release());
}

}  // namespace tessel3

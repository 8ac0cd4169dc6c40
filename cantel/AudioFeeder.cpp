/*
 * Turns audio files into blocks of converted sound and appends them to a queue. Prepare sets the
 * output format once, then FeedTrack opens a file and calls ReadBlock until the track ends, each
 * block being filled from as many converted reads as it takes. Converted bytes that do not fit are
 * kept for the next block. Measure runs the same reading and conversion but only counts the bytes.
 * Errors go to the shared status, which Stopped checks together with the cancel flag, so a failure
 * or a cancel ends the loops at their next check.
 */
#include "cantel/AudioFeeder.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "cantel/CantelErrors.h"

namespace cantel {

namespace {

constexpr std::int64_t kWaveHeaderBytes = 18;

// Bytes of the wave-format header at the start of an array: 18 plus its extra-size count.
std::int64_t HeaderLength(const std::uint8_t* data, std::int64_t length) {
  // Zero means no complete header. ReadConverted treats that as an error in what the reader gave,
  // but takes converter output without a header as all audio.
  if (length < kWaveHeaderBytes) return 0;
  // The extra size is a little-endian 16-bit number at offset 16: bytes 12 and 0 give 18 + 12 =
  // 30. The result can exceed the array's length, so callers compare the two.
  return kWaveHeaderBytes + (data[16] | (data[17] << 8));
}

std::optional<std::int64_t> VariantInteger(const VARIANT& value) {
  Variant wide;
  if (FAILED(VariantChangeType(&wide, &value, 0, VT_I8))) return std::nullopt;
  return wide.llVal;
}

// Clears the caller's pointer too, so a second call does nothing. The array must be unlocked
// first, because SafeArrayDestroy refuses a locked one.
void Release(SAFEARRAY*& array) {
  if (array != nullptr) SafeArrayDestroy(array);
  array = nullptr;
}

}  // namespace

AudioFeeder::AudioFeeder(IAudioFile3* reader, IAudioCompress3CE* compressor, BlockQueue& queue,
                         WriteStatus& status, const std::atomic<LONG>& cancel,
                         const std::atomic<LONG>& bufferLimit)
    : reader_(reader),
      compressor_(compressor),
      queue_(queue),
      status_(status),
      cancel_(cancel),
      bufferLimit_(bufferLimit) {}

AudioFeeder::~AudioFeeder() { DropKept(); }

// ReadBlock returns false both at the end of a track and on trouble; this is how FeedTrack tells
// them apart.
bool AudioFeeder::Stopped() const { return cancel_.load() != 0 || status_.Failed(); }

bool AudioFeeder::Prepare() {
  if (FAILED(compressor_->SetOutputFormat(44100, 2, 16, 0)) ||
      FAILED(compressor_->ResetConverter(20))) {
    status_.Fail(kInitConverterFailed);
    return false;
  }
  return true;
}

// Opens `path` and works out how many source bytes make `seconds` of audio.
bool AudioFeeder::Open(const String& path, int seconds, Source* source) {
  Bstr name(path);
  // Starts negative, so a reader that reports success without setting it still counts as a failed
  // open.
  LONG opened = -1;
  if (FAILED(compressor_->ResetConverter(20)) || FAILED(reader_->OpenFile(name.Get(), &opened)) ||
      opened < 0) {
    status_.Fail(kOpenAudioFailed);
    return false;
  }
  LONG rate = 0, channels = 0, bits = 0;
  DOUBLE compressRate = 0;
  Variant size;
  if (FAILED(reader_->get_AudioInfo(source->info.GetAddressOf())) || !source->info ||
      FAILED(source->info->get_SampleRate(&rate)) || FAILED(source->info->get_Channels(&channels)) ||
      FAILED(source->info->get_SampleSize(&bits)) ||
      FAILED(source->info->get_CompressRate(&compressRate)) ||
      FAILED(source->info->get_Size(&size))) {
    status_.Fail(kReadAudioFailed);
    return false;
  }
  // Widening the first factor makes the whole product 64-bit. For 16 bits, 2 channels and 44100 Hz
  // it is 176400.
  const std::int64_t bytesPerSecond = std::int64_t{bits} * channels * rate / 8;
  const std::optional<std::int64_t> fileSize = VariantInteger(size);
  if (bytesPerSecond <= 0 || !std::isfinite(compressRate) || compressRate <= 0 || !fileSize) {
    status_.Fail(kReadAudioFailed);
    return false;
  }
  // Cut to whole bytes before multiplying: 176400 at a compress rate of 11 gives 16036, and 5
  // seconds of that make 80180 bytes.
  const double perSecond = std::trunc(static_cast<double>(bytesPerSecond) / compressRate);
  const double readSize = perSecond * seconds;
  // A compress rate above the byte rate truncates to 0 and would ask for empty reads; a size
  // beyond LONG could not be cast.
  if (!(readSize >= 1) || readSize > std::numeric_limits<LONG>::max()) {
    status_.Fail(kReadAudioFailed);
    return false;
  }
  source->readSize = static_cast<LONG>(readSize);
  source->size = *fileSize;
  return true;
}

// On success the converted array stays locked, because data points into it. The caller must unlock
// and release it or hand it to Keep. On failure nothing is left to free.
bool AudioFeeder::ReadConverted(const Source& source, Converted* converted) {
  SAFEARRAY* read = nullptr;
  if (FAILED(reader_->ReadFile(source.readSize, &read)) || read == nullptr) {
    status_.Fail(kReadAudioFailed);
    return false;
  }
  const LONG readLength = ArrayLength(read);
  void* readData = nullptr;
  SafeArrayAccessData(read, &readData);
  const std::int64_t header = HeaderLength(static_cast<const std::uint8_t*>(readData), readLength);
  SafeArrayUnaccessData(read);
  if (header == 0 || header > readLength) {
    Release(read);
    status_.Fail(kReadAudioFailed);
    return false;
  }
  // A read holding only its header marks the end of the file. It is still converted, and ReadBlock
  // uses any audio that yields before it asks AtEnd.
  converted->endOfFile = readLength == header;
  const HRESULT hr = compressor_->ConvertArray(read, &converted->array);
  Release(read);
  if (FAILED(hr) || converted->array == nullptr) {
    Release(converted->array);
    status_.Fail(kConvertFailed);
    return false;
  }
  const LONG length = ArrayLength(converted->array);
  void* data = nullptr;
  SafeArrayAccessData(converted->array, &data);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const std::int64_t outputHeader = HeaderLength(bytes, length);
  // The header is capped at the array's length, so an oversized extra count leaves zero bytes of
  // audio and not a negative length.
  converted->data = bytes + std::min<std::int64_t>(outputHeader, length);
  converted->length = length - std::min<std::int64_t>(outputHeader, length);
  return true;
}

// Asked only when a conversion gave no audio, which before the end of the file just means reading
// on. A position that cannot be read as a number counts as the end, so the loop cannot run
// forever.
bool AudioFeeder::AtEnd(const Source& source, const Converted& converted) {
  if (converted.endOfFile) return true;
  Variant position;
  source.info->get_Position(&position);
  const std::optional<std::int64_t> at = VariantInteger(position);
  return !at || *at >= source.size;
}

bool AudioFeeder::WaitForRoom(LONG bytes) {
  while (!queue_.HasRoomFor(bytes, bufferLimit_)) {
    if (Stopped()) return false;
    Sleep(10);
  }
  // Checked again because a cancel may arrive just as room appears.
  return !Stopped();
}

// Takes over the array still locked, since pending_ points into it, and clears the caller's
// pointer so it has one owner. With 3000 bytes converted and 1000 taken, 2000 wait for the next
// block.
void AudioFeeder::Keep(Converted& converted, std::int64_t taken) {
  DropKept();
  kept_ = converted.array;
  pending_ = converted.data + taken;
  pendingLength_ = converted.length - taken;
  converted.array = nullptr;
}

void AudioFeeder::DropKept() {
  if (kept_ != nullptr) SafeArrayUnaccessData(kept_);
  Release(kept_);
  pending_ = nullptr;
  pendingLength_ = 0;
}

// Returns true only when a full block was queued and more may follow. The last, shorter block is
// queued with a false result.
bool AudioFeeder::ReadBlock(const Source& source, LONG pauseBytes, bool padEveryTrack) {
  if (Stopped()) return false;
  // Every byte is written below before the block is queued, so it need not be cleared first.
  SAFEARRAY* block = SafeArrayCreateVectorShareable(VT_UI1, 0, kBlockBytes);
  if (block == nullptr) {
    status_.Fail(kReadAudioFailed);
    return false;
  }
  void* blockData = nullptr;
  SafeArrayAccessData(block, &blockData);
  auto* bytes = static_cast<std::uint8_t*>(blockData);
  std::int64_t filled = 0;
  if (pendingLength_ > 0) {
    // A remainder larger than a block fills this one entirely and leaves the rest pending, so no
    // read happens until it is used up.
    filled = std::min<std::int64_t>(pendingLength_, kBlockBytes);
    std::memcpy(bytes, pending_, filled);
    pending_ += filled;
    pendingLength_ -= filled;
    if (pendingLength_ == 0) DropKept();
  }
  for (;;) {
    if (filled == kBlockBytes) {
      SafeArrayUnaccessData(block);
      if (!WaitForRoom(kBlockBytes)) {
        Release(block);
        return false;
      }
      queue_.Append(block);
      return true;
    }
    Converted converted;
    if (!ReadConverted(source, &converted)) {
      SafeArrayUnaccessData(block);
      Release(block);
      return false;
    }
    if (converted.length > 0) {
      const std::int64_t taken = std::min<std::int64_t>(converted.length, kBlockBytes - filled);
      std::memcpy(bytes + filled, converted.data, taken);
      filled += taken;
      if (converted.length > taken) {
        Keep(converted, taken);
        // The block is now full, so the next pass queues it before reading again.
        continue;
      }
      SafeArrayUnaccessData(converted.array);
      Release(converted.array);
      continue;
    }
    const bool atEnd = AtEnd(source, converted);
    SafeArrayUnaccessData(converted.array);
    Release(converted.array);
    if (atEnd) break;
  }
  // If the audio ended exactly on a block boundary, nothing is left to carry the pause, and a
  // block of silence alone is queued only when padEveryTrack asks for it.
  if (filled > 0 || (padEveryTrack && pauseBytes > 0)) {
    // The pause is silence; what the block grows by beyond its size comes cleared.
    std::memset(bytes + filled, 0, std::min<std::int64_t>(pauseBytes, kBlockBytes - filled));
    // Unlocked first because SafeArrayRedim fails on a locked array. With 600 bytes filled and a
    // pause of 400, the block becomes 1000 bytes long.
    SafeArrayUnaccessData(block);
    const SAFEARRAYBOUND bound{static_cast<ULONG>(filled + pauseBytes), 0};
    if (FAILED(SafeArrayRedim(block, &bound))) {
      Release(block);
      status_.Fail(kReadAudioFailed);
      return false;
    }
    queue_.Append(block);
  } else {
    SafeArrayUnaccessData(block);
    Release(block);
  }
  return false;
}

bool AudioFeeder::FeedTrack(const String& path, LONG pauseBytes, bool padEveryTrack) {
  Source source;
  // Leftover audio from a track that was broken off must not open this one.
  DropKept();
  if (!Open(path, 5, &source)) {
    reader_->CloseFile();
    return false;
  }
  while (ReadBlock(source, pauseBytes, padEveryTrack) && !Stopped()) Sleep(10);
  reader_->CloseFile();
  return !Stopped();
}

std::optional<std::int64_t> AudioFeeder::Measure(const String& path) {
  Source source;
  if (!Open(path, 4, &source)) {
    reader_->CloseFile();
    return std::nullopt;
  }
  std::int64_t count = 0;
  for (;;) {
    if (Stopped()) break;
    Converted converted;
    if (!ReadConverted(source, &converted)) break;
    // The end is judged as in ReadBlock, on an empty conversion, so audio the converter still held
    // back is counted. Headers and pauses are not in the count.
    const bool atEnd = converted.length <= 0 && AtEnd(source, converted);
    if (converted.length > 0) count += converted.length;
    SafeArrayUnaccessData(converted.array);
    Release(converted.array);
    if (atEnd) {
      reader_->CloseFile();
      return count;
    }
  }
  reader_->CloseFile();
  return std::nullopt;
}

}  // namespace cantel

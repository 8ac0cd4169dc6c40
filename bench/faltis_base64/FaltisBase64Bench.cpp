// The picture helpers of the cover program against their peers on the same bytes: Base64 of a
// 48 MB picture block against OpenSSL's block coder, and a quarter turn of a 4000 x 3000 picture
// against a plain 32-bit transpose loop.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <memory>
#include <random>
#include <string>

#include "faltis/Myutils.h"

namespace {

constexpr size_t kBlockBytes = 48u << 20;
constexpr int kWidth = 4000, kHeight = 3000;

const std::string& Block() {
  static const std::string block = [] {
    std::string bytes(kBlockBytes, '\0');
    std::mt19937 random(57);
    for (char& c : bytes) c = char(random());
    return bytes;
  }();
  return block;
}

const std::string& Encoded() {
  static const std::string text = Myutils::Base64Encode(Block());
  return text;
}

// The inputs are made before the first timed iteration.
void BM_Base64Encode(benchmark::State& state) {
  Encoded();
  for (auto _ : state) benchmark::DoNotOptimize(Myutils::Base64Encode(Block()));
  state.SetBytesProcessed(state.iterations() * std::int64_t(kBlockBytes));
}

// The peers write into a new buffer each time, as the helpers return one.
void BM_OpenSslEncodeBlock(benchmark::State& state) {
  Encoded();
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> out(new unsigned char[Encoded().size() + 1]);
    benchmark::DoNotOptimize(
        EVP_EncodeBlock(out.get(), reinterpret_cast<const unsigned char*>(Block().data()), int(Block().size())));
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(kBlockBytes));
}

void BM_Base64DecodeSized(benchmark::State& state) {
  Encoded();
  int count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Myutils::Base64DecodeSized(Encoded().c_str(), Encoded().size(), count));
  state.SetBytesProcessed(state.iterations() * std::int64_t(kBlockBytes));
}

void BM_OpenSslDecodeBlock(benchmark::State& state) {
  Encoded();
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> out(new unsigned char[Encoded().size() / 4 * 3]);
    benchmark::DoNotOptimize(EVP_DecodeBlock(out.get(), reinterpret_cast<const unsigned char*>(Encoded().data()),
                                             int(Encoded().size())));
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(kBlockBytes));
}

struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

SAFEARRAY* Picture() {
  static const Array picture = [] {
    Array image(Myutils::CreateImageArray(kWidth, kHeight));
    std::uint32_t* pixels = Myutils::ImagePixels(image.get());
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) pixels[i] = std::uint32_t(i * 2654435761u);
    return image;
  }();
  return picture.get();
}

void BM_RotateImageLeft(benchmark::State& state) {
  Picture();
  for (auto _ : state) Array turned(Myutils::RotateImageLeft(Picture()));
  state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

// The peer: the same turn as one loop over the source rows into a freshly allocated result.
void BM_PlainTranspose(benchmark::State& state) {
  const std::uint32_t* source = Myutils::ImagePixels(Picture());
  for (auto _ : state) {
    std::unique_ptr<std::uint32_t[]> result(new std::uint32_t[size_t(kWidth) * kHeight]);
    for (int r = 0; r < kHeight; ++r)
      for (int c = 0; c < kWidth; ++c) result[size_t(kWidth - 1 - c) * kHeight + r] = source[size_t(r) * kWidth + c];
    benchmark::DoNotOptimize(result.get());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

}  // namespace

BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSslEncodeBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64DecodeSized)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSslDecodeBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateImageLeft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTranspose)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

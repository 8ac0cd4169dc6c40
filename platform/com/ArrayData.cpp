#include "platform/com/ArrayData.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/com/HugePages.h"

namespace {

// Blocks from 256 KiB to 2 MiB, in steps of 16 KiB, are kept for reuse; smaller and larger
// ones come from the heap.
constexpr std::size_t kStep = 16 << 10;
constexpr std::size_t kSmallestKept = 256 << 10;
constexpr std::size_t kLargestKept = 2 << 20;
constexpr std::size_t kHugePage = 2 << 20;
constexpr std::size_t kSlotsPerChunk = 16;
// Chunks none of whose slots are in use are kept up to this size in all, enough for the buffers
// of a disc copy, so the next one starts without page faults; beyond it they are unmapped.
constexpr std::size_t kKeptIdleBytes = 96 << 20;
// Larger blocks are mapped on their own, for huge pages: a picture of many megabytes is written
// in long runs, and page faults are most of the cost of a fresh one. Not under ASan, which checks
// the bounds of heap blocks only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLarge = false;
#elif defined(__has_feature)
constexpr bool kMapLarge = !__has_feature(address_sanitizer);
#else
constexpr bool kMapLarge = true;
#endif
constexpr std::size_t kHeapHeader =
    (sizeof(ArrayData) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
    alignof(std::max_align_t);

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

struct SlotClass;

}  // namespace

// A mapping cut into equal slots, handed out one by one.
struct ArrayChunk {
  char* base;
  std::size_t bytes;
  std::size_t carved = 0;  // slots handed out at least once
  std::size_t used = 0;    // slots handed out now
  SlotClass* owner;
};

namespace {

// The slots of one size: those given back (the last one first: it is the likeliest to be in
// the cache) and the chunks they come from.
struct SlotClass {
  std::mutex mutex;
  std::size_t slotBytes = 0;
  std::atomic<std::size_t>* idleBytes = nullptr;  // of the idle chunks of all sizes
  std::vector<ArrayChunk*> chunks;
  std::vector<std::pair<ArrayChunk*, char*>> free;

  std::size_t SlotsIn(const ArrayChunk& chunk) const { return chunk.bytes / slotBytes; }

  // A slot for `bytes`; what lies beyond them stays poisoned for ASan.
  char* Take(std::size_t bytes, ArrayChunk*& from) {
    char* slot = TakeSlot(from);
    if (slot != nullptr) {
      ASAN_UNPOISON_MEMORY_REGION(slot, slotBytes);
      ASAN_POISON_MEMORY_REGION(slot + bytes, slotBytes - bytes);
    }
    return slot;
  }

  void Give(ArrayChunk* chunk, char* slot) {
    std::lock_guard<std::mutex> lock(mutex);
    ASAN_POISON_MEMORY_REGION(slot, slotBytes);
    free.emplace_back(chunk, slot);
    if (--chunk->used > 0) return;
    if (idleBytes->fetch_add(chunk->bytes) + chunk->bytes <= kKeptIdleBytes) return;
    *idleBytes -= chunk->bytes;
    std::erase_if(free, [&](const auto& entry) { return entry.first == chunk; });
    std::erase(chunks, chunk);
    ASAN_UNPOISON_MEMORY_REGION(chunk->base, chunk->bytes);
    UnmapHugePages(chunk->base, chunk->bytes);
    delete chunk;
  }

 private:
  char* TakeSlot(ArrayChunk*& from) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!free.empty()) {
      auto [chunk, slot] = free.back();
      free.pop_back();
      if (chunk->used++ == 0) *idleBytes -= chunk->bytes;
      from = chunk;
      return slot;
    }
    auto roomy = std::find_if(chunks.begin(), chunks.end(),
                              [&](ArrayChunk* chunk) { return chunk->carved < SlotsIn(*chunk); });
    ArrayChunk* chunk = roomy != chunks.end() ? *roomy : MapChunk();
    if (chunk == nullptr) return nullptr;
    char* slot = chunk->base + chunk->carved * slotBytes;
    ++chunk->carved;
    ++chunk->used;
    from = chunk;
    return slot;
  }

  // A chunk aligned to a huge page, which the system may then back with huge pages.
  ArrayChunk* MapChunk() {
    const std::size_t bytes = RoundUp(kSlotsPerChunk * slotBytes, kHugePage);
    char* base = static_cast<char*>(MapHugePages(bytes));
    if (base == nullptr) return nullptr;
    auto* chunk = new (std::nothrow) ArrayChunk{base, bytes, 0, 0, this};
    if (chunk == nullptr) {
      UnmapHugePages(base, bytes);
      return nullptr;
    }
    chunks.push_back(chunk);
    return chunk;
  }
};

struct Store {
  std::atomic<std::size_t> idleBytes{0};
  std::vector<SlotClass> classes = std::vector<SlotClass>((kLargestKept - kSmallestKept) / kStep + 1);

  Store() {
    for (std::size_t i = 0; i < classes.size(); ++i) {
      classes[i].slotBytes = kSmallestKept + i * kStep;
      classes[i].idleBytes = &idleBytes;
    }
  }
};

// One store for each copy of this code in the process (never destroyed: arrays may outlive
// static destruction); a block goes back to the class it came from.
SlotClass& ClassFor(std::size_t bytes) {
  static Store* store = new Store;
  return store->classes[(RoundUp(bytes, kStep) - kSmallestKept) / kStep];
}

}  // namespace

ArrayData* ArrayData::Create(std::size_t bytes, bool shareable) {
  if (bytes >= kSmallestKept && bytes <= kLargestKept) {
    ArrayChunk* chunk = nullptr;
    if (char* slot = ClassFor(bytes).Take(bytes, chunk)) {
      if (auto* data = new (std::nothrow) ArrayData(slot, bytes, shareable, chunk)) return data;
      chunk->owner->Give(chunk, slot);
    }
  }
  if (kMapLarge && bytes > kLargestKept) {
    if (void* mapped = MapHugePages(bytes)) {
      if (auto* data = new (std::nothrow) ArrayData(mapped, bytes, shareable, nullptr, true)) return data;
      UnmapHugePages(mapped, bytes);
    }
  }
  void* block = std::malloc(kHeapHeader + bytes);
  if (block == nullptr) return nullptr;
  return new (block) ArrayData(static_cast<char*>(block) + kHeapHeader, bytes, shareable, nullptr);
}

void ArrayData::Release() {
  if (references_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (chunk_ != nullptr) {
    chunk_->owner->Give(chunk_, static_cast<char*>(data_));
    delete this;
    return;
  }
  if (mapped_) {
    UnmapHugePages(data_, bytes_);
    delete this;
    return;
  }
  this->~ArrayData();
  std::free(this);
}

bool ArrayData::Shrink(std::size_t bytes) {
  if (!mapped_ || bytes > bytes_) return false;
  TrimHugePages(data_, bytes_, bytes);
  bytes_ = bytes;
  return true;
}

#pragma once
// The data of a SAFEARRAY: a block of bytes with a reference count, so that copies of a
// shareable array can share one block. Large blocks come from a store that keeps memory for
// reuse, so a stream of equal arrays (a copy of a disc, array after array) reuses the same few
// megabytes, backed by huge pages where the system has them: no page faults, zeroing or TLB
// misses per array.

#include <atomic>
#include <cstddef>

struct ArrayChunk;

class ArrayData {
 public:
  // `bytes` of data that are not cleared; null when there is no memory.
  static ArrayData* Create(std::size_t bytes, bool shareable);

  void AddRef() { references_.fetch_add(1, std::memory_order_relaxed); }
  // The last release gives the memory back.
  void Release();
  // Gives back the memory beyond the first `bytes` where the block lies; false, changing nothing,
  // where it cannot.
  bool Shrink(std::size_t bytes);

  void* Data() const { return data_; }
  std::size_t Bytes() const { return bytes_; }
  bool Shareable() const { return shareable_; }
  // Whether another array holds this block too. Once it reads false, everything the other
  // holders did with the block happened before.
  bool Shared() const { return references_.load(std::memory_order_acquire) > 1; }

 private:
  ArrayData(void* data, std::size_t bytes, bool shareable, ArrayChunk* chunk, bool mapped = false)
      : data_(data), bytes_(bytes), shareable_(shareable), mapped_(mapped), chunk_(chunk) {}
  ~ArrayData() = default;

  std::atomic<unsigned> references_{1};
  void* data_;
  std::size_t bytes_;
  bool shareable_;
  bool mapped_;        // the data is a mapping of its own
  ArrayChunk* chunk_;  // null and not mapped: the data follows this header in one heap block
};

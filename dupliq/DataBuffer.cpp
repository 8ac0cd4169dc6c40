#include "dupliq/DataBuffer.h"

#include <cstring>

namespace {

// Enough spares for the arrays between one write and the next copy.
constexpr std::size_t kMostSpares = 4;

// A one-dimensional array of plain bytes: its copy is its memory.
bool IsByteVector(const SAFEARRAY* array) {
  constexpr USHORT kHoldsReferences = FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT;
  return array != nullptr && array->cDims == 1 && array->cbElements == 1 &&
         (array->fFeatures & kHoldsReferences) == 0;
}

bool SameShape(SAFEARRAY* a, SAFEARRAY* b) {
  VARTYPE aType = VT_EMPTY, bType = VT_EMPTY;
  SafeArrayGetVartype(a, &aType);
  SafeArrayGetVartype(b, &bType);
  return aType == bType && a->rgsabound[0].cElements == b->rgsabound[0].cElements &&
         a->rgsabound[0].lLbound == b->rgsabound[0].lLbound;
}

}  // namespace

LONG DataBuffer::Bytes(SAFEARRAY* array) {
  if (array == nullptr || array->cDims != 1) return 0;
  return static_cast<LONG>(array->rgsabound[0].cElements * array->cbElements);
}

void DataBuffer::Append(SAFEARRAY* array) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    arrays_.push_back(array);
    used_ += Bytes(array);
    count_ = arrays_.size();
  }
  changed_.Notify();
}

bool DataBuffer::AppendCopyIf(SAFEARRAY* array, const std::function<bool()>& accept) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accept()) return false;
    SAFEARRAY* copy = CopyOf(array);
    arrays_.push_back(copy);
    used_ += Bytes(copy);
    count_ = arrays_.size();
  }
  changed_.Notify();
  return true;
}

SAFEARRAY* DataBuffer::CopyOf(SAFEARRAY* array) {
  if (array == nullptr) return nullptr;
  if (IsByteVector(array)) {
    for (auto spare = spares_.begin(); spare != spares_.end(); ++spare) {
      if (!SameShape(*spare, array)) continue;
      SAFEARRAY* copy = *spare;
      spares_.erase(spare);
      std::memcpy(copy->pvData, array->pvData, array->rgsabound[0].cElements);
      return copy;
    }
  }
  SAFEARRAY* copy = nullptr;
  if (FAILED(SafeArrayCopy(array, &copy))) return nullptr;
  return copy;
}

void DataBuffer::Recycle(SAFEARRAY* array) {
  if (IsByteVector(array) && array->cLocks == 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (spares_.size() < kMostSpares) {
      spares_.push_back(array);
      return;
    }
  }
  SafeArrayDestroy(array);
}

SAFEARRAY* DataBuffer::Take() {
  SAFEARRAY* array = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (arrays_.empty()) return nullptr;
    array = arrays_.front();
    arrays_.pop_front();
    used_ -= Bytes(array);
    count_ = arrays_.size();
  }
  changed_.Notify();
  return array;
}

void DataBuffer::Clear(const std::function<void()>& before) {
  std::deque<SAFEARRAY*> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (before) before();
    dropped.swap(arrays_);
    dropped.insert(dropped.end(), spares_.begin(), spares_.end());
    spares_.clear();
    used_ = 0;
    count_ = 0;
  }
  for (SAFEARRAY* array : dropped) SafeArrayDestroy(array);
  changed_.Notify();
}

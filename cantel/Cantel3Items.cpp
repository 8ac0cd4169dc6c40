// The track list members: adding, measuring, moving and deleting items, the current index, the
// sources of a running write, and the track list file.

#include "cantel/Cantel3.h"
#include "cantel/XMLConfigurator.h"

using namespace cantel;

namespace {

// Converts whatever numeric type the reader delivers to 64 bits, then narrows it to LONG; -1 means
// that the conversion failed.
LONG DurationValue(const VARIANT& duration) {
  Variant wide;
  if (FAILED(VariantChangeType(&wide, &duration, 0, VT_I8))) return -1;
  return static_cast<LONG>(wide.llVal);
}

}  // namespace

// Returns the duration the reader reports, or -1 on any failure. audioMutex_ is held from the
// converter reset to the close, because the reader holds one open file that another caller must
// not replace.
LONG CCantel3::MeasureTrack(const String& path) {
  std::lock_guard audio(audioMutex_);
  const Engines engines = EngineCopy();
  if (!engines.audioFile || !engines.compressor) return -1;
  if (FAILED(engines.compressor->ResetConverter(20))) return -1;
  Bstr name(path);
  LONG opened = -1;
  if (FAILED(engines.audioFile->OpenFile(name.Get(), &opened)) || opened < 0) return -1;
  LONG result = -1;
  ComPtr<IAudioInfo> info;
  Variant duration;
  // A failure here only leaves `result` at -1 and does not return, so that the opened file is
  // still closed below.
  if (SUCCEEDED(engines.audioFile->get_AudioInfo(info.GetAddressOf())) && info &&
      SUCCEEDED(info->get_Duration(&duration)))
    result = DurationValue(duration);
  engines.audioFile->CloseFile();
  return result;
}

// Item changes show their code in `operation` while they run, unless an operation is running.
bool CCantel3::BeginItemOperation(LONG code) {
  // Succeeds only from kIdle. The item change goes ahead either way; the answer just tells
  // EndItemOperation whether the code shown is its own.
  return operation_.Swap(kIdle, code);
}

void CCantel3::EndItemOperation(LONG code, bool began) {
  // Without this test, an item change made during a write would finish an operation it never
  // began.
  if (began) FinishOperation(code);
}

HRESULT CCantel3::ItemAdd(BSTR PathHDD) {
  const bool began = BeginItemOperation(kOpItemAdd);
  TrackItem item;
  item.path = String(BstrView(PathHDD));
  // Measured on the caller's thread, before the call returns. A file that cannot be measured is
  // still appended, with a duration of -1.
  item.durationMs = MeasureTrack(item.path);
  item.sizeBytes = PcmBytesOfDuration(item.durationMs);
  items_.Append(std::move(item));
  EndItemOperation(kOpItemAdd, began);
  return S_OK;
}

HRESULT CCantel3::ItemDelete() {
  const bool began = BeginItemOperation(kOpItemDelete);
  // The index itself does not move: deleting index 1 of three items makes the former third item
  // current.
  items_.Remove(itemNum_);
  EndItemOperation(kOpItemDelete, began);
  return S_OK;
}

HRESULT CCantel3::ItemDeleteAll() {
  const bool began = BeginItemOperation(kOpItemDeleteAll);
  items_.Clear();
  EndItemOperation(kOpItemDeleteAll, began);
  return S_OK;
}

HRESULT CCantel3::ItemMoveToNext() {
  const LONG count = static_cast<LONG>(items_.Count());
  // Stops at the last item. With an empty list the test is 0 < -1, so the index stays at 0.
  if (itemNum_ < count - 1) ++itemNum_;
  return S_OK;
}

HRESULT CCantel3::ItemMoveToLast() {
  // An empty list gives -1, which names no item.
  itemNum_ = static_cast<LONG>(items_.Count()) - 1;
  return S_OK;
}

// Steps back by one, as the host expects of this member.
HRESULT CCantel3::ItemMoveToFirst() {
  if (itemNum_ > 0) --itemNum_;
  return S_OK;
}

// Jumps to the first item, as the host expects of this member.
HRESULT CCantel3::ItemMoveToPrevious() {
  itemNum_ = 0;
  return S_OK;
}

HRESULT CCantel3::ItemMoveItemUp() {
  // The index stays put while the items swap: at index 2, items 1 and 2 change places and index 2
  // then names the other one.
  if (itemNum_ >= 1) items_.SwapWithNext(itemNum_ - 1);
  return S_OK;
}

HRESULT CCantel3::ItemMoveItemDown() {
  items_.SwapWithNext(itemNum_);
  return S_OK;
}

HRESULT CCantel3::get_itemCount(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = static_cast<LONG>(items_.Count());
  return S_OK;
}

HRESULT CCantel3::get_itemNum(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = itemNum_;
  return S_OK;
}

HRESULT CCantel3::put_itemNum(LONG newVal) {
  // Taken without a range check; the duration getters test the optional that At returns.
  itemNum_ = newVal;
  return S_OK;
}

HRESULT CCantel3::get_itemSource(BSTR* pVal) {
  if (pVal == nullptr) return E_POINTER;
  // Answers from the sources of the write and not from the list, so itemNum_ has no effect here.
  const std::optional<String> next = writeSources_.Next();
  *pVal = next ? SysAllocStringLen(next->data(), static_cast<UINT>(next->size())) : nullptr;
  return S_OK;
}

HRESULT CCantel3::get_itemDurationSectors(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  // Integer division drops a partial sector: with 2,352-byte sectors, 176,400 and 176,500 bytes
  // both give 75.
  if (const std::optional<TrackItem> item = items_.At(itemNum_)) *pVal = item->sizeBytes / kCdSectorBytes;
  return S_OK;
}

HRESULT CCantel3::get_itemDurationMs(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  if (const std::optional<TrackItem> item = items_.At(itemNum_)) *pVal = DurationOfPcmBytes(item->sizeBytes);
  return S_OK;
}

HRESULT CCantel3::SaveLayout(BSTR FilePath) {
  CXMLConfigurator configurator;
  // The outcome goes to operationLastError only; the HRESULT is S_OK either way.
  if (configurator.Save(String(BstrView(FilePath)), items_.Items()))
    errors_.WriterErrorText(kNoErrors);
  else
    errors_.WriterErrorText(kExecutionError);
  return S_OK;
}

HRESULT CCantel3::LoadLayout(BSTR FilePath) {
  CXMLConfigurator configurator;
  const bool loaded = configurator.Load(String(BstrView(FilePath)));
  std::vector<TrackItem> measured;
  for (TrackItem item : configurator.Items()) {
    item.durationMs = MeasureTrack(item.path);
    // Durations are measured afresh, and a track that cannot be measured is left out, whereas
    // ItemAdd keeps it.
    if (item.durationMs == -1) continue;
    item.sizeBytes = PcmBytesOfDuration(item.durationMs);
    measured.push_back(std::move(item));
  }
  // The new list is built aside and swapped in at the end, so the old one stays readable during
  // the slow measuring. The swap happens even when the load failed.
  items_.Replace(std::move(measured));
  errors_.WriterErrorText(loaded ? kNoErrors : kExecutionError);
  return S_OK;
}

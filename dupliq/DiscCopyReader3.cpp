/*
 * Reads a copy's source, a disc through the engine or an image file through its layout file, and
 * queues the sectors as byte arrays for the caller. The layout operation comes first: it fills two
 * layouts, one handed to the caller and one kept for the read to consult. The read operation then
 * walks sessions and tracks, one array per step, while the queue is below its limit. The members
 * called from outside meet the running read through the queue, the stop flag and the current
 * operation code. After the last array the read stays alive until it is told to stop, because
 * queued arrays are given out only while it lasts.
 */
#include "dupliq/DiscCopyReader3.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "dupliq/SectorSize.h"

namespace {

// Arrays stay below the largest array the platform makes.
constexpr long long kLargestArrayBytes = static_cast<long long>(kSafeArrayMaxBytes) - 1;

// Sectors of the next array from `current` to `end`: at most `limit`, and few enough for one
// array of `sectorSize`-byte sectors. `last` tells whether the array reaches the track end.
LONG ArrayLength(LONG current, LONG end, LONG limit, LONG sectorSize, bool& last) {
  // With `limit` 256, a track from 0 to 600 yields arrays of 256, 256 and 88 sectors. An empty
  // track gives 0 and a position past the end gives a negative number; the callers take both as
  // the signal to go on to the next track.
  long long n = limit;
  // Widened before the subtraction, so that no pair of LONG values can overflow it.
  const long long remaining = static_cast<long long>(end) - current;
  last = n >= remaining;
  if (last) n = remaining;
  return static_cast<LONG>(std::min<long long>(n, kLargestArrayBytes / sectorSize));
}

// The array belongs to whoever receives it, and is null when memory runs out.
SAFEARRAY* NewByteArray(long long bytes) {
  return SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes));
}

// The byte array of the engine's last read, now the caller's; null when there is none.
SAFEARRAY* TakeSectorsData(IAnvikReaderCD* reader) {
  // The variant owns whatever the engine puts into it. A variant of another type is cleared here,
  // so nothing leaks when the read brought no byte array.
  VARIANT data;
  VariantInit(&data);
  reader->get_cdSectorsData(&data);
  if (data.vt != (VT_ARRAY | VT_UI1)) {
    VariantClear(&data);
    return nullptr;
  }
  SAFEARRAY* array = data.parray;
  // Marking the variant empty passes the array's ownership on: a later clear of the variant could
  // otherwise destroy an array that is already in the caller's hands.
  data.vt = VT_EMPTY;
  return array;
}

// The element count equals the byte count because these arrays are one-dimensional and hold single
// bytes. A null array counts as 0.
LONG ArrayBytes(SAFEARRAY* array) {
  return array == nullptr ? 0 : static_cast<LONG>(array->rgsabound[0].cElements);
}

// Calls one of the engine's getters and widens the result to LONG, whatever integer type the
// getter fills. The HRESULT is dropped: a getter that fails without writing leaves the value at 0.
template <typename T>
LONG Get(IAnvikReaderCD* reader, HRESULT (IAnvikReaderCD::*get)(T*)) {
  T value{};
  (reader->*get)(&value);
  return static_cast<LONG>(value);
}

}  // namespace

// Two separate layouts are needed because a layout carries a selected session and track. The
// caller may move the selection of the handed one while the image read relies on that of the
// internal one.
bool CDiscCopyReader3::CreateClassObjects() {
  return SUCCEEDED(CDataLayout::Create(internalLayout_)) &&
         SUCCEEDED(CDataLayout::Create(handedLayout_));
}

// The flag is set before the notice, so that a waiting read that wakes up finds it and ends.
void CDiscCopyReader3::RequestClassStop() {
  stopRequested_ = true;
  buffer_.Changed().Notify();
}

// Can run more than once: the handle is reset after closing, and an ended read has already closed
// its image. The layouts are only released here, so a caller that still holds the handed one keeps
// it alive.
void CDiscCopyReader3::ReleaseClassObjects() {
  if (imageFile_ != INVALID_HANDLE_VALUE) CloseHandle(imageFile_);
  imageFile_ = INVALID_HANDLE_VALUE;
  buffer_.Clear();
  internalLayout_ = nullptr;
  handedLayout_ = nullptr;
}

// Maps a posted operation code to its work; false means that the code is not one of this class.
// The finishing code has no work of its own, since FinishRead sets it and does the ending itself.
bool CDiscCopyReader3::RunClassOperation(LONG code) {
  switch (code) {
    case kReaderRead:
      RunRead();
      return true;
    case kReaderLayout:
      RunLayout();
      return true;
    case kReaderFinishing:
      return true;
    default:
      return false;
  }
}

// --- Layout --------------------------------------------------------------------------------

void CDiscCopyReader3::RunLayout() {
  // For an image, both layouts load the same file. The load error is taken from the handed one and
  // the ranges are checked on the internal one, the one the read will walk.
  if (sourceType_ != 0) {
    Bstr name(layoutFileName_);
    BSTR raw = name.Get();
    internalLayout_->LoadLayout(&raw);
    handedLayout_->LoadLayout(&raw);
    LONG error = 0;
    handedLayout_->get_lastError(&error);
    if (error != 0 || !ValidImageLayout()) operationLastError_ = kReaderBadLayout;
    return;
  }
  cdReader_->RefreshCD();
  // RefreshCD only starts the engine's work, so none of the disc's properties may be read before
  // this wait has succeeded.
  if (!WaitEngine(mainDrive_.Get())) return;
  const LONG state = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdState);
  if (state == 0) {
    operationLastError_ = kReaderEmptyDisc;
    return;
  }
  if (state == 4) {
    operationLastError_ = kReaderNoDisc;
    return;
  }
  // Each value is read from the engine once and stored in both layouts, which keeps the two
  // identical.
  CDataLayout* layouts[] = {internalLayout_.Get(), handedLayout_.Get()};
  auto each = [&](auto&& apply) {
    for (CDataLayout* layout : layouts) apply(layout);
  };
  // State 2 is stored as close type 1 and state 1 as 0. In other states the close type stays as it
  // was.
  if (state == 1 || state == 2) each([&](CDataLayout* l) { l->put_discCloseType(state == 2 ? 1 : 0); });
  const LONG sessions = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionCount);
  each([&](CDataLayout* l) { l->put_sessionCount(sessions); });
  for (LONG s = 0; s < sessions; ++s) {
    // The engine describes the selected session and track, so the selection must precede each
    // group of getters. The layouts work alike: the session is selected before its track count is
    // set, and the track before its range.
    cdReader_->put_cdSessionNum(s);
    const LONG tracks = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackCount);
    each([&](CDataLayout* l) {
      l->put_sessionNum(s);
      l->put_trackCount(tracks);
    });
    for (LONG t = 0; t < tracks; ++t) {
      cdReader_->put_cdSessionTrackNum(t);
      const LONG begin = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackBeginSector);
      const LONG end = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackEndSector);
      const LONG ctrl = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackCtrl);
      const LONG type = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackType);
      each([&](CDataLayout* l) {
        l->put_trackNum(t);
        l->put_trackBeginSector(begin);
        l->put_trackEndSector(end);
        l->put_trackCtrl(static_cast<SHORT>(ctrl));
        l->put_trackType(static_cast<SHORT>(type));
      });
    }
  }
  // Leaves the engine's selection on the first track rather than the last one visited.
  cdReader_->put_cdSessionNum(0);
  cdReader_->put_cdSessionTrackNum(0);
}

// A layout file names the sectors an image read walks: every session needs a track, every track
// a range that starts at 0 or later and does not run backwards, and the whole must be countable.
bool CDiscCopyReader3::ValidImageLayout() {
  LONG sessions = 0;
  internalLayout_->get_sessionCount(&sessions);
  long long total = 0;
  for (LONG s = 0; s < sessions; ++s) {
    internalLayout_->put_sessionNum(s);
    LONG tracks = 0;
    internalLayout_->get_trackCount(&tracks);
    if (tracks < 1) return false;
    for (LONG t = 0; t < tracks; ++t) {
      internalLayout_->put_trackNum(t);
      LONG begin = 0, end = 0;
      internalLayout_->get_trackBeginSector(&begin);
      internalLayout_->get_trackEndSector(&end);
      // The end sector is exclusive, so a track with begin equal to end is allowed and adds
      // nothing, while one from 150 to 450 adds 300.
      if (begin < 0 || end < begin) return false;
      total += static_cast<long long>(end) - begin;
    }
  }
  // The sum is kept in 64 bits and must fit an int, because sourceReadSectors_ counts the same
  // sectors in a LONG.
  return total <= INT_MAX;
}

// --- Read ----------------------------------------------------------------------------------

void CDiscCopyReader3::RunRead() {
  // Progress is reset before the preparation, so that a read that fails early shows no sectors and
  // -1 for session and track instead of the figures of the read before it.
  sourceReadSectors_ = 0;
  dataRequested_ = false;
  sourceReadSessionNum_ = -1;
  sourceReadTrackNum_ = -1;
  const bool ready = sourceType_ == 0 ? PrepareDiscRead() : PrepareImageRead();
  if (!ready) {
    // The image may already be open when its preparation fails, for instance when no layout was
    // loaded, and FinishRead is not reached on this path.
    if (imageFile_ != INVALID_HANDLE_VALUE) CloseHandle(imageFile_);
    imageFile_ = INVALID_HANDLE_VALUE;
    return;
  }
  sourceReadSessionNum_ = 0;
  sourceReadTrackNum_ = 0;
  ReadLoop();
  FinishRead();
}

// The read walks what the layout operation found: without a session there is nothing to read.
bool CDiscCopyReader3::LayoutHasSessions() {
  LONG sessions = 0;
  internalLayout_->get_sessionCount(&sessions);
  if (sessions >= 1) return true;
  operationLastError_ = kReaderNoLayout;
  return false;
}

// Looks at the drive and the disc anew, since the disc may have changed since the layout was
// taken. Only the start sector is set here; DiscReadStep asks the engine for the track's end and
// type at each step.
bool CDiscCopyReader3::PrepareDiscRead() {
  mainDrive_->Refresh();
  if (!WaitEngine(mainDrive_.Get())) return false;
  LONG discType = 0;
  mainDrive_->get_discType(&discType);
  if (NoUsableDisc(discType)) {
    operationLastError_ = kReaderNoDisc;
    return false;
  }
  cdReader_->RefreshCD();
  if (!WaitEngine(mainDrive_.Get())) return false;
  const LONG state = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdState);
  if (state == 0 || state == 4) {
    operationLastError_ = state == 0 ? kReaderEmptyDisc : kReaderNoDisc;
    return false;
  }
  if (!LayoutHasSessions()) return false;
  finished_ = false;
  // The engine's own selection is the read's place on the disc, and AdvanceOnDisc moves on from
  // it. It has to start at the first track before the begin sector is fetched.
  cdReader_->put_cdSessionNum(0);
  cdReader_->put_cdSessionTrackNum(0);
  position_.current = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackBeginSector);
  return true;
}

bool CDiscCopyReader3::PrepareImageRead() {
  // Sharing for reading and writing lets other programs keep the image open during the read.
  imageFile_ = CreateFileW(imageFileName_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (imageFile_ == INVALID_HANDLE_VALUE) {
    operationLastError_ = kReaderCannotOpenImage;
    return false;
  }
  if (!LayoutHasSessions()) return false;
  finished_ = false;
  // The image read keeps its place in the internal layout's selection, which the validation has
  // left on the last track.
  internalLayout_->put_sessionNum(0);
  internalLayout_->put_trackNum(0);
  TakeImageTrack();
  return true;
}

void CDiscCopyReader3::ReadLoop() {
  bool failed = false;
  while (!finished_ && !failed && !StopRequested()) {
    // The mark is taken before the buffer is looked at. A change that falls between the look and
    // the wait is then newer than the mark and is not slept through.
    const auto mark = buffer_.Changed().Mark();
    // The limit is tested before a step and not against the array to come, so the buffer can pass
    // it by one array.
    if (buffer_.Used() < bufferSizeMax_ && dataArraySizeMax_ > 0)
      failed = !(sourceType_ == 0 ? DiscReadStep() : ImageReadStep());
    else
      buffer_.Changed().WaitStep(10, mark);
  }
  // A read that has run out of sectors, or failed, still waits for the stop. Returning at once
  // would let FinishRead drop arrays the caller has not fetched, and ReciveDataArray accepts
  // requests only while the operation is the read.
  copier::WaitUntil([this] { return StopRequested(); }, INT_MAX, buffer_.Changed());
}

void CDiscCopyReader3::FinishRead() {
  // The operation code changes before the buffer is emptied, so that a new ReciveDataArray is
  // refused rather than promised an array that is about to go.
  SetOperation(kReaderFinishing);
  sourceReadSessionNum_ = -1;
  sourceReadTrackNum_ = -1;
  if (imageFile_ != INVALID_HANDLE_VALUE) CloseHandle(imageFile_);
  imageFile_ = INVALID_HANDLE_VALUE;
  buffer_.Clear();
}

bool CDiscCopyReader3::DiscReadStep() {
  // Taken once per step, because the caller may change the limit from outside at any moment.
  const LONG limit = dataArraySizeMax_;
  if (limit <= 0 || finished_) return true;
  position_.end = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackEndSector);
  const LONG type = MovedType(Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackType));
  bool last = false;
  const LONG n = ArrayLength(position_.current, position_.end, limit, SectorSizeOfType(type), last);
  // Reached by a track without sectors: it puts nothing in the buffer, and the read goes on with
  // the next track.
  if (n <= 0) {
    AdvanceOnDisc();
    return true;
  }
  // The last array of a track is replaced by zeros when it cannot be read.
  const LONG action = last ? 0 : discReadErrorAction_;
  // Null stands for "not read yet" and drives the attempts below.
  SAFEARRAY* array = nullptr;
  sourceReadSectors_ += n;
  // A failed attempt is not reported: the caller would see an error the next attempt mends.
  for (int attempt = 0; attempt < 3 && array == nullptr; ++attempt) {
    // The second argument is the sector after the last one wanted: 256 sectors from 1000 are asked
    // for as 1000 to 1256.
    cdReader_->ReadCDSectors(position_.current, position_.current + n, type);
    if (EngineResult(mainDrive_.Get()) == 0) {
      array = TakeSectorsData(cdReader_.Get());
      // A read that succeeded without delivering an array becomes an empty array, since null would
      // count as a failed attempt and repeat the read.
      if (array == nullptr) array = NewByteArray(0);
    }
  }
  if (array == nullptr) {
    // What the last failed attempt still delivered is taken over in either case: it is destroyed
    // when the read gives up, or used to fill the start of the substitute array.
    SAFEARRAY* delivered = TakeSectorsData(cdReader_.Get());
    if (action != 0) {
      SafeArrayDestroy(delivered);
      operationLastError_ = kReaderUnreadable;
      return false;
    }
    const LONG size =
        type == 3 ? 2336 : Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackSectorSize);
    // The substitute has the full size of the request, so the sectors after it keep their place:
    // 256 sectors of type 3 make 256 * 2336 = 598016 bytes. The copy is bounded by the smaller of
    // the two arrays.
    array = NewByteArray(static_cast<long long>(n) * size);
    if (array != nullptr && delivered != nullptr)
      std::memcpy(array->pvData, delivered->pvData,
                  std::min(ArrayBytes(delivered), ArrayBytes(array)));
    SafeArrayDestroy(delivered);
  }
  buffer_.Append(array);
  position_.current += n;
  // Moves on as soon as the track is used up, so finished_ is set with the last array and no extra
  // step is needed to find the end.
  if (position_.current >= position_.end) AdvanceOnDisc();
  return true;
}

// Reads the file straight on without seeking. The layout's sector numbers decide how much belongs
// to a track, not where it lies, so the tracks must follow one another in the file in layout
// order, without gaps.
bool CDiscCopyReader3::ImageReadStep() {
  const LONG limit = dataArraySizeMax_;
  if (limit <= 0 || finished_) return true;
  const LONG size = SectorSizeOfType(position_.type);
  bool last = false;
  const LONG n = ArrayLength(position_.current, position_.end, limit, size, last);
  if (n <= 0) {
    AdvanceInImage();
    return true;
  }
  const long long bytes = static_cast<long long>(n) * size;
  // Filled at once by the read; the writer's copy of it then shares its memory.
  SAFEARRAY* array = SafeArrayCreateVectorShareable(VT_UI1, 0, static_cast<ULONG>(bytes));
  DWORD read = 0;
  if (array == nullptr ||
      !ReadFile(imageFile_, array->pvData, static_cast<DWORD>(bytes), &read, nullptr) ||
      read != static_cast<DWORD>(bytes)) {
    // A short read counts as a failure too, as when the file ends before the layout does. There is
    // no second attempt, and discReadErrorAction_ plays no part for images.
    SafeArrayDestroy(array);
    operationLastError_ = kReaderCannotReadImage;
    return false;
  }
  buffer_.Append(array);
  sourceReadSectors_ += n;
  position_.current += n;
  if (position_.current >= position_.end) AdvanceInImage();
  return true;
}

// Goes to the next track, or to the first track of the next session. With two sessions of three
// tracks, session 0 track 2 is followed by session 1 track 0, and session 1 track 2 sets
// finished_.
void CDiscCopyReader3::AdvanceOnDisc() {
  const LONG sessions = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionCount);
  const LONG s = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionNum);
  const LONG tracks = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackCount);
  const LONG t = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackNum);
  if (t < tracks - 1) {
    cdReader_->put_cdSessionTrackNum(t + 1);
    sourceReadTrackNum_ = t + 1;
  } else if (s >= sessions - 1) {
    finished_ = true;
    return;
  } else {
    cdReader_->put_cdSessionNum(s + 1);
    cdReader_->put_cdSessionTrackNum(0);
    sourceReadSessionNum_ = s + 1;
    sourceReadTrackNum_ = 0;
  }
  // The begin sector comes from the newly selected track, so gaps between tracks on the disc are
  // skipped.
  position_.current = Get(cdReader_.Get(), &IAnvikReaderCD::get_cdSessionTrackBeginSector);
}

// Takes the same path as AdvanceOnDisc, but with the internal layout's selection as the place.
// Nothing else may move that selection during an image read.
void CDiscCopyReader3::AdvanceInImage() {
  LONG sessions = 0, s = 0, tracks = 0, t = 0;
  internalLayout_->get_sessionCount(&sessions);
  internalLayout_->get_sessionNum(&s);
  internalLayout_->get_trackCount(&tracks);
  internalLayout_->get_trackNum(&t);
  if (t < tracks - 1) {
    internalLayout_->put_trackNum(t + 1);
    sourceReadTrackNum_ = t + 1;
  } else if (s >= sessions - 1) {
    finished_ = true;
    return;
  } else {
    internalLayout_->put_sessionNum(s + 1);
    internalLayout_->put_trackNum(0);
    sourceReadSessionNum_ = s + 1;
    sourceReadTrackNum_ = 0;
  }
  TakeImageTrack();
}

// Copies the selected track's range and type into position_, which serves ImageReadStep until the
// next advance. The session and the track must be selected before the call.
void CDiscCopyReader3::TakeImageTrack() {
  SHORT type = 0;
  internalLayout_->get_trackBeginSector(&position_.current);
  internalLayout_->get_trackEndSector(&position_.end);
  internalLayout_->get_trackType(&type);
  position_.type = MovedType(type);
}

// --- Members -------------------------------------------------------------------------------

HRESULT CDiscCopyReader3::ReciveDataLayout(IUnknown** layout) {
  if (layout == nullptr) return S_OK;
  *layout = nullptr;
  if (!Gate()) return S_OK;
  // The caller gets the layout object at once, with a reference of its own, but its contents are
  // filled by the operation posted below. They are to be read after that operation has ended.
  if (engineReady_) {
    handedLayout_->AddRef();
    *layout = static_cast<IDataLayout*>(handedLayout_.Get());
  }
  return Post(kReaderLayout, false);
}

HRESULT CDiscCopyReader3::StartRead() {
  if (!Gate()) return S_OK;
  // Cleared here, not when the read begins, so that a StopRead right after is not lost.
  stopRequested_ = false;
  return Post(kReaderRead, false);
}

// First half of fetching an array: it only notes the request, and get_dataArray then hands the
// array over. A refusal shows in operationLastError_, not in the result, and an error already
// there is kept.
HRESULT CDiscCopyReader3::ReciveDataArray() {
  if (operationLastError_ != 0) return S_OK;
  if (operation_.Load() != kReaderRead)
    operationLastError_ = kReaderNotReading;
  else if (buffer_.Used() <= 0)
    operationLastError_ = kReaderBufferEmpty;
  else
    dataRequested_ = true;
  return S_OK;
}

// Also the normal way to end a read that has delivered everything, as ReadLoop waits for this
// flag.
HRESULT CDiscCopyReader3::StopRead() {
  if (operation_.Load() == kReaderRead) {
    stopRequested_ = true;
    buffer_.Changed().Notify();
  }
  return S_OK;
}

HRESULT CDiscCopyReader3::get_dataArray(SAFEARRAY** value) {
  if (value == nullptr) return S_OK;
  *value = nullptr;
  // The exchange uses the request up, so each request yields at most one array; a second call
  // without a new request gets null.
  if (dataRequested_.exchange(false)) *value = buffer_.Take();
  return S_OK;
}

HRESULT CDiscCopyReader3::get_sourceType(LONG* value) { return GatedField(value, sourceType_); }
HRESULT CDiscCopyReader3::put_sourceType(LONG value) { return GatedStore(sourceType_, value); }
HRESULT CDiscCopyReader3::get_sourceImageFileName(BSTR* value) {
  return GatedName(value, imageFileName_);
}
HRESULT CDiscCopyReader3::put_sourceImageFileName(BSTR value) {
  return GatedStore(imageFileName_, String(BstrView(value)));
}
HRESULT CDiscCopyReader3::get_sourceLayoutFileName(BSTR* value) {
  return GatedName(value, layoutFileName_);
}
HRESULT CDiscCopyReader3::put_sourceLayoutFileName(BSTR value) {
  return GatedStore(layoutFileName_, String(BstrView(value)));
}
HRESULT CDiscCopyReader3::get_sourceSizeSectors(LONG* value) {
  if (value == nullptr) return S_OK;
  *value = 0;
  // Asks the internal layout directly, without Gate(). The size stays 0 once the layout has been
  // released.
  if (internalLayout_) internalLayout_->get_discSizeSectors(value);
  return S_OK;
}
HRESULT CDiscCopyReader3::get_sourceReadSectors(LONG* value) { return Field(value, sourceReadSectors_); }
HRESULT CDiscCopyReader3::get_sourceReadRetry(LONG* value) {
  // Repeated attempts are not counted, so the value offered is a constant 0.
  const LONG never = 0;
  return GatedField(value, never);
}
HRESULT CDiscCopyReader3::get_sourceReadSessionNum(LONG* value) {
  return Field(value, sourceReadSessionNum_);
}
HRESULT CDiscCopyReader3::get_sourceReadTrackNum(LONG* value) {
  return Field(value, sourceReadTrackNum_);
}
// The reader keeps no copy mode.
HRESULT CDiscCopyReader3::get_discCopyMode(LONG* value) {
  const LONG none = 0;
  return GatedField(value, none);
}
HRESULT CDiscCopyReader3::put_discCopyMode(LONG) {
  // The value is ignored, but Gate() is still called for its effect.
  Gate();
  return S_OK;
}
HRESULT CDiscCopyReader3::get_discReadErrorRetries(LONG* value) {
  return GatedField(value, discReadErrorRetries_);
}
HRESULT CDiscCopyReader3::put_discReadErrorRetries(LONG value) {
  return GatedStore(discReadErrorRetries_, value);
}
HRESULT CDiscCopyReader3::get_discReadErrorAction(LONG* value) {
  return GatedField(value, discReadErrorAction_);
}
HRESULT CDiscCopyReader3::put_discReadErrorAction(LONG value) {
  return GatedStore(discReadErrorAction_, value);
}
HRESULT CDiscCopyReader3::get_bufferSizeMax(LONG* value) { return Field(value, bufferSizeMax_); }
HRESULT CDiscCopyReader3::put_bufferSizeMax(LONG value) {
  // ReadLoop compares against this on its next pass. A value below the present use pauses the
  // reading until arrays are taken, and 0 or less keeps it from filling at all.
  bufferSizeMax_ = value;
  return S_OK;
}
HRESULT CDiscCopyReader3::get_bufferSizeUsed(LONG* value) {
  if (value != nullptr) *value = buffer_.Used();
  return S_OK;
}
HRESULT CDiscCopyReader3::get_dataArraySizeMax(LONG* value) { return Field(value, dataArraySizeMax_); }
HRESULT CDiscCopyReader3::put_dataArraySizeMax(LONG value) {
  // Counted in sectors, not bytes, and used from the next step on. A value of 0 or less pauses the
  // read without ending it.
  dataArraySizeMax_ = value;
  return S_OK;
}

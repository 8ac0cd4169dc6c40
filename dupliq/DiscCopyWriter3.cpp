/*
 * Writes a copy's data, received as byte arrays, to a blank disc through the engine or to an image
 * file. The caller first sends a layout, which is copied into the writer's own, then starts the
 * write and sends the arrays in the order of the layout's tracks. The write takes them from the
 * shared buffer one at a time and waits when it is empty. An image grows in a temporary file that
 * takes the target's name at the end. Stop requests and new arrays both wake the waiting write
 * through the buffer's change notice, and every write ends by dropping what is left in the buffer.
 */
#include "dupliq/DiscCopyWriter3.h"

#include <algorithm>
#include <string>

#include "dupliq/SectorSize.h"

namespace {

// Elements are single bytes, so their count is the size. Null counts as 0.
LONG ArrayBytes(SAFEARRAY* array) {
  return array == nullptr ? 0 : static_cast<LONG>(array->rgsabound[0].cElements);
}

// A name beside `target` for the file a write fills before it takes the target's place.
String TemporaryNameFor(const String& target) {
  // The process id keeps names of different processes apart, the counter those within this one.
  // For "disc.img" in process 1234 the first name is "disc.img.part-1234-0".
  // RemoveStaleTemporaries reads this pattern back, so the two must change together.
  static std::atomic<unsigned> counter{0};
  const std::string suffix = ".part-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(counter.fetch_add(1));
  // The suffix is plain ASCII, so widening it character by character is enough. Keeping the
  // target's path puts the file in the same folder, where the final move is a mere rename.
  return target + String(suffix.begin(), suffix.end());
}

// Whether the process `id` runs: the system lists every running process under /proc.
bool ProcessRuns(const std::u16string& id) {
  return GetFileAttributesW(u"/proc/" + id) != INVALID_FILE_ATTRIBUTES;
}

// Removes what writes to `target` in processes that no longer run left beside it: their
// temporaries ("NAME.part-PID-N") would otherwise stay for ever.
void RemoveStaleTemporaries(const String& target) {
  // "/a/disc.img" splits into the folder "/a/" and the prefix "disc.img.part-". Without a slash
  // the folder stays empty and the search runs in the current directory.
  const std::size_t slash = target.rfind(u'/');
  const String folder = slash == String::npos ? String() : target.substr(0, slash + 1);
  const String prefix = target.substr(folder.size()) + u".part-";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(folder + prefix + u"*", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::u16string name(found.cFileName);
    // Names match without case: take only the exact ones.
    if (!name.starts_with(prefix)) continue;
    // Of "disc.img.part-1234-0" this leaves "1234-0", with the dash at 4 and the id "1234".
    const std::u16string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find(u'-');
    const std::u16string id = rest.substr(0, dash);
    // Only digits are accepted as an id, because it becomes part of a path under /proc and decides
    // about a deletion. Names that merely resemble the pattern are left alone.
    const bool numbered = dash != std::u16string::npos && dash > 0 &&
                          std::all_of(id.begin(), id.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    // Temporaries of running processes stay, this one's included, as they may belong to a write in
    // progress. If another process has since received the same id, the file just stays until a
    // later write finds that id gone.
    if (numbered && !ProcessRuns(id)) DeleteFileW(folder + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Flags and form of a session opened for track type `type`.
void SessionKind(LONG type, LONG& flags, LONG& form) {
  flags = 0;
  form = 9;
  if (type == 1) form = 0;
  if (type == 2) form = 8;
  if (type >= 3 && type <= 5) flags = 32;
}

}  // namespace

bool CDiscCopyWriter3::CreateClassObjects() { return SUCCEEDED(CDataLayout::Create(ownLayout_)); }

// The flag comes before the notice, so that a write woken from one of its waits sees the stop.
void CDiscCopyWriter3::RequestClassStop() {
  stopRequested_ = true;
  buffer_.Changed().Notify();
}

void CDiscCopyWriter3::ReleaseClassObjects() {
  buffer_.Clear();
  receivedLayout_ = nullptr;
  ownLayout_ = nullptr;
}

// Maps a posted code to its work, and returns false for a code that is not the writer's. Waiting
// for data is just a state the write passes through, so there is nothing to run for it.
bool CDiscCopyWriter3::RunClassOperation(LONG code) {
  switch (code) {
    case kWriterWrite:
      RunWrite();
      return true;
    case kWriterTakeLayout:
      TakeLayout();
      return true;
    case kWriterFinishing:
      Finish();
      return true;
    case kWriterWaitingForData:
      return true;
    default:
      return false;
  }
}

// Copies the layout value by value, so the write no longer depends on an object the caller can
// change or select tracks in. The copying itself moves the selection of the caller's layout.
void CDiscCopyWriter3::TakeLayout() {
  IDataLayout* from = receivedLayout_.Get();
  CDataLayout* to = ownLayout_.Get();
  LONG sessions = 0, value = 0;
  from->get_sessionCount(&sessions);
  to->put_sessionCount(sessions);
  from->get_discCloseType(&value);
  to->put_discCloseType(value);
  from->get_discCopyMode(&value);
  to->put_discCopyMode(value);
  for (LONG s = 0; s < sessions; ++s) {
    // Both selections move in step. The session has to be selected before its track count is read
    // or set, since that count belongs to the selected session.
    from->put_sessionNum(s);
    to->put_sessionNum(s);
    LONG tracks = 0;
    from->get_trackCount(&tracks);
    to->put_trackCount(tracks);
    for (LONG t = 0; t < tracks; ++t) {
      from->put_trackNum(t);
      to->put_trackNum(t);
      SHORT small = 0;
      from->get_trackBeginSector(&value);
      to->put_trackBeginSector(value);
      from->get_trackEndSector(&value);
      to->put_trackEndSector(value);
      from->get_trackCtrl(&small);
      to->put_trackCtrl(small);
      from->get_trackType(&small);
      to->put_trackType(small);
    }
  }
  // Only a disc write refuses an empty layout this early; for an image, WriteImage reports it.
  if (destinationType_ == 0 && OwnCount(&IDataLayout::get_sessionCount) < 1)
    operationLastError_ = kWriterEmptyLayout;
}

// Reads one count from the own layout, with 0 as the result if the getter writes nothing. A track
// count refers to the selected session, so that must be selected first.
LONG CDiscCopyWriter3::OwnCount(HRESULT (IDataLayout::*get)(LONG*)) {
  LONG value = 0;
  (static_cast<IDataLayout*>(ownLayout_.Get())->*get)(&value);
  return value;
}

// Selects the track in the current session and leaves it selected. The caller must have chosen the
// session with put_sessionNum.
CDiscCopyWriter3::Track CDiscCopyWriter3::OwnTrack(LONG track) {
  ownLayout_->put_trackNum(track);
  Track result;
  SHORT type = 0;
  ownLayout_->get_trackBeginSector(&result.begin);
  ownLayout_->get_trackEndSector(&result.end);
  ownLayout_->get_trackType(&type);
  result.type = MovedType(type);
  return result;
}

// --- Write ---------------------------------------------------------------------------------

void CDiscCopyWriter3::RunWrite() {
  // The sector count is reset here and not in Finish, so the total of an ended write can still be
  // read afterwards.
  writeSectors_ = 0;
  writeSessionNum_ = -1;
  writeTrackNum_ = -1;
  writePhase_ = kPhaseIdle;
  if (destinationType_ == 0)
    WriteDisc();
  else
    WriteImage();
  Finish();
}

// Ends every write, also one that failed before its first session: what arrived is dropped.
void CDiscCopyWriter3::Finish() {
  // The end of the write is handed to Clear, just as SendDataArray hands its test to AppendCopyIf.
  // As a separate step after the clearing it would leave a gap in which an array could still be
  // accepted into a buffer nobody empties.
  buffer_.Clear([this] {
    writeRunning_ = false;
    SetOperation(kWriterFinishing);
  });
  writeSessionNum_ = -1;
  writeTrackNum_ = -1;
  writePhase_ = kPhaseIdle;
}

// Goes through the conditions one by one, each with an error of its own, before anything is
// written. An early return needs no cleanup here, since RunWrite calls Finish in any case.
void CDiscCopyWriter3::WriteDisc() {
  mainDrive_->Refresh();
  if (!WaitEngine(mainDrive_.Get())) return;
  LONG value = 0;
  mainDrive_->get_discType(&value);
  if (NoUsableDisc(value)) {
    operationLastError_ = kWriterNoDisc;
    return;
  }
  cdWriter_->get_driveSAOEnabled(&value);
  if (value == 0) {
    operationLastError_ = kWriterNoSessionAtOnce;
    return;
  }
  cdReader_->RefreshCD();
  if (!WaitEngine(mainDrive_.Get())) return;
  cdReader_->get_cdState(&value);
  // States 0 and 3 are let through; a disc in any other state is refused as not blank.
  if (value != 0 && value != 3) {
    operationLastError_ = kWriterDiscNotBlank;
    return;
  }
  const LONG sessions = OwnCount(&IDataLayout::get_sessionCount);
  if (sessions < 1) {
    operationLastError_ = kWriterEmptyLayout;
    return;
  }
  // Waits for data only after all checks have passed, so that an unusable disc is reported at
  // once.
  FillWait();
  mainDrive_->DetectWriteSpeedsSet();
  if (!WaitEngine(mainDrive_.Get())) return;
  SHORT speeds = 0;
  mainDrive_->get_writeSpeedCount(&speeds);
  // Selects the last speed in the drive's list: with 8 entries, number 7.
  mainDrive_->put_writeSpeedNum(static_cast<SHORT>(speeds - 1));
  // The last session gets this value and each earlier one gets 3. With three sessions and a close
  // type other than 0 the values are 3, 3, 0; with close type 0 all are 3.
  const LONG closeDisc = OwnCount(&IDataLayout::get_discCloseType) != 0 ? 0 : 3;
  for (LONG s = 0; s < sessions; ++s) {
    writeSessionNum_ = s;
    writeTrackNum_ = 0;
    if (!WriteDiscSession(s, s == sessions - 1 ? closeDisc : 3)) {
      // Close the track, keeping the error that ended the session.
      const LONG error = operationLastError_;
      cdWriter_->TrackClose(0);
      WaitEngine(mainDrive_.Get());
      if (error != 0) operationLastError_ = error;
      return;
    }
    // WriteDiscSession returns true for a stopped session as well, so the stop has to be checked
    // before the next session begins.
    if (StopRequested()) return;
  }
}

// Returns false only on failure; a stop counts as success and is told apart by the caller through
// StopRequested().
bool CDiscCopyWriter3::WriteDiscSession(LONG session, LONG close) {
  ownLayout_->put_sessionNum(session);
  const LONG tracks = OwnCount(&IDataLayout::get_trackCount);
  if (tracks < 1) {
    operationLastError_ = kWriterEmptyLayout;
    return false;
  }
  // Session-at-once writing needs the whole track list in advance, so all tracks are described to
  // the engine before the session is opened.
  cdWriter_->put_saoTrackCount(tracks);
  for (LONG t = 0; t < tracks; ++t) {
    ownLayout_->put_trackNum(t);
    LONG value = 0;
    SHORT ctrl = 0;
    cdWriter_->put_saoTrackNum(t);
    ownLayout_->get_trackBeginSector(&value);
    cdWriter_->put_saoTrackBeginSector(value);
    ownLayout_->get_trackEndSector(&value);
    cdWriter_->put_saoTrackEndSector(value);
    ownLayout_->get_trackCtrl(&ctrl);
    cdWriter_->put_saoTrackCtrl(ctrl);
  }
  writePhase_ = kPhasePreparingSession;
  cdWriter_->WriteMethodDetect();
  if (!WaitEngine(mainDrive_.Get())) return false;
  LONG flags = 0, form = 0;
  // The first track's type sets flags and form for the whole session, while the tracks are later
  // written each with its own type.
  SessionKind(OwnTrack(0).type, flags, form);
  // The last chance to stop without having opened a session. From here on a stop has to close the
  // track.
  if (StopRequested()) return true;
  cdWriter_->SessionOpen(flags, 2, 0, close, 1, form);
  if (!WaitEngine(mainDrive_.Get())) return false;
  writePhase_ = kPhaseWritingTracks;
  for (LONG t = 0; t < tracks; ++t) {
    writeTrackNum_ = t;
    bool stopped = false;
    if (!WriteDiscTrack(OwnTrack(t), stopped)) return false;
    // A stop closes the track instead of the session. The outcome of the closing is not passed on,
    // as the session counts as stopped and not as failed.
    if (stopped) {
      writePhase_ = kPhaseStopping;
      cdWriter_->TrackClose(0);
      WaitEngine(mainDrive_.Get());
      return true;
    }
  }
  // Reached only when all tracks are complete. A failure to close makes the whole session fail.
  writePhase_ = kPhaseClosingSession;
  cdWriter_->SessionClose();
  return WaitEngine(mainDrive_.Get());
}

// Each array is counted in sectors of its own track's type, also in a session of mixed types.
bool CDiscCopyWriter3::WriteDiscTrack(const Track& track, bool& stopped) {
  const LONG sectorSize = SectorSizeOfType(track.type);
  // The position moves by what each array holds, so the sender chooses the array size. An array
  // must not reach across two tracks, because it is written as a whole with this track's type.
  for (LONG u = track.begin; u < track.end;) {
    SAFEARRAY* array = NextArray(stopped);
    if (stopped) return true;
    if (array == nullptr) return false;
    // An array of 524288 bytes in a track of 2048-byte sectors counts as 256 sectors and is
    // written from u to u + 256, the end being exclusive.
    const LONG count = ArrayBytes(array) / sectorSize;
    // The variant only lends the array to the engine and is not cleared, as that would destroy the
    // array a second time.
    VARIANT data;
    data.vt = VT_ARRAY | VT_UI1;
    data.parray = array;
    cdWriter_->WriteSectors(u, u + count, track.type, data);
    const bool written = WaitEngine(mainDrive_.Get());
    // Must come after the wait, because the engine may use the bytes until its operation has
    // ended. It comes before the check, so that a failed write frees the array too.
    SafeArrayDestroy(array);
    if (!written) return false;
    writeSectors_ += count;
    u += count;
  }
  return true;
}

// The target is not touched until the temporary file is complete and closed. Whatever goes wrong
// before that costs only the temporary.
void CDiscCopyWriter3::WriteImage() {
  if (!imageFileName_.empty()) RemoveStaleTemporaries(imageFileName_);
  const String temporary = TemporaryNameFor(imageFileName_);
  // An empty name takes the same error path as a file that cannot be created. CREATE_NEW fails if
  // the name exists, so no other file is overwritten.
  HANDLE file = imageFileName_.empty()
                    ? INVALID_HANDLE_VALUE
                    : CreateFileW(temporary, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    operationLastError_ = kWriterCannotCreateImage;
    return;
  }
  const LONG sessions = OwnCount(&IDataLayout::get_sessionCount);
  bool written = sessions >= 1;
  if (!written) {
    operationLastError_ = kWriterEmptyLayout;
  } else {
    FillWait();
    writePhase_ = kPhaseWritingImage;
    // A stop ends the loop with `written` still true; the steps below then decide whether the
    // partial image is kept.
    for (LONG s = 0; s < sessions && written && !StopRequested(); ++s) {
      writeSessionNum_ = s;
      writeTrackNum_ = 0;
      written = WriteImageSession(s, file);
    }
  }
  // A failed write, or one cut off by the object's release, leaves the old image as it was. A
  // stopped one keeps what it wrote only where no image was: a partial copy never replaces a
  // whole one. The data is left to the system to store, as a file copy does: waiting for the
  // disk here would make the copy as slow as the disk.
  const bool complete = written && writeSectors_ >= OwnCount(&IDataLayout::get_discSizeSectors);
  // If a stop comes after 400 of 1000 sectors, the 400 are kept when no file has the target's name
  // and dropped when one has.
  written = written && !Stopping() &&
            (complete || GetFileAttributesW(imageFileName_) == INVALID_FILE_ATTRIBUTES);
  // Closed before the move, so that the file is no longer open for writing when it takes the
  // target's name.
  CloseHandle(file);
  // The image this one replaces stays open until the operation has ended: freeing its blocks,
  // after the disk has taken its pending writes, is no part of the copy.
  HANDLE replaced = written ? CreateFileW(imageFileName_, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                            : INVALID_HANDLE_VALUE;
  if (written && !MoveFileExW(temporary, imageFileName_, MOVEFILE_REPLACE_EXISTING)) {
    operationLastError_ = kWriterCannotWriteImage;
    written = false;
  }
  // Covers every way of not finishing: an error, the object's release, a stop with an older image
  // present, and a failed move.
  if (!written) DeleteFileW(temporary);
  // The handle is captured by value, since this local variable is gone by the time the function
  // runs. It is closed after a failed move as well.
  if (replaced != INVALID_HANDLE_VALUE) AfterOperation([replaced] { CloseHandle(replaced); });
}

// Appends the session's tracks to the file one after another. The begin and end sectors only tell
// how much to expect and are not used as file positions, which matches how the reader walks an
// image. True is also returned for a stop.
bool CDiscCopyWriter3::WriteImageSession(LONG session, HANDLE file) {
  ownLayout_->put_sessionNum(session);
  const LONG tracks = OwnCount(&IDataLayout::get_trackCount);
  if (tracks < 1) {
    operationLastError_ = kWriterEmptyLayout;
    return false;
  }
  for (LONG t = 0; t < tracks; ++t) {
    writeTrackNum_ = t;
    const Track track = OwnTrack(t);
    const LONG sectorSize = SectorSizeOfType(track.type);
    for (LONG u = track.begin; u < track.end;) {
      bool stopped = false;
      SAFEARRAY* array = NextArray(stopped);
      if (stopped) return true;
      if (array == nullptr) return false;
      const LONG bytes = ArrayBytes(array);
      // Also catches an empty array, which would not move the position forward.
      if (bytes < 2048) {
        SafeArrayDestroy(array);
        operationLastError_ = kWriterBadArray;
        return false;
      }
      DWORD done = 0;
      // Comparing the byte count makes a partly written array a failure, as when the disk fills
      // up.
      const bool ok = WriteFile(file, array->pvData, static_cast<DWORD>(bytes), &done, nullptr) &&
                      done == static_cast<DWORD>(bytes);
      SafeArrayDestroy(array);
      if (!ok) {
        operationLastError_ = kWriterCannotWriteImage;
        return false;
      }
      // Counted after the write has succeeded, so writeSectors_ covers only sectors handed to the
      // file. WriteImage relies on this to tell a complete image from a partial one.
      writeSectors_ += bytes / sectorSize;
      u += bytes / sectorSize;
    }
  }
  return true;
}

// Has three outcomes: an array, which the caller must destroy; null with `stopped` set; or null
// with an error in operationLastError_. Callers must test `stopped` first, since null alone does
// not tell a stop from a failure.
SAFEARRAY* CDiscCopyWriter3::NextArray(bool& stopped) {
  for (;;) {
    // Checked before the buffer, so a stop takes effect even when arrays are still waiting.
    stopped = StopRequested();
    if (stopped) return nullptr;
    if (!buffer_.Empty()) break;
    // Only a timeout is handled here. After an arrival or a stop the loop starts over, and the
    // checks at its top sort the two out.
    const DataWait waited = WaitForData();
    if (waited == DataWait::TimedOut) {
      operationLastError_ = WriterCodes::kTimeout;
      return nullptr;
    }
  }
  SAFEARRAY* array = buffer_.Take();
  // Takes back the waiting state that WaitForData may have set, so the operation reads as a write
  // again while the array is processed.
  SetOperation(kWriterWrite);
  if (array == nullptr) operationLastError_ = kWriterBadArray;
  return array;
}

// Lets the buffer fill before the writing starts, so that a slow source is less likely to leave
// the writer without data. Running out of time is no error: the write begins with what is there. A
// timeout of 0 or less skips the wait.
void CDiscCopyWriter3::FillWait() {
  writePhase_ = kPhaseFilling;
  const LONG timeout = bufferWaitFullTimeout_;
  if (timeout <= 0) return;
  copier::WaitUntil([this] { return buffer_.Used() >= bufferSizeMaxEstimated_ || StopRequested(); },
            timeout, buffer_.Changed());
}

// Waits until an array is there (not only until the next notice of one, which may have come
// before the wait began).
CDiscCopyWriter3::DataWait CDiscCopyWriter3::WaitForData() {
  // Makes the waiting visible in the operation code. SendDataArray changes it back when it accepts
  // an array.
  SetOperation(kWriterWaitingForData);
  const LONG timeout = bufferWaitEmptyTimeout_;
  // Without a positive timeout an empty buffer counts as timed out at once, and NextArray ends the
  // write with the timeout error.
  if (timeout <= 0) return DataWait::TimedOut;
  const bool ended = copier::WaitUntil([this] { return !buffer_.Empty() || StopRequested(); }, timeout,
                               buffer_.Changed());
  if (!ended) return DataWait::TimedOut;
  // If an array and a stop come together, the stop wins.
  return StopRequested() ? DataWait::Stopped : DataWait::Arrived;
}

// --- Members -------------------------------------------------------------------------------

HRESULT CDiscCopyWriter3::SendDataLayout(IUnknown* layout) {
  if (!Gate()) return S_OK;
  ComPtr<IDataLayout> received;
  if (layout == nullptr ||
      FAILED(layout->QueryInterface(IDataLayout::Iid,
                                    reinterpret_cast<void**>(received.GetAddressOf())))) {
    operationLastError_ = kWriterBadLayout;
    return S_OK;
  }
  // Stored before the posting, as TakeLayout reads it without a null check.
  receivedLayout_ = received;
  return Post(kWriterTakeLayout, false);
}

HRESULT CDiscCopyWriter3::StartWrite() {
  if (!Gate()) return S_OK;
  // Set here, not when the write begins, so that neither a StopWrite nor an array sent right
  // after is lost.
  stopRequested_ = false;
  writeRunning_ = true;
  return Post(kWriterWrite, false);
}

// Returns S_OK even when the array is refused, so the result does not tell the sender whether it
// was taken.
HRESULT CDiscCopyWriter3::SendDataArray(SAFEARRAY** arrayBytes) {
  buffer_.AppendCopyIf(arrayBytes != nullptr ? *arrayBytes : nullptr, [this] {
    // Accepted only between StartWrite and Finish. An array sent outside that span would lie in
    // the buffer until a later write took it for its own.
    if (!writeRunning_) return false;
    // If the write is waiting for data, the swap turns its state back to writing in one step. In
    // any state other than those two the array is refused.
    if (operation_.Load() != kWriterWrite && !operation_.Swap(kWriterWaitingForData, kWriterWrite))
      return false;
    return true;
  });
  return S_OK;
}

// Sets the flag whether or not a write runs; a stop left over from earlier does no harm, as
// StartWrite clears it.
HRESULT CDiscCopyWriter3::StopWrite() {
  stopRequested_ = true;
  buffer_.Changed().Notify();
  return S_OK;
}

HRESULT CDiscCopyWriter3::get_destinationType(LONG* value) {
  return GatedField(value, destinationType_);
}
HRESULT CDiscCopyWriter3::put_destinationType(LONG value) {
  return GatedStore(destinationType_, value);
}
HRESULT CDiscCopyWriter3::get_destinationImageFileName(BSTR* value) {
  return GatedName(value, imageFileName_);
}
HRESULT CDiscCopyWriter3::put_destinationImageFileName(BSTR value) {
  return GatedStore(imageFileName_, String(BstrView(value)));
}
// The writer keeps no layout file name: the caller saves the layout itself.
HRESULT CDiscCopyWriter3::get_destinationLayoutFileName(BSTR* value) {
  // The name offered is an empty string, whatever was put before.
  return GatedName(value, String());
}
HRESULT CDiscCopyWriter3::put_destinationLayoutFileName(BSTR) {
  Gate();
  return S_OK;
}
HRESULT CDiscCopyWriter3::get_destinationWritePhase(LONG* value) { return Field(value, writePhase_); }
HRESULT CDiscCopyWriter3::get_destinationEstimatedSectors(LONG* value) {
  if (value == nullptr) return S_OK;
  *value = 0;
  // The size comes from the layout last taken over, and is 0 when the layout object is gone.
  if (ownLayout_) ownLayout_->get_discSizeSectors(value);
  return S_OK;
}
HRESULT CDiscCopyWriter3::get_destinationWriteSectors(LONG* value) {
  return Field(value, writeSectors_);
}
HRESULT CDiscCopyWriter3::get_destinationWriteSessionNum(LONG* value) {
  return Field(value, writeSessionNum_);
}
HRESULT CDiscCopyWriter3::get_destinationWriteTrackNum(LONG* value) {
  return Field(value, writeTrackNum_);
}
HRESULT CDiscCopyWriter3::get_bufferSizeMaxEstimated(LONG* value) {
  return Field(value, bufferSizeMaxEstimated_);
}
HRESULT CDiscCopyWriter3::put_bufferSizeMaxEstimated(LONG value) {
  // FillWait reads this afresh each time it tests its condition, so a change during the filling
  // counts.
  bufferSizeMaxEstimated_ = value;
  return S_OK;
}
HRESULT CDiscCopyWriter3::get_bufferWaitFullTimeout(LONG* value) {
  return Field(value, bufferWaitFullTimeout_);
}
HRESULT CDiscCopyWriter3::put_bufferWaitFullTimeout(LONG value) {
  // Copied when FillWait begins, so a change affects the next write and not a wait already under
  // way.
  bufferWaitFullTimeout_ = value;
  return S_OK;
}
HRESULT CDiscCopyWriter3::get_bufferWaitEmptyTimeout(LONG* value) {
  return Field(value, bufferWaitEmptyTimeout_);
}
HRESULT CDiscCopyWriter3::put_bufferWaitEmptyTimeout(LONG value) {
  // Applies from the next time the buffer runs empty, because WaitForData copies it at the start
  // of each wait.
  bufferWaitEmptyTimeout_ = value;
  return S_OK;
}
HRESULT CDiscCopyWriter3::get_bufferSizeUsed(LONG* value) {
  if (value != nullptr) *value = buffer_.Used();
  return S_OK;
}

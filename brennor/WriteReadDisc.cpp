// The write window's road of the image-from-disc tasks: the first track of the first session is
// read sector by sector through the core drive's reader into the image file.
#include <algorithm>
#include <vector>

#include "brennor/Main.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/ProcessWindows.h"
#include "brennor/Write.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Clock.h"
#include "platform/win/FileNames.h"
#include "platform/win/Files.h"
#include "platform/win/WinErrors.h"
#include "shared/Zorbstrings.h"

namespace {

constexpr LONG kSectorBytes = 2048;
constexpr LONG kChunk = 16;
// Chunks read without a pump at most: 2 MiB, a few milliseconds.
constexpr int kChunksPerPump = 64;
constexpr DWORD kDiskFull = 112;
// The result codes a failed read leaves for the burn command's Help.
constexpr LONG kSectorsFilled = 52;
constexpr LONG kImageNotWritten = 59;

// The byte array of the reader's last read, looked at in place: a chunk goes to the file without
// a copy of its own. It is read without a lock: the drive may share the bytes with the array, and
// a lock would give the array a copy of them.
class SectorsData {
 public:
  explicit SectorsData(IAnvikReaderCD* Reader) {
    Reader->get_cdSectorsData(data_.ReleaseAndGetAddressOf());
    if (data_.vt == (VT_ARRAY | VT_UI1) && data_.parray != nullptr && data_.parray->cDims == 1) {
      bytes_ = static_cast<const BYTE*>(data_.parray->pvData);
      size_ = data_.parray->rgsabound[0].cElements;
    }
  }
  SectorsData(const SectorsData&) = delete;
  SectorsData& operator=(const SectorsData&) = delete;
  const BYTE* Bytes() const { return bytes_; }
  DWORD Size() const { return size_; }

 private:
  Variant data_;
  const BYTE* bytes_ = nullptr;
  DWORD size_ = 0;
};

void SetReleaseEnabled(IAnvikDrive* Drive, bool Enabled) {
  Drive->SetAdditionalParam(Bstr(u"DRIVE RELEASE ENABLED").Get(), Variant(Enabled));
}

}  // namespace

void TfrmWrite::StartReadDisc() {
  TfrmMainB& main = *frmMainB;
  IDataWriter3* writer = main.writer->DefaultInterface();
  // 1. and 2.
  main.WaitWriterOperation();
  if (TTreeNode* root = main.tvFolders->Items()->GetFirstNode())
    writer->put_volumeLabel(Bstr(root->Text()).Get());
  // 3. and 4.
  cancelRequested = false;
  main.writeErrorText.clear();
  succeeded = true;
  const LONG result = ReadDiscToImage();
  // 5.
  main.writeErrorText.clear();
  if (result != 0) succeeded = false;
  if (result == 1) {
    main.writeErrorText = msgErrorSaveISO;
    main.writeErrorCode = readErrorCode;
  }
  // 6.
  WriteFinished();
}

// Polls before it pumps: a chunk the drive read ahead is taken at once, and the read loop pumps
// every few chunks. While the drive is busy it pumps on every poll, so Cancel and a close reach
// the read at once; a failed read is judged again after two seconds and reported by the caller,
// not in a box.
bool TfrmWrite::WaitDriveQuiet() {
  IAnvikDrive* drive = frmMainB->drive->DefaultInterface();
  const auto busy = [drive] {
    LONG operation = 0;
    drive->get_operation(&operation);
    return operation != 0;
  };
  while (busy()) {
    Application->ProcessMessages();
    if (busy()) Sleep(1);
  }
  LONG error = 0;
  drive->get_lastError(&error);
  if (IsDriveSuccess(error)) return true;
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < 2000) {
    Application->ProcessMessages();
    Sleep(1);
  }
  drive->get_lastError(&error);
  return IsDriveSuccess(error);
}

LONG TfrmWrite::ReadDiscToImage() {
  TfrmMainB& main = *frmMainB;
  IAnvikDrive* drive = main.drive->DefaultInterface();
  // 1.
  AddStatusLine(msgStartCreating, -1);
  readErrorCode = 0;
  if (main.imageFileName.empty()) return 0;
  // 2. and 3.
  main.WaitDriveOperation();
  HANDLE file = CreateFileW(main.imageFileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    readErrorCode = kImageNotWritten;
    return 1;
  }
  // 4.
  SetReleaseEnabled(drive, false);
  readingDisc = true;
  // 5. No media change is handled while the disc is read.
  main.writer->DefaultInterface()->StopReciveMediaChange();
  main.WaitWriterOperation();
  main.frameCreateCDA1->writer->DefaultInterface()->StopReciveMediaChange();
  main.frameCreateCDA1->WaitOperation();

  LONG result = 0;
  DWORD writeError = 0;
  LONG filled = 0;
  const auto write = [&](const BYTE* Data, DWORD Bytes) {
    DWORD written = 0;
    if (WriteFile(file, Data, Bytes, &written, nullptr) && written == Bytes) return true;
    writeError = GetLastError();
    if (writeError == 0) writeError = kDiskFull;  // a short write leaves no error of its own
    return false;
  };
  ComPtr<IAnvikReaderCD> reader;
  drive->get_ICDReader(reader.GetAddressOf());
  if (reader) {
    // 6.
    reader->put_cdSessionNum(0);
    reader->put_cdSessionTrackNum(0);
    LONG first = 0;
    LONG last = 0;
    reader->get_cdSessionTrackBeginSector(&first);
    reader->get_cdSessionTrackEndSector(&last);
    // 7.
    LONG chunk = kChunk;
    int goodReads = 0;
    int quietChunks = 0;
    AddStatusLine(msgCreateISO + u"...", -1);
    const std::vector<BYTE> zeros(kSectorBytes, 0);
    // 8. The end sector lies one past the track: the last round reads nothing.
    for (LONG current = first; current <= last;) {
      if (cancelRequested) {
        result = -1;
        AddStatusLine(msgCancel + u"...", -1);
        break;
      }
      const LONG end = current + chunk < last ? current + chunk : last;
      reader->ReadCDSectors(current, end, 2);
      bool read = WaitDriveQuiet();
      if (read) {
        const SectorsData data(reader.Get());
        read = data.Size() == static_cast<DWORD>(end - current) * kSectorBytes;
        if (read && data.Size() > 0 && !write(data.Bytes(), data.Size())) break;
      }
      if (read) {
        ++goodReads;
      } else {
        goodReads = 0;
        if (chunk == kChunk) {
          chunk = 1;
          continue;
        }
        bool wrote = true;
        for (LONG sector = current; sector < end && wrote; ++sector)
          wrote = write(zeros.data(), kSectorBytes);
        if (!wrote) break;
        filled += end - current;
      }
      current += chunk;
      if (goodReads >= kChunk) chunk = kChunk;
      // The gauge (which pumps) moves once a percent; between its steps the loop pumps itself.
      const LONG percent =
          last == first ? 100 : (std::min(current, last) - first) * 100 / (last - first);
      if (percent != sldProgress->Value())
        ShowGauge(percent);
      else if (++quietChunks % kChunksPerPump == 0)
        Application->ProcessMessages();
    }
    // 9.
    if (result == 0 && writeError == 0) {
      AddStatusLine(msgFinalizing + u"...", -1);
      Application->ProcessMessages();
    }
  }
  // 10. Every way out gives the drive and the media-change notifications back.
  SetReleaseEnabled(drive, true);
  FlushFileBuffers(file);
  CloseHandle(file);
  readingDisc = false;
  main.writer->DefaultInterface()->StartReciveMediaChange();
  main.WaitWriterOperation();
  main.frameCreateCDA1->writer->DefaultInterface()->StartReciveMediaChange();
  main.frameCreateCDA1->WaitOperation();
  // 11.
  if (writeError != 0) {
    if (writeError == kDiskFull) {
      ShowMessageBox(Application->Title(), msgNoFreeSpaceISO, 2, 4, 0, u"");
      DeleteFileW(main.imageFileName);
    }
    readErrorCode = kImageNotWritten;
    return 1;
  }
  if (result == 0 && filled > 0) {
    AddStatusLine(ZorbUTILS::FormatString(msgZeroFilled, IntToStr(filled), u"", u""), -1);
    readErrorCode = kSectorsFilled;
    return 1;
  }
  // 12.
  return result;
}

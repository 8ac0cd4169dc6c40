// The four roads of a copy job: disc to image, image to disc, one drive through a temporary image,
// and disc to disc on the fly. An image is a layout file with its ".bin" data file beside it.

#include <string>

#include "brennor/Copycdprocess.h"
#include "brennor/Main.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/FileNames.h"
#include "platform/win/Files.h"
#include "platform/win/Handles.h"
#include "platform/win/WinStrings.h"
#include "shared/Zorbshell.h"

namespace {

String DataPathOf(const String& LayoutPath) { return ChangeFileExt(LayoutPath, u".bin"); }

// Makes the file, failing when it exists: a name taken so is ours and no one else's.
bool CreateExclusive(const String& Path) {
  const HANDLE file =
      CreateFileW(Path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Takes both names, or neither.
bool CreatePair(const String& First, const String& Second) {
  if (!CreateExclusive(First)) return false;
  if (CreateExclusive(Second)) return true;
  DeleteFileW(First);
  return false;
}

// Names beside the chosen pair that the copy writes first ("x.icd.part1", "x.bin.part1"); the
// chosen names are replaced only by a complete copy.
bool ReservePartNames(const String& LayoutPath, const String& DataPath, String& LayoutPart,
                      String& DataPart) {
  for (int n = 1; n <= 99; ++n) {
    const String suffix = u".part" + Utf8ToString(std::to_string(n));
    if (CreatePair(LayoutPath + suffix, DataPath + suffix)) {
      LayoutPart = LayoutPath + suffix;
      DataPart = DataPath + suffix;
      return true;
    }
  }
  return false;
}

Variant IntegerValue() { return Variant(LONG{1}); }

}  // namespace

int TfrmCopyCDProcess::SourceSizeMB(IDataLayout* Layout) {
  LONG sessions = 0, tracks = 0, end = 0;
  Layout->get_sessionCount(&sessions);
  if (sessions <= 0) return 0;
  Layout->put_sessionNum(sessions - 1);
  Layout->get_trackCount(&tracks);
  if (tracks <= 0) return 0;
  Layout->put_trackNum(tracks - 1);
  Layout->get_trackEndSector(&end);
  return static_cast<int>(static_cast<long long>(end) * 2 / 1024);
}

bool TfrmCopyCDProcess::FitsOnDisc(LONG DiscType, double SizeMB) {
  switch (DiscType) {
    case 4:
    case 8:
      return SizeMB <= 750;
    case 32:
    case 64:
    case 128:
    case 256:
    case 512:
      return SizeMB <= 4392.96;
    case 1024:
    case 0x10000:
      return SizeMB <= 8089.6;
    case 4096:
    case 8192:
      return SizeMB <= 26624;
    case 0x4000:
    case 0x8000:
      return SizeMB <= 52224;
    default:
      return false;
  }
}

String TfrmCopyCDProcess::DriveLetter(IAnvikDrive* Drive) {
  if (!Drive) return {};
  Bstr letter;
  Drive->get_driveLetter(letter.ReleaseAndGetAddressOf());
  return letter.ToString();
}

bool TfrmCopyCDProcess::BindLayout() {
  ComPtr<IUnknown> layout;
  Reader()->ReciveDataLayout(layout.GetAddressOf());
  if (layout) {
    try {
      dataLayout->ConnectTo(layout.Get());
    } catch (const EOleSysError&) {
    }
  }
  return WaitReaderIdle() && dataLayout->Connected();
}

// The reader reads the source disc's layout; `sourceSizeMB` is its size.
bool TfrmCopyCDProcess::AnalyzeSourceDisc() {
  if (!WaitReaderIdle()) return false;
  Reader()->put_sourceType(0);
  if (cancelled) return false;
  SetSourceText(Text(u"msgInfoAnalyzingDisc"));
  if (!BindLayout()) return false;
  sourceSizeMB = SourceSizeMB(dataLayout->DefaultInterface());
  return true;
}

bool TfrmCopyCDProcess::SourceTooLarge() {
  const bool tooLarge = destinationCapacityMB > 0
                            ? sourceSizeMB > destinationCapacityMB
                            : !FitsOnDisc(destinationDiscType, sourceSizeMB);
  if (!tooLarge) return false;
  ShowBox(Text(u"msgCheckSourceDest"), 2);
  failed = true;
  return true;
}

bool TfrmCopyCDProcess::RunCopy() {
  // 1.
  Writer()->Refresh();
  WaitWriterIdle();
  Reader()->Refresh();
  WaitReaderIdle();
  // 2. The flags were cleared by StartCopy, before Cancel could act.
  readerShown = writerShown = true;
  // 3. A layout path that is its own data path would put both into one file.
  const String& layoutPath = mode == 0 ? destinationPath : mode == 1 ? sourcePath : tempImagePath;
  const bool usesImage = mode <= 2 || (mode == 3 && !onTheFly);
  bool result = false;
  if (mode < 0 || mode > 3 || (usesImage && layoutPath == DataPathOf(layoutPath))) {
    ShowBox(Text(u"msgInfoInvalidForCoping"), 2);
    failed = true;
  } else if (mode == 0) {
    result = CopyDiscToImage(destinationPath);
  } else if (mode == 1) {
    result = CopyImageToDisc(sourcePath);
  } else if (mode == 2 || !onTheFly) {
    result = CopyViaTempImage(tempImagePath);
  } else {
    result = CopyDiscOnTheFly();
  }
  // 4. to 6.
  WaitReaderIdle();
  WaitWriterIdle();
  if ((cancelled || failed) && mode != 0) EndWriterSession();
  if (cancelled) {
    SetSourceText(Text(u"msgInfoReadCancelled"));
    SetDestinationText(Text(u"msgInfoWriteCancelled"));
  }
  running = false;
  ShowReadingInfo();
  ShowWritingInfo();
  ResetGauges();
  txtSourceOp->SetCaption(Text(u"msgInfoIdle"));
  txtDestinationOp->SetCaption(Text(u"msgInfoIdle"));
  btnCancel->SetEnabled(true);
  return result;
}

// A disc write that was stopped leaves its session open, and the engine keeps the drive for the
// writer while it is: every other user of the drive is refused until the drive is released. The
// writer lets go of it and takes it again.
void TfrmCopyCDProcess::EndWriterSession() {
  SHORT drive = 0;
  Writer()->get_driveNum(&drive);
  Writer()->ReleaseDrives();
  WaitWriterIdle();
  Writer()->DetectDrives();
  WaitWriterIdle();
  Writer()->put_driveNum(drive);
  Writer()->Refresh();
  WaitWriterIdle();
}

bool TfrmCopyCDProcess::CopyDiscToImage(const String& LayoutPath) {
  // 1.
  ResetGauges();
  const String dataPath = DataPathOf(LayoutPath);
  // 2. to 5.
  if (!AnalyzeSourceDisc()) return false;
  const double size = sourceSizeMB;
  const TaskNumber task = frmMainB ? frmMainB->taskNumber : 0;
  const char16_t* notice = nullptr;
  if (task == 16 && size > 750)
    notice = size <= 4608 ? u"msgSourceSizeDVD" : size <= 8089.6 ? u"msgSourceSizeDL" : u"msgSourceSizeOUT";
  else if (task == 17 && size > 8089.6)
    notice = u"msgSourceSizeOUT";
  if (notice) ShowBox(Text(notice), 1);
  // The pair is written under names of its own and replaces the chosen one only when complete.
  String layoutPart, dataPart;
  if (!ReservePartNames(LayoutPath, dataPath, layoutPart, dataPart)) return LayoutErrorText(2405, true);
  const bool written = WriteImageFiles(layoutPart, dataPart, dataPath) && !cancelled && !failed;
  if (written && MoveFileExW(dataPart, dataPath, MOVEFILE_REPLACE_EXISTING) &&
      MoveFileExW(layoutPart, LayoutPath, MOVEFILE_REPLACE_EXISTING))
    return true;
  DeleteFileW(dataPart);
  DeleteFileW(layoutPart);
  if (written) WriterErrorText(2648);
  return false;
}

// Steps 6 to 14 of the disc-to-image road, onto the given pair; the user sees ShownDataPath.
bool TfrmCopyCDProcess::WriteImageFiles(const String& LayoutPath, const String& DataPath,
                                        const String& ShownDataPath) {
  const String letter = DriveLetter(sourceDrive.Get());
  // 6.
  Bstr layoutName(LayoutPath);
  BSTR raw = layoutName.Get();
  (*dataLayout)->SaveLayout(&raw);
  SetSourceText(Text(u"msgInfoSaveStructure"));
  LONG error = 0;
  (*dataLayout)->get_lastError(&error);
  if (!LayoutErrorText(error, true)) return false;
  // 7. and 8.
  Reader()->StartRead();
  WaitReaderBuffer();
  SetSourceText(Text(u"msgInfoStartReadCD") + u" [" + letter + u":]");
  if (cancelled) return false;
  Writer()->put_destinationType(1);
  Writer()->put_destinationImageFileName(Bstr(DataPath).Get());
  if (cancelled) return false;
  // 9.
  (*dataLayout)->LoadLayout(&raw);
  SetDestinationText(Text(u"msgInfoLoadStructure"));
  (*dataLayout)->get_lastError(&error);
  if (!LayoutErrorText(error, false)) return false;
  if (cancelled) return false;
  // 10. to 12.
  Writer()->SendDataLayout(dataLayout->DefaultInterface());
  SetDestinationText(Text(u"msgInfoSendStructure"));
  if (!WaitWriterIdle() || cancelled) return false;
  Writer()->StartWrite();
  SetDestinationText(Text(u"msgInfoStartWrite") + u" " + ShownDataPath + u".");
  const bool wrote = WaitWriterIdle();
  if (!wrote) {
    btnCancel->SetEnabled(false);
    CancelCopy();
  }
  // 13. and 14.
  LONG readError = 0;
  Reader()->get_operationLastError(&readError);
  if (!ReaderErrorText(readError)) return false;
  Reader()->StopRead();
  SetSourceText(Text(u"msgInfoStopRead"));
  WaitReaderIdle();
  Writer()->StopWrite();
  SetDestinationText(Text(u"msgInfoStopWrite"));
  WaitWriterIdle();
  txtSourceOp->SetCaption(Text(u"msgInfoIdle"));
  txtDestinationOp->SetCaption(Text(u"msgInfoIdle"));
  return wrote;
}

bool TfrmCopyCDProcess::CopyImageToDisc(const String& LayoutPath) {
  // 1. and 2.
  ResetGauges();
  const String dataPath = DataPathOf(LayoutPath);
  const String letter = DriveLetter(destinationDrive.Get());
  if (cancelled) return false;
  if (mode == 2 && !CheckDestination()) return false;
  if (cancelled) return false;
  // 3. to 5.
  if (!WaitReaderIdle()) return false;
  Reader()->put_sourceType(1);
  Reader()->put_sourceImageFileName(Bstr(dataPath).Get());
  Reader()->put_sourceLayoutFileName(Bstr(LayoutPath).Get());
  if (cancelled) return false;
  if (!BindLayout() || cancelled) return false;
  sourceSizeMB = SourceSizeMB(dataLayout->DefaultInterface());
  if (SourceTooLarge()) return false;
  // 6. to 13.
  Reader()->StartRead();
  WaitReaderBuffer();
  SetSourceText(Text(u"msgInfoStartRead") + u" " + dataPath + u".");
  bool wrote = false;
  if (!WriteDisc(letter, wrote)) return false;
  // 14.
  Reader()->StopRead();
  SetSourceText(Text(u"msgInfoStopRead"));
  WaitReaderIdle();
  Writer()->Eject();
  WaitWriterIdle();
  txtSourceOp->SetCaption(Text(u"msgInfoIdle"));
  txtDestinationOp->SetCaption(Text(u"msgInfoIdle"));
  return wrote && !cancelled;
}

// The disc-writing steps both disc roads share: the layout to the writer, the tray locked, the
// data pumped while the disc is written, the tray unlocked whatever happened, and the reader's
// error looked at. False when the road stops here; `Wrote` tells whether the write succeeded.
bool TfrmCopyCDProcess::WriteDisc(const String& Letter, bool& Wrote) {
  Writer()->put_destinationType(0);
  if (cancelled) return false;
  Writer()->SendDataLayout(dataLayout->DefaultInterface());
  SetDestinationText(Text(u"msgInfoSendStructure"));
  if (!WaitWriterIdle() || cancelled) return false;
  Writer()->SetAdditionalParam(Bstr(u"TrayLock").Get(), IntegerValue());
  WaitWriterIdle();
  Writer()->StartWrite();
  SetDestinationText(Text(u"msgInfoStartReadCD.second") + u" [" + Letter + u":]");
  Wrote = WaitWriterIdle();
  if (!Wrote) {
    btnCancel->SetEnabled(false);
    CancelCopy();
  }
  Writer()->SetAdditionalParam(Bstr(u"TrayUnlock").Get(), IntegerValue());
  WaitWriterIdle();
  LONG readError = 0;
  Reader()->get_operationLastError(&readError);
  return ReaderErrorText(readError);
}

bool TfrmCopyCDProcess::CopyViaTempImage(const String& LayoutPath) {
  // 1.
  readerShown = true;
  writerShown = false;
  // The temporary pair never takes the place of files that were there: the first free numbered
  // name beside it when the chosen one is taken; only the files made here are deleted.
  String layoutPath = LayoutPath;
  bool reserved = CreatePair(layoutPath, DataPathOf(layoutPath));
  const String folder = ExtractFilePath(LayoutPath);
  const String base = ChangeFileExt(ExtractFileName(LayoutPath), u"");
  while (!reserved) {
    const String free = ZorbUTILS::GenerateFileName(folder, base, u".icd");
    // Also when only its data name is taken: the next look would give the same name.
    if (free.empty() || free == layoutPath) break;
    layoutPath = free;
    reserved = CreatePair(layoutPath, DataPathOf(layoutPath));
  }
  if (!reserved) {
    WriterErrorText(2648);
    return false;
  }
  // 2. to 5.
  bool result = CopyDiscToImage(layoutPath) && !cancelled;
  if (result) {
    if (mode == 2) {
      Writer()->Eject();
      WaitWriterIdle();
    }
    ResetGauges();
    if (mode == 2) ShowBox(Text(u"msgInfoInsertCD"), 1);
    Application->ProcessMessages();
    result = !cancelled;
  }
  if (result) {
    readerShown = false;
    writerShown = true;
    result = CopyImageToDisc(layoutPath) && !cancelled;
  }
  // 6.
  DeleteFileW(layoutPath);
  DeleteFileW(DataPathOf(layoutPath));
  return result;
}

bool TfrmCopyCDProcess::CopyDiscOnTheFly() {
  // 1. to 4.
  ResetGauges();
  readerShown = writerShown = true;
  const String sourceLetter = DriveLetter(sourceDrive.Get());
  const String destinationLetter = DriveLetter(destinationDrive.Get());
  if (!AnalyzeSourceDisc() || SourceTooLarge()) return false;
  // 5. to 12.
  Reader()->StartRead();
  WaitReaderBuffer();
  SetSourceText(Text(u"msgInfoStartReadCD") + u" [" + sourceLetter + u":]");
  if (cancelled) return false;
  bool wrote = false;
  if (!WriteDisc(destinationLetter, wrote)) return false;
  // 13.
  Reader()->StopRead();
  if (!WaitReaderIdle()) return false;
  Writer()->StopWrite();
  if (!WaitWriterIdle()) return false;
  Writer()->Eject();
  WaitWriterIdle();
  txtSourceOp->SetCaption(Text(u"msgInfoIdle"));
  txtDestinationOp->SetCaption(Text(u"msgInfoIdle"));
  return wrote && !cancelled;
}

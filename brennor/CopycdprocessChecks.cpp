// Before a copy reads or writes: a write-once DVD or BD source must hold one session of one track,
// and the destination drive must write session-at-once and hold a disc the copy can go onto.

#include "brennor/Copycdprocess.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Clock.h"

namespace {

bool IsOneOf(LONG Type, std::initializer_list<LONG> Types) {
  for (LONG type : Types)
    if (type == Type) return true;
  return false;
}

constexpr std::initializer_list<LONG> kWriteOnce = {4, 64, 256, 1024, 4096, 0x4000};
constexpr std::initializer_list<LONG> kRewritable = {8, 128, 512, 0x10000, 32, 8192, 0x8000};

ComPtr<IAnvikReaderCD> DiscReader(IAnvikDrive* Drive) {
  ComPtr<IAnvikReaderCD> reader;
  if (Drive) Drive->get_ICDReader(reader.GetAddressOf());
  return reader;
}

ComPtr<IAnvikWriterCD> DiscWriter(IAnvikDrive* Drive) {
  ComPtr<IAnvikWriterCD> writer;
  if (Drive) Drive->get_ICDWriter(writer.GetAddressOf());
  return writer;
}

}  // namespace

bool TfrmCopyCDProcess::CheckSource() {
  // 1.
  Reader()->Refresh();
  WaitReaderIdle();
  LONG type = 0;
  Reader()->get_discType(&type);
  if (!IsOneOf(type, {64, 256, 1024, 4096, 0x4000})) return true;
  // 2. and 3.
  IAnvikDrive* drive = sourceDrive.Get();
  if (!drive) {
    failed = true;
    return false;
  }
  drive->Refresh();
  WaitDriveIdle(drive);
  ComPtr<IAnvikReaderCD> reader = DiscReader(drive);
  if (!reader) {
    failed = true;
    return false;
  }
  reader->RefreshCD();
  WaitDriveIdle(drive);
  LONG sessions = 0, tracks = 0;
  reader->get_cdSessionCount(&sessions);
  reader->put_cdSessionNum(sessions - 1);
  reader->get_cdSessionCount(&sessions);
  if (sessions <= 1) {
    reader->get_cdSessionTrackCount(&tracks);
    if (tracks <= 1) return true;
  }
  // 4.
  ShowBox(Text(u"msgMultiSessionDVDR"), 2);
  failed = true;
  return false;
}

bool TfrmCopyCDProcess::CheckDestination() {
  // 1. to 3.
  SetDestinationText(Text(u"msgInfoWaitDestReady"));
  Writer()->Refresh();
  WaitWriterIdle();
  Reader()->Refresh();
  WaitReaderIdle();
  if (!sourceDrive || !destinationDrive) {
    failed = true;
    return false;
  }
  sourceDrive->Refresh();
  WaitDriveIdle(sourceDrive.Get());
  ComPtr<IAnvikReaderCD> sourceReader = DiscReader(sourceDrive.Get());
  destinationDrive->Refresh();
  WaitDriveIdle(destinationDrive.Get());
  ComPtr<IAnvikReaderCD> destinationReader = DiscReader(destinationDrive.Get());
  ComPtr<IAnvikWriterCD> destinationWriter = DiscWriter(destinationDrive.Get());
  if (!sourceReader || !destinationReader || !destinationWriter) {
    failed = true;
    return false;
  }
  // 4. and 5.
  LONG atip = 0, atipSize = 0;
  destinationWriter->get_cdATIPEnabled(&atip);
  destinationWriter->get_cdATIPVolumeMaxSize(&atipSize);
  destinationCapacityMB =
      atip != 0 ? static_cast<int>(static_cast<long long>(atipSize) * 2048 / 1048576) : 0;
  Writer()->Refresh();
  WaitWriterIdle();
  // 6.
  if (mode == 1 || mode == 2) {
    Reader()->put_sourceType(1);
    Reader()->put_sourceImageFileName(Bstr(ChangeFileExt(sourcePath, u".bin")).Get());
    Reader()->put_sourceLayoutFileName(Bstr(sourcePath).Get());
  }
  // 7. and 8.
  LONG writable = 0, sao = 0;
  Writer()->get_discTypeWritingEnabledMask(&writable);
  if (writable == 0) {
    ShowBox(Text(u"msgInfoDestIsCDROM"), 2, 4, Text(u"msgInfoDestError"));
    failed = true;
    return false;
  }
  destinationWriter->get_driveSAOEnabled(&sao);
  if (sao == 0) {
    ShowBox(u"Writing disc copy on the PIONEER drives not supported.", 2, 4,
            Text(u"msgInfoDestError"));
    failed = true;
    return false;
  }
  // 9. to 12.
  bool result = false;
  bool disc = false;
  for (int tries = 0;; ++tries) {
    Writer()->Refresh();
    if (!WaitWriterIdle()) break;
    Writer()->get_discType(&destinationDiscType);
    disc = destinationDiscType != 0;
    if (disc) break;
    if (tries < 4) {
      Sleep(7000);
      continue;
    }
    ShowBox(Text(u"msgInfoNoDiscInDest"), 2);
    failed = true;
    break;
  }
  if (disc) {
    if (!IsOneOf(destinationDiscType, kWriteOnce) && !IsOneOf(destinationDiscType, kRewritable)) {
      ShowBox(Text(u"msgInfoInvalidDiscType"), 2);
      failed = true;
    } else if (mode == 3 && !CdOntoDvdAllowed(sourceReader.Get())) {
      ShowBox(Text(u"msgInfoDVDDiscType"), 2);
      failed = true;
    } else {
      result = DestinationEmpty(destinationReader.Get(), destinationWriter.Get());
    }
  }
  // 13.
  if (!result) {
    Writer()->Eject();
    WaitWriterIdle();
    SetDestinationText(Text(u"msgInfoDestNotReady"));
  }
  Writer()->Refresh();
  WaitWriterIdle();
  Reader()->Refresh();
  WaitReaderIdle();
  return result;
}

bool TfrmCopyCDProcess::CdOntoDvdAllowed(IAnvikReaderCD* SourceReader) {
  SourceReader->RefreshCD();
  WaitDriveIdle(sourceDrive.Get());
  LONG sessions = 0, tracks = 0, trackType = 0, sourceType = 0;
  SourceReader->get_cdSessionCount(&sessions);
  SourceReader->put_cdSessionNum(sessions - 1);
  SourceReader->get_cdSessionTrackCount(&tracks);
  SourceReader->put_cdSessionTrackNum(tracks - 1);
  Reader()->get_discType(&sourceType);
  if (!IsOneOf(destinationDiscType, {64, 128, 256, 512, 1024, 0x10000, 32})) return true;
  if (sourceType != 4 && sourceType != 8) return true;
  SourceReader->get_cdSessionTrackType(&trackType);
  return sessions <= 1 && tracks <= 1 && trackType == 2;
}

bool TfrmCopyCDProcess::DestinationEmpty(IAnvikReaderCD* DestinationReader,
                                         IAnvikWriterCD* DestinationWriter) {
  DestinationReader->RefreshCD();
  if (!WaitDriveIdle(destinationDrive.Get())) return false;
  LONG state = 0;
  DestinationReader->get_cdState(&state);
  if (state == 0 || state == 3) return true;
  if (IsOneOf(destinationDiscType, kWriteOnce)) {
    ShowBox(Text(u"msgInfoCDR_IsNotEmpty"), 2);
    failed = true;
    return false;
  }
  if (!IsOneOf(destinationDiscType, kRewritable)) return true;
  const int answer = ShowBox(Text(u"msgInfoCDRW_IsNotEmpty"), 3, 2);
  Application->ProcessMessages();
  if (answer != 6) {
    failed = true;
    return false;
  }
  SetDestinationText(Text(u"msgInfoBeginErase"));
  txtDestinationOp->SetCaption(UpperText(Text(u"msgInfoErase")));
  ShowErasing(true);
  DestinationWriter->Erase(1);
  if (!WaitDriveIdle(destinationDrive.Get())) {
    ShowErasing(false);
    return false;
  }
  SetDestinationText(Text(u"msgInfoEndErase"));
  txtDestinationOp->SetCaption(Text(u"msgInfoIdle"));
  ShowErasing(false);
  return true;
}

// The copy window's waits on the copier and the engine drives, the data pump from reader to
// writer, and the display they refresh on every pass.

#include "brennor/Copycdprocess.h"
#include "kyt-media/SpKytBoundlessSlider.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Clock.h"

namespace {

// 20 minutes of the clock: 1,200,000 passes of 1 ms.
constexpr ULONGLONG kWaitLimitMs = 1200000;
// Caps the fill in WaitReaderBuffer at 20 seconds; running out there is no failure, the wait just
// returns.
constexpr ULONGLONG kReaderBufferMs = 20000;

// Whole percent; 0 for a zero divisor.
int Percent(LONG Part, LONG Whole) {
  // The product is taken in 64 bits because a 32-bit LONG overflows once Part passes 21,474,836.
  // The division drops the fraction, so 333 of 360 gives 92, and nothing holds the result to 100
  // when Part exceeds Whole.
  return Whole == 0 ? 0 : static_cast<int>(static_cast<long long>(Part) * 100 / Whole);
}

}  // namespace

// Polls until the drive reports operation 0, then judges by its last error. The 20 minutes are a
// total here and never restart, unlike in the reader and writer waits. A null drive returns false
// without a message and without setting failed.
bool TfrmCopyCDProcess::WaitDriveIdle(IAnvikDrive* Drive) {
  if (!Drive) return false;
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < kWaitLimitMs) {
    Sleep(1);
    // Keeps the window alive while the loop holds the thread; handlers can run inside this call,
    // so members may change between two passes.
    Application->ProcessMessages();
    LONG operation = 0;
    Drive->get_operation(&operation);
    if (operation != 0) continue;
    LONG error = 0;
    Drive->get_lastError(&error);
    if (error == 0) return true;
    ShowBox(Text(u"msgInfoCDROMError") + IntToStr(error), 2);
    failed = true;
    return false;
  }
  ShowBox(Text(u"msgInfoCDROMBusy"), 2);
  failed = true;
  return false;
}

// The limit measures standstill, not total time: a reader that stalls for 19 minutes and then
// delivers one sector gets a fresh 20 minutes.
bool TfrmCopyCDProcess::WaitReaderIdle() {
  IDiscCopyReader3* reader = Reader();
  ULONGLONG start = GetTickCount64();
  // The count at the start is no progress: time passing in the first pass counts.
  LONG lastRead = 0;
  reader->get_sourceReadSectors(&lastRead);
  while (GetTickCount64() - start < kWaitLimitMs) {
    Sleep(1);
    Application->ProcessMessages();
    LONG operation = 0;
    reader->get_operation(&operation);
    ShowReaderOperation(operation);
    if (operation == 0) {
      LONG error = 0;
      reader->get_operationLastError(&error);
      // Code 0 goes through this call too, so its return value alone decides whether the wait
      // succeeded.
      return ReaderErrorText(error);
    }
    // Only 20 minutes without progress end the wait.
    LONG read = 0;
    reader->get_sourceReadSectors(&read);
    if (read != lastRead) {
      lastRead = read;
      start = GetTickCount64();
    }
  }
  ShowBox(Text(u"msgInfoReaderBusy"), 2);
  failed = true;
  return false;
}

// Feeds the writer as well as waiting for it: while the writer is in operation 2612 or 2616, each
// pass tries to move one block through PumpData.
bool TfrmCopyCDProcess::WaitWriterIdle() {
  IDiscCopyWriter3* writer = Writer();
  IDiscCopyReader3* reader = Reader();
  LONG phase = 0;
  writer->get_destinationWritePhase(&phase);
  // Shown once up front because the loop shows a phase only when it changes.
  ShowWritePhase(phase);
  ULONGLONG start = GetTickCount64();
  // With -1 the first counts read, 0 included, differ and start the clock afresh.
  LONG lastWritten = -1, lastRead = -1;
  while (GetTickCount64() - start < kWaitLimitMs) {
    bool progress = false;
    LONG now = 0;
    writer->get_destinationWritePhase(&now);
    if (now != phase) {
      ShowWritePhase(now);
      phase = now;
      progress = true;
    }
    Sleep(1);
    Application->ProcessMessages();
    ShowBuffers();
    LONG operation = 0;
    writer->get_operation(&operation);
    ShowWriterOperation(operation);
    // The |= calls PumpData even when progress is already true; a short-circuiting || would skip a
    // block on a pass where the phase changed.
    if (operation == 2612 || operation == 2616) progress |= PumpData();
    if (operation == 0) {
      LONG error = 0;
      writer->get_operationLastError(&error);
      return WriterErrorText(error);
    }
    ShowBuffers();
    // A long write goes on as long as it moves: only 20 minutes without progress end the wait.
    LONG written = 0, read = 0;
    writer->get_destinationWriteSectors(&written);
    reader->get_sourceReadSectors(&read);
    // A new phase or a pumped block keeps the wait alive even while both sector counts stand
    // still.
    if (written != lastWritten || read != lastRead || progress) {
      lastWritten = written;
      lastRead = read;
      start = GetTickCount64();
    }
  }
  ShowBox(Text(u"msgInfoWriterBusy"), 2);
  failed = true;
  return false;
}

// Moves at most one array from reader to writer and returns true only when it was handed on. False
// covers nothing to move, a full writer and a read error alike, so the caller can use it only as a
// sign of progress.
bool TfrmCopyCDProcess::PumpData() {
  IDiscCopyReader3* reader = Reader();
  IDiscCopyWriter3* writer = Writer();
  LONG operation = 0;
  reader->get_operation(&operation);
  if (operation != 2512) return false;
  ShowBuffers();
  ShowReadingInfo();
  ShowWritingInfo();
  LONG writerUsed = 0, writerMax = 0, readerUsed = 0;
  writer->get_bufferSizeUsed(&writerUsed);
  writer->get_bufferSizeMaxEstimated(&writerMax);
  // Holds data back while the writer has more than its estimated maximum; the reader keeps it for
  // a later pass. A level equal to the maximum still lets one more block through.
  if (writerUsed > writerMax) return false;
  reader->get_bufferSizeUsed(&readerUsed);
  if (readerUsed == 0) return false;
  reader->ReciveDataArray();
  LONG error = 0;
  reader->get_operationLastError(&error);
  if (error != 0) {
    if (error != 2539) {
      btnCancel->SetEnabled(false);
      CancelCopy();
    }
    ReaderErrorText(error);
    if (error != 2539) CancelCopy();
    return false;
  }
  SAFEARRAY* array = nullptr;
  reader->get_dataArray(&array);
  // The pointer goes by address, so the writer can take the array over by clearing it. Whatever is
  // still there afterwards is destroyed here, or each block of a long copy would leak.
  writer->SendDataArray(&array);
  if (array) SafeArrayDestroy(array);
  ShowBuffers();
  return true;
}

// Waits for the reader's buffer to fill. It also ends after 20 seconds, on a cancel, when the
// reader leaves operation 2512 or when the whole source is read, and returns nothing to tell these
// apart.
void TfrmCopyCDProcess::WaitReaderBuffer() {
  IDiscCopyReader3* reader = Reader();
  SetSourceText(Text(u"msgInfoBuffSourceData"));
  LONG used = 0, maximum = 0;
  reader->get_bufferSizeUsed(&used);
  reader->get_bufferSizeMax(&maximum);
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < kReaderBufferMs && used < maximum) {
    if (cancelled) return;
    Sleep(10);
    reader->get_bufferSizeUsed(&used);
    reader->get_bufferSizeMax(&maximum);
    if (readerShown) prSourceBuffer->SetValue(Percent(used, maximum));
    Application->ProcessMessages();
    LONG operation = 0;
    reader->get_operation(&operation);
    ShowReaderOperation(operation);
    // A source smaller than the buffer is read whole long before it fills.
    LONG read = 0, size = 0;
    reader->get_sourceReadSectors(&read);
    reader->get_sourceSizeSectors(&size);
    // The size test matters while the source size still reads 0: with read 0 as well, read >= size
    // would end the wait on the first pass.
    if (operation != 2512 || (size > 0 && read >= size)) return;
  }
}

void TfrmCopyCDProcess::ShowBuffers() {
  if (writerShown) {
    LONG written = 0, estimated = 0, used = 0, maximum = 0;
    Writer()->get_destinationWriteSectors(&written);
    Writer()->get_destinationEstimatedSectors(&estimated);
    Writer()->get_bufferSizeUsed(&used);
    Writer()->get_bufferSizeMaxEstimated(&maximum);
    prDestination->SetValue(Percent(written, estimated));
    prDestinationBuffer->SetValue(Percent(used, maximum));
  }
  if (readerShown) {
    LONG read = 0, size = 0, used = 0, maximum = 0;
    Reader()->get_sourceReadSectors(&read);
    Reader()->get_sourceSizeSectors(&size);
    Reader()->get_bufferSizeUsed(&used);
    Reader()->get_bufferSizeMax(&maximum);
    prSource->SetValue(Percent(read, size));
    prSourceBuffer->SetValue(Percent(used, maximum));
  }
}

void TfrmCopyCDProcess::ShowReadingInfo() {
  if (!readerShown) {
    txtReadingInfo->SetCaption(Text(u"msgInfoIdle"));
    return;
  }
  IDiscCopyReader3* reader = Reader();
  LONG session = 0, track = 0, read = 0, operation = 0, size = 0;
  reader->get_sourceReadSessionNum(&session);
  reader->get_sourceReadTrackNum(&track);
  reader->get_sourceReadSectors(&read);
  reader->get_operation(&operation);
  reader->get_sourceSizeSectors(&size);
  if (operation == 2512 && size > 0 && read >= size) {
    txtReadingInfo->SetCaption(Text(u"msgEndOfSource"));
  } else if (session < 0 || track < 0 || !dataLayout->Connected()) {
    txtReadingInfo->SetCaption(Text(u"msgInfoIdle"));
  } else {
    // The track count is asked for after the session is set, so the order of these calls matters;
    // the layout stays on that session afterwards.
    LONG sessions = 0, tracks = 0;
    (*dataLayout)->get_sessionCount(&sessions);
    (*dataLayout)->put_sessionNum(session);
    (*dataLayout)->get_trackCount(&tracks);
    txtReadingInfo->SetCaption(PositionText(session + 1, sessions, track + 1, tracks, read));
  }
}

void TfrmCopyCDProcess::ShowWritingInfo() {
  if (!writerShown) {
    txtWritingInfo->SetCaption(Text(u"msgInfoIdle"));
    return;
  }
  IDiscCopyWriter3* writer = Writer();
  LONG session = 0, track = 0, written = 0, phase = 0;
  writer->get_destinationWriteSessionNum(&session);
  writer->get_destinationWriteTrackNum(&track);
  writer->get_destinationWriteSectors(&written);
  writer->get_destinationWritePhase(&phase);
  // Phases without an entry here, 201 and 300 among them, leave line null and fall through to the
  // session and track position.
  const char16_t* line = phase == 0     ? u"msgInfoIdle"
                         : phase == 100 ? u"msgBufferSessionData"
                         : phase == 200 ? u"msgWritingSessionLeadIn"
                         : phase == 202 ? u"msgWritingSessionLeadOut"
                         : phase == 203 ? u"msgCancelWriting"
                                        : nullptr;
  if (line) {
    txtWritingInfo->SetCaption(Text(line));
  } else if (session < 0 || track < 0 || !dataLayout->Connected()) {
    txtWritingInfo->SetCaption(Text(u"msgInfoIdle"));
  } else {
    LONG sessions = 0, tracks = 0;
    (*dataLayout)->get_sessionCount(&sessions);
    (*dataLayout)->put_sessionNum(session);
    (*dataLayout)->get_trackCount(&tracks);
    txtWritingInfo->SetCaption(PositionText(session + 1, sessions, track + 1, tracks, written));
  }
}

void TfrmCopyCDProcess::ShowReaderOperation(LONG Code) {
  // Operation 0 keeps the previous text, so the label does not go blank between operations.
  if (Code == 0) return;
  const String text = ReaderOperationText(Code);
  ShowReadingInfo();
  txtSourceOp->SetCaption(text);
}

void TfrmCopyCDProcess::ShowWriterOperation(LONG Code) {
  if (Code == 0) return;
  const String text = WriterOperationText(Code);
  ShowWritingInfo();
  txtDestinationOp->SetCaption(text);
}

// Unnamed phases, 0 included, leave the label alone. ShowWriterOperation writes to the same label,
// so whichever runs last is seen.
void TfrmCopyCDProcess::ShowWritePhase(LONG Phase) {
  const char16_t* name = Phase == 100   ? u"msgBufferingData"
                         : Phase == 200 ? u"msgWriteSessionLeadIn"
                         : Phase == 201 ? u"msgWriteSessionData"
                         : Phase == 202 ? u"msgWriteSessionLeadOut"
                         : Phase == 203 ? u"msgWriteSessionCancel"
                         : Phase == 300 ? u"msgWriteFile"
                                        : nullptr;
  if (name) SetDestinationText(Text(u"msgInfoPhase") + Text(name));
}

void TfrmCopyCDProcess::ShowErasing(bool On) {
  if (On) {
    bsErase->Clear();
    bsErase->BringToFront();
    // Raised after bsErase so that the label lies on top of it.
    lblErase->BringToFront();
  }
  lblErase->SetVisible(On);
  txtDestinationOp->SetVisible(!On);
  bsErase->SetVisible(On);
  bsErase->SetRun(On);
}

void TfrmCopyCDProcess::ResetGauges() {
  for (TspSkinGauge* gauge : {prSource, prSourceBuffer, prDestination, prDestinationBuffer})
    gauge->SetValue(0);
  Application->ProcessMessages();
}

namespace {

String Fitted(TLabel* Label, const String& Text) {
  TBitmap measure;
  // The bitmap's canvas has its own font, so the label's must be copied first for the width to be
  // right. Of a 200-pixel label, 195 pixels are used.
  measure.Canvas()->Font()->Assign(Label->Font());
  return MinimizeName(Text, measure.Canvas(), Label->Width() - 5);
}

}  // namespace

void TfrmCopyCDProcess::SetSourceText(const String& Text) {
  txtSourceOp->SetCaption(Fitted(txtSourceOp, Text));
}

void TfrmCopyCDProcess::SetDestinationText(const String& Text) {
  txtDestinationOp->SetCaption(Fitted(txtDestinationOp, Text));
}

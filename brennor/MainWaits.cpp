/*
 * Polls the data writer and the drive object until their operation number falls to 0, then reads
 * the last error and turns it into localised text. Some waits pump messages between polls, others
 * block the GUI thread, and some have no limit at all. The main writer wait ends in one report
 * step, which resets the error state, keeps the failure for the write window or shows a box.
 */
#include "brennor/MainWaits.h"

#include "platform/langpack/siComp.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Clock.h"
#include "shared/Zorbstrings.h"

namespace {

struct ErrorRow {
  LONG code;
  const char16_t* key;  // null: the English text is shown as it stands
  const char16_t* english;
};

constexpr ErrorRow kErrors[] = {
#define ERROR_ROW(code, key, english) {code, key, english},
#include "brennor/EngineErrors.inc"
#undef ERROR_ROW
};

// Success, and the item-cursor and adding answers that their callers judge themselves; 16 (no
// drives) is told by the drive count's callers with a text of their own.
constexpr LONG kSilentCodes[] = {0,    257,  3840, 7936, 3845, 3846, 3847,
                                 3850, 3855, 3882, 3884, 3886, 16};

// Falls back to the English text both without a language object and when the lookup comes back
// empty.
String Translated(TsiLang* lang, const char16_t* key, const String& english) {
  const String text = lang ? lang->GetTextOrDefault(key) : String();
  return text.empty() ? english : text;
}

}  // namespace

// Code 7948 is joined from two texts; then the table is searched, then the silent list, so a table
// row wins over a silent entry.
String ErrorText(TsiLang* Lang, LONG Code) {
  // The read-back found the disc different from what was written.
  if (Code == 7948)
    return Translated(Lang, u"msgResultVerify", u"Result verify") + u": " +
           Translated(Lang, u"msgErrorVerify", u"the disc was recorded with error.");
  for (const ErrorRow& row : kErrors) {
    if (row.code == Code)
      return row.key ? Translated(Lang, row.key, row.english) : String(row.english);
  }
  for (LONG silent : kSilentCodes) {
    if (silent == Code) return {};
  }
  return ZorbUTILS::FormatString(
      Translated(Lang, u"msgErrorUnknownCode", u"Unknown error (code %1)."), IntToStr(Code), u"",
      u"");
}

// Narrower than the silent list: 3845 is silent there but is no success here.
bool IsDriveSuccess(LONG Code) { return Code == 0 || Code == 3840 || Code == 7936 || Code == 257; }

String TMainWaits::ErrorText(LONG Code) { return ::ErrorText(WaitsLang(), Code); }

// Sleeps before the first poll, so even an idle writer costs one pass. Handlers can run inside
// this wait, since each pass pumps messages.
bool TMainWaits::WaitWriterOperation() {
  IDataWriter3* writer = WaitsWriter();
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < kOperationWaitLimitMs) {
    Sleep(10);
    Application->ProcessMessages();
    LONG operation = 0;
    LONG phase = 0;
    writer->get_operation(&operation);
    writer->get_writePhase(&phase);
    // Fetched anew after the messages, which may have brought the window into being.
    TWriterWaitWindow* window = WaitsWriteWindow();
    if ((writing || erasing || caching) && window) window->WriterProgress(phase, operation);
    if (operation != 0) continue;
    // Comes before WriteFinished, so that a failure is already noted in the window and the kept
    // text by then.
    ReportWriterError();
    if (writing && window) window->WriteFinished();
    return true;
  }
  return false;
}

void TMainWaits::ReportWriterError() {
  IDataWriter3* writer = WaitsWriter();
  writer->get_operationLastError(&lastWriterError);
  String text = ErrorText(lastWriterError);
  TWriterWaitWindow* window = WaitsWriteWindow();
  if (window && window->savingImage) {
    window->savingImage = false;
    Variant saved;
    writer->GetAdditionalParam(Bstr(u"ISOSaved").Get(), saved.ReleaseAndGetAddressOf());
    // Only a boolean true counts as saved; an unset value or another type replaces the writer's
    // own code with 22.
    if (saved.vt != VT_BOOL || saved.boolVal == VARIANT_FALSE) {
      lastWriterError = 22;
      text = window->msgNoFreeSpaceISO;
    }
  }
  if (text.empty()) {
    if (!writeResultKept) writeErrorCode = 0;
    imageEdited = false;
  } else if (writing) {
    writeErrorText = text;
    writeErrorCode = lastWriterError;
    if (window) window->succeeded = false;
  } else {
    if (ShowErrorBox(text) == 4) ShowErrorHelp(lastWriterError);
    Application->ProcessMessages();
  }
}

void TMainWaits::WaitWriterBrief() {
  IDataWriter3* writer = WaitsWriter();
  LONG operation = 0;
  while (writer->get_operation(&operation), operation != 0) {
    Sleep(1);
    Application->ProcessMessages();
  }
}

void TMainWaits::WaitWriterIdle() {
  IDataWriter3* writer = WaitsWriter();
  LONG operation = 0;
  while (writer->get_operation(&operation), operation != 0) Sleep(1);
  writer->get_operationLastError(&lastWriterError);
}

// The budget counts requested sleep, not measured time: 100 with steps of 30 runs 100, 70, 40, 10,
// -20, which is four sleeps. Step must be above 0, or a busy writer is waited for without end.
void TMainWaits::WaitWriterTimeout(int Budget, int Step) {
  IDataWriter3* writer = WaitsWriter();
  LONG operation = 0;
  while (writer->get_operation(&operation), operation != 0 && Budget > 0) {
    Sleep(static_cast<DWORD>(Step));
    Budget -= Step;
  }
  // Still busy with the budget spent: 7942 stands in for the writer's error, which is not read.
  if (operation != 0) {
    lastWriterError = 7942;
  } else {
    writer->get_operationLastError(&lastWriterError);
  }
}

bool TMainWaits::WaitDriveOperation() {
  IAnvikDrive* drive = WaitsDrive();
  const ULONGLONG start = GetTickCount64();
  bool ended = false;
  while (!ended && GetTickCount64() - start < kOperationWaitLimitMs) {
    Sleep(10);
    LONG operation = 0;
    drive->get_operation(&operation);
    ended = operation == 0;
  }
  if (!ended) return false;
  LONG error = 0;
  drive->get_lastError(&error);
  if (IsDriveSuccess(error)) return true;
  // A drive often reports a passing fault: it gets a second look before the user hears of it.
  Sleep(2000);
  drive->get_lastError(&error);
  if (IsDriveSuccess(error)) return true;
  if (ShowErrorBox(u"Error: code " + IntToStr(error) + u"\n" + ErrorText(error)) == 4)
    ShowErrorHelp(error);
  return false;
}

void TMainWaits::WaitDriveTimeout(int Budget, int Step) {
  IAnvikDrive* drive = WaitsDrive();
  LONG operation = 0;
  while (drive->get_operation(&operation), operation != 0 && Budget > 0) {
    Sleep(static_cast<DWORD>(Step));
    Budget -= Step;
  }
}

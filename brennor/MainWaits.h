#pragma once
// The task window's waits on the data writer and the core drive object: both work on threads of
// their own, and every wait polls on the GUI thread, on the platform clock. The reporting waits
// turn the last error into a text and show it in the error box (or hand it to the write window
// while it writes).

#include "interfaces/ZorbAnvikLib.h"
#include "interfaces/ZorbTessel3Lib.h"

class TsiLang;

// The write progress window as the writer wait sees it.
class TWriterWaitWindow {
 public:
  virtual ~TWriterWaitWindow() = default;
  virtual void WriterProgress(LONG WritePhase, LONG Operation) = 0;
  virtual void WriteFinished() = 0;

  bool savingImage = false;  // set while an image is saved; the wait checks and clears it
  bool succeeded = false;
  String msgNoFreeSpaceISO = u"No free disc space.";
};

// The localised text of an engine error code; empty for success and for the answers that
// callers handle themselves. A code without a text of its own gives "Unknown error (code N).".
String ErrorText(TsiLang* Lang, LONG Code);
// Whether the core drive object's last error counts as success.
bool IsDriveSuccess(LONG Code);

class TMainWaits {
 public:
  virtual ~TMainWaits() = default;

  LONG lastWriterError = 7936;
  bool writing = false;  // the write window's flags: the writer wait feeds its progress
  bool erasing = false;
  bool caching = false;
  String writeErrorText;
  LONG writeErrorCode = 0;
  // Set once a write has finished, until the next burn starts: the waits that follow (the
  // finish's own, or a media change's that ran the finish from inside the write's wait) leave
  // its code alone.
  bool writeResultKept = false;
  bool imageEdited = false;

  // Pumps messages; true once the operation ended (its error shown or kept), false at the limit.
  bool WaitWriterOperation();
  void WaitWriterBrief();
  void WaitWriterIdle();
  void WaitWriterTimeout(int Budget, int Step);
  // No pumping; true when the last error counts as success, false also at the limit.
  bool WaitDriveOperation();
  void WaitDriveTimeout(int Budget, int Step);
  String ErrorText(LONG Code);

 protected:
  // What the waits use of the window that holds them.
  virtual IDataWriter3* WaitsWriter() = 0;
  virtual IAnvikDrive* WaitsDrive() = 0;
  virtual TsiLang* WaitsLang() = 0;
  // The write progress window; null until it exists.
  virtual TWriterWaitWindow* WaitsWriteWindow() = 0;
  // The message box with "OK" and "Help" and the error icon; answers 4 for Help.
  virtual int ShowErrorBox(const String& Text) = 0;
  virtual void ShowErrorHelp(int Code) = 0;

 private:
  void ReportWriterError();
};

// 30,000,000 polls of 10 ms: in practice the reporting waits end only with the operation.
constexpr ULONGLONG kOperationWaitLimitMs = 300000000ull;

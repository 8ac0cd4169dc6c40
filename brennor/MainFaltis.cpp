// The task window's watch on the started cover program: the program comes back from the task
// bar once the cover program ends.
#include "brennor/Main.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Sync.h"
#include "platform/win/WinErrors.h"

namespace {

void CloseProcessHandles(PROCESS_INFORMATION& Process) {
  if (Process.hProcess) CloseHandle(Process.hProcess);
  if (Process.hThread) CloseHandle(Process.hThread);
  Process = {};
}

}  // namespace

void TfrmMainB::tmrFaltisTimer(TObject*) {
  if (faltisProcess.hProcess && WaitForSingleObject(faltisProcess.hProcess, 50) == WAIT_TIMEOUT)
    return;
  tmrFaltis->SetEnabled(false);
  CloseProcessHandles(faltisProcess);
  Application->Restore();
}

void TfrmMainB::ApplicationEvents1Restore(TObject*) {
  if (!tmrFaltis->Enabled()) return;
  tmrFaltis->SetEnabled(false);
  CloseProcessHandles(faltisProcess);
}

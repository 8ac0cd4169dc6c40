#pragma once
// The check for a newer program: each start asks the update service on a thread of its own,
// once the chosen period has passed, and shows the update dialog when the service offers a newer
// version. The schedule lives in "DataCheck", "PeriodCheck" and "RemaindIndex" under the user
// key; without a configured service nothing is asked.

#include <functional>

#include "platform/vcl/rtl/Thread.h"

struct update_info {
  String MachineKey;  // under HKEY_LOCAL_MACHINE
  String UserKey;     // under HKEY_CURRENT_USER
  String MessageText;
  String DownloadUrl;
};

class TUpdateZorb : public TThread {
 public:
  TUpdateZorb() : TThread(true) {}

  update_info Info;
  int ProductId = 0;
  bool OfferSameVersion = false;

  bool CheckForUpdate();
  // Both texts read as up to four decimal numbers separated by points, missing ones as 0; false
  // when either reads no number at all. Equal versions give OfferSameVersion.
  bool CompareVersions(const String& Offered, const String& Current) const;

 protected:
  void Execute() override;
};

void StartUpdateCheck(const String& MachineKey, const String& UserKey, int ProductId, bool OfferSameVersion);
// Shows the update dialog modally for the record and returns its modal result.
int ShowUpdateDialog(const String& Caption, const update_info& Info);
// Waits on the GUI thread until every started check has ended, serving their synchronised calls.
void WaitForUpdateChecks();
// At exit: a running request gives up, a pending dialog is not shown, and every check has ended
// on return.
void FinishUpdateChecks();

// Today as whole days since 30 December 1899; the local date unless a test sets another.
extern std::function<int()> UpdateToday;
// Testing only: when set, the checks call it in place of ShowUpdateDialog.
extern std::function<int(const String& Caption, const update_info& Info)> UpdateDialogHook;

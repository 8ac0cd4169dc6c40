/*
 * Runs the scheduled update checks, from their start to the program's exit. StartUpdateCheck fills
 * a suspended thread object, adds it to a list and resumes it. On its own thread the check reads
 * the schedule, asks the service and compares versions, then returns to the GUI thread through
 * Synchronize to show the dialog. The list owns the thread objects, and finished ones are freed at
 * the next start or after a wait.
 */
#include "faltis/Updatezorb.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "faltis/Regservice.h"
#include "faltis/Update.h"
#include "platform/com/Apartment.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/rtl/DateUtils.h"
#include "platform/win/Modules.h"
#include "shared/Zorbregistry.h"
#include "shared/Zorbshell.h"

namespace {

int LocalToday() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // The fraction of the value is the time of day: 45000.75 is six in the evening of day 45000, and
  // the floor keeps the day.
  return int(std::floor(SystemTimeToDateTime(now)));
}

// The started checks, owned here so that the exit can wait for them (GUI thread only). Never
// freed: a check still running at the very end of the process must not meet a destroyed list.
std::vector<TUpdateZorb*>& Checks() {
  static auto* checks = new std::vector<TUpdateZorb*>;
  return *checks;
}

int gWaiting = 0;  // the wait below is running: it holds pointers into the list

void FreeFinishedChecks() {
  // A dialog served during the wait may start a check and so come here; erasing then would shift
  // the positions the waiting loop counts by.
  if (gWaiting > 0) return;
  // Freeing inside the test works because each element is tested exactly once.
  std::erase_if(Checks(), [](TUpdateZorb* check) {
    if (!check->Finished()) return false;
    delete check;
    return true;
  });
}

// Up to four numbers as "%D.%D.%D.%D" reads them; the count read.
int ReadVersion(const String& Text, long long (&Parts)[4]) {
  // "1.2.x" fills two parts and returns 2; the caller's zeros stand for the rest.
  std::size_t at = 0;
  int read = 0;
  for (; read < 4; ++read) {
    if (read > 0) {
      if (at >= Text.size() || Text[at] != u'.') break;
      ++at;
    }
    while (at < Text.size() && (Text[at] == u' ' || (Text[at] >= u'\t' && Text[at] <= u'\r'))) ++at;
    bool negative = false;
    if (at < Text.size() && (Text[at] == u'-' || Text[at] == u'+')) negative = Text[at++] == u'-';
    if (at >= Text.size() || Text[at] < u'0' || Text[at] > u'9') break;
    long long value = 0;
    // Capping at 2^40 keeps the next multiplication by ten within 64 bits, however many digits
    // follow.
    for (; at < Text.size() && Text[at] >= u'0' && Text[at] <= u'9'; ++at)
      value = std::min(value * 10 + (Text[at] - u'0'), 1LL << 40);
    Parts[read] = negative ? -value : value;
  }
  return read;
}

}  // namespace

std::function<int()> UpdateToday = LocalToday;
std::function<int(const String&, const update_info&)> UpdateDialogHook;

bool TUpdateZorb::CompareVersions(const String& Offered, const String& Current) const {
  long long offered[4] = {}, current[4] = {};
  if (ReadVersion(Current, current) == 0 || ReadVersion(Offered, offered) == 0) return false;
  // The first differing part decides: 1.10 against 1.9.5 is newer because 10 > 9, and the 5 is not
  // looked at.
  for (int i = 0; i < 4; ++i)
    if (offered[i] != current[i]) return offered[i] > current[i];
  return OfferSameVersion;
}

bool TUpdateZorb::CheckForUpdate() {
  try {
    WCHAR program[4096] = {};
    const String current = ZorbUTILS::FileVersion(String(program, GetModuleFileNameW(nullptr, program, 4096)));
    int result = 0;
    const std::unique_ptr<TXMLUpdateInfoType> info = FetchUpdateInfo(result, ProductId);
    // A failed request stamps today's date, so with a period of 1 the next attempt waits for
    // another day.
    if (result != 1) {
      // A request given up as the program ends is no failed check.
      if (!AbortServiceRequests) ZorbRegistry(HKEY_CURRENT_USER, Info.UserKey).WriteInteger(u"DataCheck", UpdateToday());
      return false;
    }
    int lang = ZorbRegistry(HKEY_LOCAL_MACHINE, Info.MachineKey).ReadInteger(u"CurLang", 0);
    const TXMLInfoLanguageTypeList entries = info->InfoLanguage();
    // An index outside the service's entries falls back to the first: 7 with three entries gives
    // 0.
    if (lang < 0 || lang > entries.Count() - 1) lang = 0;
    const TXMLInfoLanguageType entry = entries.Item(lang);
    Info.MessageText = entry.InfoText();
    Info.DownloadUrl = entry.URL();
    return CompareVersions(info->Version(), current);
  } catch (...) {
    return false;
  }
}

void TUpdateZorb::Execute() {
  CoInitialize(nullptr);
  NameThreadForDebugging(u"UpdateZorb");
  try {
    ZorbRegistry schedule(HKEY_CURRENT_USER, Info.UserKey);
    // The distance counts in both directions, so a clock set back from day 45010 to 45000 gives 10
    // days instead of blocking the check. The subtraction is done in 64 bits so that no stored
    // value can overflow it.
    const long long days = std::llabs(static_cast<long long>(UpdateToday()) - schedule.ReadInteger(u"DataCheck", 0));
    const int period = schedule.ReadInteger(u"PeriodCheck", 1);
    // A period of -1 turns the check off, and the service is asked last, only once the schedule
    // allows it.
    if (period != -1 && days >= period && CheckForUpdate()) {
      // Synchronize holds this thread until the GUI thread has run the call, so the captured
      // object and its Info stay valid while the dialog is open.
      Synchronize([this] {
        if (AbortServiceRequests) return;  // the program is ending
        if (UpdateDialogHook) {
          UpdateDialogHook(Application->Title(), Info);
        } else {
          ShowUpdateDialog(Application->Title(), Info);
        }
      });
    }
  } catch (...) {
  }
  CoUninitialize();
}

void StartUpdateCheck(const String& MachineKey, const String& UserKey, int ProductId, bool OfferSameVersion) {
  FreeFinishedChecks();
  if (UpdateServiceUrl().empty()) return;
  // The thread is created suspended because Execute reads these fields; they must be set before
  // Resume.
  auto* check = new TUpdateZorb;
  check->Info.MachineKey = MachineKey;
  check->Info.UserKey = UserKey;
  check->ProductId = ProductId;
  check->OfferSameVersion = OfferSameVersion;
  Checks().push_back(check);
  check->Resume();
}

void WaitForUpdateChecks() {
  // By position: a dialog shown meanwhile may start another check.
  ++gWaiting;
  // The size is read anew in each round, so a check added during the wait is waited for too.
  for (std::size_t i = 0; i < Checks().size(); ++i) Checks()[i]->WaitFor();
  --gWaiting;
  FreeFinishedChecks();
}

void FinishUpdateChecks() {
  // The flag must be up before the wait, or a running request would hold up the exit and a dialog
  // could still open.
  AbortServiceRequests = true;
  WaitForUpdateChecks();
  AbortServiceRequests = false;
}

int ShowUpdateDialog(const String& Caption, const update_info& Info) {
  const auto form = std::make_unique<TfrmUpdate>(nullptr);
  form->SetCaption(Caption);
  form->SetInfo(Info);
  form->reMessage->SetText(Info.MessageText);
  return form->ShowModal();
}

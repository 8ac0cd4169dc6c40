#pragma once
// TKytFWMessenger: collects the folder watchers' change reports on the GUI thread and hands them
// to the browser in one batch once a whole timer interval (500 ms) has passed without a report.
// Each report while a batch waits pushes it back by one tick; a watcher is collected once. Reports
// are watcher ids, looked up again when the batch runs.

#include <functional>
#include <vector>

#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/Component.h"

class TKytFWMessenger : public TComponent {
 public:
  explicit TKytFWMessenger(TComponent* AOwner);

  void AddWatcher(LPARAM Id);
  bool HasWatcher(LPARAM Id) const;
  void TimerTick();

  bool SkipTick() const { return FSkipTick; }
  bool Busy() const { return FBusy; }
  TTimer* Timer() const { return FTimer; }
  // The batch: the collected ids in the order of their first report.
  std::function<void(const std::vector<LPARAM>& Ids)> OnBatch;

 private:
  bool FSkipTick = false;
  bool FBusy = false;
  std::vector<LPARAM> FPending;
  // Reports that came while a batch ran, for the next one.
  std::vector<LPARAM> FLater;
  TTimer* FTimer;
};

using TKytFWMessengerExp = TKytFWMessenger;
using TKytspFWMessenger = TKytFWMessenger;

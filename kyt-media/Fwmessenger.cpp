/*
 * Delays and merges watcher ids with a timer: AddWatcher fills the list, and TimerTick empties it
 * into OnBatch.
 */
#include "kyt-media/Fwmessenger.h"

#include <algorithm>
#include <utility>

TKytFWMessenger::TKytFWMessenger(TComponent* AOwner)
    : TComponent(AOwner), FTimer(new TTimer(this)) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(500);
  FTimer->OnTimer = [this](TObject*) { TimerTick(); };
}

bool TKytFWMessenger::HasWatcher(LPARAM Id) const {
  return std::find(FPending.begin(), FPending.end(), Id) != FPending.end();
}

void TKytFWMessenger::AddWatcher(LPARAM Id) {
  if (FBusy) {
    if (std::find(FLater.begin(), FLater.end(), Id) == FLater.end()) FLater.push_back(Id);
    return;
  }
  // An id that arrives while the timer runs makes the next tick pass without a batch.
  if (FTimer->Enabled()) FSkipTick = true;
  if (!HasWatcher(Id)) FPending.push_back(Id);
  FTimer->SetEnabled(true);
}

void TKytFWMessenger::TimerTick() {
  if (FSkipTick) {
    FSkipTick = false;
    return;
  }
  FTimer->SetEnabled(false);
  FBusy = true;
  const std::vector<LPARAM> batch = std::exchange(FPending, {});
  try {
    if (OnBatch && !batch.empty()) OnBatch(batch);
  } catch (...) {
    FBusy = false;
    throw;
  }
  FBusy = false;
  // Goes through AddWatcher again, now that FBusy is clear, so these ids restart the timer.
  for (LPARAM id : std::exchange(FLater, {})) AddWatcher(id);
}

/*
 * Scales each pause by one atomic factor and sleeps at least 1 ms, even for a pause of 0.
 */
#include "cantel/WritePauses.h"

#include <atomic>

namespace cantel {

namespace {

std::atomic<double> pauseScale{1.0};

}  // namespace

void WritePause(DWORD milliseconds) {
  const double scaled = milliseconds * pauseScale.load();
  Sleep(scaled < 1.0 ? 1 : static_cast<DWORD>(scaled));
}

void SetWritePauseScale(double scale) { pauseScale = scale > 0 ? scale : 1.0; }

}  // namespace cantel

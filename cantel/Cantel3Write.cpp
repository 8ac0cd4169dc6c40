// The write (operation 1025).

#include "cantel/Cantel3.h"

using namespace cantel;

void CCantel3::WriteStep() {
  errors_.WriterErrorText(kNoErrors);
  if (!engineReady_) {
    errors_.WriterErrorText(kInitializationError);
    return;
  }
  writePhase_ = kPhaseEnded;
}

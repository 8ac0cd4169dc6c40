#include "faltis/Updatezorb.h"

namespace {

int started = 0;

}  // namespace

void StartUpdateCheck(const String&, const String&, int, bool) { ++started; }

int UpdateChecksStarted() { return started; }

/*
 * Keeps one program-wide switch, off until the setter changes it.
 */
#include "kyt/KytCoverProgram.h"

namespace {

bool coverProgram = false;

}  // namespace

bool KytCoverProgram() { return coverProgram; }

void SetKytCoverProgram(bool Value) { coverProgram = Value; }

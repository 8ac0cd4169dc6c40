#pragma once
// What a DVD-Video disc's players expect: `VIDEO_TS` and `AUDIO_TS` at the root in upper case
// (`AUDIO_TS` empty when the compilation has none), upper-case names in `VIDEO_TS`, and its files
// first on the disc in the order the players read them.

#include <memory>
#include <string>

#include "platform/engines/tessel3/ItemTree.h"

namespace tessel3 {

constexpr const char* kVideoTsFolder = "VIDEO_TS";

// A copy of the compilation's root (ids kept) named and completed as a DVD-Video disc.
std::unique_ptr<Item> DvdVideoRoot(const Item& root);

// A sort weight for a file of `VIDEO_TS`, higher first: VIDEO_TS.IFO, .VOB and .BUP, then for
// each title set its IFO, menu VOB, title VOBs and BUP, then any other file.
int DvdVideoWeight(const std::string& name);

}  // namespace tessel3

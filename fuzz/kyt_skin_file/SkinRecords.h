#pragma once
// What both skin file targets do with the input: every record read as the container reads it, and
// each picture of an element that reads whole cut from its decoded bitmap, composed and turned into
// region runs, as the drawing helpers do. Nothing may read outside the input or a buffer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/kyt_skin_file/SkinnedControls.h"

namespace kytfuzz {

// The records found, for the controls to bind to afterwards.
std::vector<RecordSpan> ReadSkinRecords(const std::uint8_t* data, std::size_t size);

}  // namespace kytfuzz

#pragma once
// The skinned controls of the fuzz target: made once per process on an offscreen form, bound
// again to each element of every input and painted in their cheap states.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kytfuzz {

// Where a record of the input lies: its first byte and its RecordSize.
struct RecordSpan {
  std::size_t start;
  std::size_t size;
};

// Makes the widget application and the controls; call once, before the first input.
void InitSkinnedControls();

// Binds a button, a check box, a radio button, a group box and a form frame to each of Records
// (the header of Skin and those records as the reader found them) in turn and paints them.
void PaintSkinnedControls(const std::uint8_t* Skin, const std::vector<RecordSpan>& Records);

}  // namespace kytfuzz

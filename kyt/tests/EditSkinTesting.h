#pragma once
// Skins for the edit and the spin edits: a control element with small data words linking a
// frame element of eight pieces per state, plain or masked.

#include <string>
#include <vector>

#include "kyt/base/SkinWriter.h"
#include "platform/vcl/Graphics.h"

namespace kyttest {

// The frame's sizes: left 5, top 3, right 4, bottom 2.
constexpr int kFrameLeft = 5, kFrameTop = 3, kFrameRight = 4, kFrameBottom = 2;
constexpr TColor kFrameFace = 0x00C8E0, kFrameActiveFace = 0x00F0D0;

// Picture i of the frame (0-7 normal, 8-15 active) is solid in FramePictureColor(i). Masked,
// masks 16-31 follow: black in column 0, grey (0x80) in column 1, white beyond.
TColor FramePictureColor(int Index);
kytskin::ElementSpec FrameElement(const std::string& Name, bool Masked, int Pictures = -1);
// Name's element: the given data words, link 0 to Frame (none when empty).
kytskin::ElementSpec ControlElement(const std::string& Name, std::vector<std::int32_t> Data,
                                    const std::string& Frame);
// The control element and its frame.
std::vector<kytskin::ElementSpec> EditSkin(const std::string& Name, bool Masked, std::vector<std::int32_t> Data = {2, 1});

}  // namespace kyttest

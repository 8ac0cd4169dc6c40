#pragma once
// Stand-ins for the image painter and the text painter that record every property set and
// drawing call as text ("penSize=6", "DrawLine(0,0,100,0)", "SetFormat(2)", "fontBold=-1",
// "Draw(Hi,10,-3,100,50)"), in one log, registered under the painters' CLSIDs so that
// Layers::CreatePainters reaches them.

#include <map>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace faltistest {

// Register the classes once per process.
void RegisterRecordingPainter();
void RegisterRecordingTextPainter();

// The settings a text preset makes current when the text painter's currentPresetIndex selects it.
struct TextPreset {
  std::map<std::string, double> numbers;
  std::map<std::string, String> texts;
};
void SetTextPresets(std::vector<TextPreset> presets);

// For the recording painters: one entry of the log, and a number as the log writes it.
void RecordPainterCall(std::string entry);
std::string PainterNumber(double value);
// What the painters created since the last ClearPainterLog did, in order. GetFormat hands out
// states numbered from 1; SetFormat records the number it was given.
const std::vector<std::string>& PainterLog();
void ClearPainterLog();

}  // namespace faltistest

#pragma once
// A stand-in for the image painter that records every property set and drawing call as text
// ("penSize=6", "DrawLine(0,0,100,0)", "SetFormat(2)"), registered under the painter's CLSID so
// that Layers::CreatePainters reaches it.

#include <string>
#include <vector>

namespace faltistest {

// Registers the class once per process.
void RegisterRecordingPainter();
// What the painters created since the last ClearPainterLog did, in order. GetFormat hands out
// states numbered from 1; SetFormat records the number it was given.
const std::vector<std::string>& PainterLog();
void ClearPainterLog();

}  // namespace faltistest

#pragma once
// Hooks for tests: fixed fonts and the other replaceable parts of the layer.

#include "platform/win/WinTypes.h"

// Every face name maps to this installed face (DejaVu Sans in tests); empty restores mapping.
void SetFontFaceOverride(const String& face);

// Makes the process ready for tests of windows and drawing: Qt's offscreen platform (unless
// QT_QPA_PLATFORM says otherwise), a widget application, every face mapped to DejaVu Sans and
// ZORB_REGISTRY_DIR pointing at a fresh temporary folder. Safe to call more than once.
void InitVclTesting();

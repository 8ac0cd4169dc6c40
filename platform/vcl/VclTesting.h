#pragma once
// Hooks for tests: fixed fonts and the other replaceable parts of the layer.

#include <vector>

#include "platform/vcl/rtl/Sets.h"
#include "platform/win/WinTypes.h"

// Every face name maps to this installed face (DejaVu Sans in tests); empty restores mapping.
void SetFontFaceOverride(const String& face);

// Makes the process ready for tests of windows and drawing: Qt's offscreen platform (unless
// QT_QPA_PLATFORM says otherwise), a widget application, every face mapped to DejaVu Sans and
// ZORB_REGISTRY_DIR pointing at a fresh temporary folder. Safe to call more than once.
void InitVclTesting();

class TControl;
class TBitmap;
enum TMouseButton : int;

// Input injected on the path real input takes (Qt events to the control's window). Points are
// in the control's client coordinates; ssLeft, ssRight, ssMiddle in shift hold those buttons.
enum class TestMouse { Down, Up, Move, DoubleClick };
void InjectMouse(TControl* control, TestMouse kind, int x, int y, TShiftState shift = {}, bool rightButton = false);
// The same with any of the three buttons pressed, released or double-clicked.
void InjectMouse(TControl* control, TestMouse kind, int x, int y, TShiftState shift, TMouseButton button);
void InjectClick(TControl* control, int x, int y);
void InjectWheel(TControl* control, int x, int y, int delta, TShiftState shift = {});
// The mouse leaves every window.
void InjectMouseLeave(TControl* control);
// A key press and release to the focused window; text is what the key types.
void InjectKey(WORD virtualKey, TShiftState shift = {}, const String& text = {});
// Only the press, or only the release, of a key (VK_SHIFT held over several other keys).
void InjectKeyDown(WORD virtualKey, TShiftState shift = {}, const String& text = {});
void InjectKeyUp(WORD virtualKey, TShiftState shift = {});

// The user switches to another program: no window of the application is active (GetActiveWindow
// gives null) until one is activated again.
void DeactivateApplication();

// The window's picture as it is now (frame, client and child windows); the caller frees it.
TBitmap* GrabControl(TControl* control);
bool SaveControlPng(TControl* control, const String& fileName);

// While set, MessageBeep appends its type to Beeps instead of sounding; null sounds again.
void RecordBeeps(std::vector<UINT>* beeps);

// How many window-procedure hooks of this kind (WH_CALLWNDPROC...) the calling thread has now.
int InstalledHookCount(int idHook);

// GetDC(0) copies from this picture instead of the real screen (null: the real screen again).
void SetScreenPicture(TBitmap* picture);

// A face of the test font list: its name, the character sets it covers (empty: ANSI only) and its
// font type (TRUETYPE_FONTTYPE, RASTER_FONTTYPE, DEVICE_FONTTYPE).
struct TestFontFace {
  String Name;
  std::vector<BYTE> Charsets;
  DWORD FontType = 4;
};
// While set, EnumFontsW, EnumFontFamiliesExW and their A forms answer from Faces (in its order)
// instead of the installed fonts, by the same rules; null: the installed fonts again. The list
// stays the caller's.
void SetTestFontList(const std::vector<TestFontFace>* Faces);

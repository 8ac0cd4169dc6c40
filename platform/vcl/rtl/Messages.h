/*
 * Carries a window message as one mutable record passed by reference, so a handler reads the
 * parameters and leaves its answer in Result. MessageAs turns a TMessage reference into one of the
 * derived views, whose accessors unpack WParam and LParam on each call; a change made through a
 * view is therefore seen by everyone holding the same record. PointToLParam goes the other way and
 * packs coordinates the way the mouse and move views unpack them.
 */
#pragma once
// Messages as the controls receive them: the record, its typed views, and the class library's
// own numbers (CM_* from 0xB000, CN_* = 0xBC00 + the Windows message reflected to a control).

#include "platform/win/WinUser.h"

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;

  WORD WParamLo() const { return LOWORD(WParam); }
  WORD WParamHi() const { return HIWORD(WParam); }
  // LPARAM is signed, so it is made unsigned before the words are cut out; views that need
  // negative values cast the word back to SHORT.
  WORD LParamLo() const { return LOWORD(static_cast<DWORD_PTR>(LParam)); }
  WORD LParamHi() const { return HIWORD(static_cast<DWORD_PTR>(LParam)); }
};

// Typed views of one message; they add no data, so a handler can take `TWMKey&` of a TMessage.
struct TWMKey : TMessage {
  WORD CharCode() const { return WParamLo(); }
  // Replaces the whole WParam, so its high bits become zero and later readers of the message see
  // the new key.
  void SetCharCode(WORD code) { WParam = code; }
  LONG KeyData() const { return static_cast<LONG>(LParam); }
};
using TWMChar = TWMKey;
using TCMDialogKey = TWMKey;

struct TWMMouse : TMessage {
  WPARAM Keys() const { return WParam; }
  // Coordinates are signed 16-bit values: a low word of 0xFFF6 reads as -10, as happens left of
  // the window's origin.
  SHORT XPos() const { return static_cast<SHORT>(LParamLo()); }
  SHORT YPos() const { return static_cast<SHORT>(LParamHi()); }
};

struct TWMMouseWheel : TMessage {
  WORD Keys() const { return WParamLo(); }
  // Signed as well: a high word of 0xFF88 is a delta of -120.
  SHORT WheelDelta() const { return static_cast<SHORT>(WParamHi()); }
  SHORT XPos() const { return static_cast<SHORT>(LParamLo()); }
  SHORT YPos() const { return static_cast<SHORT>(LParamHi()); }
};
using TCMMouseWheel = TWMMouseWheel;

struct TWMSize : TMessage {
  WPARAM SizeType() const { return WParam; }
  WORD Width() const { return LParamLo(); }
  WORD Height() const { return LParamHi(); }
};

struct TWMMove : TMessage {
  SHORT XPos() const { return static_cast<SHORT>(LParamLo()); }
  SHORT YPos() const { return static_cast<SHORT>(LParamHi()); }
};

template <class View>
View& MessageAs(TMessage& message) {
  // The downcast is made on a record created as a plain TMessage, so a view with a field of its
  // own would reach past its end.
  static_assert(sizeof(View) == sizeof(TMessage), "message views add no data");
  return static_cast<View&>(message);
}

constexpr LPARAM PointToLParam(int x, int y) {
  // Each coordinate is cut to 16 bits first, so a negative x cannot spill into y: (-1, 2) gives
  // 0x0002FFFF, which reads back as -1 and 2.
  return MAKELONG(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y)));
}

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
                  DLGC_WANTCHARS = 0x0080;

constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_GOTFOCUS = CM_BASE + 2,
               CM_LOSTFOCUS = CM_BASE + 3, CM_CANCELMODE = CM_BASE + 4,
               CM_DIALOGKEY = CM_BASE + 5, CM_DIALOGCHAR = CM_BASE + 6,
               CM_FOCUSCHANGED = CM_BASE + 7, CM_PARENTFONTCHANGED = CM_BASE + 8,
               CM_PARENTCOLORCHANGED = CM_BASE + 9, CM_HITTEST = CM_BASE + 10,
               CM_VISIBLECHANGED = CM_BASE + 11, CM_ENABLEDCHANGED = CM_BASE + 12,
               CM_COLORCHANGED = CM_BASE + 13, CM_FONTCHANGED = CM_BASE + 14,
               CM_CURSORCHANGED = CM_BASE + 15, CM_TEXTCHANGED = CM_BASE + 18,
               CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20,
               CM_SHOWINGCHANGED = CM_BASE + 25, CM_ENTER = CM_BASE + 26, CM_EXIT = CM_BASE + 27,
               CM_WANTSPECIALKEY = CM_BASE + 30, CM_RELEASE = CM_BASE + 33,
               CM_SHOWHINTCHANGED = CM_BASE + 34, CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
               CM_SYSCOLORCHANGE = CM_BASE + 36, CM_TABSTOPCHANGED = CM_BASE + 40,
               CM_CONTROLLISTCHANGE = CM_BASE + 44, CM_CHILDKEY = CM_BASE + 46,
               CM_HINTSHOW = CM_BASE + 48, CM_RECREATEWND = CM_BASE + 51,
               CM_INVALIDATE = CM_BASE + 52, CM_CONTROLCHANGE = CM_BASE + 54,
               CM_BORDERCHANGED = CM_BASE + 59, CM_MOUSEWHEEL = CM_BASE + 67;

// The original number stays recoverable by subtraction: WM_COMMAND, 0x0111, becomes 0xBD11.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND, CN_NOTIFY = CN_BASE + WM_NOTIFY,
               CN_KEYDOWN = CN_BASE + WM_KEYDOWN, CN_KEYUP = CN_BASE + WM_KEYUP,
               CN_CHAR = CN_BASE + WM_CHAR, CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN,
               CN_SYSCHAR = CN_BASE + WM_SYSCHAR;

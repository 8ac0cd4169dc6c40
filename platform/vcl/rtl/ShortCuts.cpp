/*
 * Packs a key code and its modifiers into one number and converts that number to and from text
 * such as "Ctrl+F5". The low byte holds the key, with the modifier flags beside it. KeyText names
 * keys for both directions: TextToShortCut searches by asking it for the name of each code, so a
 * name added there is written and parsed alike.
 */
#include "platform/vcl/rtl/ShortCuts.h"

#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

namespace {

struct KeyName {
  WORD key;
  const char16_t* name;
};

constexpr KeyName kKeyNames[] = {
    {VK_BACK, u"BkSp"},    {VK_TAB, u"Tab"},      {VK_ESCAPE, u"Esc"},  {VK_RETURN, u"Enter"},
    {VK_SPACE, u"Space"},  {VK_PRIOR, u"PgUp"},   {VK_NEXT, u"PgDn"},   {VK_END, u"End"},
    {VK_HOME, u"Home"},    {VK_LEFT, u"Left"},    {VK_UP, u"Up"},       {VK_RIGHT, u"Right"},
    {VK_DOWN, u"Down"},    {VK_INSERT, u"Ins"},   {VK_DELETE, u"Del"},  {VK_MULTIPLY, u"Num *"},
    {VK_ADD, u"Num +"},    {VK_SUBTRACT, u"Num -"}, {VK_DECIMAL, u"Num ."}, {VK_DIVIDE, u"Num /"},
};

String KeyText(WORD key) {
  // Digit and letter keys have the code of their character.
  if ((key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'Z')) return String(1, static_cast<char16_t>(key));
  if (key >= VK_F1 && key <= VK_F1 + 23) return u"F" + IntToStr(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return u"Num " + IntToStr(key - VK_NUMPAD0);
  for (const KeyName& entry : kKeyNames)
    if (entry.key == key) return entry.name;
  return String();
}

}  // namespace

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  // A key above 0xFF would run into the modifier flags.
  if ((Key & 0xFF00) != 0) return scNone;
  return static_cast<TShortCut>(Key | (Shift.Contains(ssShift) ? scShift : 0) |
                                (Shift.Contains(ssCtrl) ? scCtrl : 0) | (Shift.Contains(ssAlt) ? scAlt : 0));
}

void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift) {
  Key = ShortCut & 0xFF;
  Shift = TShiftState();
  if (ShortCut & scShift) Shift << ssShift;
  if (ShortCut & scCtrl) Shift << ssCtrl;
  if (ShortCut & scAlt) Shift << ssAlt;
}

WORD ShortCutKey(TShortCut Value) { return Value & 0xFF; }

String ShortCutToText(TShortCut Value) {
  String key = KeyText(ShortCutKey(Value));
  // A key without a name gives no text at all, not a bare "Ctrl+".
  if (key.empty()) return String();
  String text;
  if (Value & scShift) text += u"Shift+";
  if (Value & scCtrl) text += u"Ctrl+";
  if (Value & scAlt) text += u"Alt+";
  return text + key;
}

TShortCut TextToShortCut(const String& Text) {
  String rest = Text;
  TShortCut modifiers = 0;
  // Passes repeat until one strips nothing, so modifiers may come in any order: "Alt+Ctrl+X"
  // becomes "Ctrl+X", then "X".
  for (bool found = true; found;) {
    found = false;
    for (auto [prefix, bit] : {std::pair{u"Shift+", scShift}, {u"Ctrl+", scCtrl}, {u"Alt+", scAlt}}) {
      String p(prefix);
      // The strict comparison leaves at least one character for the key.
      if (rest.size() > p.size() && SameText(rest.substr(0, p.size()), p)) {
        modifiers |= bit;
        rest.erase(0, p.size());
        found = true;
      }
    }
  }
  for (WORD key = 1; key < 0x100; ++key) {
    String name = KeyText(key);
    // Unnamed codes are skipped, so an empty text matches none of them and ends in scNone.
    if (!name.empty() && SameText(name, rest)) return static_cast<TShortCut>(key | modifiers);
  }
  return scNone;
}

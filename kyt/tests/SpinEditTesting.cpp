#include "kyt/tests/SpinEditTesting.h"

namespace kyttest {

void Type(const String& Text) {
  for (char16_t c : Text) {
    WORD key = c;
    if (c >= u'a' && c <= u'z') key = static_cast<WORD>(c - u'a' + 'A');
    // The keys of ".", "," and "-" on a US keyboard.
    if (c == u'.') key = 0xBE;
    if (c == u',') key = 0xBC;
    if (c == u'-') key = 0xBD;
    InjectKey(key, {}, String(1, c));
  }
}

}  // namespace kyttest

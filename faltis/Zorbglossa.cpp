#include "faltis/Zorbglossa.h"

void InitLanguage(const String&, int, int) {}

void TranslateForm(TComponent*) {}

String GetLangString(const String&, TComponent*, const String& Default) { return Default; }

void FreeLanguage() {}

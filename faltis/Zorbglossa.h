#pragma once
// The cover program's language file: texts of the forms and of keys in the chosen language.
// Until the language file is read, every text stays its English default.

#include "platform/win/WinTypes.h"

class TComponent;

void InitLanguage(const String& FileName, int Language, int Flag);
void TranslateForm(TComponent* Form);
String GetLangString(const String& Key, TComponent* Form, const String& Default);
void FreeLanguage();

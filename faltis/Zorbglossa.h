#pragma once
// The cover program's translator: the texts of every form and of the keys its code looks up come
// from the chosen language of "Language.xml". In built-in English mode the forms keep their
// design texts, and every form translated and every key looked up is written back into the file
// as the one language "English" when the translator is freed.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "faltis/Zorblanguage.h"
#include "platform/win/WinTypes.h"

class TComponent;

namespace LANG {

class ZorbGlossa {
 public:
  // Index < 0 (bit 15 of the setting): built-in English mode, the file is not read. Otherwise
  // the language at Index becomes current when the file holds it; ReadAll reads every language.
  ZorbGlossa(const String& Path, std::int16_t Index, bool ReadAll);
  // In built-in English mode the file is replaced by the recorded language; a failed write
  // keeps the old file and is not reported.
  ~ZorbGlossa();
  ZorbGlossa(const ZorbGlossa&) = delete;
  ZorbGlossa& operator=(const ZorbGlossa&) = delete;

  void TranslateForm(TComponent* Form);
  String GetLangString(const String& Key, TComponent* Form, const String& Default);

  bool BuiltIn() const { return builtIn; }
  const String& LanguageCode() const { return languageCode; }
  ZorbLanguage::Language* Current() const { return current; }

 private:
  // The first entry of a form in the current language, and its first element of a name.
  ZorbLanguage::RootElement* FindForm(const String& Name) const;
  const ZorbLanguage::Element* FindElement(const ZorbLanguage::RootElement* Form, const String& Name) const;
  void ApplyLanguage(TComponent* Form);
  void RecordForm(TComponent* Form);

  String path;
  bool builtIn;
  String languageCode;
  std::unique_ptr<ZorbLanguage::LanguageSet> languages;
  ZorbLanguage::Language* current = nullptr;
  // Lookups in the chosen language, which stays as read: the first entry of each name.
  std::unordered_map<String, ZorbLanguage::RootElement*> forms;
  std::unordered_map<const ZorbLanguage::RootElement*, std::unordered_map<String, const ZorbLanguage::Element*>>
      elements;
};

// The program's translator, or none.
extern ZorbGlossa* Glossa;
// Set for the "jp" and "ko" languages, for the rest of the run: forms then get FontName.
extern bool ReplaceFonts;
extern String FontName;

}  // namespace LANG

// The main window's start: Path is "Language.xml" beside the program, Index the setting "CurLang".
void InitLanguage(const String& Path, std::int16_t Index, bool ReadAll);
void FreeLanguage();
// Every form calls it right after its construction; nothing happens without a translator.
void TranslateForm(TComponent* Form);
// The text of Key for Form in the current language, Default where it has none.
String GetLangString(const String& Key, TComponent* Form, const String& Default);

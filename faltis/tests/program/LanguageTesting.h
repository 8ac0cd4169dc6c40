#pragma once
// A small language file for tests: an empty language at index 0 and "Deutsch" at index 1 with,
// per form, its caption and the texts of its elements.

#include <utility>
#include <vector>

#include "faltis/Zorblanguage.h"

struct LanguageForm {
  String name, caption;
  std::vector<std::pair<String, String>> texts;
};

inline bool SaveTestLanguage(const String& Path, const std::vector<LanguageForm>& Forms) {
  using namespace ZorbLanguage;
  LanguageSet set;
  set.Add(new Language);
  Language* language = new Language;
  language->Name = u"Deutsch";
  language->CodePage = u"de";
  for (const LanguageForm& form : Forms) {
    RootElement* root = new RootElement;
    root->Name = form.name;
    root->Caption = form.caption;
    for (const auto& [name, text] : form.texts) {
      Element* element = new Element;
      element->Name = name;
      element->Caption = text;
      root->Add(element);
    }
    language->Add(root);
  }
  set.Add(language);
  return set.Save(Path);
}

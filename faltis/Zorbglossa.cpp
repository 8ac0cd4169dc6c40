/*
 * Holds the program's one translator, which works in one of two directions fixed at construction.
 * With a language from the file it indexes the entries by name and writes their texts into the
 * forms. In built-in mode the same calls gather the forms' own texts into a new language, which
 * the destructor saves. A form must have gone through TranslateForm before GetLangString can
 * record a key for it, since keys are stored in the form's entry.
 */
#include "faltis/Zorbglossa.h"

#include "faltis/ZorbglossaTables.h"
#include "kyt/Kytskincontainer.h"
#include "platform/vcl/Forms.h"

using namespace ZorbLanguage;

namespace LANG {

ZorbGlossa* Glossa = nullptr;
bool ReplaceFonts = false;
String FontName = u"MS Gothic";

ZorbGlossa::ZorbGlossa(const String& Path, std::int16_t Index, bool ReadAll)
    : path(Path), builtIn(Index < 0), languageCode(u"en"), languages(std::make_unique<LanguageSet>()) {
  if (builtIn) {
    current = new Language;
    current->Name = u"English";
    languages->Add(current);
    return;
  }
  languages->Load(path, ReadAll ? std::int16_t(-1) : Index);
  // An index past the last language leaves current null: forms then stay untouched and lookups
  // give their defaults.
  if (Index < languages->Count()) {
    current = languages->Get(Index);
    languageCode = current->CodePage;
    // The chosen language stays as read: its first entries of each name are found directly.
    for (int f = 0; f < current->Count(); ++f) {
      RootElement* form = current->Get(f);
      // try_emplace keeps the earlier of two entries with the same name.
      forms.try_emplace(form->Name, form);
      // This creates a map even for a form without elements, which the at() in FindElement relies
      // on.
      auto& named = elements[form];
      for (int e = 0; e < form->Count(); ++e) named.try_emplace(form->Get(e)->Name, form->Get(e));
    }
  }
  String font;
  if (languageCode == u"jp") font = u"MS Gothic";
  else if (languageCode == u"ko") font = u"MS Sans Serif";
  else return;
  // Reached for the two codes above only; other languages leave the font settings as they are.
  ReplaceFonts = true;
  FontName = font;
  TKytSkinContainer::UseDefaultFont = true;
  TKytSkinContainer::DefaultFontName = font;
}

ZorbGlossa::~ZorbGlossa() {
  if (current && builtIn) languages->Save(path);
}

RootElement* ZorbGlossa::FindForm(const String& Name) const {
  // The recorded language grows while the program runs, so it is searched directly; the maps are
  // filled only for a language read from the file.
  if (builtIn) {
    for (int f = 0; current && f < current->Count(); ++f)
      if (current->Get(f)->Name == Name) return current->Get(f);
    return nullptr;
  }
  const auto found = forms.find(Name);
  return found == forms.end() ? nullptr : found->second;
}

const Element* ZorbGlossa::FindElement(const RootElement* Form, const String& Name) const {
  if (builtIn) {
    for (int e = 0; e < Form->Count(); ++e)
      if (Form->Get(e)->Name == Name) return Form->Get(e);
    return nullptr;
  }
  // Form must come from FindForm, since at() throws for an entry that was not indexed.
  const auto& named = elements.at(Form);
  const auto found = named.find(Name);
  return found == named.end() ? nullptr : found->second;
}

void ZorbGlossa::TranslateForm(TComponent* Form) {
  if (Form == nullptr || current == nullptr) return;
  if (builtIn) RecordForm(Form);
  else ApplyLanguage(Form);
}

void ZorbGlossa::ApplyLanguage(TComponent* Form) {
  const RootElement* entry = FindForm(Form->Name());
  // A form unknown to the language keeps its fonts as well as its texts.
  if (entry == nullptr) return;
  if (auto* form = dynamic_cast<TCustomForm*>(Form)) form->SetCaption(entry->Caption);
  if (ReplaceFonts) ReplaceFontsOf(Form, FontName);
  const ElementLookup find = [this, entry](const String& Name) { return FindElement(entry, Name); };
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* component = Form->Components(i);
    if (ReplaceFonts) ReplaceFontsOf(component, FontName);
    // A component without a name has no entry of its own: it would take another's texts.
    if (component->Name().empty()) continue;
    const Element* element = find(component->Name());
    // Components made of items come here with or without an element of their own: a combo box may
    // have no entry under its name but still have one for its first item.
    if (element == nullptr || !ApplyElement(component, *element)) ApplyItems(component, find);
  }
}

void ZorbGlossa::RecordForm(TComponent* Form) {
  // Each call adds a new entry, so a form shown twice is recorded twice; lookups take the first.
  RootElement* entry = new RootElement;
  entry->Name = Form->Name();
  entry->ClassName = Form->ClassName();
  if (auto* form = dynamic_cast<TCustomForm*>(Form)) entry->Caption = form->Caption();
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (!Form->Components(i)->Name().empty()) CollectComponent(Form->Components(i), *entry);
  current->Add(entry);
}

String ZorbGlossa::GetLangString(const String& Key, TComponent* Form, const String& Default) {
  RootElement* entry = current && Form ? FindForm(Form->Name()) : nullptr;
  if (entry == nullptr) return Default;
  const Element* element = FindElement(entry, Key);
  if (!builtIn) return element ? element->Caption : Default;
  // A key is recorded once, with the default of its first lookup; later calls find it and add
  // nothing.
  if (element == nullptr) {
    Element* recorded = new Element;
    recorded->Name = Key;
    recorded->ClassName = u"TMsg";
    recorded->Caption = Default;
    entry->Add(recorded);
  }
  return Default;
}

}  // namespace LANG

void InitLanguage(const String& Path, std::int16_t Index, bool ReadAll) {
  // The old translator goes first: in built-in mode its destructor writes the file, which the new
  // one may then read.
  delete LANG::Glossa;
  LANG::Glossa = new LANG::ZorbGlossa(Path, Index, ReadAll);
}

void FreeLanguage() {
  delete LANG::Glossa;
  // Cleared so that later calls find no translator and fall back to the defaults.
  LANG::Glossa = nullptr;
}

void TranslateForm(TComponent* Form) {
  if (LANG::Glossa) LANG::Glossa->TranslateForm(Form);
}

String GetLangString(const String& Key, TComponent* Form, const String& Default) {
  return LANG::Glossa ? LANG::Glossa->GetLangString(Key, Form, Default) : Default;
}

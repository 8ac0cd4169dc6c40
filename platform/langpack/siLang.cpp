/*
 * Writes translated texts into the owner's components and answers keyed texts, both from the
 * section named after the owner's class. Translate runs after Loaded, after a change of
 * dispatcher, and when the dispatcher calls it for a new language or file. Each key's first text
 * is kept in originals_, from which English and untranslated keys are restored.
 */
#include "platform/langpack/TextProperties.h"
#include "platform/langpack/siComp.h"

TsiLang::TsiLang(TComponent* AOwner) : TComponent(AOwner) {}

TsiLang::~TsiLang() {
  if (dispatcher_ != nullptr) dispatcher_->Unbind(this);
}

void TsiLang::SetLangDispatcher(TsiLangDispatcher* Value) {
  if (Value == dispatcher_) return;
  if (dispatcher_ != nullptr) dispatcher_->Unbind(this);
  dispatcher_ = Value;
  if (dispatcher_ != nullptr) dispatcher_->Bind(this);
  Translate();
}

int TsiLang::ActiveLanguage() const {
  return dispatcher_ != nullptr ? dispatcher_->ActiveLanguage() : 1;
}

String TsiLang::GetTextOrDefault(const String& Key) const {
  if (dispatcher_ == nullptr || Owner() == nullptr) return {};
  const String language = dispatcher_->ActiveLanguageName();
  if (language.empty()) return {};
  const String* text = dispatcher_->Translations().Find(Owner()->ClassName(), Key, language);
  return text != nullptr ? *text : String();
}

void TsiLang::Loaded() {
  TComponent::Loaded();
  loaded_ = true;
  Translate();
}

void TsiLang::Translate() {
  // A dispatcher is usually set before the components are loaded; nothing may be read as an
  // original until then.
  if (!loaded_ || dispatcher_ == nullptr || Owner() == nullptr) return;
  const String section = Owner()->ClassName();
  const String language = dispatcher_->ActiveLanguageName();
  const TSilTranslations& translations = dispatcher_->Translations();
  for (const String& key : translations.Keys(section)) {
    const size_t dot = key.find(u'.');
    TComponent* target = nullptr;
    String property;
    if (dot == String::npos) {
      if (key == u"Caption") target = Owner(), property = key;
    } else {
      target = Owner()->FindComponent(key.substr(0, dot));
      property = key.substr(dot + 1);
    }
    if (target == nullptr) continue;
    auto original = originals_.find(key);
    // The original is read once, before the first write; reading it on a later run could store a
    // translation as the English text.
    if (original == originals_.end()) {
      std::optional<String> text = ReadTextProperty(target, property);
      if (!text) continue;  // a message key, or a property the component lacks
      original = originals_.emplace(key, std::move(*text)).first;
    }
    // An empty translation counts as missing, so the original is written rather than leaving a
    // blank caption.
    const String* text = language.empty() ? nullptr : translations.Find(section, key, language);
    WriteTextProperty(target, property,
                      text != nullptr && !text->empty() ? *text : original->second);
  }
}

void TsiLang::LanguageChanged() {
  if (OnChangeLanguage) OnChangeLanguage(this);
}

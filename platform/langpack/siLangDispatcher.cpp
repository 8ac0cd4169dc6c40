/*
 * Holds the language index, the translations and a list of bound TsiLang pointers that it does not
 * own, and passes each change on to them. Both sides clear the link when destroyed, so either may
 * go first.
 */
#include <algorithm>

#include "platform/langpack/siComp.h"
#include "platform/vcl/rtl/StringList.h"

TsiLangDispatcher::TsiLangDispatcher(TComponent* AOwner)
    : TComponent(AOwner), langNames_(new TStringList) {
  for (const char16_t* name :
       {u"English", u"Russian", u"German", u"French", u"Spanish", u"Italian"})
    langNames_->Add(name);
}

TsiLangDispatcher::~TsiLangDispatcher() {
  for (TsiLang* lang : langs_) lang->dispatcher_ = nullptr;
  delete langNames_;
}

TStrings* TsiLangDispatcher::LangNames() const { return langNames_; }

void TsiLangDispatcher::SetActiveLanguage(int Value) {
  // The range check precedes the comparison, so 7 while English is active becomes 1 and changes
  // nothing.
  if (Value < 1 || Value > langNames_->Count()) Value = 1;
  if (Value == activeLanguage_) return;
  activeLanguage_ = Value;
  // Every window shows the new language before any handler reads texts from another one.
  for (size_t i = 0; i < langs_.size(); ++i) langs_[i]->Translate();
  // An index survives a handler that binds another TsiLang, where push_back could invalidate an
  // iterator.
  for (size_t i = 0; i < langs_.size(); ++i) langs_[i]->LanguageChanged();
}

void TsiLangDispatcher::SetFileName(const String& Value) {
  fileName_ = Value;
  translations_.LoadFromFile(Value, fileError_);
  for (size_t i = 0; i < langs_.size(); ++i) langs_[i]->Translate();
}

String TsiLangDispatcher::ActiveLanguageName() const {
  // The index counts from 1 and the list from 0: language 3 reads Strings(2), "German".
  return activeLanguage_ == 1 ? String() : langNames_->Strings(activeLanguage_ - 1);
}

void TsiLangDispatcher::Bind(TsiLang* Lang) { langs_.push_back(Lang); }

void TsiLangDispatcher::Unbind(TsiLang* Lang) { std::erase(langs_, Lang); }

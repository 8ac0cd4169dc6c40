#pragma once
// The language pack: one dispatcher holds the translation file and the active language; every
// form and frame carries a TsiLang bound to it, which translates the owner's components and
// answers keyed texts in the active language.
//
// Language 1 is English, the language the program is written in: it always gives the texts the
// components had before the first translation, and GetTextOrDefault gives an empty text so that
// each caller keeps its own English default (one key may serve two English texts).

#include <map>
#include <vector>

#include "platform/langpack/base/SilFile.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/rtl/Component.h"

class TStringList;
class TStrings;
class TsiLang;

class TsiLangDispatcher : public TComponent {
 public:
  explicit TsiLangDispatcher(TComponent* AOwner);
  ~TsiLangDispatcher() override;

  // "English", "Russian", "German", "French", "Spanish", "Italian": ActiveLanguage counts from 1.
  TStrings* LangNames() const;
  int ActiveLanguage() const { return activeLanguage_; }
  // A value outside 1..LangNames->Count() selects English. A change translates every bound
  // TsiLang again, then raises each one's OnChangeLanguage.
  void SetActiveLanguage(int Value);
  // Reads the translation file; a missing, unreadable or corrupt file gives no translations
  // (FileError says why) and raises nothing. Bound TsiLang components are translated again.
  const String& FileName() const { return fileName_; }
  void SetFileName(const String& Value);
  const String& FileError() const { return fileError_; }

  const TSilTranslations& Translations() const { return translations_; }
  // The active language's name; empty for English.
  String ActiveLanguageName() const;

 private:
  friend class TsiLang;
  void Bind(TsiLang* Lang);
  void Unbind(TsiLang* Lang);

  TStringList* langNames_;
  int activeLanguage_ = 1;
  String fileName_;
  String fileError_;
  TSilTranslations translations_;
  std::vector<TsiLang*> langs_;
};

class TsiLang : public TComponent {
 public:
  explicit TsiLang(TComponent* AOwner);
  ~TsiLang() override;

  TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
  void SetLangDispatcher(TsiLangDispatcher* Value);
  // The dispatcher's language; 1 (English) without one.
  int ActiveLanguage() const;
  // Key's text in the active language from the section of the owner's class; empty for English,
  // a missing entry or no dispatcher.
  String GetTextOrDefault(const String& Key) const;

  // The owner's components are built: translate them ("Name.Property" entries, Property one of
  // Caption, Hint, Text, Items; "Caption" alone is the owner's own).
  void Loaded() override;

  TNotifyEvent OnChangeLanguage;

 private:
  friend class TsiLangDispatcher;
  void Translate();
  void LanguageChanged();

  TsiLangDispatcher* dispatcher_ = nullptr;
  bool loaded_ = false;
  std::map<String, String> originals_;  // key -> the text before the first translation
};

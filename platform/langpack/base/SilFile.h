#pragma once
// The translation file of the language pack (".sil"): UTF-8 text, an optional byte-order mark,
// first line "ZorbSIL 1", then "[Section]" lines naming the class of a form or frame and entries
//   key TAB language name TAB text
// whose text may hold the escapes \t, \n, \r and \\. Lines starting with ";" and blank lines are
// comments; a later entry for the same key and language replaces the earlier one; malformed lines
// are skipped.

#include <map>
#include <string_view>
#include <vector>

#include "platform/win/WinTypes.h"

class TSilTranslations {
 public:
  // Replaces the translations by those of the file's bytes. Bytes that are not a ".sil" file
  // leave them empty and return false with the reason in Error.
  bool LoadFromText(std::string_view Bytes, String& Error);
  // As LoadFromText; a missing or unreadable file gives no translations and false.
  bool LoadFromFile(const String& FileName, String& Error);
  void Clear() { sections_.clear(); }
  bool Empty() const { return sections_.empty(); }

  // The text of Key in Language, or null when the section holds none.
  const String* Find(const String& Section, const String& Key, const String& Language) const;
  // The section's keys in the order they first appear.
  std::vector<String> Keys(const String& Section) const;

 private:
  struct Section {
    std::vector<String> order;
    std::map<String, std::map<String, String>> texts;  // key -> language -> text
  };
  std::map<String, Section> sections_;
};

/*
 * Holds an ini file as sections of text lines and answers reads and changes by searching those
 * lines. The typed methods of the base class convert their values and go through ReadString and
 * WriteString, so a derived class supplies only the storage. SetStrings parses lines into sections
 * and GetStrings writes them out again; LoadFile and UpdateFile join these two to the disk.
 * TIniFile wraps the in-memory methods it overrides, loading before each one and saving after a
 * change.
 */
#include "platform/vcl/rtl/IniFiles.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace {

String NameOf(const String& line) {
  // Only the first "=" separates, so "a=b=c" has the name "a".
  size_t equals = line.find(u'=');
  return equals == String::npos ? String() : line.substr(0, equals);
}

bool FileExists(const String& FileName) {
  struct stat info {};
  return ::stat(StringToUtf8(FileName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int TCustomIniFile::ReadInteger(const String& Section, const String& Ident, int Default) {
  return StrToIntDef(ReadString(Section, Ident, String()), Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  // Any nonzero number is true; words such as "true" are not numbers and give Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? u"1" : u"0");
}

bool TCustomIniFile::SectionExists(const String& Section) {
  TStringList names;
  ReadSections(&names);
  return names.IndexOf(Section) >= 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) {
  TStringList names;
  ReadSection(Section, &names);
  return names.IndexOf(Ident) >= 0;
}

TMemIniFile::TMemIniFile(const String& FileName) : TCustomIniFile(FileName) { LoadFile(); }

void TMemIniFile::LoadFile() {
  // Clearing comes first, so changes not yet saved are dropped and a file that does not exist
  // leaves no sections.
  sections_.clear();
  if (FileName().empty() || !FileExists(FileName())) return;
  TStringList lines;
  lines.LoadFromFile(FileName());
  SetStrings(&lines);
}

TMemIniFile::Section* TMemIniFile::FindSection(const String& Name) {
  for (Section& section : sections_)
    if (SameText(section.name, Name)) return &section;
  return nullptr;
}

int TMemIniFile::FindKey(const Section& section, const String& Ident) {
  for (size_t i = 0; i < section.lines.size(); ++i) {
    const String& line = section.lines[i];
    size_t equals = line.find(u'=');
    // For "Left=10" and the name "left", "=" is at 4, the length of the name, so the texts are
    // compared; ReadString then takes the value from 5 on. A line without "=" gives npos and
    // cannot match.
    if (equals == Ident.size() && SameText(line.substr(0, equals), Ident)) return static_cast<int>(i);
  }
  return -1;
}

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  // The parameter Section hides the type of the same name, so "struct" is needed to reach the
  // type.
  const struct Section* section = FindSection(Section);
  int key = section != nullptr ? FindKey(*section, Ident) : -1;
  return key < 0 ? Default : section->lines[key].substr(Ident.size() + 1);
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  struct Section* section = FindSection(Section);
  // Adding a section may move the others in memory, so Section pointers obtained earlier must not
  // be used afterwards.
  if (section == nullptr) section = &sections_.emplace_back(TMemIniFile::Section{Section, {}});
  String line = Ident + u"=" + Value;
  int key = FindKey(*section, Ident);
  // A replaced key keeps its place among the lines but takes on the spelling of Ident.
  if (key >= 0) section->lines[key] = line;
  else section->lines.push_back(line);
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  Strings->Clear();
  if (const struct Section* section = FindSection(Section))
    for (const String& line : section->lines)
      if (line.find(u'=') != String::npos) Strings->Add(NameOf(line));
  Strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* Strings) {
  Strings->BeginUpdate();
  Strings->Clear();
  for (const Section& section : sections_) Strings->Add(section.name);
  Strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  Strings->Clear();
  // Unlike ReadSection, this passes on whole lines, including those without "=".
  if (const struct Section* section = FindSection(Section))
    for (const String& line : section->lines) Strings->Add(line);
  Strings->EndUpdate();
}

void TMemIniFile::EraseSection(const String& Section) {
  std::erase_if(sections_, [&](const struct Section& s) { return SameText(s.name, Section); });
}

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
  struct Section* section = FindSection(Section);
  int key = section != nullptr ? FindKey(*section, Ident) : -1;
  if (key >= 0) section->lines.erase(section->lines.begin() + key);
}

void TMemIniFile::UpdateFile() {
  TStringList lines;
  GetStrings(&lines);
  lines.SaveToFile(FileName());
}

// Appends to List without clearing it first, unlike the Read methods.
void TMemIniFile::GetStrings(TStrings* List) {
  List->BeginUpdate();
  for (const Section& section : sections_) {
    List->Add(u"[" + section.name + u"]");
    for (const String& line : section.lines) List->Add(line);
    List->Add(String());
  }
  List->EndUpdate();
}

void TMemIniFile::SetStrings(TStrings* List) {
  sections_.clear();
  // Stays null until the first section header, so lines above that are dropped.
  Section* current = nullptr;
  for (int i = 0; i < List->Count(); ++i) {
    String line = Trim(List->Strings(i));
    if (line.empty() || line[0] == u';') continue;
    if (line[0] == u'[' && line.back() == u']' && line.size() >= 2) {
      String name = Trim(line.substr(1, line.size() - 2));
      current = FindSection(name);  // a repeated section continues the first
      if (current == nullptr) current = &sections_.emplace_back(Section{name, {}});
    } else if (current != nullptr) {
      size_t equals = line.find(u'=');
      // Only the blanks around the first "=" go: "Left = 1 = 2" is stored as "Left=1 = 2". FindKey
      // relies on this, as it compares the position of "=" with the length of the name.
      current->lines.push_back(equals == String::npos
                                   ? line
                                   : Trim(line.substr(0, equals)) + u"=" + Trim(line.substr(equals + 1)));
    }
  }
}

void TMemIniFile::Rename(const String& FileName, bool Reload) {
  SetFileName(FileName);
  // Without a reload the sections in memory stay, and UpdateFile writes them under the new name.
  if (Reload) LoadFile();
}

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  LoadFile();
  return TMemIniFile::ReadString(Section, Ident, Default);
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  // Loading first keeps what others have written to the file since the last call. The base method
  // is then named explicitly, because a plain call would come back here.
  LoadFile();
  TMemIniFile::WriteString(Section, Ident, Value);
  UpdateFile();
}

void TIniFile::ReadSection(const String& Section, TStrings* Strings) {
  LoadFile();
  TMemIniFile::ReadSection(Section, Strings);
}

void TIniFile::ReadSections(TStrings* Strings) {
  LoadFile();
  TMemIniFile::ReadSections(Strings);
}

void TIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  LoadFile();
  TMemIniFile::ReadSectionValues(Section, Strings);
}

void TIniFile::EraseSection(const String& Section) {
  LoadFile();
  TMemIniFile::EraseSection(Section);
  // The file is rewritten even when no section matched.
  UpdateFile();
}

void TIniFile::DeleteKey(const String& Section, const String& Ident) {
  LoadFile();
  TMemIniFile::DeleteKey(Section, Ident);
  UpdateFile();
}

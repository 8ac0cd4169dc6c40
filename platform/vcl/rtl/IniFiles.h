#pragma once
// Ini files: sections of name=value lines. Section and key names compare without case; sections
// and keys keep their file order and new ones go last, in the order they were written.
// TMemIniFile works in memory until UpdateFile; TIniFile reads the file for every read and
// writes it after every change. Files are UTF-8 with CR LF lines and are replaced through a
// temporary file, so a failed write keeps the old one.

#include <vector>

#include "platform/vcl/rtl/SysObject.h"

class TStrings;

class TCustomIniFile : public TObject {
 public:
  explicit TCustomIniFile(const String& FileName) : fileName_(FileName) {}
  const String& FileName() const { return fileName_; }

  virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
  virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
  // Decimal or hexadecimal ("0x", "$"); a missing or malformed value gives Default.
  virtual int ReadInteger(const String& Section, const String& Ident, int Default);
  virtual void WriteInteger(const String& Section, const String& Ident, int Value);
  virtual bool ReadBool(const String& Section, const String& Ident, bool Default);
  virtual void WriteBool(const String& Section, const String& Ident, bool Value);
  virtual void ReadSection(const String& Section, TStrings* Strings) = 0;
  virtual void ReadSections(TStrings* Strings) = 0;
  virtual void ReadSectionValues(const String& Section, TStrings* Strings) = 0;
  virtual void EraseSection(const String& Section) = 0;
  virtual void DeleteKey(const String& Section, const String& Ident) = 0;
  virtual void UpdateFile() = 0;
  virtual bool SectionExists(const String& Section);
  virtual bool ValueExists(const String& Section, const String& Ident);

 protected:
  void SetFileName(const String& FileName) { fileName_ = FileName; }

 private:
  String fileName_;
};

class TMemIniFile : public TCustomIniFile {
 public:
  // Reads FileName when it exists.
  explicit TMemIniFile(const String& FileName);

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  void UpdateFile() override;

  void Clear() { sections_.clear(); }
  // The file's lines: each section as "[name]", its lines, then an empty line.
  void GetStrings(TStrings* List);
  // Replaces the contents by List's lines; blank lines and ";" comments are dropped.
  void SetStrings(TStrings* List);
  void Rename(const String& FileName, bool Reload);

 protected:
  void LoadFile();

 private:
  struct Section {
    String name;
    std::vector<String> lines;  // "name=value", or a line without "=" kept as it was
  };
  Section* FindSection(const String& Name);
  static int FindKey(const Section& section, const String& Ident);

  std::vector<Section> sections_;
};

class TIniFile : public TMemIniFile {
 public:
  explicit TIniFile(const String& FileName) : TMemIniFile(FileName) {}

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
};

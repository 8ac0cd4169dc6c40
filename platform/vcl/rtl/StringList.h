#pragma once
// TStrings, the abstract list of strings with one object per string, and TStringList, its
// stored implementation. Descendants override the core (Get, GetCount, Insert, Delete, Clear...)
// and inherit the rest: texts, comma texts, name=value pairs, files, AddStrings, Assign.

#include <functional>
#include <vector>

#include "platform/vcl/rtl/Persistent.h"

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
 public:
  virtual int Add(const String& S);
  virtual int AddObject(const String& S, TObject* AObject);
  virtual void AddStrings(TStrings* Strings);
  void Append(const String& S) { Add(S); }
  void Assign(TPersistent* Source) override;
  virtual void Clear() = 0;
  virtual void Delete(int Index) = 0;
  virtual void Exchange(int Index1, int Index2);
  virtual void Insert(int Index, const String& S) = 0;
  virtual void InsertObject(int Index, const String& S, TObject* AObject);
  virtual void Move(int CurIndex, int NewIndex);
  virtual int IndexOf(const String& S);
  virtual int IndexOfName(const String& Name);
  virtual int IndexOfObject(TObject* AObject);
  bool Equals(TStrings* Strings);

  // Files are read as UTF-8 (a byte order mark is dropped), or in the ANSI page when they are not
  // UTF-8, and written as UTF-8 lines ending in CR LF; a save replaces the old file only once the
  // new one is complete.
  virtual void LoadFromFile(const String& FileName);
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToFile(const String& FileName);
  virtual void SaveToStream(TStream* Stream);

  void BeginUpdate();
  void EndUpdate();

  int Count() { return GetCount(); }
  String Strings(int Index) { return Get(Index); }
  void SetStrings(int Index, const String& S) { Put(Index, S); }
  String operator[](int Index) { return Get(Index); }
  TObject* Objects(int Index) { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }
  // Every string followed by CR LF; setting splits at CR LF, LF or CR.
  String Text() { return GetTextStr(); }
  void SetText(const String& Value) { SetTextStr(Value); }
  String CommaText();
  void SetCommaText(const String& Value);
  String DelimitedText();
  void SetDelimitedText(const String& Value);
  char16_t Delimiter() const { return delimiter_; }
  void SetDelimiter(char16_t Value) { delimiter_ = Value; }
  char16_t QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(char16_t Value) { quoteChar_ = Value; }
  String Names(int Index);
  String Values(const String& Name);
  // An empty value removes the pair; a new name is added at the end.
  void SetValues(const String& Name, const String& Value);

 protected:
  virtual String Get(int Index) = 0;
  virtual int GetCount() = 0;
  virtual TObject* GetObject(int) { return nullptr; }
  // Replaces the string at Index: by default deletes it and inserts the new one with its object.
  virtual void Put(int Index, const String& S);
  virtual void PutObject(int, TObject*) {}
  virtual String GetTextStr();
  virtual void SetTextStr(const String& Value);
  virtual void SetUpdateState(bool) {}
  virtual int CompareStrings(const String& S1, const String& S2);
  int UpdateCount() const { return updateCount_; }
  // Raises EStringListError with Message, whose "%d" becomes Data.
  [[noreturn]] static void Error(const String& Message, int Data);

 private:
  int updateCount_ = 0;
  char16_t delimiter_ = u',';
  char16_t quoteChar_ = u'"';
};

class TStringList;
using TStringListSortCompare = int (*)(TStringList* List, int Index1, int Index2);

class TStringList : public TStrings {
 public:
  ~TStringList() override;

  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Clear() override;
  void Delete(int Index) override;
  void Exchange(int Index1, int Index2) override;
  // Index of S in a sorted list, or where it would go; true when found.
  virtual bool Find(const String& S, int& Index);
  int IndexOf(const String& S) override;
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  virtual void Sort();
  virtual void CustomSort(TStringListSortCompare Compare);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates Value) { duplicates_ = Value; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool Value);

  std::function<void(TObject* Sender)> OnChange;
  std::function<void(TObject* Sender)> OnChanging;

 protected:
  String Get(int Index) override;
  int GetCount() override { return static_cast<int>(items_.size()); }
  TObject* GetObject(int Index) override;
  void Put(int Index, const String& S) override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const String& S1, const String& S2) override;
  virtual void Changed();
  virtual void Changing();
  void InsertItem(int Index, const String& S, TObject* AObject);

 private:
  struct Item {
    String string;
    TObject* object;
  };
  void CheckIndex(int Index);
  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  TDuplicates duplicates_ = dupIgnore;
};

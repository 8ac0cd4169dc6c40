#pragma once
// The language file "Language.xml": languages, one entry per form, one element per text of a
// form. Every value is the text of a child element; the file is UTF-8 and the texts are kept
// as UTF-16, so no script is lost on the way.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/msxml/MsXml.h"
#include "platform/win/WinTypes.h"

namespace ZorbLanguage {

// An owning list of pointers: Get and Delete ignore indexes outside 0..Count-1.
template <class T>
class ZorbSafeList {
 public:
  ZorbSafeList() = default;
  ZorbSafeList(const ZorbSafeList&) = delete;
  ZorbSafeList& operator=(const ZorbSafeList&) = delete;
  ~ZorbSafeList() { Clear(); }

  int Add(T* Item) {
    FItems.emplace_back(Item);
    return Count() - 1;
  }
  // An index past either end puts the item at that end, so the list still owns it.
  void Insert(int Index, T* Item) {
    Index = Index < 0 ? 0 : Index > Count() ? Count() : Index;
    FItems.emplace(FItems.begin() + Index, Item);
  }
  void Delete(int Index) {
    if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
  }
  void Clear() { FItems.clear(); }
  T* Get(int Index) const { return Index >= 0 && Index < Count() ? FItems[Index].get() : nullptr; }
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<std::unique_ptr<T>> FItems;
};

// The list part of a language, a form entry and the set.
template <class T>
class ZorbContainer {
 public:
  virtual ~ZorbContainer() = default;
  virtual int Add(T* Item) { return FItems.Add(Item); }
  virtual void Insert(int Index, T* Item) { FItems.Insert(Index, Item); }
  virtual void Delete(int Index) { FItems.Delete(Index); }
  virtual void ClearItems() { FItems.Clear(); }
  T* Get(int Index) const { return FItems.Get(Index); }
  int Count() const { return FItems.Count(); }

 private:
  ZorbSafeList<T> FItems;
};

// The texts of one component, one item of a component or one message key.
class Element {
 public:
  Element() { Clear(); }
  virtual ~Element() = default;
  // False, changing nothing, when the node is not an "Element".
  virtual bool ReadXML(IXMLDOMNode* Node);
  // Node: an "Element" just added by the caller.
  virtual bool WriteXML(IXMLDOMNode* Node);
  virtual void Clear();

  String Name;
  String ClassName;
  String Caption;
  String Hint;
};

// One form: its name, class, caption and elements in file order.
class RootElement : public ZorbContainer<Element> {
 public:
  RootElement() { Clear(); }
  virtual bool ReadXML(IXMLDOMNode* Node);
  virtual bool WriteXML(IXMLDOMNode* Node);
  virtual void Clear();

  String Name;
  String ClassName;
  String Caption;
};

// One language: its display name, its code ("jp", "ko"...) and one entry per form.
class Language : public ZorbContainer<RootElement> {
 public:
  Language() { Clear(); }
  virtual bool ReadXML(IXMLDOMNode* Node);
  virtual bool WriteXML(IXMLDOMNode* Node);
  virtual void Clear();

  String Name;
  String CodePage;
};

// The whole file; a language's position is the index the settings store.
class LanguageSet : public ZorbContainer<Language> {
 public:
  LanguageSet() { Clear(); }
  // Index -1 reads every language; any other index reads only that position and leaves empty
  // languages at the others. True when the set holds a language.
  virtual bool Load(const String& Path, std::int16_t Index);
  // Replaces the file only once the whole text is written: a failed save keeps the old file.
  virtual bool Save(const String& Path);
  virtual void Clear() { ClearItems(); }
};

}  // namespace ZorbLanguage

#pragma once
// The one table of control types that the skin reader and writer share. Entries are ordered:
// the reader creates the class whose type string equals an entry's type exactly; the writer
// names an object by the first entry whose class test it passes, so a class stands before every
// class it derives from. Other units insert their types before or after a named entry.
//
// The pack's own types, in order: "form", "button", "speedbutton", "checkradio", "stdlabel",
// "panel", "bevel", "splitter", "combobox", "gauge", "popupmenu", "scrollbar", "trackbar",
// "edit", "scrollbox", "treeview", "listview", "richedit".

#include <functional>
#include <vector>

#include "platform/skinpack/Skindata.h"

struct TspSkinDataType {
  String TypeName;
  std::function<TspDataSkinControl*(const String& IDName)> Create;
  std::function<bool(const TspDataSkinControl* Data)> IsA;  // an instance of the class or a descendant
};

template <class T>
TspSkinDataType MakeSkinDataType(const String& TypeName) {
  return {TypeName, [](const String& IDName) -> TspDataSkinControl* { return new T(IDName); },
          [](const TspDataSkinControl* Data) { return dynamic_cast<const T*>(Data) != nullptr; }};
}

class TspSkinDataTypes {
 public:
  // Insert next to the entry named Anchor (at the end when there is none); false when the type
  // string is taken already.
  bool InsertBefore(const String& Anchor, TspSkinDataType Entry);
  bool InsertAfter(const String& Anchor, TspSkinDataType Entry);
  void Remove(const String& TypeName);

  // Case-sensitive; nullptr for an unknown or empty type.
  const TspSkinDataType* Find(const String& TypeName) const;
  // The type string of the first entry whose test Data passes; empty when none does.
  String TypeNameOf(const TspDataSkinControl* Data) const;
  std::vector<String> Names() const;

 private:
  friend TspSkinDataTypes& SkinDataTypes();
  TspSkinDataTypes();
  bool Insert(const String& Anchor, int Offset, TspSkinDataType Entry);
  std::vector<TspSkinDataType> entries_;
};

// The process's table, holding the pack's types from the start.
TspSkinDataTypes& SkinDataTypes();

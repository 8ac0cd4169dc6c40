/*
 * Keeps the ordered list of skin data types and answers lookups in both directions. Find goes from
 * a type string to its entry by exact match, and TypeNameOf goes from an object to the string of
 * the first entry whose test it passes, so the order of entries decides the answer. Both public
 * inserts pass through Insert, which keeps type strings unique and non-empty; changes show up in
 * later lookups.
 */
#include "platform/skinpack/SkinTypes.h"

#include <algorithm>

// "combobox" must stand before "edit": TspDataSkinComboBox derives from TspDataSkinEditControl, so
// with the two swapped TypeNameOf would call a combo box "edit".
TspSkinDataTypes::TspSkinDataTypes()
    : entries_{MakeSkinDataType<TspDataSkinFormControl>(u"form"),
               MakeSkinDataType<TspDataSkinButtonControl>(u"button"),
               MakeSkinDataType<TspDataSkinSpeedButtonControl>(u"speedbutton"),
               MakeSkinDataType<TspDataSkinCheckRadioControl>(u"checkradio"),
               MakeSkinDataType<TspDataSkinStdLabelControl>(u"stdlabel"),
               MakeSkinDataType<TspDataSkinPanelControl>(u"panel"),
               MakeSkinDataType<TspDataSkinBevel>(u"bevel"),
               MakeSkinDataType<TspDataSkinSplitterControl>(u"splitter"),
               MakeSkinDataType<TspDataSkinComboBox>(u"combobox"),
               MakeSkinDataType<TspDataSkinGaugeControl>(u"gauge"),
               MakeSkinDataType<TspDataSkinPopupMenu>(u"popupmenu"),
               MakeSkinDataType<TspDataSkinScrollBarControl>(u"scrollbar"),
               MakeSkinDataType<TspDataSkinTrackBarControl>(u"trackbar"),
               MakeSkinDataType<TspDataSkinEditControl>(u"edit"),
               MakeSkinDataType<TspDataSkinScrollBoxControl>(u"scrollbox"),
               MakeSkinDataType<TspDataSkinTreeView>(u"treeview"),
               MakeSkinDataType<TspDataSkinListView>(u"listview"),
               MakeSkinDataType<TspDataSkinRichEdit>(u"richedit")} {}

// Built on the first call, so a unit that registers its types during static initialisation finds
// the pack's entries already there.
TspSkinDataTypes& SkinDataTypes() {
  static TspSkinDataTypes table;
  return table;
}

// Offset is 0 for before and 1 for after. With the starting table, "edit" is at index 13:
// InsertBefore puts the new entry at 13 and moves "edit" to 14, InsertAfter puts it at 14.
bool TspSkinDataTypes::Insert(const String& Anchor, int Offset, TspSkinDataType Entry) {
  if (Entry.TypeName.empty() || Find(Entry.TypeName) != nullptr) return false;
  auto at = std::find_if(entries_.begin(), entries_.end(), [&](const TspSkinDataType& e) { return e.TypeName == Anchor; });
  // Handled apart because end() + 1 would not be a valid position.
  if (at == entries_.end()) entries_.push_back(std::move(Entry));
  else entries_.insert(at + Offset, std::move(Entry));
  return true;
}

bool TspSkinDataTypes::InsertBefore(const String& Anchor, TspSkinDataType Entry) { return Insert(Anchor, 0, std::move(Entry)); }

bool TspSkinDataTypes::InsertAfter(const String& Anchor, TspSkinDataType Entry) { return Insert(Anchor, 1, std::move(Entry)); }

void TspSkinDataTypes::Remove(const String& TypeName) {
  std::erase_if(entries_, [&](const TspSkinDataType& e) { return e.TypeName == TypeName; });
}

// The result points into entries_, so use it before the next insert or removal, which can move or
// destroy the entry.
const TspSkinDataType* TspSkinDataTypes::Find(const String& TypeName) const {
  if (TypeName.empty()) return nullptr;
  for (const TspSkinDataType& e : entries_)
    if (e.TypeName == TypeName) return &e;
  return nullptr;
}

// A null Data fails the dynamic_cast tests made by MakeSkinDataType and so matches none of the
// pack's entries.
String TspSkinDataTypes::TypeNameOf(const TspDataSkinControl* Data) const {
  for (const TspSkinDataType& e : entries_)
    if (e.IsA(Data)) return e.TypeName;
  return String();
}

std::vector<String> TspSkinDataTypes::Names() const {
  std::vector<String> names;
  for (const TspSkinDataType& e : entries_) names.push_back(e.TypeName);
  return names;
}

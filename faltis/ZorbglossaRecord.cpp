/*
 * Records the texts of a form's components as elements of a language entry, the counterpart of the
 * code that applies them. CollectComponent walks a table of class tests and collectors; a
 * collector returns true when the component is dealt with and false to let later rows try.
 * Components with one text give one element under their own name. Those with items give one
 * element per item, named by component, suffix and index, and those names must match what the
 * applying side looks up.
 */
#include "faltis/ZorbglossaTables.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytcolumns.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytfloatspin.h"
#include "kyt/Kytgroupbox.h"
#include "kyt/Kytimagebuttonb.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytmaskspin.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytradiobutton.h"
#include "kyt/Kytslider.h"
#include "kyt/Kytspin.h"
#include "kyt/Kyttabcontrol.h"
#include "kyt/Kyttabset.h"
#include "kyt/Kyttoolpanel.h"
#include "kyt/Kyttreeview.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"

using ZorbLanguage::Element;
using ZorbLanguage::RootElement;

namespace LANG {

namespace {

void Append(RootElement& Form, const String& Name, const String& ClassName, const String& Caption,
            const String& Hint) {
  Element* element = new Element;
  element->Name = Name;
  element->ClassName = ClassName;
  element->Caption = Caption;
  element->Hint = Hint;
  // The entry keeps the raw pointer, so the element must not be freed or placed on the stack here.
  Form.Add(element);
}

bool Holds(const RootElement& Form, const String& Name) {
  // Scans the whole entry for each call, which includes item elements recorded earlier, not just
  // components.
  for (int i = 0; i < Form.Count(); ++i)
    if (Form.Get(i)->Name == Name) return true;
  return false;
}

// A component already recorded under its name is left to the next collector.
bool Simple(TComponent* C, RootElement& Form, const String& Caption, const String& Hint) {
  if (Holds(Form, C->Name())) return false;
  // With both texts empty nothing is added, yet the component counts as handled and the search
  // ends.
  if (!Hint.empty() || !Caption.empty()) Append(Form, C->Name(), C->ClassName(), Caption, Hint);
  return true;
}

bool SimpleCaption(TComponent* C, RootElement& Form, const String& Caption) {
  // Adds the component's hint, so callers supply only the caption.
  return Simple(C, Form, Caption, HintOf(C));
}

void HintRecord(TComponent* C, RootElement& Form) {
  // Components without a hint get no element of their own; their items may still be recorded.
  if (const String hint = HintOf(C); !hint.empty()) Append(Form, C->Name(), C->ClassName(), String(), hint);
}

// One element per item: Name + Suffix + i with the item's text.
void ItemRecords(TComponent* C, RootElement& Form, const char16_t* Suffix, int Count, const String& ClassName,
                 const std::function<String(int)>& Text) {
  // A combo box "Box1" with two strings gives Box1Item0 and Box1Item1. Empty texts are recorded
  // too, so every index has its element.
  for (int i = 0; i < Count; ++i) Append(Form, C->Name() + Suffix + IntToStr(i), ClassName, Text(i), String());
}

void StringRecords(TComponent* C, RootElement& Form, TStrings* Strings) {
  // The class recorded is that of the string list, not of the component that holds it.
  ItemRecords(C, Form, u"Item", Strings->Count(), Strings->ClassName(), [Strings](int I) { return Strings->Strings(I); });
}

template <class T>
bool CaptionOf(TComponent* C, RootElement& Form) {
  // The cast is valid only because the table row pairs this function with the test for the same T.
  return SimpleCaption(C, Form, static_cast<T*>(C)->Caption());
}

bool HintOnly(TComponent* C, RootElement& Form) {
  HintRecord(C, Form);
  // True even when there was no hint, so that no later row is tried.
  return true;
}

bool Lines(TComponent* C, RootElement& Form) {
  HintRecord(C, Form);
  // Check boxes and radio buttons share this base class, whose text is a list of lines; each line
  // becomes an element of its own.
  StringRecords(C, Form, static_cast<TKytCustomCheck*>(C)->GetText());
  return true;
}

// One element per item: Name + Suffix + i with the item's text and the item's class.
template <class TItem>
void ObjectRecords(TComponent* C, RootElement& Form, const char16_t* Suffix, int Count,
                   const std::function<TItem*(int)>& Item) {
  for (int i = 0; i < Count; ++i) {
    TItem* item = Item(i);
    // Unlike ItemRecords, this takes the class name from each item, and the item's hint field
    // stays empty.
    Append(Form, C->Name() + Suffix + IntToStr(i), item->ClassName(), item->Caption(), String());
  }
}

bool ListView(TComponent* C, RootElement& Form) {
  TListView* view = static_cast<TListView*>(C);
  HintRecord(C, Form);
  // Columns come before items, each numbered from 0 under its own suffix.
  ObjectRecords<TListColumn>(C, Form, u"Column", view->Columns()->Count(),
                             [view](int I) { return view->Columns()->Items(I); });
  ObjectRecords<TListItem>(C, Form, u"Item", view->Items()->Count(), [view](int I) { return view->Items()->Item(I); });
  return true;
}

bool KytListView(TComponent* C, RootElement& Form) {
  // Repeats the steps of ListView because the two classes share no common access to their columns
  // and items.
  TKytListView* view = static_cast<TKytListView*>(C);
  HintRecord(C, Form);
  ObjectRecords<TKytListColumn>(C, Form, u"Column", view->Columns()->Count(),
                                [view](int I) { return view->Columns()->GetItem(I); });
  ObjectRecords<TKytListItem>(C, Form, u"Item", view->Items()->Count(),
                              [view](int I) { return view->Items()->GetItem(I); });
  return true;
}

// The result of collect matters: false passes the component on to the next matching row, which the
// applying tables have no counterpart for.
struct Collector {
  bool (*matches)(TComponent*);
  bool (*collect)(TComponent*, RootElement&);
};

// In the order they are tried; classes that no form places have no row (see the appliers).
const Collector kCollectors[] = {
    {Is<TLabel>, CaptionOf<TLabel>},
    {Is<TKytButton>, CaptionOf<TKytButton>},
    {Is<TKytEdit>, [](TComponent* C, RootElement& Form) { return SimpleCaption(C, Form, String()); }},
    {Is<TKytCheckBox>, Lines},
    {Is<TKytRadioButton>, Lines},
    {Is<TAction>, CaptionOf<TAction>},
    {Is<TPanel>, CaptionOf<TPanel>},
    {Is<TKytPanel>, CaptionOf<TKytPanel>},
    {Is<TKytPage>, CaptionOf<TKytPage>},
    {Is<TTabSheet>, CaptionOf<TTabSheet>},
    {Is<TKytGroupBox>, CaptionOf<TKytGroupBox>},
    {IsPlainMenuItem, CaptionOf<TMenuItem>},
    {Is<TListView>, ListView},
    {Is<TKytTabSet>,
     [](TComponent* C, RootElement& Form) {
       TKytTabList* tabs = static_cast<TKytTabSet*>(C)->Tabs();
       // The tabs are recorded under the class of the tab set itself, and its hint is not
       // recorded.
       ItemRecords(C, Form, u"Tab", tabs->Count(), C->ClassName(), [tabs](int I) { return tabs->Strings(I); });
       return true;
     }},
    {Is<TKytListView>, KytListView},
    {Is<TKytTreeView>, HintOnly},
    {Is<TKytSlider>, HintOnly},
    {Is<TKytSpin>, HintOnly},
    {Is<TKytMaskSpin>, HintOnly},
    {Is<TKytFloatSpin>, HintOnly},
    {Is<TKytComboBox>,
     [](TComponent* C, RootElement& Form) {
       // The hint goes under the component's own name, the strings under the indexed names, so the
       // two do not collide.
       HintRecord(C, Form);
       StringRecords(C, Form, static_cast<TKytComboBox*>(C)->GetItems());
       return true;
     }},
    {Is<TKytToolPanel>, CaptionOf<TKytToolPanel>},
    {Is<TKytLabel>, CaptionOf<TKytLabel>},
    {Is<TRichEdit>, [](TComponent* C, RootElement& Form) { return SimpleCaption(C, Form, static_cast<TRichEdit*>(C)->Text()); }},
    {Is<TKytCheckListBox>,
     [](TComponent* C, RootElement& Form) {
       TStrings* items = static_cast<TKytCheckListBox*>(C)->Items();
       String text;
       // The line break goes before each item but the first: "A" and "B" give "A\r\nB" with no
       // break at the end. The applying side sets this text as the whole list again.
       for (int i = 0; i < items->Count(); ++i) text += (i ? u"\r\n" : u"") + items->Strings(i);
       return SimpleCaption(C, Form, text);
     }},
    {Is<TKytImageButtonB>, [](TComponent* C, RootElement& Form) { return SimpleCaption(C, Form, String()); }},
};

}  // namespace

void CollectComponent(TComponent* Component, RootElement& Form) {
  // The class test runs first, so a collector may cast without checking. A component that no row
  // accepts leaves no trace in the entry.
  for (const Collector& collector : kCollectors)
    if (collector.matches(Component) && collector.collect(Component, Form)) return;
}

}  // namespace LANG

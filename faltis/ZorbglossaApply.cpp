/*
 * Writes the texts of a language entry into the components of a form. Two tables pair a class test
 * with a function, and in each the first matching row ends the search. ApplyElement serves
 * components whose texts fit into one element. ApplyItems serves those with columns, items, tabs
 * or lines, and those that take only a hint; it gets a lookup by name, because such texts are
 * spread over several elements. Item names must be built exactly as the recording side builds
 * them, or the texts are not found.
 */
#include "faltis/ZorbglossaTables.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytchecklistbox.h"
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

namespace LANG {

namespace {

// A non-empty caption goes through Set; with Hint, a non-empty hint replaces the component's.
template <class T>
void Apply(TComponent* Component, const Element& E, void (*Set)(T*, const String&), bool Hint = true) {
  // An empty caption means no translation, so the design text stays. Set is null for classes that
  // take only a hint. The cast relies on the table row having tested the class first.
  if (Set && !E.Caption.empty()) Set(static_cast<T*>(Component), E.Caption);
  if (Hint && !E.Hint.empty()) SetHintOf(Component, E.Hint);
}

// Wraps the member call in a plain function, whose address the table rows can pass as Set.
template <class T>
void SetControlCaption(T* Control, const String& Caption) {
  Control->SetCaption(Caption);
}

// Both members are plain function pointers, so the lambdas in the table cannot capture anything.
struct ElementApplier {
  bool (*matches)(TComponent*);
  void (*apply)(TComponent*, const Element&);
};

// In the order they are tried; a class that no form places (speed, tool and header buttons, the
// standard group box, progress bar and tab set) has no row.
const ElementApplier kElementAppliers[] = {
    {Is<TLabel>, [](TComponent* C, const Element& E) { Apply<TLabel>(C, E, SetControlCaption<TLabel>); }},
    {Is<TKytButton>, [](TComponent* C, const Element& E) { Apply<TKytButton>(C, E, SetControlCaption<TKytButton>); }},
    {Is<TAction>, [](TComponent* C, const Element& E) { Apply<TAction>(C, E, SetControlCaption<TAction>); }},
    {Is<TPanel>, [](TComponent* C, const Element& E) { Apply<TPanel>(C, E, SetControlCaption<TPanel>); }},
    {Is<TKytPanel>, [](TComponent* C, const Element& E) { Apply<TKytPanel>(C, E, SetControlCaption<TKytPanel>); }},
    {Is<TTabSheet>, [](TComponent* C, const Element& E) { Apply<TTabSheet>(C, E, SetControlCaption<TTabSheet>); }},
    {Is<TKytPage>, [](TComponent* C, const Element& E) { Apply<TKytPage>(C, E, SetControlCaption<TKytPage>); }},
    {Is<TKytGroupBox>,
     [](TComponent* C, const Element& E) { Apply<TKytGroupBox>(C, E, SetControlCaption<TKytGroupBox>); }},
    {IsPlainMenuItem, [](TComponent* C, const Element& E) { Apply<TMenuItem>(C, E, SetControlCaption<TMenuItem>); }},
    {Is<TKytEdit>, [](TComponent* C, const Element& E) { Apply<TKytEdit>(C, E, nullptr); }},
    {Is<TRichEdit>,
     [](TComponent* C, const Element& E) {
       // The text is set with SetText, and the false leaves the component's hint alone.
       Apply<TRichEdit>(C, E, [](TRichEdit* R, const String& S) { R->SetText(S); }, false);
     }},
    {Is<TKytCheckListBox>,
     [](TComponent* C, const Element& E) {
       // One caption holds the whole list, one item per line, so the translation replaces all
       // items at once and also decides how many there are.
       Apply<TKytCheckListBox>(C, E, [](TKytCheckListBox* L, const String& S) { L->Items()->SetText(S); }, false);
     }},
    {Is<TKytToolPanel>,
     [](TComponent* C, const Element& E) { Apply<TKytToolPanel>(C, E, SetControlCaption<TKytToolPanel>); }},
    {Is<TKytLabel>, [](TComponent* C, const Element& E) { Apply<TKytLabel>(C, E, SetControlCaption<TKytLabel>); }},
    {Is<TKytImageButtonB>, [](TComponent* C, const Element& E) { Apply<TKytImageButtonB>(C, E, nullptr); }},
};

// Item i of Count takes the caption of the element Name + Suffix + i, where there is one.
void ApplyEach(const ElementLookup& Find, const String& Name, const char16_t* Suffix, int Count,
               const std::function<void(int, const String&)>& Set) {
  // For a component "List1" with three items and the suffix "Item", the names looked up are
  // List1Item0 to List1Item2. The count comes from the component, so a List1Item3 in the file is
  // ignored, and an item without a text keeps its own.
  for (int i = 0; i < Count; ++i)
    if (const Element* element = Find(Name + Suffix + IntToStr(i)); element && !element->Caption.empty())
      Set(i, element->Caption);
}

void ApplyOwnHint(TComponent* C, const ElementLookup& Find) {
  // Only the hint of the component's own element is used here; a caption in it has no effect.
  if (const Element* own = Find(C->Name()); own && !own->Hint.empty()) SetHintOf(C, own->Hint);
}

void ApplyStrings(TStrings* Strings, const ElementLookup& Find, const String& Name) {
  // Replaces strings in place and neither adds nor removes any.
  ApplyEach(Find, Name, u"Item", Strings->Count(), [Strings](int I, const String& S) { Strings->SetStrings(I, S); });
}

// A check box's or radio button's lines are set as a whole, so that it lays its caption out again.
void ApplyLines(TKytCustomCheck* Check, const ElementLookup& Find) {
  ApplyOwnHint(Check, Find);
  TStringList lines;
  // The texts are changed in a local copy; lines without a translation go back as they were.
  lines.Assign(Check->GetText());
  ApplyStrings(&lines, Find, Check->Name());
  Check->SetText(&lines);
}

// Takes the lookup instead of one element, since the component itself may have no element while
// its items do.
struct ItemApplier {
  bool (*matches)(TComponent*);
  void (*apply)(TComponent*, const ElementLookup&);
};

// Tried when the component has no element of its own or no row of the first table matches its
// class.
const ItemApplier kItemAppliers[] = {
    {Is<TListView>,
     [](TComponent* C, const ElementLookup& Find) {
       TListView* view = static_cast<TListView*>(C);
       ApplyOwnHint(C, Find);
       // Columns and items count from 0 separately; the different suffixes keep List1Column0 and
       // List1Item0 apart.
       ApplyEach(Find, C->Name(), u"Column", view->Columns()->Count(),
                 [view](int I, const String& S) { view->Columns()->Items(I)->SetCaption(S); });
       ApplyEach(Find, C->Name(), u"Item", view->Items()->Count(),
                 [view](int I, const String& S) { view->Items()->Item(I)->SetCaption(S); });
     }},
    {Is<TKytTabSet>,
     [](TComponent* C, const ElementLookup& Find) {
       // Only the tab texts are replaced; the tab set's own hint is not looked up.
       ApplyEach(Find, C->Name(), u"Tab", static_cast<TKytTabSet*>(C)->Tabs()->Count(),
                 [C](int I, const String& S) { static_cast<TKytTabSet*>(C)->Tabs()->SetStrings(I, S); });
     }},
    {Is<TKytListView>,
     [](TComponent* C, const ElementLookup& Find) {
       TKytListView* view = static_cast<TKytListView*>(C);
       ApplyOwnHint(C, Find);
       // The same naming as for the standard list view, so both kinds share one form of entry in
       // the file; only the access to the items differs.
       ApplyEach(Find, C->Name(), u"Column", view->Columns()->Count(),
                 [view](int I, const String& S) { view->Columns()->GetItem(I)->SetCaption(S); });
       ApplyEach(Find, C->Name(), u"Item", view->Items()->Count(),
                 [view](int I, const String& S) { view->Items()->GetItem(I)->SetCaption(S); });
     }},
    {Is<TKytTreeView>, ApplyOwnHint},
    {Is<TKytSlider>, ApplyOwnHint},
    {Is<TKytSpin>, ApplyOwnHint},
    {Is<TKytMaskSpin>, ApplyOwnHint},
    {Is<TKytFloatSpin>, ApplyOwnHint},
    {Is<TKytComboBox>,
     [](TComponent* C, const ElementLookup& Find) {
       ApplyOwnHint(C, Find);
       // The items are changed one by one in the box's own list, so their number and order stay,
       // and with them the meaning of an item's index.
       ApplyStrings(static_cast<TKytComboBox*>(C)->GetItems(), Find, C->Name());
     }},
    {Is<TKytCheckBox>, [](TComponent* C, const ElementLookup& Find) { ApplyLines(static_cast<TKytCheckBox*>(C), Find); }},
    {Is<TKytRadioButton>,
     [](TComponent* C, const ElementLookup& Find) { ApplyLines(static_cast<TKytRadioButton*>(C), Find); }},
};

}  // namespace

bool IsPlainMenuItem(TComponent* Component) {
  const TMenuItem* item = dynamic_cast<TMenuItem*>(Component);
  // An item tied to an action is left out because the action carries the caption and has its own
  // row; a separator line has no text to translate.
  return item && item->Action() == nullptr && !item->IsLine();
}

String HintOf(TComponent* Component) {
  // Controls, actions and menu items each declare a hint of their own, so each branch is tried in
  // turn; other components give an empty text.
  if (auto* control = dynamic_cast<TControl*>(Component)) return control->Hint();
  if (auto* action = dynamic_cast<TCustomAction*>(Component)) return action->Hint();
  if (auto* item = dynamic_cast<TMenuItem*>(Component)) return item->Hint();
  return {};
}

void SetHintOf(TComponent* Component, const String& Hint) {
  // Takes the same three branches as HintOf, so a hint that can be recorded can also be set; for
  // other components nothing happens.
  if (auto* control = dynamic_cast<TControl*>(Component)) control->SetHint(Hint);
  else if (auto* action = dynamic_cast<TCustomAction*>(Component)) action->SetHint(Hint);
  else if (auto* item = dynamic_cast<TMenuItem*>(Component)) item->SetHint(Hint);
}

bool ApplyElement(TComponent* Component, const Element& E) {
  for (const ElementApplier& applier : kElementAppliers) {
    if (applier.matches(Component)) {
      applier.apply(Component, E);
      // True means that a row took the component, even if the element held only empty texts; the
      // caller then skips ApplyItems.
      return true;
    }
  }
  // The caller answers false by trying the item table.
  return false;
}

void ApplyItems(TComponent* Component, const ElementLookup& Find) {
  for (const ItemApplier& applier : kItemAppliers) {
    // A class without a row here is left unchanged.
    if (applier.matches(Component)) return applier.apply(Component, Find);
  }
}

void ReplaceFontsOf(TObject* Object, const String& FaceName) {
  // The fonts are reached by property name, which spares a cast for each component class. A result
  // that is null or not a TFont is passed over, and only the face name is set.
  for (const char16_t* property : {u"Font", u"HotFont", u"HeaderFont", u"FontInactive"})
    if (auto* font = dynamic_cast<TFont*>(GetObjectProp(Object, property))) font->SetName(FaceName);
}

}  // namespace LANG

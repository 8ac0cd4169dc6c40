// The translator on a form holding one component of every class it knows: the texts a language
// puts on them, the fonts of the "jp" and "ko" languages, and the file built-in English mode
// writes from the forms and the keys looked up.

#include <gtest/gtest.h>

#include <functional>

#include "faltis/Zorbglossa.h"
#include "faltis/Zorblanguage.h"
#include "faltis/ZorbglossaTables.h"
#include "faltis/tests/program/FaltisTesting.h"
#include "kyt/Kytappperfect.h"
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
#include "kyt/Kytskincontainer.h"
#include "kyt/Kytslider.h"
#include "kyt/Kytspin.h"
#include "kyt/Kyttabcontrol.h"
#include "kyt/Kyttabset.h"
#include "kyt/Kyttoolpanel.h"
#include "kyt/Kyttreeview.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/rtl/StringList.h"

using namespace ZorbLanguage;

namespace {

// Returns a pointer to one static list that the next call clears and refills, so a caller has to
// use the result at once and must not delete it. The constructor below relies on SetText copying:
// Radio's call refills the list with two lines, yet the tests still expect three lines in Check.
TStringList* Lines(std::initializer_list<const char16_t*> Texts) {
  static TStringList lines;
  lines.Clear();
  for (const char16_t* text : Texts) lines.Add(text);
  return &lines;
}

// One component of every row of the translator's tables, each with a design text and hint.
class TfrmGlossaTest : public TForm {
 public:
  // Creation order matters: the built-in English test expects the recorded elements in the order
  // in which the components are created here, so a component added or moved here changes its
  // expected list too. Name lets a test build the same form under a name for which the language
  // file has no entry.
  explicit TfrmGlossaTest(const String& Name = u"frmGlossaTest") : TForm(nullptr) {
    SetName(Name);
    SetCaption(u"Design form");
    Label = Control<TLabel>(u"Label");
    Button = Control<TKytButton>(u"Button");
    Button->SetCaption(u"Design Button");
    // An action has no parent to sit on, so it is made with Named and gets its caption and hint by
    // hand in the pattern Control uses.
    Action = Named<TAction>(u"Action");
    Action->SetCaption(u"Design Action");
    Action->SetHint(u"Design hint Action");
    Panel = Control<TPanel>(u"Panel");
    KytPanel = Control<TKytPanel>(u"KytPanel");
    Sheet = Control<TTabSheet>(u"Sheet");
    Page = Control<TKytPage>(u"Page");
    GroupBox = Control<TKytGroupBox>(u"GroupBox");
    GroupBox->SetCaption(u"Design GroupBox");
    // No hint is set here, and the built-in English test expects the recorded hint of MenuItem to
    // be empty.
    MenuItem = Named<TMenuItem>(u"MenuItem");
    MenuItem->SetCaption(u"Design MenuItem");
    // The caption "-" is how the VCL marks a separator line. The translator must leave it alone,
    // or the line would turn into an ordinary item.
    MenuLine = Named<TMenuItem>(u"MenuLine");
    MenuLine->SetCaption(u"-");
    MenuLinked = Named<TMenuItem>(u"MenuLinked");
    // The caption comes from Action. A translation reaches this item through the action and not
    // through an element of its own name.
    MenuLinked->SetAction(Action);
    // Made without Named so that its name stays empty. The form still owns it, so it turns up when
    // the components are walked.
    Unnamed = new TMenuItem(this);
    Unnamed->SetCaption(u"Design unnamed");
    Edit = Control<TKytEdit>(u"Edit");
    Rich = Control<TRichEdit>(u"Rich");
    CheckList = Control<TKytCheckListBox>(u"CheckList");
    // The translator treats these items as one text, not as numbered items: the recorded caption
    // is the whole "One\nTwo", and a translated caption replaces both lines.
    CheckList->Items()->SetText(u"One\nTwo");
    ToolPanel = Control<TKytToolPanel>(u"ToolPanel");
    KytLabel = Control<TKytLabel>(u"KytLabel");
    KytLabel->SetCaption(u"Design KytLabel");
    ImageButton = Control<TKytImageButtonB>(u"ImageButton");
    List = Control<TListView>(u"List");
    for (const char16_t* text : {u"Column 0", u"Column 1"}) List->Columns()->Add()->SetCaption(text);
    for (const char16_t* text : {u"Item 0", u"Item 1"}) List->Items()->Add()->SetCaption(text);
    TabSet = Control<TKytTabSet>(u"TabSet");
    TabSet->Tabs()->SetText(u"Tab 0\nTab 1");
    KytList = Control<TKytListView>(u"KytList");
    for (const char16_t* text : {u"Column 0", u"Column 1"}) KytList->Columns()->Add()->SetCaption(text);
    for (const char16_t* text : {u"Item 0", u"Item 1"}) KytList->Items()->Add()->SetCaption(text);
    Tree = Control<TKytTreeView>(u"Tree");
    Slider = Control<TKytSlider>(u"Slider");
    Spin = Control<TKytSpin>(u"Spin");
    MaskSpin = Control<TKytMaskSpin>(u"MaskSpin");
    FloatSpin = Control<TKytFloatSpin>(u"FloatSpin");
    Combo = Control<TKytComboBox>(u"Combo");
    Combo->GetItems()->SetText(u"Item 0\nItem 1");
    Check = Control<TKytCheckBox>(u"Check");
    Check->SetText(Lines({u"Line 0", u"Line 1", u"Line 2"}));
    Radio = Control<TKytRadioButton>(u"Radio");
    Radio->SetText(Lines({u"Line 0", u"Line 1"}));
    TabControl = Control<TKytTabControl>(u"TabControl");
    // Present for its two fonts, Font and FontInactive. It gets no caption or hint, and the
    // built-in English test expects no element for it.
    Frame = Named<TKytAppPerfect>(u"Frame");
    // In the VCL the form reader calls Loaded once the properties are read. This form is built in
    // code, so it makes the call itself, after the last component is in place.
    Loaded();
  }

  template <class T>
  T* Named(const String& Name) {
    // The form becomes the owner, which puts the component into ComponentCount and Components and
    // makes the form free it. Nothing else may delete it.
    T* component = new T(this);
    component->SetName(Name);
    return component;
  }
  // A control with the design caption "Design " + Name and the hint "Design hint " + Name.
  template <class T>
  T* Control(const String& Name) {
    T* control = Named<T>(Name);
    control->SetParent(this);
    control->SetCaption(u"Design " + Name);
    control->SetHint(u"Design hint " + Name);
    return control;
  }

  // These pointers are borrowed from the form's component list and become invalid when the form is
  // destroyed.
  TLabel* Label;
  TKytButton* Button;
  TAction* Action;
  TPanel* Panel;
  TKytPanel* KytPanel;
  TTabSheet* Sheet;
  TKytPage* Page;
  TKytGroupBox* GroupBox;
  TMenuItem *MenuItem, *MenuLine, *MenuLinked, *Unnamed;
  TKytEdit* Edit;
  TRichEdit* Rich;
  TKytCheckListBox* CheckList;
  TKytToolPanel* ToolPanel;
  TKytLabel* KytLabel;
  TKytImageButtonB* ImageButton;
  TListView* List;
  TKytTabSet* TabSet;
  TKytListView* KytList;
  TKytTreeView* Tree;
  TKytSlider* Slider;
  TKytSpin* Spin;
  TKytMaskSpin* MaskSpin;
  TKytFloatSpin* FloatSpin;
  TKytComboBox* Combo;
  TKytCheckBox* Check;
  TKytRadioButton* Radio;
  TKytTabControl* TabControl;
  TKytAppPerfect* Frame;
};

// Gives each test a language file path in the folder of the base fixture and a known state of the
// translator's static settings.
class GlossaTest : public FaltisTest {
 protected:
  void SetUp() override {
    FaltisTest::SetUp();
    // These settings are static and outlive a test. A language with the code "jp" leaves
    // ReplaceFonts true, for example, so they are set back before each test rather than trusted to
    // be at their defaults.
    LANG::ReplaceFonts = false;
    LANG::FontName = u"MS Gothic";
    TKytSkinContainer::UseDefaultFont = false;
    TKytSkinContainer::DefaultFontName = u"MS Gothic";
    path_ = folder_ / "Language.xml";
  }
  void TearDown() override {
    // Comes before the base TearDown because in built-in English mode this call writes the
    // language file into folder_. Some tests have already called it themselves, so it has to bear
    // a second call.
    FreeLanguage();
    TKytSkinContainer::UseDefaultFont = false;
    FaltisTest::TearDown();
  }
  // A file of one language (at index 1 behind an empty one) holding the given form entries.
  void WriteLanguage(const String& Code, std::vector<RootElement*> Forms) {
    LanguageSet set;
    // The empty language takes index 0, so the language under test is reached with index 1 and a
    // mix-up of the two shows as missing texts.
    set.Add(new Language);
    Language* language = new Language;
    language->Name = u"Test";
    language->CodePage = Code;
    // The entries are allocated by the callers and handed over here. Neither side deletes them
    // afterwards, so an entry must not be passed twice.
    for (RootElement* form : Forms) language->Add(form);
    set.Add(language);
    // A failed ASSERT leaves just this function, which must therefore return void. The calling
    // test goes on with the failure recorded.
    ASSERT_TRUE(set.Save(path_));
  }
  static RootElement* Form(const String& Name, const String& Caption,
                           std::initializer_list<std::array<String, 3>> Elements) {
    RootElement* form = new RootElement;
    form->Name = Name;
    form->Caption = Caption;
    // Each triple is name, caption, hint. An empty string stands for a text that the language
    // leaves out.
    for (const auto& [name, caption, hint] : Elements) {
      Element* element = new Element;
      element->Name = name;
      element->Caption = caption;
      element->Hint = hint;
      form->Add(element);
    }
    return form;
  }
  void Written(LanguageSet& Set) { EXPECT_TRUE(Set.Load(path_, -1)); }
  String path_;
};

// Every component of the test form named in the entry, with "New " and "New hint " texts.
RootElement* EveryComponent(const TfrmGlossaTest& Form, const String& Caption) {
  RootElement* entry = new RootElement;
  entry->Name = Form.Name();
  entry->Caption = Caption;
  // This element has the same empty name as the form's Unnamed menu item. It proves that an empty
  // name is not looked up, since a plain comparison would give the item "No name".
  Element* unnamed = new Element;
  unnamed->Caption = u"No name";
  entry->Add(unnamed);
  // Walks all owned components, including those whose texts must not change, such as MenuLine,
  // MenuLinked and TabSet. Columns, list items and lines are not components of the form, so the
  // entry holds no numbered elements like "ListColumn0".
  for (int i = 0; i < Form.ComponentCount(); ++i) {
    Element* element = new Element;
    element->Name = Form.Components(i)->Name();
    element->Caption = u"New " + element->Name;
    element->Hint = u"New hint " + element->Name;
    entry->Add(element);
  }
  return entry;
}

TEST_F(GlossaTest, ALanguagePutsCaptionsAndHintsWhereTheTablesSay) {
  TfrmGlossaTest form;
  WriteLanguage(u"de", {EveryComponent(form, u"New form")});
  InitLanguage(path_, 1, false);
  TranslateForm(&form);
  EXPECT_EQ(form.Caption(), u"New form");
  // One row says where the texts of one element end up: the place its caption is read back from,
  // if there is one, and whether the hint is taken.
  struct Row {
    TComponent* component;
    std::function<String()> caption;  // null: the element's caption goes nowhere
    bool hint;
  };
  // Caption is read through the concrete class, because the rows hold plain TComponent pointers.
  // Wrapping the read in a function without arguments lets components of different classes share
  // one table.
  const auto caption = [](auto* Component) { return [Component] { return String(Component->Caption()); }; };
  // Rich shows its caption as Text and keeps its design hint, TabSet takes neither text, and the
  // rows with a null caption take the hint alone. CheckList and the special menu items do not fit
  // this scheme and are checked after the loop.
  const Row rows[] = {
      {form.Label, caption(form.Label), true},
      {form.Button, caption(form.Button), true},
      {form.Action, caption(form.Action), true},
      {form.Panel, caption(form.Panel), true},
      {form.KytPanel, caption(form.KytPanel), true},
      {form.Sheet, caption(form.Sheet), true},
      {form.Page, caption(form.Page), true},
      {form.GroupBox, caption(form.GroupBox), true},
      {form.MenuItem, caption(form.MenuItem), true},
      {form.Edit, nullptr, true},
      {form.Rich, [&] { return form.Rich->Text(); }, false},
      {form.ToolPanel, caption(form.ToolPanel), true},
      {form.KytLabel, caption(form.KytLabel), true},
      {form.ImageButton, nullptr, true},
      {form.List, nullptr, true},
      {form.KytList, nullptr, true},
      {form.Tree, nullptr, true},
      {form.Slider, nullptr, true},
      {form.Spin, nullptr, true},
      {form.MaskSpin, nullptr, true},
      {form.FloatSpin, nullptr, true},
      {form.Combo, nullptr, true},
      {form.Check, nullptr, true},
      {form.Radio, nullptr, true},
      {form.TabSet, nullptr, false},
  };
  for (const Row& row : rows) {
    const String name = row.component->Name();
    SCOPED_TRACE(StringToUtf8(name));
    // An empty std::function tests as false, so a row without a caption goes straight to the hint.
    if (row.caption) {
      EXPECT_EQ(row.caption(), u"New " + name);
    }
    // With hint false the expected text is the one Control set, for example "Design hint Rich". If
    // true, it is the element's, for example "New hint Label".
    EXPECT_EQ(LANG::HintOf(row.component), (row.hint ? u"New hint " : u"Design hint ") + name);
  }
  // An unnamed item takes no element's texts, not even one of an empty name.
  EXPECT_EQ(form.Unnamed->Caption(), u"Design unnamed");
  // A line and a menu item linked to an action keep their texts; the action's caption reaches
  // its linked item.
  EXPECT_EQ(form.MenuLine->Caption(), u"-");
  // The entry also holds an element "MenuLinked" with the caption "New MenuLinked". Seeing "New
  // Action" shows that the action's text won.
  EXPECT_EQ(form.MenuLinked->Caption(), u"New Action");
  // The two design items became one, because the element's caption replaces the whole text of the
  // list.
  EXPECT_EQ(form.CheckList->Items()->Count(), 1);
  EXPECT_EQ(form.CheckList->Items()->Strings(0), u"New CheckList");
  // The design caption of an edit is its text, which is the user's content, so the element's
  // caption must not overwrite it.
  EXPECT_EQ(form.Edit->Text(), u"Design Edit");
}

// An item's element is named by the component's name, a word for the kind of item and the index
// from 0: "List" + "Column" + "1" is the second column of List. Items without an element, or with
// an empty caption in it, keep their design text.
TEST_F(GlossaTest, ItemsTakeTheElementsOfTheirNumberedNames) {
  TfrmGlossaTest form;
  WriteLanguage(u"de", {Form(form.Name(), u"",
                             {{u"ListColumn1", u"Spalte 1", u""},
                              {u"ListItem0", u"Eintrag 0", u""},
                              {u"KytListColumn0", u"Spalte 0", u""},
                              {u"KytListItem1", u"Eintrag 1", u""},
                              {u"TabSetTab1", u"Reiter 1", u"hint of no use"},
                              {u"ComboItem0", u"Wahl 0", u""},
                              {u"ComboItem1", u"", u""},
                              {u"Check", u"Caption of no use", u"Prüfen"},
                              {u"CheckItem0", u"Zeile 0", u""},
                              {u"CheckItem2", u"Zeile 2", u""},
                              {u"RadioItem1", u"Knopf 1", u""},
                              {u"RadioItem01", u"leading zero", u""}})});
  InitLanguage(path_, 1, false);
  TranslateForm(&form);
  // The caption of the form entry is applied even when empty, unlike that of an element: "Design
  // form" is gone, while the empty "ComboItem1" below leaves "Item 1" standing.
  EXPECT_EQ(form.Caption(), u"");
  EXPECT_EQ(form.List->Columns()->Items(0)->Caption(), u"Column 0");
  EXPECT_EQ(form.List->Columns()->Items(1)->Caption(), u"Spalte 1");
  EXPECT_EQ(form.List->Items()->Item(0)->Caption(), u"Eintrag 0");
  EXPECT_EQ(form.KytList->Columns()->GetItem(0)->Caption(), u"Spalte 0");
  EXPECT_EQ(form.KytList->Items()->GetItem(1)->Caption(), u"Eintrag 1");
  EXPECT_EQ(form.KytList->Items()->GetItem(0)->Caption(), u"Item 0");
  // TStrings::Text ends each line with CR LF, the last one included.
  EXPECT_EQ(form.TabSet->Tabs()->Text(), u"Tab 0\r\nReiter 1\r\n");
  EXPECT_EQ(form.TabSet->Hint(), u"Design hint TabSet");
  EXPECT_EQ(form.Combo->GetItems()->Text(), u"Wahl 0\r\nItem 1\r\n");
  EXPECT_EQ(form.Check->GetText()->Text(), u"Zeile 0\r\nLine 1\r\nZeile 2\r\n");
  EXPECT_EQ(form.Check->Hint(), u"Prüfen");
  // The name has to match exactly: "RadioItem01" does not count as item 1, or "leading zero" could
  // stand here.
  EXPECT_EQ(form.Radio->GetText()->Text(), u"Line 0\r\nKnopf 1\r\n");
  // The entry has items of Radio but no element "Radio", so there is no hint to take.
  EXPECT_EQ(form.Radio->Hint(), u"Design hint Radio");
  EXPECT_EQ(form.Label->Caption(), u"Design Label");
}

TEST_F(GlossaTest, EmptyValuesChangeNothingButGetLangStringReturnsThem) {
  TfrmGlossaTest form;
  WriteLanguage(u"de", {Form(form.Name(), u"Formular", {{u"Label", u"", u""}, {u"Button", u"Knopf", u""},
                                                        {u"msgEmpty", u"", u""}, {u"msgFull", u"Voll", u""}})});
  InitLanguage(path_, 1, false);
  TranslateForm(&form);
  EXPECT_EQ(form.Caption(), u"Formular");
  EXPECT_EQ(form.Label->Caption(), u"Design Label");
  EXPECT_EQ(form.Label->Hint(), u"Design hint Label");
  EXPECT_EQ(form.Button->Caption(), u"Knopf");
  EXPECT_EQ(form.Button->Hint(), u"Design hint Button");
  // Here an empty caption is a valid answer. The default is returned when no element is found, not
  // when its text is empty.
  EXPECT_EQ(GetLangString(u"msgEmpty", &form, u"Default"), u"");
  EXPECT_EQ(GetLangString(u"msgFull", &form, u"Default"), u"Voll");
  EXPECT_EQ(GetLangString(u"msgMissing", &form, u"Default"), u"Default");
  // Keys are looked up in the entry of the form's name, so a second form of the same class with
  // another name does not find "msgFull".
  TfrmGlossaTest other(u"frmOther");
  EXPECT_EQ(GetLangString(u"msgFull", &other, u"Default"), u"Default");
  EXPECT_EQ(GetLangString(u"msgFull", nullptr, u"Default"), u"Default");
}

TEST_F(GlossaTest, NoLanguageNoEntryOrNoTranslatorChangesNothing) {
  const auto unchanged = [](TfrmGlossaTest& form) {
    EXPECT_EQ(form.Caption(), u"Design form");
    EXPECT_EQ(form.Label->Caption(), u"Design Label");
    // The constructor sets no font, so the face of a fresh TFont is what an untouched form shows.
    EXPECT_EQ(form.Font()->Name(), TFont().Name());
  };
  TfrmGlossaTest form;
  // The code "jp" asks for a font switch, but the entry belongs to another form. That tests
  // whether the missing entry also holds back the fonts.
  WriteLanguage(u"jp", {Form(u"frmOther", u"Fremd", {{u"Label", u"Fremd", u""}})});
  TranslateForm(&form);  // before InitLanguage
  unchanged(form);
  InitLanguage(path_, 1, false);
  TranslateForm(&form);  // no entry of this form
  unchanged(form);
  // InitLanguage turned the switch on from the code alone. The form kept its font because it has
  // no entry.
  EXPECT_TRUE(LANG::ReplaceFonts);
  FreeLanguage();
  TranslateForm(&form);
  unchanged(form);
  WriteLanguage(u"de", {EveryComponent(form, u"New form")});
  // The file has languages 0 and 1, so 2 is the first index past the end and 7 is well beyond it.
  for (const std::int16_t index : {2, 7}) {  // past the languages: the file's texts stay unused
    InitLanguage(path_, index, false);
    EXPECT_EQ(LANG::Glossa->Current(), nullptr);
    EXPECT_EQ(LANG::Glossa->LanguageCode(), u"en");
    TranslateForm(&form);
    unchanged(form);
    // The unused language does hold a "Label" element with the caption "New Label", so getting the
    // default shows that its texts are not consulted.
    EXPECT_EQ(GetLangString(u"Label", &form, u"Default"), u"Default");
  }
  // With every language read, the index still chooses.
  InitLanguage(path_, 1, true);
  TranslateForm(&form);
  EXPECT_EQ(form.Caption(), u"New form");
}

TEST_F(GlossaTest, TheJapaneseAndKoreanCodesPutTheirFaceOnEveryPublishedFont) {
  struct Case {
    const char16_t* code;
    const char16_t* face;  // null: nothing switches
  };
  // The null case has to come first, because the loop does not reset UseDefaultFont and the later
  // cases turn it on. "jp" after "ko" shows that the face is set anew and not just left at SetUp's
  // "MS Gothic". "JP" shows that the code is matched by case.
  for (const Case& c : {Case{u"JP", nullptr}, Case{u"ko", u"MS Sans Serif"}, Case{u"jp", u"MS Gothic"}}) {
    SCOPED_TRACE(StringToUtf8(c.code));
    TfrmGlossaTest form;
    // A size set on purpose, to show that the switch replaces the face and nothing else.
    form.Font()->SetSize(13);
    // An entry without elements is enough for the fonts to switch, but there has to be one for
    // this form.
    WriteLanguage(c.code, {Form(form.Name(), u"", {})});
    InitLanguage(path_, 1, false);
    const std::pair<const char*, TFont*> fonts[] = {
        {"form", form.Font()},
        {"label", form.Label->Font()},
        {"button", form.Button->Font()},
        {"tab set hot", form.TabSet->HotFont()},
        {"list hot", form.KytList->HotFont()},
        {"list header", form.KytList->HeaderFont()},
        {"check list hot", form.CheckList->HotFont()},
        {"tree hot", form.Tree->HotFont()},
        {"tab control hot", form.TabControl->HotFont()},
        {"frame", form.Frame->Font()},
        {"frame inactive", form.Frame->FontInactive()},
    };
    // The design faces are saved before TranslateForm, as the "JP" case must find each font just
    // as it was.
    std::vector<String> design;
    for (const auto& [what, font] : fonts) design.push_back(font->Name());
    TranslateForm(&form);
    for (size_t i = 0; i < std::size(fonts); ++i)
      EXPECT_EQ(fonts[i].second->Name(), c.face ? String(c.face) : design[i]) << fonts[i].first;
    EXPECT_EQ(form.Font()->Size(), 13);
    EXPECT_EQ(TKytSkinContainer::UseDefaultFont, c.face != nullptr);
    if (c.face) {
      EXPECT_EQ(TKytSkinContainer::DefaultFontName, c.face);
    }
    FreeLanguage();
  }
}

TEST_F(GlossaTest, BuiltInEnglishRecordsTheFormsAndKeysAndWritesThemAtTheEnd) {
  // The two languages written here are not kept: the file at the end holds the recorded English
  // alone.
  WriteLanguage(u"de", {});
  // The value 0x8000 selects built-in English mode. As a 16-bit signed number it is -32768, hence
  // the explicit cast.
  InitLanguage(path_, std::int16_t(0x8000), false);
  String comboItems;
  {
    // The forms die at the end of this block, before FreeLanguage writes the file, so the record
    // must hold copies of the texts and not refer to the components.
    TfrmGlossaTest form;
    // The class behind the combo's items is asked for while the form lives, as the expected list
    // names it for ComboItem0 and ComboItem1.
    comboItems = form.Combo->GetItems()->ClassName();
    TranslateForm(&form);
    EXPECT_EQ(form.Caption(), u"Design form");
    EXPECT_EQ(GetLangString(u"msgFirst", &form, u"First text"), u"First text");
    // Each call returns its own default, but the key is recorded once, with the text of the first
    // call.
    EXPECT_EQ(GetLangString(u"msgFirst", &form, u"Other text"), u"Other text");
    // This form is never passed to TranslateForm, so there is no entry to hold its key and
    // "msgNowhere" is not written.
    TfrmGlossaTest unknown(u"frmUnknown");
    EXPECT_EQ(GetLangString(u"msgNowhere", &unknown, u"Nowhere"), u"Nowhere");
    TfrmGlossaTest again;
    TranslateForm(&again);
    EXPECT_EQ(GetLangString(u"msgSecond", &again, u"Second text"), u"Second text");
  }
  // This is the call that writes the recorded forms and keys to path_, so the file may be read
  // back only after it.
  FreeLanguage();
  LanguageSet set;
  Written(set);
  ASSERT_EQ(set.Count(), 1);
  const Language* english = set.Get(0);
  EXPECT_EQ(english->Name, u"English");
  EXPECT_EQ(english->CodePage, u"");
  // Two entries, because translating a second form of the same name adds another entry instead of
  // merging. The unknown form adds none.
  ASSERT_EQ(english->Count(), 2);
  const RootElement* first = english->Get(0);
  EXPECT_EQ(first->Name, u"frmGlossaTest");
  EXPECT_EQ(first->ClassName, u"TfrmGlossaTest");
  EXPECT_EQ(first->Caption, u"Design form");
  // Each element becomes one string "name|class|caption|hint", so a mismatch prints as readable
  // text.
  std::vector<std::string> recorded;
  for (int i = 0; i < first->Count(); ++i) {
    const Element* e = first->Get(i);
    recorded.push_back(StringToUtf8(e->Name + u"|" + e->ClassName + u"|" + e->Caption + u"|" + e->Hint));
  }
  // The items of a component follow it directly, and the looked-up keys come last with the class
  // "TMsg". MenuLine, MenuLinked, Unnamed, TabControl and Frame yield no row, and TabSet yields
  // its tabs but no row of its own. An empty third field marks a component whose caption is not
  // for translation.
  const std::vector<std::string> expected = {
      "Label|TLabel|Design Label|Design hint Label",
      "Button|TKytButton|Design Button|Design hint Button",
      "Action|TAction|Design Action|Design hint Action",
      "Panel|TPanel|Design Panel|Design hint Panel",
      "KytPanel|TKytPanel|Design KytPanel|Design hint KytPanel",
      "Sheet|TTabSheet|Design Sheet|Design hint Sheet",
      "Page|TKytPage|Design Page|Design hint Page",
      "GroupBox|TKytGroupBox|Design GroupBox|Design hint GroupBox",
      "MenuItem|TMenuItem|Design MenuItem|",
      "Edit|TKytEdit||Design hint Edit",
      "Rich|TRichEdit|Design Rich|Design hint Rich",
      "CheckList|TKytCheckListBox|One\nTwo|Design hint CheckList",  // written CR LF, read as any XML line end
      "ToolPanel|TKytToolPanel|Design ToolPanel|Design hint ToolPanel",
      "KytLabel|TKytLabel|Design KytLabel|Design hint KytLabel",
      "ImageButton|TKytImageButtonB||Design hint ImageButton",
      "List|TListView||Design hint List",
      "ListColumn0|TListColumn|Column 0|",
      "ListColumn1|TListColumn|Column 1|",
      "ListItem0|TListItem|Item 0|",
      "ListItem1|TListItem|Item 1|",
      "TabSetTab0|TKytTabSet|Tab 0|",
      "TabSetTab1|TKytTabSet|Tab 1|",
      "KytList|TKytListView||Design hint KytList",
      "KytListColumn0|TKytListColumn|Column 0|",
      "KytListColumn1|TKytListColumn|Column 1|",
      "KytListItem0|TKytListItem|Item 0|",
      "KytListItem1|TKytListItem|Item 1|",
      "Tree|TKytTreeView||Design hint Tree",
      "Slider|TKytSlider||Design hint Slider",
      "Spin|TKytSpin||Design hint Spin",
      "MaskSpin|TKytMaskSpin||Design hint MaskSpin",
      "FloatSpin|TKytFloatSpin||Design hint FloatSpin",
      "Combo|TKytComboBox||Design hint Combo",
      "ComboItem0|" + StringToUtf8(comboItems) + "|Item 0|",
      "ComboItem1|" + StringToUtf8(comboItems) + "|Item 1|",
      "Check|TKytCheckBox||Design hint Check",
      "CheckItem0|TStringList|Line 0|",
      "CheckItem1|TStringList|Line 1|",
      "CheckItem2|TStringList|Line 2|",
      "Radio|TKytRadioButton||Design hint Radio",
      "RadioItem0|TStringList|Line 0|",
      "RadioItem1|TStringList|Line 1|",
      "msgFirst|TMsg|First text|",
      "msgSecond|TMsg|Second text|",  // asked with the second form: the first entry of its name
  };
  EXPECT_EQ(recorded, expected);
  const RootElement* second = english->Get(1);
  EXPECT_EQ(second->Name, u"frmGlossaTest");
  // The second entry has the same components but neither message, since both keys went to the
  // first entry. It is therefore two shorter and ends with the last component item.
  ASSERT_EQ(second->Count(), first->Count() - 2);
  EXPECT_EQ(second->Get(second->Count() - 1)->Name, u"RadioItem1");
}

}  // namespace

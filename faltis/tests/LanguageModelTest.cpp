// The language file model: which positions a load fills, what a reader skips, the text a save
// writes and what survives a save and a load.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "faltis/Zorblanguage.h"
#include "platform/win/WinStrings.h"
#include "platform/win/tests/TempFolder.h"

using namespace ZorbLanguage;

namespace {

// The test framework builds a new fixture for each test, so each one starts with its own folder
// and cannot see a file of another.
class LanguageModel : public ::testing::Test {
 protected:
  // The path of a file holding Text.
  String File(const std::string& Text, const std::string& Name = "Language.xml") {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is handed out. Binary mode keeps the bytes exactly as given.
    std::ofstream(folder_.Native(Name), std::ios::binary) << Text;
    return folder_ / Name;
  }
  std::string Read(const std::string& Name = "Language.xml") {
    std::ifstream file(folder_.Native(Name), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  TempFolder folder_;
};

// Captions and hint are built from the language's name, so a text that came from the wrong
// language shows at once: "English" gives "English main", "English OK" and "English hint".
std::string LanguageXml(const std::string& Name, const std::string& Code) {
  return "<Language><Name>" + Name + "</Name><CodePage>" + Code +
         "</CodePage><RootElement><Name>frmMain</Name><Caption>" + Name +
         " main</Caption><ClassName>TfrmMain</ClassName><Element><Name>btnOk</Name><Caption>" + Name +
         " OK</Caption><ClassName>TKytButton</ClassName><Hint>" + Name + " hint</Hint></Element></RootElement></Language>";
}

// The line ends and blanks between the languages are deliberate content: they must not count as
// positions when the file is loaded.
const std::string kThree = "<?xml version=\"1.0\"?>\n<LanguageSet>\n  " + LanguageXml("English", "en") + "\n  " +
                           LanguageXml("Deutsch", "de") + "\n  " + LanguageXml("Nihongo", "jp") + "\n</LanguageSet>\n";

// A null language is not an empty one and gives false, so a position that is absent altogether
// fails the check instead of crashing it.
bool IsEmpty(const Language* language) {
  return language && language->Name.empty() && language->CodePage.empty() && language->Count() == 0;
}

// The languages that are not read still hold their places, so the index that was asked for stays
// valid as an index into the loaded set.
TEST_F(LanguageModel, AnIndexReadsOnlyItsPositionAndKeepsEveryOtherEmpty) {
  LanguageSet set;
  ASSERT_TRUE(set.Load(File(kThree), 2));
  ASSERT_EQ(set.Count(), 3);
  EXPECT_TRUE(IsEmpty(set.Get(0)));
  EXPECT_TRUE(IsEmpty(set.Get(1)));
  const Language* third = set.Get(2);
  EXPECT_EQ(third->Name, u"Nihongo");
  EXPECT_EQ(third->CodePage, u"jp");
  ASSERT_EQ(third->Count(), 1);
  const RootElement* form = third->Get(0);
  EXPECT_EQ(form->Name, u"frmMain");
  EXPECT_EQ(form->Caption, u"Nihongo main");
  EXPECT_EQ(form->ClassName, u"TfrmMain");
  ASSERT_EQ(form->Count(), 1);
  const Element* element = form->Get(0);
  EXPECT_EQ(element->Name, u"btnOk");
  EXPECT_EQ(element->Caption, u"Nihongo OK");
  EXPECT_EQ(element->ClassName, u"TKytButton");
  EXPECT_EQ(element->Hint, u"Nihongo hint");
}

TEST_F(LanguageModel, EveryChildNodeTakesAPositionButTheBlanksBetweenElements) {
  struct Case {
    const char* what;
    std::string children;
    std::int16_t index;
    std::vector<std::string> names;  // "" for an empty language
  };
  // In the first case A, the comment and B take the positions 0, 1 and 2, so index 2 reaches B.
  // Index 1 meets the comment, and nothing is read although the set still counts three.
  const Case cases[] = {
      {"a comment shifts the later languages", LanguageXml("A", "a") + "<!-- old -->" + LanguageXml("B", "b"), 2,
       {"", "", "B"}},
      {"the comment's own position is empty", LanguageXml("A", "a") + "<!-- old -->" + LanguageXml("B", "b"), 1,
       {"", "", ""}},
      {"-1 reads every language, a stray element is empty",
       LanguageXml("A", "a") + "<Stray><Name>S</Name></Stray>" + LanguageXml("B", "b"), -1, {"A", "", "B"}},
      {"an index past the end reads nothing", LanguageXml("A", "a") + LanguageXml("B", "b"), 5, {"", ""}},
      {"blanks and line ends take no position", "\n\t  " + LanguageXml("A", "a") + "\n  \n" + LanguageXml("B", "b"),
       1, {"", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LanguageSet set;
    // The result is true even when the index reads nothing: it tells that the file is a language
    // set with children, not that a language was found.
    EXPECT_TRUE(set.Load(File("<LanguageSet>" + c.children + "</LanguageSet>"), c.index));
    // The counts must agree before the loop, which uses the same index for both lists.
    ASSERT_EQ(set.Count(), int(c.names.size()));
    for (int i = 0; i < set.Count(); ++i) {
      EXPECT_EQ(StringToUtf8(set.Get(i)->Name), c.names[i]) << i;
      if (c.names[i].empty()) {
        EXPECT_TRUE(IsEmpty(set.Get(i))) << i;
      }
    }
  }
}

// The order of the child elements is free, a repeated name is ignored after its first use, and
// attributes never stand in for a child element.
TEST_F(LanguageModel, ReadersTakeTheFirstChildElementOfEachNameAndSkipTheRest) {
  LanguageSet set;
  ASSERT_TRUE(set.Load(File("<LanguageSet><Language><CodePage>ko</CodePage><Name>First</Name><Name>Second</Name>"
                            "<RootElement Name=\"attribute\"><Language><Name>inner</Name></Language>"
                            "<Element><Name>noHint</Name><Caption>C</Caption></Element>"
                            "<Element Name=\"byAttribute\"><Caption>D</Caption><Hint>H</Hint></Element>"
                            "<Other/></RootElement></Language></LanguageSet>"),
                       0));
  const Language* language = set.Get(0);
  EXPECT_EQ(language->Name, u"First");
  EXPECT_EQ(language->CodePage, u"ko");
  ASSERT_EQ(language->Count(), 1);
  const RootElement* form = language->Get(0);
  // Neither the attribute nor the Name inside the nested Language reaches the form: only its
  // direct children are looked at.
  EXPECT_EQ(form->Name, u"");
  // The unknown elements take no position here, unlike a stray element directly under the set.
  ASSERT_EQ(form->Count(), 2);
  EXPECT_EQ(form->Get(0)->Name, u"noHint");
  EXPECT_EQ(form->Get(0)->Caption, u"C");
  EXPECT_EQ(form->Get(0)->Hint, u"");
  EXPECT_EQ(form->Get(1)->Name, u"");
  EXPECT_EQ(form->Get(1)->Hint, u"H");
}

TEST_F(LanguageModel, AFileThatIsNoLanguageSetGivesFalseAndAnEmptySet) {
  const std::pair<const char*, std::string> cases[] = {
      {"another root", "<Languages>" + LanguageXml("A", "a") + "</Languages>"},
      {"not XML", "<LanguageSet><Language>"},
      {"empty", ""},
      {"a set without children", "<LanguageSet>\n</LanguageSet>"},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    LanguageSet set;
    // The set starts with one language, so a count of 0 afterwards proves that the failed load
    // emptied it. The set owns the language and frees it.
    set.Add(new Language);
    EXPECT_FALSE(set.Load(File(text), -1));
    EXPECT_EQ(set.Count(), 0);
  }
  LanguageSet set;
  EXPECT_FALSE(set.Load(folder_ / "missing.xml", -1));
  EXPECT_EQ(set.Count(), 0);
}

// A set of two languages in three scripts, with an empty value and one of blanks alone.
void Fill(LanguageSet& Set) {
  const std::pair<String, String> languages[] = {{u"Русский", u"ru"}, {u"日本語", u"jp"}};
  for (const auto& [name, code] : languages) {
    Language* language = new Language;
    language->Name = name;
    language->CodePage = code;
    // The braces hold plain character pointers. Naming the type String converts each one, which
    // the concatenations below need.
    for (const String form : {u"frmMain", u"frmMessageDlg"}) {
      RootElement* entry = new RootElement;
      entry->Name = form;
      entry->ClassName = u"T" + form;
      // Angle brackets, the ampersand and the quotation marks have a meaning in XML, so this
      // caption survives only if saving escapes them and loading turns them back.
      entry->Caption = name + u" <" + form + u"> & \"Ω\"";
      for (const String key : {u"btnYes", u"btnNo", u"lblText"}) {
        Element* element = new Element;
        element->Name = key;
        element->ClassName = u"TMsg";
        element->Caption = key == u"btnNo" ? u"" : name + u" " + key;
        // A hint of two blanks checks that loading does not trim values or take blank text for an
        // empty one.
        element->Hint = key == u"lblText" ? u"  " : u"Подсказка ヒント";
        // Each Add hands the object to its parent: elements to the form, forms to the language and
        // languages to the set. Nothing is deleted here, and the set frees the whole tree.
        entry->Add(element);
      }
      language->Add(entry);
    }
    Set.Add(language);
  }
}

// Every level is compared by position, so a change of order fails as well as a changed text.
TEST_F(LanguageModel, SaveAndLoadGiveTheSameTextsInTheSameOrder) {
  LanguageSet saved;
  Fill(saved);
  ASSERT_TRUE(saved.Save(folder_ / "Language.xml"));
  LanguageSet loaded;
  ASSERT_TRUE(loaded.Load(folder_ / "Language.xml", -1));
  // Counts are asserted at each level before its items are read, since Get gives null for an index
  // outside the list.
  ASSERT_EQ(loaded.Count(), saved.Count());
  for (int l = 0; l < saved.Count(); ++l) {
    const Language* a = saved.Get(l);
    const Language* b = loaded.Get(l);
    EXPECT_EQ(b->Name, a->Name);
    EXPECT_EQ(b->CodePage, a->CodePage);
    ASSERT_EQ(b->Count(), a->Count());
    for (int f = 0; f < a->Count(); ++f) {
      EXPECT_EQ(b->Get(f)->Name, a->Get(f)->Name);
      EXPECT_EQ(b->Get(f)->ClassName, a->Get(f)->ClassName);
      EXPECT_EQ(b->Get(f)->Caption, a->Get(f)->Caption);
      ASSERT_EQ(b->Get(f)->Count(), a->Get(f)->Count());
      for (int e = 0; e < a->Get(f)->Count(); ++e) {
        const Element* x = a->Get(f)->Get(e);
        const Element* y = b->Get(f)->Get(e);
        EXPECT_EQ(y->Name, x->Name);
        EXPECT_EQ(y->ClassName, x->ClassName);
        EXPECT_EQ(y->Caption, x->Caption);
        EXPECT_EQ(y->Hint, x->Hint);
      }
    }
  }
}

TEST_F(LanguageModel, TheSavedTextPutsValuesFirstAndOneElementALine) {
  LanguageSet set;
  Language* english = new Language;
  english->Name = u"English";
  set.Add(english);
  ASSERT_TRUE(set.Save(folder_ / "Language.xml"));
  // The first break comes after the opening root tag, so the declaration shares its line, and no
  // line end follows the last tag. An empty value is written as an empty element and not left out.
  EXPECT_EQ(Read(),
            "<?xml version=\"1.0\"?><LanguageSet>\n"
            "  <Language>\n"
            "    <Name>English</Name>\n"
            "    <CodePage/>\n"
            "  </Language>\n"
            "</LanguageSet>");
  RootElement* form = new RootElement;
  form->Name = u"frmMessageDlg";
  Element* element = new Element;
  element->Name = u"btnOk";
  element->Caption = u"OK";
  element->ClassName = u"TMsg";
  form->Add(element);
  // The set owns the language but the pointer stays usable, so the form is added to the set saved
  // before and the second save has to replace the first file.
  english->Add(form);
  ASSERT_TRUE(set.Save(folder_ / "Language.xml"));
  EXPECT_EQ(Read(),
            "<?xml version=\"1.0\"?><LanguageSet>\n"
            "  <Language>\n"
            "    <Name>English</Name>\n"
            "    <CodePage/>\n"
            "    <RootElement>\n"
            "      <Name>frmMessageDlg</Name>\n"
            "      <Caption/>\n"
            "      <ClassName/>\n"
            "      <Element>\n"
            "        <Name>btnOk</Name>\n"
            "        <Caption>OK</Caption>\n"
            "        <ClassName>TMsg</ClassName>\n"
            "        <Hint/>\n"
            "      </Element>\n"
            "    </RootElement>\n"
            "  </Language>\n"
            "</LanguageSet>");
}

// Saving over an existing file must either complete or leave it untouched, since a half-written
// file would lose every language.
TEST_F(LanguageModel, AFailedSaveLeavesTheOldFileWhole) {
  const String path = File(kThree);
  LanguageSet set;
  Fill(set);
  // Writes past 64 bytes fail (EFBIG instead of the signal) even for the superuser.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered. The hard limit keeps its value, so the old soft limit can be
  // set again without special rights.
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = set.Save(path);
  // The limit and the signal handler hold for the whole process. Both are put back before any
  // check, as later writes to files, also those of other tests, would fail otherwise.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, handler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(Read(), kThree);
  // Here the path itself is the obstacle, with the file limit back to normal.
  EXPECT_FALSE(set.Save(folder_ / "no/such/folder/Language.xml"));
}

TEST_F(LanguageModel, TheListOwnsItsItemsAndIgnoresIndexesOutsideIt) {
  // Counts its living objects through a reference to the test's own counter, so each deletion by
  // the list can be seen.
  struct Counted {
    explicit Counted(int& Living) : living(Living) { ++living; }
    ~Counted() { --living; }
    int& living;
  };
  int living = 0;
  {
    ZorbSafeList<Counted> list;
    EXPECT_EQ(list.Add(new Counted(living)), 0);
    EXPECT_EQ(list.Add(new Counted(living)), 1);
    Counted* front = new Counted(living);
    // Positions outside the list are moved to the nearest end: -3 puts the item first, and 99 puts
    // the next one last. The four items then have the indexes 0 to 3.
    list.Insert(-3, front);
    Counted* back = new Counted(living);
    list.Insert(99, back);
    EXPECT_EQ(list.Get(0), front);
    EXPECT_EQ(list.Get(3), back);
    EXPECT_EQ(list.Get(4), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    // Deleting at 4, one past the end, or at -1 does nothing, so all four objects live on.
    list.Delete(4);
    list.Delete(-1);
    EXPECT_EQ(living, 4);
    list.Delete(0);
    EXPECT_EQ(living, 3);
    // Reads the counter through the item that moved up to the front, which shows that the
    // remaining items are still usable.
    EXPECT_EQ(list.Get(0)->living, living);
    // A null takes a position like any item, making 3 + 1 = 4, and the list must cope with it when
    // it is destroyed.
    list.Add(nullptr);
    EXPECT_EQ(list.Count(), 4);
  }
  EXPECT_EQ(living, 0);
}

}  // namespace

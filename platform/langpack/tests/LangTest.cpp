/*
 * Runs the dispatcher and TsiLang against sample windows and a translation file written for each
 * test. The fixture writes the file and makes a dispatcher, but each test loads the file itself,
 * so that it can choose whether file, language or window comes first. The windows bind their
 * TsiLang in the constructor and call Loaded(), after which the tests compare captions, hints,
 * items and keyed texts. Later tests cover the order of change events, bad files and the
 * destruction of either side.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/langpack/siComp.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

// Positions in LangNames counted from 1, so they must follow the order in which the dispatcher's
// constructor adds the names.
constexpr int kEnglish = 1, kGerman = 3, kFrench = 4;

// A component with a published string list, as combo boxes have.
class ItemsBox : public TComponent {
 public:
  explicit ItemsBox(TComponent* owner) : TComponent(owner) {
    // The getter returns the address of the member, so a translation written to "Items" lands in
    // the list that the tests read.
    PublishObjectProperty(u"Items", [this] { return &items; });
  }
  TStringList items;
};

// Built as the program's windows are: components with their design texts, Loaded(), then code.
class TfrmSample : public TForm {
 public:
  TfrmSample(TsiLangDispatcher* dispatcher) : TForm(nullptr) {
    SetCaption(u"Options");
    btnBurn = new TPanel(this);
    btnBurn->SetName(u"btnBurn");
    btnBurn->SetParent(this);
    btnBurn->SetCaption(u"Burn");
    btnBurn->SetHint(u"Start burning");
    // The file has no key for this label; its caption must stay the same in all languages.
    lblUntouched = new TLabel(this);
    lblUntouched->SetName(u"lblUntouched");
    lblUntouched->SetCaption(u"No entry");
    mnuHelp = new TMenuItem(this);
    mnuHelp->SetName(u"mnuHelp");
    mnuHelp->SetCaption(u"Help");
    cbSpeed = new ItemsBox(this);
    cbSpeed->SetName(u"cbSpeed");
    // The attached object lets a test check that translating the line does not lose what is stored
    // with it.
    cbSpeed->items.AddObject(u"Fast", cbSpeed);
    cbSpeed->items.Add(u"Slow");
    siLang1 = new TsiLang(this);
    // Binding here translates nothing yet, as the TsiLang is not loaded; the texts change during
    // Loaded() below.
    siLang1->SetLangDispatcher(dispatcher);
    Loaded();
    // Taken straight after Loaded(), to show what later constructor code of a real window would
    // see.
    captionAtConstruction = btnBurn->Caption();
  }

  TPanel* btnBurn;
  TLabel* lblUntouched;
  TMenuItem* mnuHelp;
  ItemsBox* cbSpeed;
  TsiLang* siLang1;
  String captionAtConstruction;
};

class TframeCopy : public TFrame {
 public:
  TframeCopy(TComponent* owner, TsiLangDispatcher* dispatcher) : TFrame(owner) {
    btnCopy = new TPanel(this);
    btnCopy->SetName(u"btnCopy");
    btnCopy->SetCaption(u"Copy");
    siLang1 = new TsiLang(this);
    siLang1->SetLangDispatcher(dispatcher);
    Loaded();
  }
  TPanel* btnCopy;
  TsiLang* siLang1;
};

// The program's way to fetch a keyed text: the translation, or the caller's English default.
String LoadLangText(TsiLang* lang, const String& key, const String& english) {
  // An empty result stands for English, a missing key and an empty entry alike; all of them fall
  // back to the caller's text.
  String text = lang->GetTextOrDefault(key);
  return text.empty() ? english : text;
}

class Lang : public testing::Test {
 protected:
  void SetUp() override {
    InitVclTesting();
    // ctest runs each test as its own process, side by side: each needs a file of its own.
    file_ = std::filesystem::path(testing::TempDir()) / ("LangTest-" + std::to_string(getpid()) + ".sil");
    // Several entries are there for their edge cases: "missing" names no component, the msg keys
    // name no property, msgEmpty has an empty text, and French has a single caption. The doubled
    // backslash in cbSpeed.Items puts the escape \n into the file, which the parser turns into a
    // line break between two items.
    Write(
        "ZorbSIL 1\n"
        "[TfrmSample]\n"
        "Caption\tGerman\tOptionen\n"
        "btnBurn.Caption\tGerman\tBrennen\n"
        "btnBurn.Hint\tGerman\tBrennen beginnen\n"
        "btnBurn.Caption\tFrench\tGraver\n"
        "mnuHelp.Caption\tGerman\tHilfe\n"
        "cbSpeed.Items\tGerman\tSchnell\\nLangsam\n"
        "missing.Caption\tGerman\tNiemand\n"
        "msgInfoYes\tGerman\tJa\n"
        "msgInfoYes\tEnglish\tYes (file)\n"
        "msgEmpty\tGerman\t\n"
        "msgErrorServoFailure\tGerman\tServofehler\n"
        "msgErrorServoFailure\tEnglish\tServo failure\n"
        "[TframeCopy]\n"
        "btnCopy.Caption\tGerman\tKopieren\n");
    dispatcher_ = std::make_unique<TsiLangDispatcher>(nullptr);
  }
  void TearDown() override { std::filesystem::remove(file_); }

  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // test loads it.
  void Write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  String File() const { return file_.u16string(); }

  std::filesystem::path file_;
  std::unique_ptr<TsiLangDispatcher> dispatcher_;
};

TEST_F(Lang, StartUpLanguageFromTheFileAndTheStoredIndex) {
  // The program sets the file, then "CurLang" + 1, only when the file is there.
  dispatcher_->SetFileName(File());
  // A stored index counts from 0 and the dispatcher from 1, so a stored 2 selects 3, German.
  dispatcher_->SetActiveLanguage(2 + 1);
  TfrmSample form(dispatcher_.get());
  EXPECT_EQ(form.siLang1->ActiveLanguage(), kGerman);
  EXPECT_EQ(LoadLangText(form.siLang1, u"msgInfoYes", u"Yes"), u"Ja");
  EXPECT_EQ(LoadLangText(form.siLang1, u"msgNoSuchKey", u"Default"), u"Default");
  // The entry exists but its text is empty, which must give the default just as the missing key
  // above does.
  EXPECT_EQ(LoadLangText(form.siLang1, u"msgEmpty", u"Default"), u"Default");

  // This dispatcher has neither file nor language set, as when the program finds no translation
  // file.
  TsiLangDispatcher without(nullptr);
  TfrmSample english(&without);
  EXPECT_EQ(english.siLang1->ActiveLanguage(), kEnglish);
  EXPECT_EQ(LoadLangText(english.siLang1, u"msgInfoYes", u"Yes"), u"Yes");
  EXPECT_EQ(english.btnBurn->Caption(), u"Burn");
}

TEST_F(Lang, TranslationIsInPlaceBeforeTheConstructorGoesOn) {
  dispatcher_->SetFileName(File());
  dispatcher_->SetActiveLanguage(kGerman);
  TfrmSample form(dispatcher_.get());
  EXPECT_EQ(form.captionAtConstruction, u"Brennen");
}

TEST_F(Lang, CaptionsHintsAndItemsSwitchToGermanAndBack) {
  dispatcher_->SetFileName(File());
  TfrmSample form(dispatcher_.get());
  // Reads the texts afresh at each call, in a fixed order; the button's caption is at index 1,
  // which the French check below relies on.
  auto texts = [&form] {
    return std::vector<String>{form.Caption(),
                               form.btnBurn->Caption(),
                               form.btnBurn->Hint(),
                               form.mnuHelp->Caption(),
                               form.cbSpeed->items.Strings(0),
                               form.cbSpeed->items.Strings(1),
                               form.lblUntouched->Caption()};
  };
  const std::vector<String> english{u"Options", u"Burn", u"Start burning", u"Help",
                                    u"Fast",    u"Slow", u"No entry"};
  EXPECT_EQ(texts(), english);
  dispatcher_->SetActiveLanguage(kGerman);
  EXPECT_EQ(texts(), (std::vector<String>{u"Optionen", u"Brennen", u"Brennen beginnen", u"Hilfe",
                                          u"Schnell", u"Langsam", u"No entry"}));
  EXPECT_EQ(form.cbSpeed->items.Objects(0), form.cbSpeed);
  // French has only the button's caption: the rest is English again, not left in German.
  dispatcher_->SetActiveLanguage(kFrench);
  std::vector<String> french = english;
  french[1] = u"Graver";
  EXPECT_EQ(texts(), french);
  dispatcher_->SetActiveLanguage(kEnglish);
  EXPECT_EQ(texts(), english);
}

TEST_F(Lang, EachFrameIsTranslatedFromItsOwnClassSection) {
  dispatcher_->SetFileName(File());
  dispatcher_->SetActiveLanguage(kGerman);
  TfrmSample form(dispatcher_.get());
  // The form is the owner and frees the frame, so there is no delete here.
  auto* frame = new TframeCopy(&form, dispatcher_.get());
  EXPECT_EQ(frame->btnCopy->Caption(), u"Kopieren");
  // German has msgInfoYes in the form's section only. The frame looks in [TframeCopy], finds
  // nothing and keeps the default.
  EXPECT_EQ(LoadLangText(frame->siLang1, u"msgInfoYes", u"Yes"), u"Yes");
  // The frame's own TsiLang is bound to the dispatcher, so the change reaches it without going
  // through the form.
  dispatcher_->SetActiveLanguage(kEnglish);
  EXPECT_EQ(frame->btnCopy->Caption(), u"Copy");
}

TEST_F(Lang, OnChangeLanguageOncePerChangeAfterEveryWindowIsTranslated) {
  dispatcher_->SetFileName(File());
  TfrmSample first(dispatcher_.get());
  TfrmSample second(dispatcher_.get());
  int firstCalls = 0;
  std::vector<String> secondSeenByFirst;
  // The handler records the caption of the other window, which was bound later. It would still see
  // the old language if translating and notifying were done window by window.
  first.siLang1->OnChangeLanguage = [&](TObject* sender) {
    EXPECT_EQ(sender, first.siLang1);
    ++firstCalls;
    secondSeenByFirst.push_back(second.btnBurn->Caption());
  };
  // `calls` is the running total. Setting German twice counts once; 0 becomes English while
  // English is active and adds nothing; 7 becomes English while French is active and adds one; -1
  // then changes nothing.
  struct Step {
    int set;
    int active;
    int calls;
  } steps[] = {{kGerman, kGerman, 1}, {kGerman, kGerman, 1}, {kEnglish, kEnglish, 2},
               {0, kEnglish, 2},      {kFrench, kFrench, 3}, {7, kEnglish, 4},
               {-1, kEnglish, 4}};
  for (const Step& step : steps) {
    dispatcher_->SetActiveLanguage(step.set);
    EXPECT_EQ(dispatcher_->ActiveLanguage(), step.active) << step.set;
    EXPECT_EQ(firstCalls, step.calls) << step.set;
  }
  // One caption for each of the four real changes: German, English, French and English again.
  EXPECT_EQ(secondSeenByFirst, (std::vector<String>{u"Brennen", u"Burn", u"Graver", u"Burn"}));
}

TEST_F(Lang, TwoCallSitesOfOneKeyKeepTheirOwnEnglishDefaults) {
  dispatcher_->SetFileName(File());
  TfrmSample form(dispatcher_.get());
  // The file's English entry does not replace either caller's own text.
  EXPECT_EQ(LoadLangText(form.siLang1, u"msgErrorServoFailure", u"Servo failure (49)"),
            u"Servo failure (49)");
  EXPECT_EQ(LoadLangText(form.siLang1, u"msgErrorServoFailure", u"Servo failure (59)"),
            u"Servo failure (59)");
  // In German the file's one text replaces either default, so the number in the caller's text is
  // not shown.
  dispatcher_->SetActiveLanguage(kGerman);
  EXPECT_EQ(LoadLangText(form.siLang1, u"msgErrorServoFailure", u"Servo failure (49)"),
            u"Servofehler");
}

TEST_F(Lang, ACorruptOrMissingFileLoadsAsEmptyAndSaysWhy) {
  // The contents are entries without the header line, three bytes starting with a zero, and an
  // empty file. The length 3 is passed because a plain literal would end at its first zero.
  for (const std::string& content :
       {std::string("[TfrmSample]\nbtnBurn.Caption\tGerman\tBrennen\n"), std::string("\0\1\2", 3),
        std::string()}) {
    Write(content);
    dispatcher_->SetFileName(File());
    EXPECT_FALSE(dispatcher_->FileError().empty());
    // The language can be chosen without translations, so the form is built in German yet keeps
    // its design texts.
    dispatcher_->SetActiveLanguage(kGerman);
    TfrmSample form(dispatcher_.get());
    EXPECT_EQ(form.btnBurn->Caption(), u"Burn");
    EXPECT_EQ(LoadLangText(form.siLang1, u"msgInfoYes", u"Yes"), u"Yes");
    // Going back to English makes the next round's switch to German a real change again.
    dispatcher_->SetActiveLanguage(kEnglish);
  }
  dispatcher_->SetFileName(u"/nonexistent/ZorbBrennor.sil");
  EXPECT_FALSE(dispatcher_->FileError().empty());
}

TEST_F(Lang, ANewFileTranslatesTheOpenWindowsAgain) {
  // German is active before there is a file, so the form loads with no keys to translate and shows
  // its English texts.
  dispatcher_->SetActiveLanguage(kGerman);
  TfrmSample form(dispatcher_.get());
  EXPECT_EQ(form.btnBurn->Caption(), u"Burn");
  dispatcher_->SetFileName(File());
  EXPECT_TRUE(dispatcher_->FileError().empty());
  // The originals are read during SetFileName here, the first run that finds keys for this form.
  EXPECT_EQ(form.btnBurn->Caption(), u"Brennen");
}

TEST_F(Lang, FreeingEitherSideUnbinds) {
  auto form = std::make_unique<TfrmSample>(dispatcher_.get());
  auto other = std::make_unique<TfrmSample>(dispatcher_.get());
  // The form's TsiLang must leave the dispatcher's list here, or the language change below would
  // call a destroyed object.
  form.reset();
  dispatcher_->SetActiveLanguage(kGerman);
  // Now the dispatcher goes first: it clears the pointer in the surviving TsiLang, which then
  // reports English.
  dispatcher_.reset();
  EXPECT_EQ(other->siLang1->LangDispatcher(), nullptr);
  EXPECT_EQ(other->siLang1->ActiveLanguage(), kEnglish);
}

}  // namespace

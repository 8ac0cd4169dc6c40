/*
 * Checks how result codes become error texts and how the waits for writer and drive operations
 * end. The fixture is itself the waiting object: it supplies the writer, drive, language and write
 * window that the waits ask for, and records the boxes and help requests they raise. A test sets a
 * fault on the drive, starts an operation, then calls a wait and reads the code left in
 * lastWriterError. A timer stands in for whatever happens during the wait, since it can fire only
 * while the wait pumps messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "brennor/MainWaits.h"
#include "brennor/tests/EngineTesting.h"
#include "brennor/tests/WriterFake.h"
#include "platform/langpack/siComp.h"
#include "platform/vcl/Timer.h"

namespace {

// The language file written by the translation test has a section of this name, so rename both
// together.
class TfrmWaitsOwner : public TComponent {
 public:
  using TComponent::TComponent;
};

// With no language object the English text comes back. An empty text means that no box is due,
// while a code missing from the table still gets a text with its number in it.
TEST(ErrorText, EnglishRowsSilentAnswersAndUnknownCodes) {
  struct Row {
    LONG code;
    const char16_t* text;
  } rows[] = {
      {17, u"Drive open error"},
      {49, u"Track following servo failure."},
      {59, u"Error writing buffer sectors."},
      {54, u"CD\\DVD drive can't write the disc in current mode."},
      {56, u"Disc next writable sector error."},
      {104, u"Wrong or unknown format."},
      {3865, u"Session number not correct"},
      {7937, u"ZorbAnvik.DLL not registred."},
      {7942, u"Operation timeout."},
      {8191, u"Unexpected error."},
      // Success and the answers their callers judge themselves.
      {0, u""},
      {257, u""},
      {3840, u""},
      {7936, u""},
      {3845, u""},
      {3846, u""},
      {3847, u""},
      {3850, u""},
      {3855, u""},
      {3882, u""},
      {3884, u""},
      {3886, u""},
      {16, u""},  // no drives: the drive count's callers say so
      // A code without a text of its own fails visibly.
      {7948, u"Result verify: the disc was recorded with error."},
      {4242, u"Unknown error (code 4242)."},
      {-5, u"Unknown error (code -5)."},
  };
  for (const Row& row : rows) EXPECT_EQ(ErrorText(nullptr, row.code), row.text) << row.code;
}

// Codes 49 and 59 have different English texts but one key, msgErrorServoFailure, and so do 54 and
// 56 with msgErrorInvalidWriteParam. One translated row therefore changes the text of two codes.
TEST(ErrorText, ATranslationOfASharedKeyReplacesBothEnglishTexts) {
  InitVclTesting();
  // The process id in the name keeps test processes that run side by side from overwriting each
  // other's file.
  const auto file = std::filesystem::path(testing::TempDir()) /
                    ("ErrorText-" + std::to_string(getpid()) + ".sil");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the dispatcher reads it.
  std::ofstream(file, std::ios::binary)
      << "ZorbSIL 1\n[TfrmWaitsOwner]\n"
         "msgErrorServoFailure\tGerman\tServofehler\n"
         "msgErrorInvalidWriteParam\tGerman\tFalscher Schreibmodus\n"
         "msgErrorUnknownCode\tGerman\tUnbekannter Fehler (%1)\n";
  TsiLangDispatcher dispatcher(nullptr);
  dispatcher.SetFileName(file.u16string());
  // Declared after the dispatcher and so destroyed before it. The language object belongs to this
  // owner and goes with it, while the dispatcher it is linked to still exists.
  TfrmWaitsOwner owner(nullptr);
  auto* lang = new TsiLang(&owner);
  lang->SetLangDispatcher(&dispatcher);
  EXPECT_EQ(ErrorText(lang, 49), u"Track following servo failure.");
  dispatcher.SetActiveLanguage(3);  // German
  EXPECT_EQ(ErrorText(lang, 49), u"Servofehler");
  EXPECT_EQ(ErrorText(lang, 59), u"Servofehler");
  EXPECT_EQ(ErrorText(lang, 54), u"Falscher Schreibmodus");
  EXPECT_EQ(ErrorText(lang, 56), u"Falscher Schreibmodus");
  EXPECT_EQ(ErrorText(lang, 17), u"Drive open error");  // no translation: the English text
  EXPECT_EQ(ErrorText(lang, 104), u"Wrong or unknown format.");
  // The code takes the place of %1 in the translated row as well.
  EXPECT_EQ(ErrorText(lang, 4242), u"Unbekannter Fehler (4242)");
  std::filesystem::remove(file);
}

// Success is four single values and not ranges: the neighbours 1, 256, 3841 and 7937 all count as
// failures.
TEST(DriveSuccess, CodesThatCountAsSuccess) {
  for (LONG code : {0L, 257L, 3840L, 7936L}) EXPECT_TRUE(IsDriveSuccess(code)) << code;
  for (LONG code : {1L, 17L, 256L, 3841L, 7937L}) EXPECT_FALSE(IsDriveSuccess(code)) << code;
}

// The write window's side, recorded.
class RecordingWriteWindow : public TWriterWaitWindow {
 public:
  void WriterProgress(LONG, LONG Operation) override { operations.push_back(Operation); }
  void WriteFinished() override { ++finished; }
  std::vector<LONG> operations;
  int finished = 0;
};

// These two outlive a test, so a test that changes one puts the default back at its end.
LONG fakeLastError = 0;
bool fakeIsoSaved = true;

// The real writer, ending every operation with fakeLastError and answering "ISOSaved".
class AnswerCode : public WriterFake<AnswerCode> {
 public:
  HRESULT get_operationLastError(LONG* value) override { return *value = fakeLastError, S_OK; }
  HRESULT GetAdditionalParam(BSTR name, VARIANT* value) override {
    // Any other parameter still goes to the real writer, so the rest of the wait sees true
    // answers.
    if (String(BstrView(name)) != u"ISOSaved") return real_->GetAdditionalParam(name, value);
    VariantInit(value);
    value->vt = VT_BOOL;
    value->boolVal = ToVariantBool(fakeIsoSaved);
    return S_OK;
  }
};

// Deriving from TMainWaits lets the tests call the waits and reach state such as lastWriterError,
// writing and imageEdited as their own members.
class MainWaitsTest : public EngineTest, public TMainWaits {
 protected:
  // A held or failing operation must be let go before the idle wait, or that wait would have
  // nothing to end it. The writer and drive objects go before the base class takes down what they
  // run on. A test may already have dropped the writer, hence the check.
  void TearDown() override {
    if (writer_) {
      Drive("fault " + letter_ + " --clear");
      WaitWriterIdle();
    }
    writer_.reset();
    drive_.reset();
    EngineTest::TearDown();
  }

  // The writer, its drive found, with a blank medium of `type` in it.
  IDataWriter3* Writer(const std::string& type = "CD-RW") {
    writer_ = std::make_unique<TDataWriter3>();
    (*writer_)->DetectDrives();
    // The letter is known only after detection, and the fault and insert commands need it to
    // address the drive.
    letter_ = LetterOf(writer_->DefaultInterface());
    EXPECT_EQ(Drive("insert " + letter_ + " --blank " + type), 0);
    (*writer_)->Refresh();
    return writer_->DefaultInterface();
  }
  // Runs `action` once, from a timer that fires while a wait pumps messages.
  void FromTimer(std::function<void()> action) {
    timer_ = std::make_unique<TTimer>(nullptr);
    timer_->SetInterval(50);
    timer_->OnTimer = [this, action](TObject*) {
      // Switched off before the action, so that messages pumped inside the action cannot start it
      // a second time.
      timer_->SetEnabled(false);
      action();
    };
    timer_->SetEnabled(true);
  }

  IDataWriter3* WaitsWriter() override { return writer_->DefaultInterface(); }
  IAnvikDrive* WaitsDrive() override { return drive_->DefaultInterface(); }
  TsiLang* WaitsLang() override { return nullptr; }
  TWriterWaitWindow* WaitsWriteWindow() override { return &window_; }
  // Returns at once with the prepared answer. An answer of 4 makes the waits ask for help on the
  // error; it is also what the Help button of the real message box gives.
  int ShowErrorBox(const String& Text) override {
    boxes_.push_back(Text);
    return boxAnswer_;
  }
  void ShowErrorHelp(int Code) override { helps_.push_back(Code); }

  std::unique_ptr<TDataWriter3> writer_;
  std::unique_ptr<TAnvikDrive> drive_;
  std::string letter_;
  std::unique_ptr<TTimer> timer_;
  RecordingWriteWindow window_;
  std::vector<String> boxes_;
  int boxAnswer_ = 1;
  std::vector<int> helps_;
};

// The erase is held until the timer releases it. A wait that did not pump messages would never let
// the timer fire, and the operation would never end.
TEST_F(MainWaitsTest, TheWriterWaitPumpsMessagesUntilTheOperationEnds) {
  IDataWriter3* writer = Writer();
  ASSERT_EQ(Drive("fault " + letter_ + " --hold"), 0);
  bool ranInside = false;
  FromTimer([&] {
    ranInside = true;
    Drive("fault " + letter_ + " --release");
  });
  writer->EraseStart(1);
  EXPECT_TRUE(WaitWriterOperation());
  EXPECT_TRUE(ranInside);
  EXPECT_EQ(lastWriterError, 0);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(window_.operations.empty());  // neither writing, erasing nor caching
}

TEST_F(MainWaitsTest, TheWriterWaitGivesUpAtItsLimitShowingNothing) {
  IDataWriter3* writer = Writer();
  ASSERT_EQ(Drive("fault " + letter_ + " --hold"), 0);
  writer->EraseStart(1);
  // The clock jumps by the whole limit in one step, so the test need not sit through it.
  FromTimer([&] { clock_.Advance(kOperationWaitLimitMs); });
  // A marker value: finding it unchanged afterwards proves that the wait did not store a result.
  lastWriterError = 1234;
  EXPECT_FALSE(WaitWriterOperation());
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(lastWriterError, 1234);  // nothing read
}

// The operation is held past its 3000 ms, so the wait stores 7942, the code whose text is
// "Operation timeout.", and the clock has moved by exactly 3000.
TEST_F(MainWaitsTest, TheTimedWriterWaitReportsAnOperationOutlivingItsBudget) {
  IDataWriter3* writer = Writer();
  ASSERT_EQ(Drive("fault " + letter_ + " --hold"), 0);
  writer->EraseStart(1);
  const ULONGLONG start = GetTickCount64();
  WaitWriterTimeout(3000, 100);
  EXPECT_EQ(lastWriterError, 7942);
  EXPECT_EQ(GetTickCount64() - start, 3000u);
  Drive("fault " + letter_ + " --release");
  // The release only lets the erase go on. It must really have ended before the second call can
  // show the case with nothing running.
  WaitWriterIdle();
  lastWriterError = 1234;
  WaitWriterTimeout(3000, 100);  // nothing runs: the last error is read at once
  EXPECT_EQ(lastWriterError, 0);
}

TEST_F(MainWaitsTest, AWriteErrorIsShownWithHelpOrHandedToTheWriteWindow) {
  const auto file = std::filesystem::path(folder_.Path()) / "data.bin";
  std::ofstream(file, std::ios::binary) << std::string(600 * 1024, 'z');
  // The three rows cover a box answered with help, a box answered with OK, and an error during
  // writing, which goes to the write window and raises no box.
  struct Case {
    bool writing;
    int answer;
  } cases[] = {{false, 4}, {false, 1}, {true, 1}};
  for (const Case& c : cases) {
    IDataWriter3* writer = Writer("CD-R");
    ASSERT_EQ(Drive("fault " + letter_ + " --write-error 40"), 0);
    writer->ItemMoveToRoot();
    writer->ItemAdd(Bstr(Utf8ToString(file.string())).Get());
    boxes_.clear();
    helps_.clear();
    window_ = RecordingWriteWindow();
    // Set to true so that the later check proves the wait itself turned it off.
    window_.succeeded = true;
    writing = c.writing;
    boxAnswer_ = c.answer;
    writer->WriteStart();
    // True says only that the operation ended, not that it went well; the failure is in
    // lastWriterError. The drive's wait differs and returns false on an error.
    EXPECT_TRUE(WaitWriterOperation());
    EXPECT_EQ(lastWriterError, 59);
    if (c.writing) {
      EXPECT_TRUE(boxes_.empty());
      EXPECT_EQ(writeErrorText, u"Error writing buffer sectors.");
      EXPECT_EQ(writeErrorCode, 59);
      EXPECT_FALSE(window_.succeeded);
      EXPECT_EQ(window_.finished, 1);
      EXPECT_FALSE(window_.operations.empty());  // the window's progress ran on every poll
      EXPECT_EQ(window_.operations.back(), 0);
    } else {
      EXPECT_EQ(boxes_, std::vector<String>{u"Error writing buffer sectors."});
      EXPECT_EQ(helps_, c.answer == 4 ? std::vector<int>{59} : std::vector<int>{});
      EXPECT_EQ(window_.finished, 0);
    }
    // The fixture's state lives through the whole loop, so the next row must not inherit the
    // writing flag, the text, the fault or a writer that already holds the file.
    writing = false;
    writeErrorText.clear();
    Drive("fault " + letter_ + " --clear");
    writer_.reset();
  }
}

TEST_F(MainWaitsTest, SilentCodesClearTheErrorAndUnknownCodesFail) {
  // Comes before Writer(), so that the writer made there is the fake one.
  ScopedWriterFake<AnswerCode> fake;
  struct Case {
    LONG code;
    const char16_t* box;
  } cases[] = {
      {7936, nullptr}, {3840, nullptr}, {3847, nullptr}, {4242, u"Unknown error (code 4242)."}};
  IDataWriter3* writer = Writer();
  for (const Case& c : cases) {
    fakeLastError = c.code;
    boxes_.clear();
    // Another marker: a silent code resets it to 0 and also clears imageEdited, while 4242 raises
    // its box and leaves the 77 alone.
    writeErrorCode = 77;
    imageEdited = true;
    writer->EraseStart(1);
    EXPECT_TRUE(WaitWriterOperation());
    EXPECT_EQ(lastWriterError, c.code);
    if (c.box) {
      EXPECT_EQ(boxes_, std::vector<String>{c.box});
      EXPECT_EQ(writeErrorCode, 77);
    } else {
      EXPECT_TRUE(boxes_.empty()) << c.code;
      EXPECT_EQ(writeErrorCode, 0);
      EXPECT_FALSE(imageEdited);
    }
  }
  fakeLastError = 0;
}

// The writer reports 0 in both passes. Only the "ISOSaved" answer differs, and when it is false
// the wait replaces the 0 with 22 and shows that code's box.
TEST_F(MainWaitsTest, AnImageThatWasNotSavedIsReportedAsAFullDisc) {
  ScopedWriterFake<AnswerCode> fake;
  fakeLastError = 0;
  IDataWriter3* writer = Writer();
  for (bool saved : {true, false}) {
    fakeIsoSaved = saved;
    boxes_.clear();
    // Set again in each pass because the wait clears it, whether the image was saved or not.
    window_.savingImage = true;
    writer->EraseStart(1);
    EXPECT_TRUE(WaitWriterOperation());
    EXPECT_FALSE(window_.savingImage);
    EXPECT_EQ(lastWriterError, saved ? 0 : 22);
    EXPECT_EQ(boxes_, saved ? std::vector<String>{} : std::vector<String>{u"No free disc space."});
  }
  fakeIsoSaved = true;
}

TEST_F(MainWaitsTest, ADriveErrorGetsASecondLookThenItsBox) {
  Writer();  // makes the drive
  drive_ = std::make_unique<TAnvikDrive>();
  (*drive_)->DetectDrives();
  // Detection has to finish without an error first, so that the failure seen later can come only
  // from the refresh.
  ASSERT_TRUE(WaitDriveOperation());
  ASSERT_EQ(Drive("fault " + letter_ + " --open-error"), 0);
  boxAnswer_ = 4;
  (*drive_)->Refresh();
  const ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(WaitDriveOperation());
  EXPECT_GE(GetTickCount64() - start, 2010u);  // a poll, then the 2 s second look
  EXPECT_EQ(boxes_, std::vector<String>{u"Error: code 17\nDrive open error"});
  EXPECT_EQ(helps_, std::vector<int>{17});

  // The same drive object recovers: once the fault is gone, the next refresh passes without a box.
  Drive("fault " + letter_ + " --clear");
  boxes_.clear();
  (*drive_)->Refresh();
  EXPECT_TRUE(WaitDriveOperation());
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace

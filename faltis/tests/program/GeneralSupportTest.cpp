// The support mail, the fatal error box and help pages handed to the desktop's opener.

#include <gtest/gtest.h>

#include <filesystem>

#include "BuildPaths.h"
#include "faltis/General.h"
#include "faltis/tests/program/FaltisTesting.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/win/Registry.h"
#include "shared/Zorbregistry.h"

namespace {

// Checks what the program hands to the desktop's opener: support mail links, the mail sent along
// with the fatal error box, and help pages. The support address, help type and help path are read
// from the registry, so the tests change them between calls to steer the result. The opener is a
// script in its own process that appends its arguments to a file, so tests wait on Opened before
// they judge a start. This constant is the encoded notice that stands before the caller's text in
// a mail body.
const std::string kNotice =
    "Please%20do%20not%20change%20the%20subject%20of%20your%20e-mail,%20as%20it%20was%20generated%20"
    "automatically%20to%20help%20our%20support%20staff%20categorize%20your%20letter%20according%20to%20the%20"
    "subject%20used%20in%20order%20to%20answer%20it%20as%20soon%20as%20possible.%0a%0a";

class GeneralSupport : public FaltisTest {
 protected:
  void SetUp() override {
    FaltisTest::SetUp();
    // Must follow the base set-up, which points the registry at this test's own folder.
    Quenta().WriteString(u"ESupport", u"help@quenta.example");
  }
  void TearDown() override {
    // Runs before the base tear-down, while the opener's environment is still set.
    ShutdownGeneral();
    FaltisTest::TearDown();
  }
  static ZorbRegistry Quenta() { return ZorbRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta\\"); }
};

TEST_F(GeneralSupport, TheQuestionLink) {
  // Spaces and angle brackets are percent-encoded, while the at sign and the asterisks stay as
  // they are.
  EXPECT_EQ(StringToUtf8(BuildSupportMailTo(2, u"*Enter your question here*")),
            "mailto:Quenta%20Support%3Chelp@quenta.example%3E?Subject=question-Quenta-user-ZorbFaltis%201.3.1.96"
            "&Body=" + kNotice + "*Enter%20your%20question%20here*");
}

TEST_F(GeneralSupport, NoBodyAddsAFieldOrEndsTheLink) {
  // Holds the characters with a meaning in a link, plus a line break and a letter that takes two
  // bytes in UTF-8.
  const String body = u"a&Subject=x?b#c%d\ne f\u00e9";
  const std::string link = StringToUtf8(BuildSupportMailTo(0, body));
  EXPECT_EQ(link.find('#'), std::string::npos);
  EXPECT_EQ(link.find('\n'), std::string::npos);
  // One ampersand, before Body, and one question mark, before Subject, belong to the link itself;
  // a second of either would come from the text.
  EXPECT_EQ(std::count(link.begin(), link.end(), '&'), 1);
  EXPECT_EQ(std::count(link.begin(), link.end(), '?'), 1);
  const std::size_t start = link.find("&Body=") + 6 + kNotice.size();
  EXPECT_EQ(PercentDecode(link.substr(start)), StringToUtf8(body));
  // An address from the registry cannot add fields either.
  Quenta().WriteString(u"ESupport", u"x@y?cc=z");
  EXPECT_EQ(StringToUtf8(BuildSupportMailTo(0, u"")).find("?cc"), std::string::npos);
}

TEST_F(GeneralSupport, TheFatalBoxEndsWithTheSupportAddress) {
  QueueDialogAnswer({});
  ShowFatalError(u"Invalid path to preset folder");
  const std::vector<ShownDialog> shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, u"MessageDlg");
  // The sentence is 54 characters long, so finding it at size minus 54 means that nothing follows
  // it.
  EXPECT_EQ(shown[0].text.rfind(u"please contact our support team at help@quenta.example"),
            shown[0].text.size() - 54);
  EXPECT_EQ(Opened(1).size(), 1u);
}

TEST_F(GeneralSupport, HelpWithoutItsSettingsStartsNothing) {
  // The folder exists, so in the last call only the negative HelpType can be what prevents a
  // start.
  std::filesystem::create_directories(folder_.Native("help"));
  ShowHelpTopic(u"::/Introduction/overview.htm");  // no HelpType
  Quenta().WriteInteger(u"HelpType", 1);
  ShowHelpTopic(u"::/Introduction/overview.htm");  // no HelpPath
  Quenta().WriteString(u"HelpPath", u"");
  ShowHelpTopic(u"::/Introduction/overview.htm");
  Quenta().WriteString(u"HelpPath", folder_ / "help");
  Quenta().WriteInteger(u"HelpType", -1);
  ShowHelpTopic(u"::/Introduction/overview.htm");
  // A start would show up only after a delay, so looking for the file at once would prove nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(folder_.Native("opened")));
}

TEST_F(GeneralSupport, TopicsArePagesOfTheShippedHelp) {
  const std::string help = ZORB_SOURCE_DIR "/resources/help";
  Quenta().WriteString(u"HelpPath", Utf8ToString(help));
  Quenta().WriteInteger(u"HelpType", 1);
  // Each new topic ends the viewer started before: the test waits for each to start.
  ShowHelpTopic(u"::/Introduction/overview.htm");
  ASSERT_EQ(Opened(1).size(), 1u);
  ShowHelpTopic(u"::/Working/Editing/filling.htm#texture");
  ASSERT_EQ(Opened(2).size(), 2u);
  Quenta().WriteInteger(u"HelpType", 0);
  ShowHelpTopic(u"::/Introduction/overview.htm");
  const auto opened = Opened(3);
  ASSERT_EQ(opened.size(), 3u);
  // A plain topic is passed as a file path without its leading colons. A topic with an anchor
  // needs a file URL, because in a path the # would be part of the file name.
  EXPECT_EQ(opened[0], std::vector<std::string>{help + "/Faltis/Introduction/overview.htm"});
  EXPECT_EQ(opened[1], std::vector<std::string>{"file://" + help + "/Faltis/Working/Editing/filling.htm#texture"});
  // With HelpType 0 the index page opens, whatever topic was asked for.
  EXPECT_EQ(opened[2], std::vector<std::string>{help + "/index.htm"});
}

}  // namespace

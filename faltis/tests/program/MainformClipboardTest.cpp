// Copy, cut and paste of layers through the clipboard, between views and products, and the
// blocks of the format that paste nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "faltis/tests/program/MainformLayers.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Application.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Processes.h"
#include "platform/win/Sync.h"

namespace {

class MainformClipboardTest : public MainformLayersTest {
 protected:
  // Bytes put on the clipboard as a block of the program's format, as another process might.
  void PutBlock(const std::string& bytes) {
    OpenClipboard(nullptr);
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    SetClipboardData(MainFrm->ClipboardFormat, block);
    CloseClipboard();
  }
};

TEST_F(MainformClipboardTest, APastedLayerTakesTheFirstFreeNumberAndGoesOnTop) {
  MakeProject({u"Rectangle 3"});
  ClickRow(0);
  Click(MainFrm->CopyBtn);
  MakeProject({u"Rectangle 0", u"Rectangle 1", u"Back"});
  ClickRow(0);
  Click(MainFrm->PasteBtn);
  Click(MainFrm->PasteBtn);
  const std::vector<String> stack{u"Rectangle 0", u"Rectangle 1", u"Back", u"Rectangle 2", u"Rectangle 3"};
  EXPECT_EQ(Stack(), stack);
  EXPECT_EQ(Rows(), stack);
  EXPECT_EQ(MainFrm->CurrentLayer->GetName(), u"Rectangle 3");
  EXPECT_EQ(MainFrm->LayersView->ItemIndex(), 4);
  EXPECT_EQ(UndoCaptions(), (std::vector<String>{u"Paste layer (Rectangle 3)", u"Paste layer (Rectangle 2)"}));
  Click(MainFrm->UndoBtn);
  EXPECT_EQ(Rows(), std::vector<String>(stack.begin(), stack.end() - 1));
  // Into a view without such names the count starts at 0.
  MakeProject({u"Back"});
  Click(MainFrm->PasteBtn);
  EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"Rectangle 0"}));
}

TEST_F(MainformClipboardTest, ALayerPastedIntoAnotherProductKeepsItsCoordinates) {
  MakeProject({u"A", u"B"});
  ClickRow(0);
  Click(MainFrm->CopyBtn);
  ASSERT_TRUE(MainFrm->NewProjectFromTemplate(EmptyProjectText(14)));
  MainFrm->Paste1->Click();
  ASSERT_EQ(Stack(), (std::vector<String>{u"Background", u"A0"}));
  auto* rect = static_cast<TRectContent*>(MainFrm->CurrentLayer->GetContent());
  EXPECT_EQ(rect->Left, 10);
  EXPECT_EQ(rect->Right, 30);
  EXPECT_EQ(MainFrm->StatusBar->Panels()->Items(1)->Text(), u"Current object: A0 ( Rectangle )");
}

TEST_F(MainformClipboardTest, CutThenUndoPutsTheLayerBackAtItsPlace) {
  MakeABC();
  ClickRow(2);
  Click(MainFrm->CutBtn);
  EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"A", u"C"}));
  EXPECT_EQ(Rows(), Stack());
  EXPECT_EQ(UndoCaptions().front(), u"Cut layer (B)");
  EXPECT_TRUE(IsClipboardFormatAvailable(MainFrm->ClipboardFormat));
  Click(MainFrm->UndoBtn);
  EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"A", u"B", u"C"}));
  EXPECT_EQ(Rows(), Stack());
  Click(MainFrm->RedoBtn);
  EXPECT_EQ(Rows(), (std::vector<String>{u"Back", u"A", u"C"}));
  // What was cut pastes back on top.
  Click(MainFrm->PasteBtn);
  EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"A", u"C", u"B0"}));
}

TEST_F(MainformClipboardTest, WithoutACurrentLayerCopyAndCutLeaveTheClipboard) {
  MakeABC();
  ClickRow(1);
  Click(MainFrm->CopyBtn);
  MainFrm->CurrentLayers->ClearCurrent();
  MainFrm->SyncCurrentLayer(true, true, true);
  Click(MainFrm->CutBtn);
  MainFrm->Copy1->Click();
  EXPECT_EQ(Stack().size(), 4u);
  Click(MainFrm->PasteBtn);
  EXPECT_EQ(Stack().back(), u"A0");
}

TEST_F(MainformClipboardTest, ABlockThatHoldsNoReadableLayerPastesNothing) {
  MakeABC();
  ClickRow(1);
  Click(MainFrm->CopyBtn);
  OpenClipboard(nullptr);
  HANDLE copied = GetClipboardData(MainFrm->ClipboardFormat);
  const std::string good(static_cast<const char*>(GlobalLock(copied)), GlobalSize(copied));
  GlobalUnlock(copied);
  CloseClipboard();
  ASSERT_EQ(good.back(), '\0');
  for (const std::string& block : {good.substr(0, good.size() - 1), std::string("<layer>\0", 8),
                                   std::string("\xFF\xFE<\0", 4), std::string()}) {
    PutBlock(block);
    Click(MainFrm->PasteBtn);
    EXPECT_EQ(Stack().size(), 4u);
  }
  // Nothing of the format at all.
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  Click(MainFrm->PasteBtn);
  EXPECT_EQ(Stack().size(), 4u);
  PutBlock(good);
  Click(MainFrm->PasteBtn);
  EXPECT_EQ(Stack().size(), 5u);
}

// Two running instances share the format through the desktop's clipboard. The test runs under a
// display server (ctest's faltis_clipboard_two_processes, xvfb-run with the xcb platform); the
// second instance is this binary again, running PastedInTheSecondInstance, which writes the names
// it pasted into the file that ZORB_FALTIS_PASTE_RESULT names.
using ClipboardBetweenProcesses = MainformClipboardTest;

TEST_F(ClipboardBetweenProcesses, ASecondInstancePastesWhatTheFirstCopied) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) != "xcb") GTEST_SKIP() << "needs a display server";
  MakeProject({u"Ärger 7", u"B"});
  ClickRow(0);
  Click(MainFrm->CopyBtn);
  const std::string result = folder_.Native("pasted");
  setenv("ZORB_FALTIS_PASTE_RESULT", result.c_str(), 1);
  PROCESS_INFORMATION child{};
  const std::vector<String> arguments{Utf8ToString(std::filesystem::read_symlink("/proc/self/exe").string()),
                                      u"--gtest_filter=ClipboardBetweenProcesses.PastedInTheSecondInstance"};
  ASSERT_TRUE(CreateProcessW(arguments, nullptr, &child));
  unsetenv("ZORB_FALTIS_PASTE_RESULT");
  // The desktop asks the owner for the data: this instance keeps answering while it waits.
  DWORD code = STILL_ACTIVE;
  for (int i = 0; i < 3000 && code == STILL_ACTIVE; ++i) {
    Application->ProcessMessages();
    WaitForSingleObject(child.hProcess, 10);
    GetExitCodeProcess(child.hProcess, &code);
  }
  if (code == STILL_ACTIVE) TerminateProcess(child.hProcess, 1);
  CloseHandle(child.hProcess);
  EXPECT_EQ(code, 0u);
  std::ifstream file(result);
  std::vector<std::string> names;
  for (std::string line; std::getline(file, line);) names.push_back(line);
  EXPECT_EQ(names, (std::vector<std::string>{"Background", "Ärger 0"}));
}

TEST_F(ClipboardBetweenProcesses, PastedInTheSecondInstance) {
  const char* result = std::getenv("ZORB_FALTIS_PASTE_RESULT");
  if (!result) GTEST_SKIP() << "run by ASecondInstancePastesWhatTheFirstCopied";
  ASSERT_TRUE(MainFrm->NewProjectFromTemplate(EmptyProjectText(14)));
  Click(MainFrm->PasteBtn);
  std::ofstream file(result);
  for (const String& name : Stack()) file << StringToUtf8(name) << "\n";
}

}  // namespace

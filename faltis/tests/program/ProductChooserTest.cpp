// The "New Cover" chooser as a user runs it: products on three pages, templates from the
// templates folder with their previews, Next and Back, and the text of the new project.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BuildPaths.h"
#include "faltis/Myutils.h"
#include "faltis/tests/program/MainformTesting.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcolumns.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpagecontrol.h"
#include "kyt/Kytpanel.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "shared/Zorbregistry.h"

namespace {

namespace fs = std::filesystem;

// A 64 x 64 (or other) JPEG picture in Base64.
std::string JpegPreview(int width, int height) {
  // The picture is one flat colour, and its arrays are needed only until the Base64 text exists.
  // The returned string owns its characters, so both arrays are destroyed before it leaves.
  SAFEARRAY* image = Myutils::CreateImageArray(width, height);
  Myutils::FillImage(image, 0x3060C0);
  SAFEARRAY* jpeg = Myutils::ImageToJpegArray(image);
  // The encoder gets the raw JPEG bytes: the array's data pointer and, as the length, the element
  // count of its first bound.
  const std::string base64 =
      Myutils::Base64Encode({static_cast<const char*>(jpeg->pvData), jpeg->rgsabound[0].cElements});
  SafeArrayDestroy(jpeg);
  SafeArrayDestroy(image);
  return base64;
}

// Runs the chooser against a program folder of the test's own. A test writes its template files
// first and then calls Chooser, because a chooser already made does not know files added later;
// Run then shows it and plays the user.
class ProductChooserTest : public MainformTest {
 protected:
  void SetUp() override {
    MainformTest::SetUp();
    // ProgramFolder is a global that outlives the test, so its value is kept before it is
    // redirected and put back in TearDown.
    programFolder_ = ProgramFolder;
    ProgramFolder = Utf8ToString(folder_.Path());
    // An ofstream makes no folders, so Template could write nothing without this one.
    fs::create_directories(folder_.Native("Templates"));
    setenv("ZORB_RESOURCE_DIR", ZORB_SOURCE_DIR "/resources", 1);
  }
  void TearDown() override {
    unsetenv("ZORB_RESOURCE_DIR");
    // Run leaves its handler registered, and the steps in it may refer to locals of a test that
    // has ended.
    SetModalFormHandler(u"SelProductDlg", nullptr);
    ProgramFolder = programFolder_;
    MainformTest::TearDown();
  }
  // A template file: the product's empty project with a preview element when given, and a font
  // name among its last settings.
  void Template(const std::string& name, int product, const std::string& preview = {},
                const std::string& font = {}, bool bom = false) {
    // Starting from the program's own empty project keeps a template valid for its product; only
    // the settings element is replaced and a preview may follow it.
    std::string text = StringToUtf8(EmptyProjectText(product));
    const std::string params = "<last_params></last_params>\n";
    // This exact text, line break included, must occur in the empty project: replace throws when
    // find returns npos.
    const std::size_t at = text.find(params);
    text.replace(
        at, params.size(),
        (font.empty() ? params : "<last_params><font>" + font + "</font></last_params>\n") +
            (preview.empty() ? "" : "<preview>" + preview + "</preview>\n"));
    // Binary mode writes the bytes as they are, so the byte order mark stays the very first thing
    // in the file.
    std::ofstream(folder_.Native("Templates/" + name), std::ios::binary)
        << (bom ? "\xEF\xBB\xBF" : "") << text;
  }
  // The chooser made again, so that it reads the templates now in the folder.
  TSelProductDlg* Chooser() {
    // Run and the tests reach the chooser through the global pointer, so the new one has to
    // replace the old one there.
    delete SelProductDlg;
    SelProductDlg = new TSelProductDlg(nullptr);
    return SelProductDlg;
  }
  // Execute with Steps run once the chooser is shown; Steps end it.
  bool Run(std::function<void(TSelProductDlg*)> steps) {
    SetModalFormHandler(u"SelProductDlg",
                        [steps](TCustomForm* form) { steps(static_cast<TSelProductDlg*>(form)); });
    return SelProductDlg->Execute();
  }
  static void ClickRow(TKytListView* list, int index) {
    // The click goes to the middle of the row's rectangle.
    const TRect r = list->GetItemRect(index);
    InjectClick(list, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  static void ClickPage(TSelProductDlg* dlg, TTabSheet* page) {
    dlg->CoverTabs->SetActivePage(page);
    // The handler is called after the page is set, so that it finds the new page active. An unset
    // handler is skipped.
    if (dlg->CoverTabs->OnChange) dlg->CoverTabs->OnChange(dlg->CoverTabs);
  }
  static std::vector<String> Captions(TKytListView* list) {
    std::vector<String> captions;
    for (int i = 0; i < list->Items()->Count(); ++i)
      captions.push_back(list->Items()->GetItem(i)->Caption());
    return captions;
  }
  String programFolder_;
};

TEST_F(ProductChooserTest, MadeAfterTheMainWindowItComesUpTranslated) {
  WriteLanguage({{u"MainFrm",
                  u"Zorb Faltis",
                  {{u"File1", u"&Datei"}, {u"Reopen1", u"Zuletzt ge\u00f6ffnet"}}},
                 {u"SelProductDlg",
                  u"Neues Cover",
                  {{u"OKBtn", u"Gut"},
                   {u"CDSheet", u"CD-H\u00fcllen"},
                   {u"BackBtnCaption", u"Zur\u00fcck"}}}});
  // The language file has to be written before this, as the forms take their texts while they are
  // made.
  CreateAsTheProgramDoes();
  EXPECT_EQ(SelProductDlg->Caption(), u"Neues Cover");
  EXPECT_EQ(SelProductDlg->OKBtn->Caption(), u"Gut");
  EXPECT_EQ(SelProductDlg->CDSheet->Caption(), u"CD-H\u00fcllen");
  // This text belongs to no control of its own: it is held ready for the button that switches
  // between Next and Back.
  EXPECT_EQ(SelProductDlg->OtherButtonCaption, u"Zur\u00fcck");
  EXPECT_EQ(MainFrm->File1->Caption(), u"&Datei");
  EXPECT_EQ(MainFrm->Reopen1->Caption(), u"Zuletzt ge\u00f6ffnet");
}

TEST_F(ProductChooserTest, UnshownItGivesTheEmptySingleCdCaseAndListsTheProductsOnThreePages) {
  TSelProductDlg* dlg = Chooser();
  // Execute has not run yet, so this is the choice a new chooser starts with: product 0.
  EXPECT_EQ(dlg->GetProjectText(), EmptyProjectText(0));
  EXPECT_EQ(dlg->CoverTabs->ActivePage(), dlg->CDSheet);
  EXPECT_EQ(Captions(dlg->CD35List), (std::vector<String>{u"CD 3.5\"", u"Slim CD3.5\""}));
  EXPECT_EQ(dlg->DVDList->Items()->Count(), 8);
  EXPECT_EQ(Captions(dlg->CDList)[3], u"Jawel CD case 6CD");
  EXPECT_EQ(dlg->DVDSheet->Caption(), u"DVD Boxes");
  EXPECT_EQ(dlg->CD35Sheet->Caption(), u"CD 3.5\" Boxes");
  EXPECT_EQ(dlg->CoverBmps->Count(), 16);
}

TEST_F(ProductChooserTest, ChoosingAProductOnAPageGivesItsEmptyProject) {
  // (page, row, product); a page without a selected row keeps the product chosen before.
  struct Case {
    // The product is the page's first product plus the row. The DVD page starts at 6, so rows 1
    // and 5 give 7 and 11; the CD page starts at 0 and the CD 3.5" page at 14, so its row 1 gives
    // 15.
    int page, row, product;
  } cases[] = {{0, 1, 7}, {0, 5, 11}, {1, 3, 3}, {2, 1, 15}, {0, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    // A new chooser forgets the case before. The last case needs this: it clicks no row and
    // expects product 0, not the 15 chosen just before it.
    Chooser();
    EXPECT_TRUE(Run([&](TSelProductDlg* dlg) {
      TTabSheet* pages[] = {dlg->DVDSheet, dlg->CDSheet, dlg->CD35Sheet};
      TKytListView* lists[] = {dlg->DVDList, dlg->CDList, dlg->CD35List};
      ClickPage(dlg, pages[c.page]);
      if (c.row >= 0) ClickRow(lists[c.page], c.row);
      InjectClick(dlg->OKBtn, 10, 10);
    }));
    EXPECT_EQ(SelProductDlg->ChosenProduct, c.product);
    EXPECT_EQ(SelProductDlg->GetProjectText(), EmptyProjectText(c.product));
  }
  EXPECT_FALSE(Run([](TSelProductDlg* dlg) { InjectClick(dlg->CancelBtn, 10, 10); }));
}

TEST_F(ProductChooserTest, TemplatesOfAProductAreOfferedAfterNextWithTheirPreviews) {
  // The files are written out of name order, b before a, while the list is expected in name order.
  Template("b.cov", 7, JpegPreview(64, 64));
  Template("a.y.cov", 7, JpegPreview(32, 32));
  // Products run from 0 to 15, so 16 and -1 lie just outside at either end. Neither file may turn
  // up under any product.
  Template("wrong16.cov", 16);
  Template("wrong-1.cov", -1);
  // A preview that yields no picture does not cost the template its row: it is counted and listed
  // with the other two.
  Template("broken.cov", 7, "AAAA");
  TSelProductDlg* dlg = Chooser();
  ASSERT_NE(dlg->TemplateRows[7], nullptr);
  EXPECT_EQ(dlg->TemplateRows[7]->Count(), 3);
  // A product without templates has no row list at all, a null entry and not an empty list.
  for (int product = 0; product < 16; ++product) {
    if (product != 7) {
      EXPECT_EQ(dlg->TemplateRows[std::size_t(product)], nullptr) << product;
    }
  }

  EXPECT_TRUE(Run([&](TSelProductDlg* dlg) {
    // Row 1 of the CD page is product 1, which has no templates, so Next stays disabled. Row 1 of
    // the DVD page is product 7 and enables it.
    ClickRow(dlg->CDList, 1);
    EXPECT_FALSE(dlg->NextPrevBtn->Enabled());
    ClickPage(dlg, dlg->DVDSheet);
    ClickRow(dlg->DVDList, 1);
    ASSERT_TRUE(dlg->NextPrevBtn->Enabled());
    InjectClick(dlg->NextPrevBtn, 10, 10);
    EXPECT_TRUE(dlg->TemplatePan->Visible());
    EXPECT_EQ(dlg->NextPrevBtn->Caption(), u"Back");
    // The caption ends at the first dot, not the last: "a.y.cov" is listed as "a".
    EXPECT_EQ(Captions(dlg->Templates), (std::vector<String>{u"a", u"b", u"broken"}));
    // Only the 64 x 64 preview is appended; the others show the product's picture.
    EXPECT_EQ(dlg->TemplateImages->Count(), 17);
    // The 16 product pictures take indexes 0 to 15, so the appended preview of "b" gets 16. The
    // other two rows fall back to index 7, the picture of their product.
    std::vector<int> images;
    for (int i = 0; i < 3; ++i) images.push_back(dlg->Templates->Items()->GetItem(i)->ImageIndex());
    EXPECT_EQ(images, (std::vector<int>{7, 16, 7}));
    ClickRow(dlg->Templates, 1);
    InjectClick(dlg->OKBtn, 10, 10);
  }));
  // Only the start is compared, up to the end of the preview element; it shows that the text comes
  // from "b" with its preview intact.
  const std::string expected =
      "<zorb_cover version=\"1\" product_id=\"7\">\n<last_params></last_params>\n<preview>" +
      JpegPreview(64, 64) + "</preview>";
  EXPECT_EQ(StringToUtf8(SelProductDlg->GetProjectText()).substr(0, expected.size()), expected);
  // The main window must exist before it can take the text. It then finds the product in the text
  // itself, in product_id.
  Start({});
  EXPECT_TRUE(MainFrm->NewProjectFromTemplate(SelProductDlg->GetProjectText()));
  EXPECT_EQ(MainFrm->ProductId, 7);

  // Next, Back, OK: the empty project; Execute opens on the product page again.
  EXPECT_TRUE(Run([](TSelProductDlg* dlg) {
    // The run before ended on the template page with a template chosen, so this shows that Execute
    // resets the page and the button's caption.
    EXPECT_FALSE(dlg->TemplatePan->Visible());
    EXPECT_EQ(dlg->NextPrevBtn->Caption(), u"Next");
    InjectClick(dlg->NextPrevBtn, 10, 10);
    // The same button now works as Back. No product row is clicked in this run: product 7 is still
    // chosen from the run before, and going back drops the template.
    InjectClick(dlg->NextPrevBtn, 10, 10);
    EXPECT_EQ(dlg->NextPrevBtn->Caption(), u"Next");
    InjectClick(dlg->OKBtn, 10, 10);
  }));
  EXPECT_EQ(SelProductDlg->GetProjectText(), EmptyProjectText(7));
}

TEST_F(ProductChooserTest, ATemplateKeepsItsNonAsciiTextsAndAGoneFileGivesTheEmptyProject) {
  const struct {
    const char* bytes;
    // Whether the file starts with a UTF-8 byte order mark; the text must come out the same either
    // way.
    bool bom;
    String font;
  } cases[] = {{"Gr\xC3\xBCn Sans", false, u"Gr\u00fcn Sans"},
               {"\xE2\x80\x9CQ\xE2\x80\x9D", true, u"\u201cQ\u201d"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    fs::remove_all(folder_.Native("Templates"));
    fs::create_directories(folder_.Native("Templates"));
    Template("t.cov", 2, {}, c.bytes, c.bom);
    Chooser();
    ASSERT_TRUE(Run([](TSelProductDlg* dlg) {
      ClickRow(dlg->CDList, 2);
      // No template row is clicked: OK right after Next takes the only template there.
      InjectClick(dlg->NextPrevBtn, 10, 10);
      InjectClick(dlg->OKBtn, 10, 10);
    }));
    const String text = SelProductDlg->GetProjectText();
    // The first line, "<zorb_cover version="1" product_id="2">" with its line break, has 40
    // characters and "<last_params>" has 13, so the font starts at 53. A byte order mark left in
    // the text would make it 54.
    EXPECT_EQ(text.find(u"<font>" + c.font + u"</font>"), 53u) << StringToUtf8(text);
  }
  // The choice still stands when its file disappears. The text is therefore not kept from the time
  // of the choice, and the product's empty project takes its place.
  fs::remove(folder_.Native("Templates/t.cov"));
  EXPECT_EQ(SelProductDlg->GetProjectText(), EmptyProjectText(2));
}

TEST_F(ProductChooserTest, F1OpensTheTopicOfCreatingAProject) {
  UseShippedHelp();
  Chooser();
  Run([](TSelProductDlg* dlg) {
    // The key goes to the focused control, so the list gets the focus first. Cancel then ends the
    // dialog, without which Run would not return.
    dlg->CDList->SetFocus();
    InjectKey(VK_F1);
    InjectClick(dlg->CancelBtn, 10, 10);
  });
  EXPECT_EQ(OpenedPage(), ZORB_SOURCE_DIR "/resources/help/Faltis/Working/Files/creating.htm");
}

}  // namespace

// Reading a cover project without a window: every fault of the file, and what a whole read holds.

#include <gtest/gtest.h>

#include <string>

#include "faltis/General.h"
#include "faltis/GeneralProject.h"
#include "faltis/Layers.h"
#include "faltis/LayersXml.h"
#include "platform/win/WinStrings.h"

namespace {

// The smallest view that reads without a fault for product 1, the product that Project writes by
// default.
constexpr char kView[] = "<view type=\"1\"><layers></layers></view>";

// The attributes are passed as one text, so that a case can leave one out, swap their order or add
// another.
std::string Project(const std::string& inner, const std::string& attributes = "version=\"1\" product_id=\"1\"") {
  return "<zorb_cover " + attributes + ">" + inner + "</zorb_cover>";
}

std::string Views(const std::string& views) { return "<views>" + views + "</views>"; }

// The fault number, or 0, of the text's first node.
int Read(const std::string& text, TProjectContent& project) {
  // An ASSERT needs a function that returns void, so a failure here is only recorded and the
  // reading goes on.
  ComPtr<IXMLDOMDocument> document;
  EXPECT_TRUE(SUCCEEDED(CreateDomDocument(document.GetAddressOf())));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // The outcome of the parse is not checked. A text that does not parse leaves the document
  // without a node, and the null root then has to come back as fault 1, as the empty text does
  // below.
  document->loadXML(Bstr(Utf8ToString(text)).Get(), &loaded);
  ComPtr<IXMLDOMNode> root;
  // The first node may be of any kind. With an XML declaration or a comment in front, that node is
  // read instead of the cover element, which is why those two cases expect fault 1.
  document->get_firstChild(root.GetAddressOf());
  return ReadProjectContent(root.Get(), project);
}

// For cases where only the fault number matters; the content is dropped.
int Read(const std::string& text) {
  TProjectContent project;
  return Read(text, project);
}

// The faults follow the nesting of the file: the root's name, the count, order and values of its
// attributes, the count and names of its children, then the views and what each of them holds.
TEST(GeneralProject, EachFaultOfTheFile) {
  const std::string views = Views(kView);
  std::string many;
  // One view more than the limit, so the count alone is at fault.
  for (int i = 0; i < MaxProjectViews + 1; ++i) many += kView;
  struct Case {
    int fault;
    std::string text;
  };
  // The number tells which check comes first when a text breaks several rules. A single child is
  // fault 4 even if it is a proper views element, and an unknown child ahead of the views is fault
  // 11.
  const Case cases[] = {
      {1, "<zorb_covers version=\"1\" product_id=\"1\"><last_params/>" + views + "</zorb_covers>"},
      {1, "<?xml version=\"1.0\"?>" + Project("<last_params/>" + views)},
      {1, "<!-- a cover -->" + Project("<last_params/>" + views)},
      {2, Project("<last_params/>" + views, "version=\"1\"")},
      {2, Project("<last_params/>" + views, "version=\"1\" product_id=\"1\" x=\"2\"")},
      {3, Project("<last_params/>" + views, "product_id=\"1\" version=\"1\"")},
      {3, Project("<last_params/>" + views, "version=\"2\" product_id=\"1\"")},
      {3, Project("<last_params/>" + views, "version=\"one\" product_id=\"1\"")},
      {3, Project("<last_params/>" + views, "version=\"1\" product_id=\"a\"")},
      {3, Project("<last_params/>" + views, "version=\"1\" product_id=\"16\"")},
      {3, Project("<last_params/>" + views, "version=\"1\" product_id=\"-1\"")},
      {4, Project(views)},
      {4, Project("<last_params/><preview/><x/>" + views)},
      {5, Project("<last_params/><last_params/>" + views)},
      {5, Project("<last_params/><preview/><preview/>")},
      {5, Project(views + views)},
      {6, Project("<last_params/><views></views>")},
      {6, Project("<last_params/>" + Views(std::string(kView) + "<vue type=\"1\"><layers/></vue>"))},
      {6, Project("<last_params/>" + Views(many))},
      {7, Project("<last_params/>" + Views("<view><layers/></view>"))},
      {7, Project("<last_params/>" + Views("<view type=\"1\" x=\"1\"><layers/></view>"))},
      {8, Project("<last_params/>" + Views("<view kind=\"1\"><layers/></view>"))},
      {9, Project("<last_params/>" + Views("<view type=\"front\"><layers/></view>"))},
      {10, Project("<last_params/>" + Views("<view type=\"1\"></view>"))},
      {10, Project("<last_params/>" + Views("<view type=\"1\"><layers/><layers/></view>"))},
      {10, Project("<last_params/>" + Views("<view type=\"1\"><layers><stranger/></layers></view>"))},
      {11, Project("<last_params/><stranger/>" + views)},
      {11, Project("<last_params/><stranger/>")},
      {11, Project("<preview/><last_params/><stranger/>")},
  };
  for (const Case& c : cases) {
    TProjectContent project;
    EXPECT_EQ(Read(c.text, project), c.fault) << c.text;
    // A fault must leave no views behind, even when a good view precedes the bad one, as in the
    // case with the misspelt second view.
    EXPECT_TRUE(project.Views.empty());
  }
  EXPECT_EQ(Read(""), 1);
}

// Two children pass the check of the count, so the missing last_params does not show as fault 4
// here. With three children the same preview is allowed, as the next test shows.
TEST(GeneralProject, PreviewAmongTwoChildrenIsAFaultAtThePreview) {
  EXPECT_EQ(Read(Project("<preview/>" + Views(kView))), 5);
}

// The children are recognised by name and not by place. The last text also has the optional
// preview, which brings the count to three.
TEST(GeneralProject, ChildrenInAnyOrder) {
  const std::string views = Views(kView);
  for (const std::string& inner : {"<last_params/>" + views, views + "<last_params/>",
                                   views + "<preview>AA==</preview><last_params/>"}) {
    TProjectContent project;
    ASSERT_EQ(Read(Project(inner), project), 0) << inner;
    EXPECT_EQ(project.ProductId, 1);
    // The size is asserted because the lines below index the vector.
    ASSERT_EQ(project.Views.size(), 1u);
    EXPECT_EQ(project.Views[0].ViewType, 1);
    EXPECT_EQ(project.Views[0].Name, u"Front");
  }
}

// Only views of type 0 are counted for the number, and the first of them goes without one. The
// front between the second and the third does not disturb the count, so the last view is "Disk 3".
TEST(GeneralProject, DiscViewsAreNumbered) {
  TProjectContent project;
  ASSERT_EQ(Read(Project("<last_params/>" + Views("<view type=\"0\"><layers/></view><view type=\"0\"><layers/></view>"
                                                    "<view type=\"1\"><layers/></view><view type=\"0\"><layers/></view>"),
                         "version=\"1\" product_id=\"3\""),
                 project),
            0);
  std::vector<String> names;
  for (const TProjectView& view : project.Views) names.push_back(view.Name);
  EXPECT_EQ(names, (std::vector<String>{u"Disk", u"Disk 2", u"Front", u"Disk 3"}));
  // The canvas takes its size from the product and view type, not from anything in the file.
  EXPECT_EQ(project.Views[2].Layers->GetWidth(), 448);
}

// An empty layers element is no fault: the view receives one layer, which also becomes the current
// one.
TEST(GeneralProject, AViewWithoutLayersGetsTheBackground) {
  TProjectContent project;
  ASSERT_EQ(Read(Project("<last_params/>" + Views("<view type=\"2\"><layers/></view>"), "version=\"1\" product_id=\"0\""),
                 project),
            0);
  // The list belongs to the project, so this reference and the layer taken from it are good only
  // while the project lives.
  TLayerList& list = *project.Views[0].Layers;
  ASSERT_EQ(list.GetCount(), 1);
  TLayer* layer = list.GetByIndex(0);
  EXPECT_EQ(list.GetCurrent(), layer);
  EXPECT_EQ(layer->GetName(), u"Background");
  auto* rect = dynamic_cast<TRectContent*>(layer->GetContent());
  ASSERT_NE(rect, nullptr);
  // The back of product 0 is 448 x 347. The rectangle reaches one pixel beyond it on each side,
  // from -1 to 448 + 1 = 449 and 347 + 1 = 348, so no edge of it falls inside the canvas.
  EXPECT_EQ(rect->Left, -1);
  EXPECT_EQ(rect->Top, -1);
  EXPECT_EQ(rect->Right, 449);
  EXPECT_EQ(rect->Bottom, 348);
  EXPECT_EQ(rect->Brush().pri_color, 0xF0F0F0u);
  EXPECT_EQ(rect->Brush().pri_alpha, 255);
  EXPECT_EQ(rect->Brush().style, 0);
  // The back of the single case has its spine lines, drawn in the canvas's outer colour.
  ASSERT_NE(list.GetMask(), nullptr);
  EXPECT_EQ(list.GetMask()->GetColor(), 0x404040u);
  EXPECT_EQ(list.GetMask()->GetAlpha(), 255);
}

TEST(GeneralProject, EveryEmptyProjectReads) {
  // Products run from 0 to 15; 16 is refused as fault 3 in the cases above.
  for (int product = 0; product < 16; ++product) {
    TProjectContent project;
    ASSERT_EQ(Read(StringToUtf8(EmptyProjectText(product)), project), 0) << product;
    EXPECT_EQ(project.ProductId, product);
    for (const TProjectView& view : project.Views) {
      int width = 0, height = 0;
      GetViewSize(product, view.ViewType, width, height);
      EXPECT_EQ(view.Layers->GetWidth(), width);
      // The single layer is the background, which a view without layers is given.
      EXPECT_EQ(view.Layers->GetCount(), 1);
    }
  }
  TProjectContent project;
  ASSERT_EQ(Read(StringToUtf8(EmptyProjectText(0)), project), 0);
  ASSERT_EQ(project.Views.size(), 3u);
  EXPECT_EQ(project.Views[1].Name, u"Front");
  EXPECT_EQ(project.Views[2].Name, u"Back");
  // The same project is read into again. The second read must replace the three views of the
  // first, as appending would give 11 instead of 8.
  ASSERT_EQ(Read(StringToUtf8(EmptyProjectText(3)), project), 0);
  EXPECT_EQ(project.Views.size(), 8u);
}

}  // namespace

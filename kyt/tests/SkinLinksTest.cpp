// The skin links: which controls they take, what each kind gets from its element, when they bind,
// and that a freed control leaves the list.

#include "kyt/Kytpicturepanel.h"
#include "kyt/Kytshareimage.h"
#include "kyt/Kytskinlinks.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/WinStrings.h"

using namespace kyttest;

namespace {

// Takes the element by value and hands it back, so the call can be nested in the initializer list
// that builds a skin. The tests recognise this font by its Height alone.
kytskin::ElementSpec WithFont(kytskin::ElementSpec Element, int Height) {
  Element.fonts.push_back(kytskin::MakeFont(0x000080, Height, 700, 0, "Tahoma"));
  return Element;
}

kytskin::ElementSpec Masked(kytskin::ElementSpec Element) {
  Element.masked = 1;
  return Element;
}

// One form with a container and a links component. The form is declared first because the links
// are constructed with it as owner and members are initialised in declaration order; the container
// is set in the constructor body, once the element list is complete.
struct Linked {
  std::unique_ptr<TForm> form = ShownForm();
  TKytSkinContainer* container;
  TKytSkinLinks* links = new TKytSkinLinks(form.get());

  explicit Linked(std::vector<kytskin::ElementSpec> Elements, bool WithLinksElement = true) {
    // -13 differs from the -9 the labels start with and from the element's -15, so the label test
    // can tell from the height which font a label ended up with.
    form->Font()->SetHeight(-13);
    // The links component looks for an element under its own class name. Without it nothing is
    // bound, even if the skin has elements for the registered controls.
    if (WithLinksElement) Elements.push_back(PictureElement("TKytSkinLinks"));
    container = LoadedContainer(form.get(), std::move(Elements));
  }
};

class TMyLabel : public TLabel {
 public:
  using TLabel::TLabel;
};

// A push button as far as its class name goes.
namespace standin {
class TButton : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
};
}  // namespace standin

}  // namespace

TEST(SkinLinks, LabelsTakeTransparencyColourAndFontFromTheirTaggedElement) {
  const struct Case {
    int tag;
    bool transparent, parentColor, parentFont;
    TColor color;
    int fontHeight;  // of Font when not ParentFont
  } cases[] = {
      {3, true, false, false, 0x123456, -15},  // words 1, 0, 0
      {4, true, true, true, 0x111111, -9},     // no data words: 0x80000001 is neither -1 nor 0
      {5, false, false, false, 0x111111, -9},  // -1 leaves every property alone
      {6, false, true, true, 0x111111, -9},    // 0, 7, 7
  };
  // The element name is the class name followed by the Tag, so tag 3 finds TLabel3. The data words
  // steer transparency, colour and font in that order. For the last two, 0 takes the element's
  // value, -1 leaves the property alone and another number, such as 7, switches ParentColor or
  // ParentFont on. TLabel6 can do without a font because its third word asks for the parent's.
  Linked world({WithFont(PictureElement("TLabel3", {}, {0x123456}, {1, 0, 0}), -15),
                WithFont(PictureElement("TLabel4", {}, {0x123456}), -15),
                WithFont(PictureElement("TLabel5", {}, {0x123456}, {-1, -1, -1}), -15),
                PictureElement("TLabel6", {}, {0x123456}, {0, 7, 7})});
  for (const Case& c : cases) {
    auto* label = new TLabel(world.form.get());
    label->SetParent(world.form.get());
    label->SetTag(c.tag);
    label->SetTransparent(false);
    label->SetColor(0x111111);
    label->Font()->SetHeight(-9);
    label->SetParentFont(false);
    ASSERT_TRUE(world.links->Register(label));
    // The label was registered while no container was set, so the binding happens here.
    world.links->SetSkinContainer(world.container);
    EXPECT_EQ(label->Transparent(), c.transparent) << c.tag;
    EXPECT_EQ(label->ParentColor(), c.parentColor) << c.tag;
    if (!c.parentColor) {
      EXPECT_EQ(label->Color(), c.color) << c.tag;
    }
    EXPECT_EQ(label->ParentFont(), c.parentFont) << c.tag;
    // With ParentFont the parent's font.
    EXPECT_EQ(label->Font()->Height(), c.parentFont ? world.form->Font()->Height() : c.fontHeight)
        << c.tag;
    // Taking the container away and dropping the label leaves the links empty, so the next pass
    // binds one new label from a fresh state.
    world.links->SetSkinContainer(nullptr);
    world.links->Unregister(label);
  }
}

TEST(SkinLinks, ShapesImageListsAndPicturePanels) {
  Linked world({PictureElement("TShape0", {}, {kRed, kBlue}),
                PictureElement("Icons", {kRed, kGreen, kBlue}, {static_cast<std::int32_t>(kGreen)}),
                PictureElement("PlainIcons", {kRed, kGreen}, {}, {}, 6, 4),
                PictureElement("Back", {kRed, kBlue}, {}, {}, 8, 5)});
  // Its Tag stays 0, which leads to TShape0; the image lists and the panel are found by their Name
  // instead. Colour 0 of the element goes to the pen and colour 1 to the brush.
  auto* shape = new TShape(world.form.get());
  auto* icons = new TImageList(world.form.get());
  icons->SetName(u"Icons");
  icons->SetSize(8, 8);
  auto* plain = new TImageList(world.form.get());
  plain->SetName(u"PlainIcons");
  plain->SetSize(6, 4);
  auto dummy = Filled(6, 4, clWhite);
  plain->Add(dummy.get(), nullptr);  // cleared by the binding
  auto* panel = new TKytPicturePanel(world.form.get());
  panel->SetName(u"Back");
  for (TComponent* control : std::initializer_list<TComponent*>{shape, icons, plain, panel})
    EXPECT_TRUE(world.links->Register(control));
  world.links->SetSkinContainer(world.container);

  EXPECT_EQ(shape->Pen()->Color(), kRed);
  EXPECT_EQ(shape->Brush()->Color(), kBlue);

  ASSERT_EQ(icons->Count(), 3);
  EXPECT_EQ(icons->Width(), 8);
  const TColor drawn[] = {kRed, 0x808080, kBlue};  // the colour-0 picture is all mask
  for (int i = 0; i < 3; ++i) {
    // The grey background matches none of the three pictures, so a pixel that still reads 0x808080
    // was masked out. Picture 1 is solid green, the element's colour 0, and so vanishes
    // completely.
    auto target = Filled(8, 8, 0x808080);
    icons->Draw(target->Canvas(), 0, 0, i);
    EXPECT_EQ(At(target.get(), 4, 4), drawn[i]) << i;
  }
  ASSERT_EQ(plain->Count(), 2);  // no colours: no masks
  auto target = Filled(6, 4, 0x808080);
  plain->Draw(target->Canvas(), 0, 0, 1);
  EXPECT_EQ(At(target.get(), 3, 2), kGreen);

  // A list of another size keeps it: each picture lands top-left, the rest stays transparent.
  auto* large = new TImageList(world.form.get());
  large->SetName(u"PlainIcons");
  large->SetSize(10, 3);
  // The container is already set, so registering binds at once. The pictures are 6×4 and the list
  // is 10×3: columns 0 to 5 show the picture, columns 6 to 9 stay transparent and the picture's
  // fourth row is cut off.
  world.links->Register(large);
  ASSERT_EQ(large->Count(), 2);
  EXPECT_EQ(large->Width(), 10);
  auto wide = Filled(10, 3, 0x808080);
  large->Draw(wide->Canvas(), 0, 0, 0);
  EXPECT_EQ(At(wide.get(), 5, 2), kRed);
  EXPECT_EQ(At(wide.get(), 6, 2), 0x808080);

  ASSERT_NE(panel->Picture()->Graphic(), nullptr);
  EXPECT_EQ(panel->Picture()->Width(), 16);  // the whole element bitmap, both pictures
  EXPECT_EQ(panel->Picture()->Height(), 5);
}

TEST(SkinLinks, ShareImagesTakePictureAndMaskAndAreToldEvenWithoutAnElement) {
  Linked world({Masked(PictureElement("Shared", {kRed, kBlue, kGreen}, {}, {}, 8, 6)),
                PictureElement("PlainShared", {kRed, kBlue}, {}, {}, 5, 5)});
  auto* shared = new TKytShareImage(world.form.get());
  shared->SetName(u"Shared");
  auto* plain = new TKytShareImage(world.form.get());
  plain->SetName(u"PlainShared");
  auto* missing = new TKytShareImage(world.form.get());
  missing->SetName(u"NotInTheSkin");
  auto* child = new TPanel(world.form.get());
  child->SetParent(world.form.get());
  // The log sits on an ordinary child of the form, so it counts the MSG_SHAREIMAGE messages that
  // reach another control when a share image is bound.
  MessageLog log(child);

  world.links->SetSkinContainer(world.container);
  shared->SetSkinLinks(world.links);  // bound at once
  EXPECT_EQ(shared->Picture()->Width(), 8);
  EXPECT_EQ(shared->MaskPicture()->Height(), 6);
  EXPECT_EQ(At(shared->MaskPicture()->Bitmap(), 4, 4), kBlue);  // picture 1
  EXPECT_EQ(log.Count(MSG_SHAREIMAGE), 1);

  plain->SetSkinLinks(world.links);
  EXPECT_EQ(plain->Picture()->Width(), 5);
  EXPECT_EQ(plain->MaskPicture()->Graphic(), nullptr);  // not masked: no mask
  missing->SetSkinLinks(world.links);
  EXPECT_EQ(missing->Picture()->Graphic(), nullptr);
  EXPECT_EQ(log.Count(MSG_SHAREIMAGE), 3);

  // A second entry is accepted, not merged: shared twice, plain and missing make 4 entries, and
  // the Refresh below sends one message per entry.
  EXPECT_TRUE(world.links->Register(shared));  // listed twice, bound twice
  EXPECT_EQ(world.links->GetRefreshingCount(), 4);
  log.Heard.clear();
  world.container->Refresh();
  EXPECT_EQ(log.Count(MSG_SHAREIMAGE), 4);
}

TEST(SkinLinks, RefusesOtherClassesAndSubclasses) {
  Linked world({});
  standin::TButton button(nullptr);
  TMyLabel derived(nullptr);
  TPanel panel(nullptr);
  for (TComponent* control : std::initializer_list<TComponent*>{&button, &derived, &panel})
    EXPECT_FALSE(world.links->Register(control)) << StringToUtf8(control->ClassName());
  EXPECT_EQ(world.links->GetRefreshingCount(), 0);
}

TEST(SkinLinks, ReportsEachBoundControlAndNothingWithoutItsElement) {
  for (bool withElement : {true, false}) {
    Linked world({PictureElement("TShape0", {}, {kRed, kBlue})}, withElement);
    std::vector<std::pair<int, int>> reports;
    // Set before the container, because the reports arrive while SetSkinContainer binds. Progress
    // counts from 1 and Max is the number of registered controls, which gives (1, 2) and (2, 2)
    // for two shapes.
    world.links->OnRefreshItem = [&](TObject*, int Progress, int Max) {
      reports.emplace_back(Progress, Max);
    };
    auto* first = new TShape(world.form.get());
    auto* second = new TShape(world.form.get());
    world.links->Register(first);
    world.links->Register(second);
    world.links->SetSkinContainer(world.container);
    if (withElement) {
      EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
      EXPECT_EQ(second->Brush()->Color(), kBlue);
    } else {
      EXPECT_TRUE(reports.empty());
      // TShape0 is in this skin too, so it is the missing element of the links that keeps the
      // shape from being coloured.
      EXPECT_NE(second->Brush()->Color(), kBlue);
      EXPECT_EQ(world.links->Element(), nullptr);
    }
  }
}

TEST(SkinLinks, AFreedControlIsDroppedEverywhereItWasListed) {
  Linked world({PictureElement("TLabel0", {}, {kRed}, {0, 0, 0})});
  auto* label = new TLabel(world.form.get());
  auto* kept = new TShape(world.form.get());
  world.links->Register(label);
  world.links->Register(kept);
  // The label now has two entries with the shape between them. Deleting it must remove both, or
  // the Refresh below would walk into a freed control.
  world.links->Register(label);
  world.links->SetSkinContainer(world.container);
  delete label;
  EXPECT_EQ(world.links->Controls(), std::vector<TComponent*>{kept});
  world.container->Refresh();  // binds only what still exists

  world.links->Unregister(kept);
  EXPECT_EQ(world.links->GetRefreshingCount(), 0);
  delete world.container;  // the links forget their container
  EXPECT_EQ(world.links->SkinContainer(), nullptr);
}

TEST(SkinLinks, PictureControlsForgetLinksThatAreFreedFirst) {
  auto form = ShownForm();
  auto* links = new TKytSkinLinks(form.get());
  // Created without an owner, so the test deletes it itself and can choose which of the two goes
  // first.
  auto* image = new TKytShareImage(nullptr);
  image->SetSkinLinks(links);
  ASSERT_EQ(image->SkinLinks(), links);
  delete links;
  EXPECT_EQ(image->SkinLinks(), nullptr);
  delete image;

  auto* kept = new TKytSkinLinks(form.get());
  auto* leaving = new TKytShareImage(nullptr);
  leaving->SetSkinLinks(kept);
  delete leaving;  // leaves the list on its way out
  EXPECT_EQ(kept->GetRefreshingCount(), 0);
}

// The form skinner: the owner form or frame takes font 0 and colour 0 of "TForm" + SkinPostfix,
// before any control of the same refresh.

#include <memory>

#include "kyt/Kytskinform.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytTestSupport.h"
#include "platform/vcl/Forms.h"

using namespace kyttest;

namespace {

// The form is declared first because the container is created with it as owner. The container is
// freed along with the form, so no test deletes it.
struct Skinned {
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TKytSkinContainer* container = new TKytSkinContainer(form.get());
  explicit Skinned(const String& path = WriteSkinFile(TestSkinBytes())) { container->SetPath(path); }
};

}  // namespace

TEST(SkinForm, TheOwnerFormOrFrameTakesFontZeroAndColourZero) {
  enum Owner { Form, Frame, Other };
  for (Owner owner : {Form, Frame, Other}) {
    Skinned s;
    TFrame* frame = new TFrame(s.form.get());
    TComponent* other = new TComponent(s.form.get());
    // With the plain component as owner, dressed is the frame, which is there to prove that a
    // neighbouring control is left alone.
    TControl* dressed = owner == Form ? static_cast<TControl*>(s.form.get()) : frame;
    TComponent* ownerComponent = owner == Form ? s.form.get() : owner == Frame ? static_cast<TComponent*>(frame) : other;
    // Lime differs from the default colour, so an untouched control can be told from a dressed
    // one.
    dressed->SetColor(clLime);
    auto* skinner = new TKytSkinForm(ownerComponent);
    int refreshed = 0;
    skinner->OnRefreshSkin = [&](TObject* sender) {
      EXPECT_EQ(sender, skinner);
      ++refreshed;
    };
    skinner->SetSkinContainer(s.container);
    ASSERT_NE(skinner->Element(), nullptr);
    EXPECT_EQ(skinner->Element()->Name, u"TForm");
    EXPECT_EQ(refreshed, 1);
    // Valid only until the postfix changes, since a change may release this element; the checks
    // after that ask the skinner again.
    TKytSkinElement* element = skinner->Element();
    if (owner == Other) {
      // A component that is not a control has nothing to colour: the form keeps its default and
      // the frame its lime, although the skinner did bind the element and report it.
      EXPECT_EQ(s.form->Color(), clBtnFace);
      EXPECT_EQ(frame->Color(), clLime);
      continue;
    }
    EXPECT_EQ(dressed->Color(), element->GetColor(0)) << owner;
    EXPECT_EQ(dressed->Font()->Color(), element->GetFont(0)->Color()) << owner;
    EXPECT_EQ(dressed->Font()->Height(), element->GetFont(0)->Height()) << owner;
    // The postfix picks the variant; an unknown one falls back to "TForm".
    skinner->SetSkinPostfix(u"Masked");
    EXPECT_EQ(skinner->Element()->Name, u"TFormMasked");
    EXPECT_EQ(dressed->Color(), skinner->Element()->GetColor(0));
    skinner->SetSkinPostfix(u"Nowhere");
    EXPECT_EQ(skinner->Element()->Name, u"TForm");
    // One report for the container and one for each of the two postfix changes.
    EXPECT_EQ(refreshed, 3);
    // The record is still in the file, so null here means that the lookup covers loaded elements
    // only.
    EXPECT_EQ(s.container->FindSkinElement(u"TFormMasked"), nullptr);  // the variant was released
  }
}

TEST(SkinForm, AColourWithoutFontKeepsTheFont) {
  kytskin::SkinSpec skin;
  // The element has a colour and no font entry, so GetFont(0) gives null and the skinner has to
  // leave the form's font as it is.
  skin.elements = {ColorElement("TForm", {0x123456})};
  Skinned s(WriteSkinFile(skin));
  s.form->Font()->SetHeight(-17);
  s.form->Font()->SetColor(clRed);
  TKytSkinForm skinner(s.form.get());
  skinner.SetSkinContainer(s.container);
  EXPECT_EQ(s.form->Color(), static_cast<TColor>(0x123456));
  EXPECT_EQ(s.form->Font()->Height(), -17);
  EXPECT_EQ(s.form->Font()->Color(), clRed);
  skinner.SetSkinContainer(nullptr);
}

TEST(SkinForm, TheSkinnerIsNotifiedBeforeTheControls) {
  Skinned s;
  std::vector<std::string> order;
  TFakeSkinned control(nullptr, u"TKytButton");
  control.OnRefresh = [&] { order.push_back("control"); };
  // The control registers before the skinner on purpose: the order checked below cannot come from
  // the order of registration.
  control.SetSkinContainer(s.container);
  auto* skinner = new TKytSkinForm(s.form.get());
  skinner->OnRefreshSkin = [&](TObject*) { order.push_back("form"); };
  skinner->SetSkinContainer(s.container);
  // Binding has already added entries; only the order within one refresh counts.
  order.clear();
  s.container->Refresh();
  EXPECT_EQ(order, (std::vector<std::string>{"form", "control"}));
  control.SetSkinContainer(nullptr);
}

TEST(SkinForm, AContainerFreedFirstIsDroppedAndReported) {
  auto form = std::make_unique<TForm>(nullptr);
  // Without an owner the container can be deleted by the test while the form and the skinner live
  // on.
  auto* container = new TKytSkinContainer(nullptr);
  container->SetPath(WriteSkinFile(TestSkinBytes()));
  TKytSkinForm skinner(form.get());
  int refreshed = 0;
  skinner.OnRefreshSkin = [&](TObject*) { ++refreshed; };
  skinner.SetSkinContainer(container);
  delete container;
  EXPECT_EQ(skinner.SkinContainer(), nullptr);
  EXPECT_EQ(skinner.Element(), nullptr);
  // The first report came from binding, the second from the loss of the container.
  EXPECT_EQ(refreshed, 2);
  // Unchanged: nothing happens.
  skinner.SetSkinContainer(nullptr);
  EXPECT_EQ(refreshed, 2);
}

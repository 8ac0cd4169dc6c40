// The Kyt label: its text format, its size, the background it keeps behind the caption, its
// skin font and its themed caption.

#include "kyt/Kytlabel.h"
#include "kyt/Kytpicturepanel.h"
#include "kyt/Zorbthememanager.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/UxThemeRecorder.h"
#include "platform/vcl/VclTesting.h"

using namespace kyttest;

namespace {

// The form owns the label and the unique_ptr owns the form, so the raw label pointer lives exactly
// as long as the world. The members are initialised in the order they are declared: the label's
// initialiser already needs the finished form, so form has to stay first.
struct LabelWorld {
  std::unique_ptr<TForm> form = ShownForm(300, 200, 0x00C08040);
  TKytLabel* label = new TKytLabel(form.get());

  LabelWorld() {
    label->SetParent(form.get());
    label->SetLeft(10);
    label->SetTop(10);
  }
  // Forces one paint and returns the DrawTextW calls it made. The recorder lives just for this
  // call, so what was drawn before it is not counted, and a caption drawn by the theme engine
  // gives an empty list.
  std::vector<TRecordedCall> Painted() {
    TCanvasRecorder recorder;
    label->Invalidate();
    Application->ProcessMessages();
    // GrabControl hands over a bitmap that the caller must free. The unnamed unique_ptr frees it
    // at the end of the statement, since the drawing calls are wanted here and not the pixels.
    std::unique_ptr<TBitmap>(GrabControl(label));
    return recorder.Named("DrawTextW");
  }
};

// Gives the expected size from a canvas that has nothing to do with the label. TextExtent measures
// the string as it stands, so an ampersand counts as a character and "&Save" comes out wider than
// "Save".
TSize Measured(TFont* Font, const String& Text) {
  TBitmap bitmap;
  bitmap.Canvas()->SetFont(Font);
  return bitmap.Canvas()->TextExtent(Text);
}

}  // namespace

// The steps all run on one label and build on each other, so their order matters: right alignment
// expects DT_WORDBREAK because the step before turned word wrap on, and centring later replaces
// DT_RIGHT while the other flags stay.
TEST(Label, FormatIsZeroUntilAFormatSetterRuns) {
  LabelWorld world;
  EXPECT_EQ(world.label->TextFormat(), 0u);
  world.label->SetCaption(u"One\nTwo");
  world.label->SetAutoSize(false);  // no recomputation
  EXPECT_EQ(world.label->TextFormat(), 0u);
  const struct Step {
    std::function<void(TKytLabel*)> change;
    UINT format;
  } steps[] = {
      {[](TKytLabel* l) { l->SetWordWrap(false); }, DT_SINGLELINE},
      {[](TKytLabel* l) { l->SetWordWrap(true); }, DT_WORDBREAK},
      {[](TKytLabel* l) { l->SetAlignment(taRightJustify); }, DT_WORDBREAK | DT_RIGHT},
      {[](TKytLabel* l) { l->SetLayout(tlCenter); }, DT_WORDBREAK | DT_RIGHT | DT_VCENTER},
      {[](TKytLabel* l) { l->SetShowAccelChar(false); },
       DT_WORDBREAK | DT_RIGHT | DT_VCENTER | DT_NOPREFIX},
      {[](TKytLabel* l) { l->SetAlignment(taCenter); },
       DT_WORDBREAK | DT_CENTER | DT_VCENTER | DT_NOPREFIX},
      {[](TKytLabel* l) { l->SetLayout(tlBottom); },
       DT_WORDBREAK | DT_CENTER | DT_BOTTOM | DT_NOPREFIX},
      {[](TKytLabel* l) {  // word wrap has no effect while AutoSize is on
         // Word wrap is still on from the second step, yet DT_SINGLELINE is expected.
         // SetAutoSize(false) left the format at zero above, so a format setter follows here to
         // have the flags worked out with AutoSize on; it also removes DT_NOPREFIX.
         l->SetAutoSize(true);
         l->SetShowAccelChar(true);
       },
       DT_SINGLELINE | DT_CENTER | DT_BOTTOM},
  };
  for (const Step& s : steps) {
    s.change(world.label);
    EXPECT_EQ(world.label->TextFormat(), s.format);
  }
  // The computed format must reach the drawing call as it is, and the caption is passed on with
  // its line break although DT_SINGLELINE is set.
  const auto drawn = world.Painted();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].Flags, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
  EXPECT_EQ(drawn[0].Text, u"One\nTwo");
}

TEST(Label, FitsItsCaptionCountingTheAmpersand) {
  LabelWorld world;
  world.label->SetCaption(u"&Save");
  const TSize size = Measured(world.label->Font(), u"&Save");
  EXPECT_EQ(world.label->Width(), size.cx);
  EXPECT_EQ(world.label->Height(), size.cy);
  EXPECT_GT(size.cx, Measured(world.label->Font(), u"Save").cx);
  const auto drawn = world.Painted();  // format 0: the ampersand marks the accelerator
  ASSERT_EQ(drawn.size(), 1u);
  // Without DT_NOPREFIX, DrawTextW takes the ampersand as a prefix and does not draw it, but the
  // rectangle keeps the width measured with it.
  EXPECT_EQ(drawn[0].Flags & DT_NOPREFIX, 0u);
  EXPECT_EQ(drawn[0].Rect.right, size.cx);

  // With AutoSize off the width has to stay at that of "&Save", however long the new caption is.
  world.label->SetAutoSize(false);
  world.label->SetCaption(u"A much longer caption");
  EXPECT_EQ(world.label->Width(), size.cx);
}

TEST(Label, ACaptionOrFontSetThroughTControlOrTheParentIsFittedToo) {
  LabelWorld world;
  // The setters are called through the base class pointer, so the fit cannot depend on the caller
  // knowing that this is a TKytLabel.
  TControl* control = world.label;
  for (const String& caption : {String(u"Save"), String(u"A much longer caption")}) {
    control->SetCaption(caption);
    EXPECT_EQ(world.label->Width(), Measured(world.label->Font(), caption).cx);
  }
  TFont larger;
  larger.SetSize(20);
  control->SetFont(&larger);
  EXPECT_EQ(world.label->Height(), Measured(&larger, u"A much longer caption").cy);
  // From here the label follows the form's font. The next line changes that font alone, so the new
  // height must come from the parent's change with no call on the label.
  world.label->SetParentFont(true);
  world.form->Font()->SetSize(30);
  EXPECT_EQ(world.label->Height(), Measured(world.form->Font(), u"A much longer caption").cy);
}

TEST(Label, KeepsItsBackgroundUntilItMoves) {
  auto form = ShownForm();
  auto* parent = RedBluePanel(form.get());
  auto* label = new TKytLabel(form.get());
  label->SetParent(parent);
  // Two blanks give the label a size but leave no ink, so the pixel at (1, 1) shows the background
  // and nothing of the text.
  label->SetCaption(u"  ");
  label->SetTransparent(true);
  label->SetLeft(10);
  Application->ProcessMessages();
  // The kept background is made while painting, so the label has to be painted once before
  // BackPicture can be looked at.
  std::unique_ptr<TBitmap>(GrabControl(label));
  ASSERT_NE(label->BackPicture(), nullptr);
  EXPECT_EQ(At(label->BackPicture(), 1, 1), kRed);
  // The kept picture shows the parent under the old place. If it survived the move from 10 to 150,
  // the label would show red over the blue part.
  label->SetLeft(150);
  EXPECT_EQ(label->BackPicture(), nullptr);  // made again at the next paint
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> shown(GrabControl(label));
  EXPECT_EQ(At(label->BackPicture(), 1, 1), kBlue);
  EXPECT_EQ(At(shown.get(), 1, 1), kBlue);

  label->SetTransparent(false);
  label->SetColor(0x00336699);
  Application->ProcessMessages();
  shown.reset(GrabControl(label));
  EXPECT_EQ(At(shown.get(), 1, 1), 0x00336699);
  // The message drops the kept picture without the label having moved, which is how a change
  // behind the label can be made visible.
  label->Perform(MSG_REFRESHBKGRND, 0, 0);
  EXPECT_EQ(label->BackPicture(), nullptr);
}

TEST(Label, TakesOnlyTheFontOfItsElement) {
  LabelWorld world;
  // The element brings both a colour and a font, so the test can tell that the font is taken and
  // the colour is left alone.
  kytskin::ElementSpec element = PictureElement("TKytLabelBig", {}, {0x00123456});
  element.fonts.push_back(kytskin::MakeFont(0x000080, -24, 700, 0, "Tahoma"));
  auto* container = LoadedContainer(world.form.get(), {element});
  world.label->SetCaption(u"Caption");
  const int before = world.label->Height();
  world.label->SetSkinContainer(container);
  EXPECT_EQ(world.label->Element(), nullptr);  // neither "TKytLabel" nor a postfix
  // The base name and the postfix are joined to "TKytLabelBig", the one element loaded.
  world.label->SetSkinPostfix(u"Big");
  ASSERT_NE(world.label->Element(), nullptr);
  EXPECT_EQ(world.label->Font()->Height(), -24);
  EXPECT_GT(world.label->Height(), before);  // fitted to the new font
  EXPECT_NE(world.label->Color(), 0x00123456);
  // The container goes before the label here. The label has to clear its pointer, or its next use
  // of the skin would reach freed memory.
  delete container;
  EXPECT_EQ(world.label->SkinContainer(), nullptr);
}

TEST(Label, ThemedCaptionUsesTheHeaderTextWithTheDisabledState) {
  UxThemeRecorder recorder;
  LabelWorld world;
  auto* manager = new TZorbThemeManager(world.form.get());
  auto* container = new TKytSkinContainer(world.form.get());
  container->SetThemeManager(manager);
  container->SetUseThema(true);
  world.label->SetCaption(u"Header");
  world.label->SetSkinContainer(container);
  for (bool enabled : {true, false}) {
    world.label->SetEnabled(enabled);
    // Cleared after SetEnabled, so the one DrawThemeText call counted below can come from nothing
    // but this round's paint.
    recorder.ClearCalls();
    EXPECT_TRUE(world.Painted().empty());
    int texts = 0;
    for (const UxThemeCall& call : recorder.Calls())
      if (call.function == "DrawThemeText") {
        ++texts;
        EXPECT_EQ(call.text, u"Header");
        EXPECT_EQ(call.part, 0);
        EXPECT_EQ(call.state, enabled ? 0 : 4);
      }
    EXPECT_EQ(texts, 1);
  }
}

TEST(Label, MouseEnterAndLeaveReachTheirEvents) {
  LabelWorld world;
  std::vector<std::string> events;
  world.label->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
  world.label->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
  world.label->Perform(CM_MOUSEENTER, 0, 0);
  world.label->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
  // A result of 1 tells Windows that the background has been dealt with, so it is not erased
  // separately before the label paints.
  EXPECT_EQ(world.label->Perform(WM_ERASEBKGND, 0, 0), 1);
}

TEST(Label, ThemeChangesOpenTheHeaderClassAndRefitOrDropTheBackground) {
  UxThemeRecorder recorder;
  LabelWorld world;
  auto* manager = new TZorbThemeManager(world.form.get());
  auto* container = new TKytSkinContainer(world.form.get());
  container->SetThemeManager(manager);
  world.label->SetCaption(u"Header");
  world.label->SetSkinContainer(container);
  // Attaching the container may already have touched the theme, so the log is emptied before the
  // calls under test.
  recorder.ClearCalls();
  world.label->ChangeThema(false);
  EXPECT_EQ(recorder.Count("OpenThemeData"), 0);
  // Shrunk to 3 by 3 so that a refit can be seen: the width must come back to that of "Header".
  world.label->SetBounds(10, 10, 3, 3);
  world.label->ChangeThema(true);  // the class is shared: one more reference, no new handle
  EXPECT_EQ(world.label->Width(), Measured(world.label->Font(), u"Header").cx);

  // With AutoSize off a theme change has no size to fit and drops the kept background instead. The
  // paint makes that background first, so that there is something to drop.
  world.label->SetAutoSize(false);
  world.Painted();
  ASSERT_NE(world.label->BackPicture(), nullptr);
  world.label->ChangeThema(true);
  EXPECT_EQ(world.label->BackPicture(), nullptr);
}

// The container with stand-in controls: sharing and counting elements, fall-backs, the header
// filter, refreshes and their notifications, and the order of teardown.

#include <filesystem>
#include <fstream>
#include <memory>

#include "kyt/tests/KytTestSupport.h"
#include "kyt/base/SkinWriter.h"
#include "kyt/testing/TestSkins.h"
#include "platform/win/WinStrings.h"

using namespace kyttest;

namespace {

// Product 2 is the default because Fixture never sets a product ID on its container, and the tests
// built on it need a file that passes the header filter.
kytskin::SkinSpec Skin(std::vector<kytskin::ElementSpec> elements, std::int32_t productId = 2) {
  kytskin::SkinSpec skin;
  skin.productId = productId;
  skin.elements = std::move(elements);
  return skin;
}

// The order of the members matters: the container's initialiser takes the address of owner, so
// owner has to be declared first. The container and the controls made by Control belong to owner,
// which frees whatever a test has not deleted itself.
struct Fixture {
  TComponent owner{nullptr};
  TKytSkinContainer* container = new TKytSkinContainer(&owner);
  explicit Fixture(const String& path) { container->SetPath(path); }
  // SetSkinContainer binds at once, so the control already has its element, or null when the skin
  // has no match, by the time it is returned.
  TFakeSkinned* Control(const String& base = u"TKytButton") {
    auto* control = new TFakeSkinned(&owner, base);
    control->SetSkinContainer(container);
    return control;
  }
};

}  // namespace

// Two counts are followed: GetCount is the number of loaded elements, RefCount the number of
// holders of one element. Two controls give 1 and 2; deleting the first leaves 1 and 1; deleting
// the second brings GetCount to 0.
TEST(SkinContainer, ControlsShareOneElementUntilTheLastLeaves) {
  Fixture f(WriteSkinFile(Skin({ColorElement("TKytButton", {0x123456})})));
  ASSERT_TRUE(f.container->GetValid());
  TFakeSkinned* first = f.Control();
  TFakeSkinned* second = f.Control();
  ASSERT_NE(first->Element(), nullptr);
  EXPECT_EQ(first->Element(), second->Element());
  EXPECT_EQ(f.container->GetCount(), 1);
  EXPECT_EQ(first->Element()->RefCount(), 2);
  EXPECT_EQ(first->Element()->GetColor(0), 0x123456);
  delete first;
  EXPECT_EQ(f.container->GetCount(), 1);
  EXPECT_EQ(second->Element()->RefCount(), 1);
  delete second;
  EXPECT_EQ(f.container->GetCount(), 0);
  EXPECT_TRUE(f.container->Components.empty());
}

TEST(SkinContainer, RegistrationFallsBackToTheDefaultNameAndListsTheComponentEitherWay) {
  Fixture f(WriteSkinFile(Skin({ColorElement("TKytButton")})));
  // TKytButton is the only record in the file. The postfix "Big" therefore misses and falls back
  // to the base name, while "TKytNothing" misses both ways and still has to be listed.
  struct Case {
    const char16_t* postfix;
    const char16_t* base;
    bool found;
  } cases[] = {{u"Big", u"TKytButton", true}, {u"", u"TKytButton", true}, {u"", u"TKytNothing", false}};
  for (const Case& c : cases) {
    // The control lives for one pass and takes itself off the list when it is destroyed. That is
    // why the size is 1 in every pass and the list is empty after the loop.
    TFakeSkinned control(nullptr, c.base);
    control.Binding.SetSkinPostfix(c.postfix);
    control.SetSkinContainer(f.container);
    // The message narrows the name character by character, which is right only for ASCII names.
    EXPECT_EQ(control.Element() != nullptr, c.found) << std::string(c.base, c.base + std::char_traits<char16_t>::length(c.base));
    if (c.found) {
      EXPECT_EQ(control.Element()->Name, u"TKytButton");
    }
    EXPECT_EQ(f.container->Components.size(), 1u);
  }
  // A null component gets the element and is listed nowhere.
  TKytSkinElement* element = f.container->RegisterComponent(u"TKytButton", u"TKytButton", nullptr, false);
  EXPECT_NE(element, nullptr);
  EXPECT_TRUE(f.container->Components.empty());
}

TEST(SkinContainer, HeaderFilter) {
  struct Case {
    std::int32_t fileProduct;
    int containerProduct;
    // A file of product 3 is refused by a container set to 2, while -1 in the container accepts
    // either product.
    bool valid;
  } cases[] = {{2, 2, true}, {3, 2, false}, {3, -1, true}, {2, -1, true}};
  for (const Case& c : cases) {
    TKytSkinContainer container(nullptr);
    // The product ID is set before the path, so that it is already in place when the file is first
    // looked at.
    container.SetProductID(c.containerProduct);
    container.SetPath(WriteSkinFile(Skin({ColorElement("TKytButton")}, c.fileProduct)));
    EXPECT_EQ(container.GetValid(), c.valid) << c.fileProduct << " " << c.containerProduct;
    // The record is present in every file, so a null here comes from the refused header and not
    // from a failed search.
    EXPECT_EQ(container.RegisterComponent(u"TKytButton", u"TKytButton", nullptr, false) != nullptr, c.valid);
  }
}

TEST(SkinContainer, AMissingFileRebindsEveryControlWithoutElements) {
  Fixture f(WriteSkinFile(Skin({ColorElement("TKytButton"), ColorElement("TKytPanel")})));
  TFakeSkinned* button = f.Control();
  TFakeSkinned* panel = f.Control(u"TKytPanel");
  ASSERT_NE(button->Element(), nullptr);
  // Binding may already have written to the logs; they are emptied so that the comparison below
  // holds only what the change of path causes.
  button->Log.clear(), panel->Log.clear();
  f.container->SetPath(MissingSkinFile());
  EXPECT_FALSE(f.container->GetValid());
  EXPECT_EQ(f.container->GetCount(), 0);
  for (TFakeSkinned* control : {button, panel}) {
    // The whole log is compared: each control gets exactly one call of each kind, the reset before
    // the refresh.
    EXPECT_EQ(control->Log, (std::vector<std::string>{"ResetSkinElement", "RefreshSkin"}));
    EXPECT_EQ(control->Element(), nullptr);
  }
  // Losing the elements does not take the controls off the list.
  EXPECT_EQ(f.container->Components.size(), 2u);
}

TEST(SkinContainer, NotifyingCountsProgressAgainstAFrozenCount) {
  Fixture f(WriteSkinFile(Skin({ColorElement("TKytButton")})));
  std::vector<TFakeSkinned*> controls;
  for (int i = 0; i < 3; ++i) controls.push_back(f.Control());
  std::vector<std::pair<int, int>> progress;
  std::vector<int> countsSeen;
  f.container->OnRefreshItem = [&](TObject*, int Progress, int Max) { progress.emplace_back(Progress, Max); };
  // The first control, re-registering, grows the list; the count reported stays at 3.
  controls[0]->OnRefresh = [&] { countsSeen.push_back(f.container->GetRefreshingCount()); };
  controls[1]->ThrowOnRefresh = true;  // skipped, and dropped from the list
  f.container->Refresh();
  // The control that throws is still counted as step 2, and the maximum stays 3 although the list
  // changes during the pass.
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(countsSeen, std::vector<int>{3});
  // Once the pass is over the frozen 3 no longer applies: one of the three controls was dropped,
  // which leaves 2.
  EXPECT_EQ(f.container->GetRefreshingCount(), 2);
  // The exception from the second control must not keep the third from being bound.
  EXPECT_NE(controls[2]->Element(), nullptr);
}

TEST(SkinContainer, ReRegistrationDecidesTheOrderAndAtFrontComesFirst) {
  Fixture f(WriteSkinFile(Skin({ColorElement("TKytButton"), ColorElement("TForm")})));
  TFakeSkinned* button = f.Control();
  // The last argument asks for a place at the front, so this control precedes the button that
  // registered before it.
  auto* skinner = new TFakeSkinned(&f.owner, u"TForm", u"WINDOW", true);
  skinner->SetSkinContainer(f.container);
  // The skin has no TKytPanel record. The panel is listed all the same and keeps its place in the
  // order.
  TFakeSkinned* panel = f.Control(u"TKytPanel");
  const std::vector<TKytSkinnableComponent*> expected = {skinner, button, panel};
  EXPECT_EQ(f.container->Components, expected);
  std::vector<TKytSkinnableComponent*> refreshed;
  // The pointer c is captured by value because it changes with each pass; a reference to it would
  // dangle by the time Refresh runs.
  for (TFakeSkinned* c : {button, skinner, panel}) c->OnRefresh = [&refreshed, c] { refreshed.push_back(c); };
  f.container->Refresh();
  EXPECT_EQ(refreshed, expected);
  // Refreshing makes the controls register again, so the list is built anew and has to come out in
  // the same order.
  EXPECT_EQ(f.container->Components, expected);
}

TEST(SkinContainer, DefaultColorsComeFromTKytSkinDefines) {
  Fixture f(WriteSkinFile(Skin({ColorElement("TKytSkinDefines", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})})));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.container->DefaultColors[i], i);
  // The record holds ten colours; the six entries after them get clFuchsia, the value GetColor
  // also returns for an index out of range.
  for (int i = 10; i < 16; ++i) EXPECT_EQ(f.container->DefaultColors[i], clFuchsia);
  EXPECT_EQ(f.container->GetCount(), 0);  // read, then freed at once
}

TEST(SkinContainer, DestroyedFirstItLeavesEveryControlUnbound) {
  TComponent owner(nullptr);
  auto* container = new TKytSkinContainer(&owner);
  container->SetPath(WriteSkinFile(Skin({ColorElement("TKytButton")})));
  // The controls have no owner and outlive the container, so they can still be inspected after it
  // is deleted.
  TFakeSkinned first(nullptr), second(nullptr);
  first.SetSkinContainer(container);
  second.SetSkinContainer(container);
  delete container;
  for (TFakeSkinned* control : {&first, &second}) {
    EXPECT_EQ(control->Binding.SkinContainer(), nullptr);
    EXPECT_EQ(control->Element(), nullptr);
    // The notice of removal is the last entry, with no refresh logged after it.
    EXPECT_EQ(control->Log.back(), "ContainerRemoved");
  }
}

TEST(SkinContainer, DuplicateNamesFindTheFirstRecord) {
  Fixture f(WriteSkinFile(Skin({ColorElement("TKytButton", {1}), ColorElement("TKytButton", {2})})));
  EXPECT_EQ(f.Control()->Element()->GetColor(0), 1);
}

// Records are found through what an earlier lookup read of the file, only while the file is the
// same: rewritten in place (records moved, one gone) or replaced, it is read through again.
TEST(SkinContainer, LookupsFollowTheSkinFileWhenItChanges) {
  const String path = WriteSkinFile(Skin({ColorElement("A", {1}), ColorElement("B", {2}), ColorElement("C", {3})}));
  Fixture f(path);
  ASSERT_EQ(f.container->RegisterComponent(u"A", u"A", nullptr, false)->GetColor(0), 1);
  const std::filesystem::path file = StringToUtf8(path);
  // This overwrites the same path without telling the container. The temporary stream closes at
  // the end of its statement, so the bytes are on file before the next lookup.
  const auto rewrite = [&](const kytskin::SkinSpec& skin) {
    const std::vector<std::uint8_t> bytes = kytskin::WriteSkin(skin);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  // The padding record shifts everything behind it, B and C change places and A is gone, so a
  // position remembered from the first file would lead to the wrong bytes. The new colours show
  // which version was read.
  rewrite(Skin({ColorElement("Padding before the others", {0, 0, 0, 0, 0, 0}), ColorElement("C", {33}),
                ColorElement("B", {22})}));
  EXPECT_EQ(f.container->RegisterComponent(u"B", u"B", nullptr, false)->GetColor(0), 22);
  EXPECT_EQ(f.container->RegisterComponent(u"D", u"D", nullptr, false), nullptr);
  const std::filesystem::path other = file.string() + ".new";
  std::filesystem::copy_file(StringToUtf8(WriteSkinFile(Skin({ColorElement("C", {333}), ColorElement("D", {4})}))), other);
  // Renaming puts a different file under the old path, as opposed to new content in the same file.
  std::filesystem::rename(other, file);
  // D was looked up in vain just before; that miss must not outlast the file it was found in.
  EXPECT_EQ(f.container->RegisterComponent(u"D", u"D", nullptr, false)->GetColor(0), 4);
  // C has not been registered before in this test, so no element already loaded could answer in
  // place of the new file.
  EXPECT_EQ(f.container->RegisterComponent(u"C", u"C", nullptr, false)->GetColor(0), 333);
}

TEST(SkinContainer, LinksAndFallBacksLoadTheirElementsAndCyclesEnd) {
  kytskin::ElementSpec a = ColorElement("A"), b = ColorElement("B"), c = ColorElement("C");
  a.AddLink("B", "C");          // found
  a.AddLink("Missing", "C");    // the fall-back
  a.AddLink("Missing", "None"); // neither
  b.AddLink("A", "");           // back to A, which is being loaded: stays null
  Fixture f(WriteSkinFile(Skin({a, b, c})));
  TKytSkinElement* element = f.container->RegisterComponent(u"A", u"A", nullptr, false);
  ASSERT_NE(element, nullptr);
  ASSERT_NE(element->GetLink(0), nullptr);
  EXPECT_EQ(element->GetLink(0)->Name, u"B");
  // A null link back to A also keeps the two from holding each other, which would stop the release
  // at the end from freeing them.
  EXPECT_EQ(element->GetLink(0)->GetLink(0), nullptr);
  EXPECT_EQ(element->GetLink(1)->Name, u"C");
  EXPECT_EQ(element->GetLink(2), nullptr);
  // Three AddLink calls make six slots, the three names followed by their three fall-backs; a
  // fall-back that is used appears in the slot of its name, as link 1 does.
  for (int k = 3; k < 6; ++k) EXPECT_EQ(element->GetLink(k), nullptr);  // the fall-back half stays empty
  EXPECT_EQ(element->GetLink(1)->RefCount(), 1);  // the link is its only holder
  EXPECT_EQ(f.container->GetCount(), 3);
  // A goes from one holder to none and is freed; that releases B and C, each held only by A, so
  // the count drops from 3 to 0.
  f.container->UnregisterComponent(u"A", u"A", nullptr);
  EXPECT_EQ(f.container->GetCount(), 0);  // A's release frees what only A held
}

TEST(SkinContainer, TheTestSkinLoadsEveryName) {
  Fixture f(WriteSkinFile(TestSkinBytes()));
  for (const std::string& name : TestSkinNames()) {
    // Widening char by char is enough only while the names are ASCII.
    const String element(name.begin(), name.end());
    TKytSkinElement* loaded = f.container->RegisterComponent(element, element, nullptr, false);
    ASSERT_NE(loaded, nullptr) << name;
    EXPECT_EQ(loaded->GetPicturesCount(), kPictureCount) << name;
  }
}

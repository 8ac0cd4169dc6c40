/*
 * Checks the skin data object against INI text and stored skins: what it reads, what it writes
 * back, whom it tells about changes and how it fails. The tests load a small skin from a temporary
 * folder, the main skin from the source tree, or INI text held in memory. Equality is mostly shown
 * by writing objects out and comparing text, since the writer covers their keys. The later tests
 * add types to the one registry SkinDataTypes() returns, and must remove them again, as the tests
 * share it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "BuildPaths.h"
#include "platform/skinpack/CompressedSkin.h"
#include "platform/skinpack/SkinTypes.h"
#include "platform/skinpack/SpSkinData.h"
#include "platform/skinpack/tests/SkinTesting.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/tests/TempFolder.h"

namespace {

// Opened as binary so that line ends are compared as they stand on disk. A file that cannot be
// opened reads as empty text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything the container would write, as text: equal text, equal objects.
String Written(TspSkinData& data) {
  TMemIniFile ini(String{});
  // Goes through the real writer into an INI in memory, so a key the writer leaves out is not
  // compared either.
  data.SaveToCustomIniFile(&ini);
  TStringList lines;
  ini.GetStrings(&lines);
  return lines.Text();
}

std::unique_ptr<TMemIniFile> IniOf(const char16_t* text) {
  TStringList lines;
  lines.SetText(text);
  auto ini = std::make_unique<TMemIniFile>(String{});
  ini->SetStrings(&lines);
  return ini;
}

// Counts the two notices a bound client gets. It also records how many controls the data still has
// at the first one, to show that the notice comes before the old skin is dropped; -1 means that it
// never came.
class CountingClient : public TspSkinDataClient {
 public:
  explicit CountingClient(TspSkinData* data) : data_(data) {}
  void BeforeChangeSkinData() override {
    ++before;
    controlsBefore = static_cast<int>(data_->CtrlList().size());
  }
  void ChangeSkinData() override { ++after; }
  int before = 0, after = 0, controlsBefore = -1;

 private:
  TspSkinData* data_;
};

TEST(SkinData, ReadAndWrittenAgainGivesTheSameBytes) {
  TempFolder folder;
  const String ini = skintest::WriteTestSkin(folder.Path());
  TspSkinData data(nullptr);
  ASSERT_TRUE(data.LoadFromFile(ini)) << StringToUtf8(data.LoadError());
  ASSERT_EQ(data.CtrlList().size(), 3u);
  ASSERT_EQ(data.Pictures().size(), 1u);
  // Four tiles of 30 side by side, one for each button state; the disabled one starts at 90.
  EXPECT_EQ(data.Picture(0)->Width(), 120);
  // 8388608 is 0x800000, a blue of 128 in TColor's order.
  EXPECT_EQ(data.SkinColors().cHighLight, 8388608);

  TMemIniFile out(folder / "again.ini");
  // Nothing here calls UpdateFile, yet the file is read from disk next, so saving has to write it
  // out itself.
  data.SaveToCustomIniFile(&out);
  EXPECT_EQ(ReadText(folder.Native("again.ini")), skintest::TestSkinIni());
}

// Takes one key of each kind, a point, a flag, a font style, a rectangle and a stretch type, and
// compares it with the value in the test skin. The cast also shows that the entry's type string
// created the right class.
TEST(SkinData, KeysReadIntoTheirMembers) {
  TempFolder folder;
  TspSkinData data(nullptr);
  ASSERT_TRUE(data.LoadFromFile(skintest::WriteTestSkin(folder.Path())));
  auto* button = dynamic_cast<TspDataSkinButtonControl*>(data.CtrlList()[data.GetControlIndex(u"button")]);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->RBPoint, TPoint(20, 20));
  EXPECT_TRUE(button->LeftStretch);
  EXPECT_EQ(button->Font.Style, TFontStyles{fsBold});
  EXPECT_EQ(button->DisabledSkinRect, TRect(90, 0, 120, 30));
  auto* panel = dynamic_cast<TspDataSkinPanelControl*>(data.CtrlList()[data.GetControlIndex(u"panel")]);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->StretchType, spstTile);
  EXPECT_EQ(panel->Font.Color, clInfoText);
}

// Takes the skin the long way, from folder to packed object to file to a second object to skin
// data, and compares the result with a plain load from the folder.
TEST(SkinData, StoredSkinPackedFromTheFolderLoadsEqualObjects) {
  TempFolder folder;
  const String ini = skintest::WriteTestSkin(folder.Path());
  TspCompressedStoredSkin packed(nullptr);
  ASSERT_TRUE(packed.LoadFromSkinFile(ini));
  packed.SaveToCompressedFile(folder / "skin.zsk");

  TspCompressedStoredSkin stored(nullptr);
  ASSERT_TRUE(stored.LoadFromCompressedFile(folder / "skin.zsk")) << StringToUtf8(stored.LoadError());
  TspSkinData fromStore(nullptr), fromFile(nullptr);
  ASSERT_TRUE(fromStore.LoadCompressedStoredSkin(&stored));
  ASSERT_TRUE(fromFile.LoadFromFile(ini));
  // The objects hold pointers and pictures of their own, so their written text is compared
  // instead.
  EXPECT_EQ(Written(fromStore), Written(fromFile));
  ASSERT_EQ(fromStore.Pictures().size(), 1u);
  EXPECT_EQ(fromStore.Picture(0)->Height(), 30);
}

TEST(SkinData, ALoadEmptiesTheListFirstAndTellsBoundClientsOnce) {
  TempFolder folder;
  const String ini = skintest::WriteTestSkin(folder.Path());
  TspSkinData data(nullptr);
  ASSERT_TRUE(data.LoadFromFile(ini));
  CountingClient client(&data);
  // Bound only after the first load, so the counts below belong to the second load alone.
  data.AddClient(&client);
  ASSERT_TRUE(data.LoadFromFile(ini));
  EXPECT_EQ(client.before, 1);
  EXPECT_EQ(client.after, 1);
  EXPECT_EQ(client.controlsBefore, 3);  // told before the old skin goes
  EXPECT_EQ(data.CtrlList().size(), 3u);  // not 6: the old objects went first
  data.ClearAll();
  // Clearing is a change as well, and clients are told of it.
  EXPECT_EQ(client.after, 2);
  EXPECT_TRUE(data.Empty());
  // The client was declared after the data and is destroyed before it, so it has to be unbound
  // here or the data would keep a pointer to a dead object.
  data.RemoveClient(&client);
}

TEST(SkinData, SettingTheStoredSkinLoadsItAndFreeingItForgetsIt) {
  TempFolder folder;
  // On the heap so that it can be deleted while the skin data is still alive.
  auto* stored = new TspCompressedStoredSkin(nullptr);
  ASSERT_TRUE(stored->LoadFromSkinFile(skintest::WriteTestSkin(folder.Path())));
  TspSkinData data(nullptr);
  data.SetCompressedStoredSkin(stored);
  EXPECT_FALSE(data.Empty());
  delete stored;
  EXPECT_EQ(data.CompressedStoredSkin(), nullptr);
}

// A stored skin that fails to load must not leave half a skin behind, and its message must reach
// the skin data that tried to use it.
TEST(SkinData, ACorruptStoredSkinLoadsAsEmptyWithAClearError) {
  TempFolder folder;
  TspCompressedStoredSkin good(nullptr);
  ASSERT_TRUE(good.LoadFromSkinFile(skintest::WriteTestSkin(folder.Path())));
  std::vector<std::uint8_t> bytes = storedskin::Encode(good.Files());
  // Flips four bits of one byte in the middle, which falls inside a compressed stream. The entry's
  // sizes still read well, so it is the unpacking that fails and gives the "damaged" message.
  bytes[bytes.size() / 2] ^= 0x55;
  TspCompressedStoredSkin stored(nullptr);
  EXPECT_FALSE(stored.LoadFromBytes(bytes.data(), bytes.size()));
  EXPECT_TRUE(stored.Empty());
  EXPECT_NE(StringToUtf8(stored.LoadError()).find("damaged"), std::string::npos) << StringToUtf8(stored.LoadError());

  TspSkinData data(nullptr);
  // A good load first, so that the failed one has something to empty; otherwise Empty() would be
  // true from the start.
  ASSERT_TRUE(data.LoadCompressedStoredSkin(&good));
  EXPECT_FALSE(data.LoadCompressedStoredSkin(&stored));
  EXPECT_TRUE(data.Empty());
  EXPECT_EQ(data.LoadError(), stored.LoadError());
}

// The INI itself can be read, but a skin without its picture counts as failed, and the controls
// already named in it must not stay either.
TEST(SkinData, AMissingPictureLoadsNothingAndSaysWhich) {
  TempFolder folder;
  const String ini = skintest::WriteTestSkin(folder.Path());
  std::filesystem::remove(folder.Native("tiles.bmp"));
  TspSkinData data(nullptr);
  EXPECT_FALSE(data.LoadFromFile(ini));
  EXPECT_TRUE(data.Empty());
  EXPECT_NE(StringToUtf8(data.LoadError()).find("tiles.bmp"), std::string::npos);
}

TEST(SkinData, AFailedSaveKeepsTheOldFile) {
  TempFolder folder;
  TspSkinData data(nullptr);
  ASSERT_TRUE(data.LoadFromFile(skintest::WriteTestSkin(folder.Path())));
  // A folder where the file should go: the rename over it fails, the folder stays.
  std::filesystem::create_directory(folder.Native("out.ini"));
  // A file inside keeps the folder from being empty, and its text shows afterwards that nothing
  // was touched.
  std::ofstream(folder.Native("out.ini/keep")) << "old";
  TMemIniFile out(folder / "out.ini");
  EXPECT_ANY_THROW(data.SaveToCustomIniFile(&out));
  EXPECT_EQ(ReadText(folder.Native("out.ini/keep")), "old");
  // The skin's INI, tiles.bmp and the folder out.ini make three; a temporary file left by the
  // failed save would be the fourth.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3);  // no temporary left
}

// The reader must go by the keys that are there, not count up to 2147483647. The keys stand out of
// order in the text, so the result a, b, c also shows the sorting by number.
TEST(SkinData, AHugeCountReadsOnlyTheEntriesThatExist) {
  auto ini = IniOf(u"[SKINCONTROLS]\ncount=2147483647\n1=b:bevel\n0=a:bevel\n7=c:bevel\n0012=d:bevel\n");
  TspSkinData data(nullptr);
  data.ReadCtrls(ini.get());
  ASSERT_EQ(data.CtrlList().size(), 3u);  // numeric order; "0012" is not a key the writer makes
  EXPECT_EQ(data.CtrlList()[0]->IDName, u"a");
  EXPECT_EQ(data.CtrlList()[2]->IDName, u"c");
}

TEST(SkinData, TheMainSkinLoadsAndItsRectanglesLieInsideTheirPictures) {
  const String ini = Utf8ToString(std::string(ZORB_SOURCE_DIR) + "/resources/skins/Main/skin.ini");
  TspSkinData data(nullptr);
  ASSERT_TRUE(data.LoadFromFile(ini)) << StringToUtf8(data.LoadError());
  // Indexes run from 0 to 17, and the highest one used below is 17.
  ASSERT_EQ(data.Pictures().size(), 18u);
  for (const char16_t* name : {u"form", u"button", u"speedbutton", u"checkbox", u"radiobox", u"stdlabel", u"panel",
                               u"bevel", u"hsplitter", u"vsplitter", u"combobox", u"edit", u"gauge", u"popupmenu",
                               u"vscrollbar", u"hscrollbar", u"htrackbar", u"scrollbox", u"treeview", u"listview",
                               u"richedit", u"resizebutton"})
    EXPECT_GE(data.GetControlIndex(name), 0) << StringToUtf8(name);
  for (TspDataSkinControl* control : data.CtrlList()) {
    TBitmap* picture = data.Picture(control->PictureIndex);
    // A control without a picture has no rectangle to check.
    if (picture == nullptr) continue;
    const TRect& r = control->SkinRect;
    // Right and Bottom are one past the last pixel, so they may equal the picture's width and
    // height.
    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= picture->Width() && r.Bottom <= picture->Height())
        << StringToUtf8(control->IDName);
  }
  // The form shadows' sections, read by the shadow's own type once it is registered.
  TMemIniFile file(ini);
  EXPECT_EQ(file.ReadString(u"FormShadow", u"skinrect", u""), u"0,0,195,213");
  EXPECT_EQ(file.ReadInteger(u"FormShadow", u"pictureindex", 0), 15);
  EXPECT_EQ(file.ReadInteger(u"FormShadow", u"FormImageIndex", 0), 14);
  EXPECT_EQ(file.ReadInteger(u"FormNoShadow", u"pictureindex", 0), 17);
  EXPECT_EQ(file.ReadInteger(u"FormNoShadow", u"FormImageIndex", 0), 16);
  // The picture is as wide as the skinrect read above, which ends at 195; the other one is as high
  // as that rectangle, 213.
  EXPECT_EQ(data.Picture(15)->Width(), 195);
  EXPECT_EQ(data.Picture(14)->Height(), 213);
}

// Only the first colon divides, so "a:b:c" gives "a" and "b:c". Without a colon both parts come
// back empty: the entry is not taken as a bare name.
TEST(SkinData, GetObjectTypeNameSplitsAtTheFirstColon) {
  struct Case {
    const char16_t* entry;
    const char16_t* name;
    const char16_t* type;
  } cases[] = {{u"FormShadow:formshadow", u"FormShadow", u"formshadow"},
               {u"a:b:c", u"a", u"b:c"},
               {u":panel", u"", u"panel"},
               {u"nocolon", u"", u""},
               {u"", u"", u""}};
  for (const Case& c : cases) {
    // Filled beforehand so that a call which leaves the outputs alone is noticed.
    String name = u"x", type = u"x";
    TspSkinData::GetObjectTypeName(c.entry, name, type);
    EXPECT_EQ(name, c.name) << StringToUtf8(c.entry);
    EXPECT_EQ(type, c.type) << StringToUtf8(c.entry);
  }
}

// Two types registered by the test: one deriving from the pack's edit data, one whose type
// string names another class's kind (the crossing pair of the added types).
struct TestMaskEditData : TspDataSkinEditControl {
  using TspDataSkinEditControl::TspDataSkinEditControl;
  String UpDownName = u"vupdown";

 protected:
  // One list of keys serves both reading and writing. The parent's keys are defined first, and
  // that order is the order in the written section.
  void DefineKeys(TspSkinKeys& K) override {
    TspDataSkinEditControl::DefineKeys(K);
    K.Text(u"SkinUpDownName", UpDownName, String(u"vupdown"));
  }
};
// Its type string suggests a tree, but it derives from the plain control data: the registry goes
// by string and class, not by what the name says.
struct TestCrossTreeData : TspDataSkinControl {
  using TspDataSkinControl::TspDataSkinControl;
  int Transparent = 0xFF00FF;

 protected:
  void DefineKeys(TspSkinKeys& K) override {
    TspDataSkinControl::DefineKeys(K);
    K.Int(u"TransparentColor", Transparent, 0xFF00FF);
  }
};

// Registers the two types for each test and takes them out afterwards. The registry outlives the
// test, and the last test here counts its names, so a type left behind would break it.
class RegisteredTypes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SkinDataTypes().InsertBefore(u"form", MakeSkinDataType<TestMaskEditData>(u"testmask")));
    ASSERT_TRUE(SkinDataTypes().InsertAfter(u"richedit", MakeSkinDataType<TestCrossTreeData>(u"testTV")));
  }
  // Runs after a failed test as well, which a removal at the end of the test body would not.
  void TearDown() override {
    SkinDataTypes().Remove(u"testmask");
    SkinDataTypes().Remove(u"testTV");
  }
};

// Each case gives the INI text and the identifiers it should create, in order. An entry that
// cannot be used is skipped without stopping the rest: of the three in "missing colon", a and c
// remain.
TEST_F(RegisteredTypes, EdgeCasesOfTheControlSections) {
  // Types are matched by exact case, so "testtv" creates nothing while "testTV" does. Identifiers
  // need not be unique: both entries named d are created.
  struct Case {
    const char* name;
    const char16_t* ini;
    std::vector<std::u16string> ids;
  } cases[] = {
      {"count 0", u"[SKINCONTROLS]\ncount=0\n0=a:testmask\n", {}},
      {"no section", u"[PICTURES]\ncount=0\n", {}},
      {"type in other case", u"[SKINCONTROLS]\ncount=2\n0=a:testtv\n1=b:testTV\n", {u"b"}},
      {"missing colon", u"[SKINCONTROLS]\ncount=3\n0=a:testmask\n1=btestmask\n2=c:testmask\n", {u"a", u"c"}},
      {"empty and unknown type", u"[SKINCONTROLS]\ncount=2\n0=a:\n1=b:nosuchtype\n", {}},
      {"duplicate identifiers", u"[SKINCONTROLS]\ncount=2\n0=d:testmask\n1=d:bevel\n", {u"d", u"d"}},
  };
  for (const Case& c : cases) {
    auto ini = IniOf(c.ini);
    TspSkinData data(nullptr);
    data.ReadCtrls(ini.get());
    std::vector<std::u16string> ids;
    for (TspDataSkinControl* d : data.CtrlList()) ids.push_back(d->IDName);
    EXPECT_EQ(ids, c.ids) << c.name;
    if (ids.empty()) {
      // With nothing created, a search has to say -1 rather than point at an entry.
      EXPECT_EQ(data.GetControlIndex(u"a"), -1) << c.name;
    }
  }
}

TEST_F(RegisteredTypes, DuplicatesFindTheFirstAndMissingSectionsGiveDefaults) {
  // Two entries of different types share the section [d]. Each reads only the keys it defines: the
  // first finds its TransparentColor, the second has no key of its own there and keeps its
  // default.
  auto ini = IniOf(u"[SKINCONTROLS]\ncount=3\n0=p:panel\n1=d:testTV\n2=d:testmask\n[d]\nTransparentColor=5\n");
  TspSkinData data(nullptr);
  data.ReadCtrls(ini.get());
  // "p" has no section: created all the same, with the defaults.
  auto* panel = dynamic_cast<TspDataSkinPanelControl*>(data.CtrlList()[0]);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->PictureIndex, -1);
  EXPECT_EQ(panel->SkinRect, TRect());
  // Entries 1 and 2 are both called d, and the search gives the first.
  ASSERT_EQ(data.GetControlIndex(u"d"), 1);
  EXPECT_EQ(dynamic_cast<TestCrossTreeData*>(data.CtrlList()[1])->Transparent, 5);
  EXPECT_EQ(dynamic_cast<TestMaskEditData*>(data.CtrlList()[2])->UpDownName, u"vupdown");
}

// TestMaskEditData is also an edit by inheritance, so a writer that asked "is it an edit?" would
// store it as "edit". The type has to come from the object's own class for the second read to
// create the same one.
TEST_F(RegisteredTypes, DerivedClassesAreWrittenUnderTheirOwnTypeAndReadBack) {
  auto ini = IniOf(
      u"[SKINCONTROLS]\ncount=4\n0=m:testmask\n1=e:edit\n2=c:combobox\n3=t:testTV\n"
      u"[m]\nSkinUpDownName=spin\nfontname=Tahoma\nextra=dropped\n");
  TspSkinData data(nullptr);
  data.ReadCtrls(ini.get());
  TMemIniFile out(String{});
  data.WriteCtrls(&out);
  EXPECT_EQ(out.ReadString(u"SKINCONTROLS", u"0", u""), u"m:testmask");
  EXPECT_EQ(out.ReadString(u"SKINCONTROLS", u"1", u""), u"e:edit");
  EXPECT_EQ(out.ReadString(u"SKINCONTROLS", u"2", u""), u"c:combobox");
  EXPECT_EQ(out.ReadString(u"SKINCONTROLS", u"3", u""), u"t:testTV");
  // Only defined keys are written, so one the type does not know is lost on the way.
  EXPECT_FALSE(out.ValueExists(u"m", u"extra"));
  TStringList keys;
  out.ReadSection(u"m", &keys);
  // The type's own key comes last because its DefineKeys calls the parent's first.
  EXPECT_EQ(keys[keys.Count() - 1], u"SkinUpDownName");  // the edit's keys first

  TspSkinData again(nullptr);
  again.ReadCtrls(&out);
  auto* mask = dynamic_cast<TestMaskEditData*>(again.CtrlList()[0]);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->UpDownName, u"spin");
  EXPECT_EQ(mask->Font.Name, u"Tahoma");
  // Found by a control that wants edit data, it serves as edit data.
  EXPECT_NE(dynamic_cast<TspDataSkinEditControl*>(again.CtrlList()[again.GetControlIndex(u"m")]), nullptr);
}

// The added types of the file browsers and media controls, as stubs with their parents.
template <class Parent, int N>
struct Stub : Parent {
  using Parent::Parent;
};

// Registers 24 types around the pack's 18 and checks the resulting order. The number in Stub makes
// each one a C++ class of its own; with one shared class the registry could not tell their names
// apart.
TEST(SkinDataTypes, TwentyFourAddedTypesGiveTheWriterOrder) {
  auto& types = SkinDataTypes();
  struct Added {
    const char16_t* anchor;
    bool before;
    TspSkinDataType type;
  };
  // Each type inserted before "form" lands right next to it, behind those added earlier, so the
  // list's order is kept. Inserting after one fixed anchor would turn the order round, so each
  // type after "boundlessslider" takes the one before it as its anchor. Some stubs derive from
  // stub 18, the class of "selection", to try a parent that is itself an added type.
  std::vector<Added> added = {
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 1>>(u"timeline")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 2>>(u"envelope")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinEditControl, 3>>(u"maskspin")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 4>>(u"traffgraphic")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 5>>(u"storyboard")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 6>>(u"videodevice")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 7>>(u"relationTV")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 8>>(u"diskinfoview")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 9>>(u"thumbnailbrowser")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinTrackBarControl, 10>>(u"multytrim")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 11>>(u"diskinfo")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 12>>(u"scaleslider3")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 13>>(u"scaleslider")},
      {u"form", true, MakeSkinDataType<Stub<Stub<TspDataSkinCustomControl, 18>, 14>>(u"audioselection")},
      {u"form", true, MakeSkinDataType<Stub<Stub<TspDataSkinCustomControl, 18>, 15>>(u"groupline")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 16>>(u"formshadow")},
      {u"form", true, MakeSkinDataType<Stub<Stub<TspDataSkinCustomControl, 18>, 17>>(u"line")},
      {u"form", true, MakeSkinDataType<Stub<TspDataSkinCustomControl, 18>>(u"selection")},
      {u"scrollbox", false, MakeSkinDataType<Stub<TspDataSkinTreeView, 19>>(u"exttreeview")},
      {u"richedit", false, MakeSkinDataType<Stub<TspDataSkinCustomControl, 20>>(u"boundlessslider")},
      {u"boundlessslider", false, MakeSkinDataType<Stub<TspDataSkinCustomControl, 21>>(u"zorbslider")},
      {u"zorbslider", false, MakeSkinDataType<Stub<TspDataSkinCustomControl, 22>>(u"panellistview")},
      {u"panellistview", false, MakeSkinDataType<Stub<TspDataSkinCustomControl, 23>>(u"simplediagram")},
      {u"simplediagram", false, MakeSkinDataType<Stub<TspDataSkinControl, 24>>(u"kyttreeview")},
  };
  for (Added& a : added)
    ASSERT_TRUE(a.before ? types.InsertBefore(a.anchor, a.type) : types.InsertAfter(a.anchor, a.type));
  // The class is new but the name "line" is taken, and the name decides: the insert is refused and
  // the order stays as it was.
  EXPECT_FALSE(types.InsertBefore(u"form", MakeSkinDataType<Stub<TspDataSkinControl, 25>>(u"line")));

  // 42 names: the pack's 18 in their own order, 18 added before "form", one after "scrollbox" and
  // five after "richedit".
  const std::vector<String> expected = {
      u"timeline", u"envelope", u"maskspin", u"traffgraphic", u"storyboard", u"videodevice", u"relationTV",
      u"diskinfoview", u"thumbnailbrowser", u"multytrim", u"diskinfo", u"scaleslider3", u"scaleslider",
      u"audioselection", u"groupline", u"formshadow", u"line", u"selection", u"form", u"button", u"speedbutton",
      u"checkradio", u"stdlabel", u"panel", u"bevel", u"splitter", u"combobox", u"gauge", u"popupmenu",
      u"scrollbar", u"trackbar", u"edit", u"scrollbox", u"exttreeview", u"treeview", u"listview", u"richedit",
      u"boundlessslider", u"zorbslider", u"panellistview", u"simplediagram", u"kyttreeview"};
  EXPECT_EQ(types.Names(), expected);

  // Every type's own object is written under its own type: no added class under a pack name,
  // no derived class under its parent's.
  for (const String& name : expected) {
    // Create hands over ownership, so the object is freed at the end of each round.
    std::unique_ptr<TspDataSkinControl> data(types.Find(name)->Create(u"x"));
    EXPECT_EQ(types.TypeNameOf(data.get()), name) << StringToUtf8(name);
  }
  // Puts the shared registry back to what the other tests expect; 42 less the 24 added leaves 18.
  for (const Added& a : added) types.Remove(a.type.TypeName);
  EXPECT_EQ(types.Names().size(), 18u);
}

}  // namespace

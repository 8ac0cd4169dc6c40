/*
 * Checks that skin control data survives the way from ini text to objects and back. ReadCtrls
 * builds objects from the [SKINCONTROLS] entries and loads their sections; WriteCtrls and
 * SaveToFile turn objects into ini text again, and the tests compare keys, values or whole texts.
 * SkinDataTypes is the shared table that leads from a type name to a class and from an object back
 * to its name, so its contents and order affect the results here. The golden skin, the key table
 * and the Main skin are read from below ZORB_SOURCE_DIR.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "kyt-media/KytSkinData.h"
#include "kyt-media/ZorbSkinData.h"
#include "platform/skinpack/SkinTypes.h"
#include "platform/skinpack/SpSkinData.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"

namespace {

std::string DataPath(const char* name) {
  return std::string(ZORB_SOURCE_DIR) + "/kyt-media/tests/data/" + name;
}

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string and
// no error, so the caller has to check for that.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The ini gets an empty file name and takes its contents from the text, so a test spells out just
// the sections and keys it needs.
std::unique_ptr<TMemIniFile> IniOf(const String& text) {
  TStringList lines;
  lines.SetText(text);
  auto ini = std::make_unique<TMemIniFile>(String{});
  ini->SetStrings(&lines);
  return ini;
}

String TextOf(TMemIniFile& ini) {
  TStringList lines;
  ini.GetStrings(&lines);
  return lines.Text();
}

// Key names come back in stored order, which lets a test check the order in which they were
// written.
std::vector<String> KeysOf(TMemIniFile& ini, const String& section) {
  TStringList keys;
  ini.ReadSection(section, &keys);
  std::vector<String> out;
  for (int i = 0; i < keys.Count(); ++i) out.push_back(keys[i]);
  return out;
}

// One object of `type`, read from `section` text under the identifier "x".
template <class T>
std::unique_ptr<T> Read(const char16_t* type, const String& section) {
  // One entry sends the type name through the same lookup a skin file uses. A null result means
  // that the name created no object, or one of a class other than T.
  auto ini = IniOf(u"[SKINCONTROLS]\ncount=1\n0=x:" + String(type) + u"\n[x]\n" + section);
  TspSkinData skin(nullptr);
  skin.ReadCtrls(ini.get());
  if (skin.CtrlList().size() != 1) return nullptr;
  auto* data = dynamic_cast<T*>(skin.CtrlList()[0]);
  if (data == nullptr) return nullptr;
  // A second object loads the same section, because skin goes out of scope when this returns.
  auto copy = std::make_unique<T>(u"x");
  copy->LoadFromFile(ini.get());
  return copy;
}

TEST(AddedSkinData, AGoldenSkinOfAllTwentyFourTypesIsWrittenBackUnchanged) {
  const std::string golden = ReadText(DataPath("added-types.ini"));
  ASSERT_FALSE(golden.empty());
  auto ini = IniOf(Utf8ToString(golden));
  TspSkinData skin(nullptr);
  skin.ReadCtrls(ini.get());
  ASSERT_EQ(skin.CtrlList().size(), 24u);
  // The braces matter: with parentheses in both places this line would declare a function named
  // out.
  TMemIniFile out{String{}};
  skin.WriteCtrls(&out);
  // Line by line, so that a difference names its line.
  TStringList written, expected;
  out.GetStrings(&written);
  expected.SetText(Utf8ToString(golden));
  // Asserted before the loop so that no index runs past the shorter list.
  ASSERT_EQ(written.Count(), expected.Count());
  for (int i = 0; i < written.Count(); ++i) ASSERT_EQ(written[i], expected[i]) << "line " << i + 1;
}

// The key lists, transcribed by hand into data/skin-data-keys.txt: every key of the class chain
// in the order written, and every object written under its own type, never its parent's.
TEST(AddedSkinData, EachTypeWritesItsKeysInItsOrderUnderItsOwnType) {
  // A row is a type name followed by its keys, separated by blanks. If the table cannot be opened
  // the loop does not run, and the count of 24 after it fails.
  std::ifstream table(DataPath("skin-data-keys.txt"));
  std::string line;
  int types = 0;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string type, key;
    words >> type;
    std::vector<String> expected;
    while (words >> key) expected.push_back(Utf8ToString(key));
    const TspSkinDataType* entry = SkinDataTypes().Find(Utf8ToString(type));
    ASSERT_NE(entry, nullptr) << type;
    std::unique_ptr<TspDataSkinControl> data(entry->Create(u"x"));
    EXPECT_EQ(SkinDataTypes().TypeNameOf(data.get()), Utf8ToString(type));
    TMemIniFile out{String{}};
    data->SaveToFile(&out);
    EXPECT_EQ(KeysOf(out, u"x"), expected) << type;
    ++types;
  }
  EXPECT_EQ(types, 24);
}

// The order counts as well as the names. The Main skin test picks the added types by position, the
// first 18, exttreeview and the last five, 24 together, so a type inserted or moved here also
// changes what is counted there.
TEST(AddedSkinData, TheTypesStandWhereTheReaderAndWriterExpectThem) {
  const std::vector<String> expected = {u"timeline",
                                        u"envelope",
                                        u"maskspin",
                                        u"traffgraphic",
                                        u"storyboard",
                                        u"videodevice",
                                        u"relationTV",
                                        u"diskinfoview",
                                        u"thumbnailbrowser",
                                        u"multytrim",
                                        u"diskinfo",
                                        u"scaleslider3",
                                        u"scaleslider",
                                        u"audioselection",
                                        u"groupline",
                                        u"formshadow",
                                        u"line",
                                        u"selection",
                                        u"form",
                                        u"button",
                                        u"speedbutton",
                                        u"checkradio",
                                        u"stdlabel",
                                        u"panel",
                                        u"bevel",
                                        u"splitter",
                                        u"combobox",
                                        u"gauge",
                                        u"popupmenu",
                                        u"scrollbar",
                                        u"trackbar",
                                        u"edit",
                                        u"scrollbox",
                                        u"exttreeview",
                                        u"treeview",
                                        u"listview",
                                        u"richedit",
                                        u"boundlessslider",
                                        u"zorbslider",
                                        u"panellistview",
                                        u"simplediagram",
                                        u"kyttreeview"};
  EXPECT_EQ(SkinDataTypes().Names(), expected);
}

// Each section sets one key, and the other expectations are for keys left out. Defaults differ by
// key: DrawOffset and FadeColor give 0, while MaskButtonPicture, OrientationType and
// FormImageIndex give -1.
TEST(AddedSkinData, MissingKeysGiveTheirDefaults) {
  auto line = Read<TZorbLineSkinData>(u"line", u"HeaderRect=1,2,3,4\n");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->HeaderRect, TRect(1, 2, 3, 4));
  EXPECT_EQ(line->HeaderClientRect, TRect());
  EXPECT_EQ(line->LTHPoint, TPoint());
  EXPECT_EQ(line->DrawOffset, 0);
  EXPECT_EQ(line->FadeColor, 0);

  auto slider = Read<TZorbSliderSkinData>(u"zorbslider", u"FrameSize=3\n");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->MaskButtonPicture, -1);
  EXPECT_EQ(slider->OrientationType, -1);

  // Bold is given for the root item alone, so the plain Font has to stay without it: the two
  // styles come from separate keys.
  auto tree = Read<TKytExtTreeViewSkinData>(u"kyttreeview", u"RootItemFontStyle=fsbold\n");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->RootItemFont.Style, TFontStyles{fsBold});
  EXPECT_EQ(tree->Font.Style, TFontStyles{});
  EXPECT_EQ(tree->Font.Name, u"Arial");
  EXPECT_EQ(tree->RootItemFont.Height, 12);
  EXPECT_EQ(tree->ItemActiveColor, static_cast<TColor>(0xFF000013));
  EXPECT_EQ(tree->SkinCheckBoxName, u"checkbox");

  auto shadow = Read<TKytFormShadowSkinData>(u"formshadow", u"LeftSpacing=4\n");
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->FormImageIndex, -1);
  EXPECT_EQ(shadow->LeftSpacing, 4);

  // A missing key gives the default even to an object that held another value.
  TKytTreeViewSkinData ext(u"x");
  // Both values differ from the defaults, so a load that skipped missing keys would leave them
  // behind and fail below.
  ext.LineColor = 5;
  ext.SkinHeaderName = u"other";
  auto empty = IniOf(u"[x]\n");
  ext.LoadFromFile(empty.get());
  EXPECT_EQ(ext.LineColor, 0x808080);
  EXPECT_EQ(ext.SkinHeaderName, u"resizebutton");
}

// Loading takes 14 for a missing fontheight and does not fall back on the 12 the object already
// holds. Loading and saving such a section therefore writes a height of 14 that it did not have
// before.
TEST(AddedSkinData, DiskInfoIsBuiltWithHeight12AndReadsAMissingHeightAs14) {
  TKytDiskInfoSkinData info(u"x");
  EXPECT_EQ(info.Font.Height, 12);
  auto ini = IniOf(u"[x]\nfontname=Tahoma\n");
  info.LoadFromFile(ini.get());
  EXPECT_EQ(info.Font.Height, 14);
  TMemIniFile out{String{}};
  info.SaveToFile(&out);
  EXPECT_EQ(out.ReadString(u"x", u"fontheight", u""), u"14");
  EXPECT_EQ(out.ReadString(u"x", u"fontname", u""), u"Tahoma");
}

// The objects come straight from the table and are saved without a load, so these are the values
// they are built with. Colours are written as signed decimal numbers: 0xFF000013 becomes
// -16777197, and 0xFF00FF becomes 16711935.
TEST(AddedSkinData, WrittenValuesOfNewObjects) {
  struct Case {
    const char16_t* type;
    std::vector<std::pair<String, String>> values;
  } cases[] = {
      {u"thumbnailbrowser",
       {{u"ButtonSkinDataName", u"button"},
        {u"PTFontName", u"Arial"},
        {u"PLFontName", u"Arial"},
        {u"PLFontName1", u"Arial"},
        {u"PTFontHeight", u"14"},
        {u"PLFontHeight", u"14"},
        {u"PLFontHeight1", u"14"},
        {u"PTFontStyle", u""},
        {u"PLFontStyle", u""},
        {u"PLFontStyle1", u""}}},
      {u"simplediagram",
       {{u"ActiveSectionColor", u"3289650"},
        {u"FontColor", u"16777215"},
        {u"AxisColor", u"65535"}}},
      {u"traffgraphic",
       {{u"AxisWidth", u"1"},
        {u"GridWidth", u"1"},
        {u"AxisColor", u"32768"},
        {u"FontHeight", u"14"}}},
      {u"exttreeview",
       {{u"ActiveLineColor", u"-16777197"},
        {u"Transparent", u"16711935"},
        {u"FontActiveColor", u"16711680"}}},
      {u"maskspin", {{u"SkinUpDownName", u"vupdown"}, {u"SkinButtonName", u"resizebutton"}}},
      {u"zorbslider",
       {{u"MaskButtonPicture", u"-1"}, {u"OrientationType", u"-1"}, {u"FrameSize", u"0"}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TspDataSkinControl> data(SkinDataTypes().Find(c.type)->Create(u"x"));
    TMemIniFile out{String{}};
    data->SaveToFile(&out);
    for (const auto& [key, value] : c.values) {
      // An empty style must still be written as a key. ValueExists looks for the key itself, and
      // the default of ? below keeps a missing key from passing as an empty value.
      EXPECT_TRUE(out.ValueExists(u"x", key)) << StringToUtf8(c.type) << " " << StringToUtf8(key);
      EXPECT_EQ(out.ReadString(u"x", key, u"?"), value)
          << StringToUtf8(c.type) << " " << StringToUtf8(key);
    }
  }
  // The traffic graph's font group comes first among its keys, the style before the height.
  TKytTraffGraphicSkinData graph(u"x");
  TMemIniFile out{String{}};
  graph.SaveToFile(&out);
  std::vector<String> keys = KeysOf(out, u"x");
  // Inherited keys are written before the class's own, so the graph's eight keys are the last
  // eight.
  const std::vector<String> own(keys.end() - 8, keys.end());
  EXPECT_EQ(own, (std::vector<String>{u"FontName", u"FontStyle", u"FontHeight", u"FontColor",
                                      u"AxisColor", u"AxisWidth", u"GridColor", u"GridWidth"}));
}

// The style is a set and does not remember the order in which it was read, so fsitalic,fsbold is
// saved as fsbold,fsitalic. The text may change in a save while the font stays the same.
TEST(AddedSkinData, StylesAreWrittenInTheirFixedOrder) {
  auto board = Read<TKytStoryBoardSkinData>(u"storyboard", u"TextFontStyle=fsitalic,fsbold\n");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->TextFont.Style, (TFontStyles{fsBold, fsItalic}));
  TMemIniFile out{String{}};
  board->SaveToFile(&out);
  EXPECT_EQ(out.ReadString(u"x", u"TextFontStyle", u""), u"fsbold,fsitalic");
}

TEST(AddedSkinData, CrossingTreeTypesKeepTheirOwnTransparentKey) {
  // The section holds both keys with different numbers, so the value tells which one was read: 255
  // belongs to Transparent. TransparentColor is ignored on reading and is missing from what is
  // saved.
  auto tree = Read<TKytTreeViewSkinData>(
      u"exttreeview", u"Transparent=255\nTransparentColor=65280\nfontname=Tahoma\n");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Transparent, 255);
  EXPECT_EQ(tree->Font.Name, u"Tahoma");  // the pack's tree-view keys come first
  TMemIniFile out{String{}};
  tree->SaveToFile(&out);
  EXPECT_FALSE(out.ValueExists(u"x", u"TransparentColor"));
  EXPECT_EQ(out.ReadString(u"x", u"Transparent", u""), u"255");
  // Each crossing type creates the other's class name.
  EXPECT_NE(Read<TKytExtTreeViewSkinData>(u"kyttreeview", u""), nullptr);
}

// RelationTV differs in case from relationTV, so entry 0 creates nothing and five entries give
// four objects: b at index 0, the two FormShadow at 1 and 2, and m at 3. The duplicate is kept in
// the list, and a lookup by name returns the first of them.
TEST(AddedSkinData, EntriesAreMatchedExactlyAndLookedUpByTheFirstIdentifier) {
  auto ini = IniOf(
      u"[SKINCONTROLS]\ncount=5\n0=a:RelationTV\n1=b:relationTV\n2=FormShadow:formshadow\n"
      u"3=FormShadow:formshadow\n4=m:maskspin\n[b]\nFootRect=1,1,2,2\n");
  TspSkinData skin(nullptr);
  skin.ReadCtrls(ini.get());
  ASSERT_EQ(skin.CtrlList().size(), 4u);
  auto* relation = dynamic_cast<TKytRelationTVSkinData*>(skin.CtrlList()[0]);
  ASSERT_NE(relation, nullptr);
  EXPECT_EQ(relation->IDName, u"b");
  EXPECT_EQ(relation->FootRect, TRect(1, 1, 2, 2));
  ASSERT_EQ(skin.GetControlIndex(u"FormShadow"), 1);
  // Listed without a section: no form picture and no spacings.
  auto* shadow = dynamic_cast<TKytFormShadowSkinData*>(skin.CtrlList()[1]);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->FormImageIndex, -1);
  EXPECT_EQ(shadow->LeftSpacing + shadow->TopSpacing + shadow->RightSpacing + shadow->BottomSpacing,
            0);
  // A pack control that wants edit data takes the mask spin's.
  EXPECT_NE(dynamic_cast<TspDataSkinEditControl*>(skin.CtrlList()[skin.GetControlIndex(u"m")]),
            nullptr);
}

// The expected numbers are those of the Main skin's own file. A change to its FormShadow section,
// or to how many controls of the added types it lists, has to be matched here.
TEST(AddedSkinData, TheMainSkinsAddedSectionsLoadAndSurviveASave) {
  const String file = Utf8ToString(std::string(ZORB_SOURCE_DIR) + "/resources/skins/Main/skin.ini");
  TMemIniFile ini(file);
  TspSkinData skin(nullptr);
  skin.ReadCtrls(&ini);
  // 21 of its sections are of added types.
  const std::vector<String> names = SkinDataTypes().Names();
  // The first 18 names of the table; the loop adds exttreeview and the last five, and leaves out
  // the types in between.
  const std::vector<String> added(names.begin(), names.begin() + 18);
  int count = 0;
  for (TspDataSkinControl* data : skin.CtrlList()) {
    const String type = SkinDataTypes().TypeNameOf(data);
    if (std::find(added.begin(), added.end(), type) != added.end() || type == u"exttreeview" ||
        std::find(names.end() - 5, names.end(), type) != names.end())
      ++count;
  }
  EXPECT_EQ(count, 21);
  const int index = skin.GetControlIndex(u"FormShadow");
  ASSERT_GE(index, 0);
  auto* shadow = dynamic_cast<TKytFormShadowSkinData*>(skin.CtrlList()[index]);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->PictureIndex, 15);
  EXPECT_EQ(shadow->FormImageIndex, 14);
  EXPECT_EQ(shadow->SkinRect, TRect(0, 0, 195, 213));
  EXPECT_EQ(shadow->LTPoint, TPoint(60, 60));
  EXPECT_EQ(shadow->RBPoint, TPoint(130, 150));
  EXPECT_EQ(shadow->LeftSpacing, 33);
  EXPECT_EQ(shadow->BottomSpacing, 33);

  // Two saves are compared, and not a save with the file, because saving also writes the defaults
  // of keys that a section left out. After the first save nothing more may change: reading it back
  // and saving again has to give the same text.
  TMemIniFile first{String{}};
  skin.WriteCtrls(&first);
  TspSkinData again(nullptr);
  again.ReadCtrls(&first);
  TMemIniFile second{String{}};
  again.WriteCtrls(&second);
  EXPECT_EQ(TextOf(second), TextOf(first));
  EXPECT_EQ(again.CtrlList().size(), skin.CtrlList().size());
}

}  // namespace

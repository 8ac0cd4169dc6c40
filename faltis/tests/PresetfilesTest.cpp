// The checks the cover program makes of view preset and template files before it lists or
// applies them, and the file names typed preset names become.

#include <gtest/gtest.h>

#include <fstream>

#include "faltis/Myutils.h"
#include "faltis/Presetfiles.h"
#include "platform/win/WinStrings.h"
#include "platform/win/tests/TempFolder.h"

namespace {

// Feeds small documents, put together as strings, to the readers of Presetfiles. Preset wraps
// attributes and children in the root element, Preview supplies a Base64 text for a chosen number
// of bytes, and Parse makes the DOM document that the readers take. What ReadPresetHeader or
// ReadPresetListing fills in is then passed on to PresetLayers, CanRenamePreset and
// DecodePresetPreview. Parse returns the document whether or not the text loaded, so a case meant
// to be refused has to be well-formed XML. The last two tests deal with file names, the second of
// them in a real temporary folder.
ComPtr<IXMLDOMDocument> Parse(const std::string& text) {
  ComPtr<IXMLDOMDocument> document;
  EXPECT_TRUE(SUCCEEDED(CreateDomDocument(document.GetAddressOf())));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(Bstr(Utf8ToString(text)).Get(), &loaded);
  return document;
}

// Only the number of bytes matters to the tests; their value is arbitrary.
std::string Preview(std::size_t bytes) { return Myutils::Base64Encode(std::string(bytes, '\x7F')); }

std::string Preset(const std::string& attributes, const std::string& children) {
  return "<zorb_cover_view " + attributes + ">" + children + "</zorb_cover_view>";
}

// The name is stored as Base64 of its text with the closing zero. The doubled blank is plain XML
// white space and does not shift the attributes' positions.
const std::string kAttributes = "version=\"1\"  product_id=\"3\" view_type=\"2\" name=\"" +
                                Myutils::TextToBase64(u"Blue \u00e9t\u00e9") + "\"";

TEST(Presetfiles, ThePresetListingChecksEachAttributeByPosition) {
  const std::string children = "<preview>" + Preview(40000) + "</preview><layers/>";
  TPresetListing listing;
  ASSERT_TRUE(ReadPresetListing(Parse(Preset(kAttributes, children)).Get(), listing));
  EXPECT_EQ(listing.Header.ProductId, 3);
  EXPECT_EQ(listing.Header.ViewType, 2);
  EXPECT_EQ(listing.Name, u"Blue \u00e9t\u00e9");
  std::string pixels;
  // The listing carries the preview as an element, still encoded; decoding it is a step of its own
  // that can fail after the listing was read.
  EXPECT_TRUE(DecodePresetPreview(listing.Preview.Get(), pixels));
  EXPECT_EQ(pixels.size(), 40000u);
  EXPECT_TRUE(PresetLayers(listing.Header));
  EXPECT_TRUE(CanRenamePreset(listing.Header));

  // Each text departs from the accepted form in one respect, so the refusal can be put down to it.
  // "AA==" is a valid name, a lone closing zero, while "AAA" is no whole group. Without the view
  // type, the name moves up into the third place.
  const struct {
    const char* why;
    std::string text;
  } refused[] = {
      {"other element", "<zorb_cover " + kAttributes + ">" + children + "</zorb_cover>"},
      {"no attributes", Preset("", children)},
      {"version 2",
       Preset("version=\"2\" product_id=\"3\" view_type=\"2\" name=\"AA==\"", children)},
      {"version not first",
       Preset("product_id=\"3\" version=\"1\" view_type=\"2\" name=\"AA==\"", children)},
      {"product not a number",
       Preset("version=\"1\" product_id=\"x\" view_type=\"2\" name=\"AA==\"", children)},
      {"no view type", Preset("version=\"1\" product_id=\"3\" name=\"AA==\"", children)},
      {"name not Base64",
       Preset("version=\"1\" product_id=\"3\" view_type=\"2\" name=\"AAA\"", children)},
      {"no name", Preset("version=\"1\" product_id=\"3\" view_type=\"2\"", children)},
      {"layers first", Preset(kAttributes, "<layers/><preview>" + Preview(40000) + "</preview>")},
      {"no children", Preset(kAttributes, "")},
  };
  for (const auto& c : refused) {
    TPresetListing other;
    EXPECT_FALSE(ReadPresetListing(Parse(c.text).Get(), other)) << c.why;
  }
  // A preview is decoded from the element's whole text, also when a comment splits it.
  const std::string whole = Preview(40000);
  // 40000 bytes encode to 13334 groups, 53336 characters. 40001 bytes give a text of the same
  // length that differs in its padding, so the decoded size has to be compared, not the length of
  // the text.
  const struct {
    std::string text;
    bool decoded;
  } previews[] = {
      {Preview(39999), false},
      {Preview(40001), false},
      {"", false},
      {whole.substr(0, 100) + "<!-- x -->" + whole.substr(100), true},
  };
  for (const auto& c : previews) {
    const ComPtr<IXMLDOMDocument> document =
        Parse(Preset(kAttributes, "<preview>" + c.text + "</preview><layers/>"));
    TPresetListing other;
    // A preview of the wrong size does not stop the listing from being read; only the decoding
    // below refuses it and leaves the pixels empty.
    ASSERT_TRUE(ReadPresetListing(document.Get(), other)) << c.text.size();
    std::string pixels;
    EXPECT_EQ(DecodePresetPreview(other.Preview.Get(), pixels), c.decoded) << c.text.size();
    EXPECT_EQ(pixels.size(), c.decoded ? 40000u : 0u);
  }
}

TEST(Presetfiles, ApplyNeedsPreviewThenLayersAndRenameExactlyFourAttributes) {
  TPresetHeader header;
  // One child is enough for the header to be read; the missing layers element shows only when
  // PresetLayers looks for it.
  ASSERT_TRUE(ReadPresetHeader(Parse(Preset(kAttributes, "<preview/>")).Get(), header));
  EXPECT_FALSE(PresetLayers(header));
  ASSERT_TRUE(ReadPresetHeader(
      Parse(Preset(kAttributes + " extra=\"1\"", "<preview/><layers/>")).Get(), header));
  // A fifth attribute does not hinder applying the preset, but it rules out renaming.
  EXPECT_TRUE(PresetLayers(header));
  EXPECT_FALSE(CanRenamePreset(header));
  // The header is read even though the fourth attribute is called "nom", so it is CanRenamePreset
  // that looks at that name.
  ASSERT_TRUE(
      ReadPresetHeader(Parse(Preset("version=\"1\" product_id=\"3\" view_type=\"2\" nom=\"AA==\"",
                                    "<preview/><layers/>"))
                           .Get(),
                       header));
  EXPECT_FALSE(CanRenamePreset(header));
}

TEST(Presetfiles, TemplatesNeedAProductOfTheSixteenAndLastParamsFirst) {
  const std::string jpeg = "\xFF\xD8 not really";
  // Any number will do as the version, as 7 shows, but the product must lie in 0 to 15 and
  // last_params must be the first child. A second child other than preview is accepted and gives
  // an empty preview.
  const struct {
    std::string text;
    bool read;
    int product;
    std::string preview;
  } cases[] = {
      {"<zorb_cover version=\"7\" product_id=\"15\"><last_params/></zorb_cover>", true, 15, ""},
      {"<zorb_cover version=\"1\" product_id=\"0\"><last_params/><preview>" +
           Myutils::Base64Encode(jpeg) + "</preview></zorb_cover>",
       true, 0, jpeg},
      {"<zorb_cover version=\"1\" product_id=\"4\"><last_params/><views/></zorb_cover>", true, 4,
       ""},
      {"<zorb_cover version=\"1\" product_id=\"16\"><last_params/></zorb_cover>", false, 0, ""},
      {"<zorb_cover version=\"1\" product_id=\"-1\"><last_params/></zorb_cover>", false, 0, ""},
      {"<zorb_cover version=\"x\" product_id=\"1\"><last_params/></zorb_cover>", false, 0, ""},
      {"<zorb_cover version=\"1\" product_id=\"1\"><views/><last_params/></zorb_cover>", false, 0,
       ""},
      {"<zorb_cover version=\"1\" product_id=\"1\"/>", false, 0, ""},
      {"<zorb_cover_view version=\"1\" product_id=\"1\"><last_params/></zorb_cover_view>", false, 0,
       ""},
  };
  for (const auto& c : cases) {
    int product = -5;
    // Starting from "old" shows that a template without a preview empties the string instead of
    // leaving it alone.
    std::string preview = "old";
    EXPECT_EQ(ReadTemplateHeader(Parse(c.text).Get(), product, preview), c.read) << c.text;
    if (!c.read) continue;
    EXPECT_EQ(product, c.product);
    EXPECT_EQ(preview, c.preview);
  }
  // The byte order mark is dropped and the rest read as UTF-8. In the next text a lone 0xFC is not
  // valid UTF-8 and is taken as a single-byte "ü".
  EXPECT_EQ(TemplateText("\xEF\xBB\xBF<a>\xC3\xBC</a>"), u"<a>\u00fc</a>");
  EXPECT_EQ(TemplateText("<a>\xFC</a>"), u"<a>\u00fc</a>");
}

TEST(Presetfiles, TypedNamesBecomeFileNamesInsideThePresetFolder) {
  // Separators, wildcards and control characters each become one "_", so the five after "z" and
  // the joining one make six. Dots stay: with "_Front" behind it and no separator left, ".." is an
  // ordinary file name.
  const struct {
    String typed, part;
  } cases[] = {
      {u"Blue", u"Blue_Front"},
      {u"a/b\\c", u"a_b_c_Front"},
      {u"..", u".._Front"},
      {u"../../etc/passwd", u".._.._etc_passwd_Front"},
      {u"x*y?z:<>|\"", u"x_y_z______Front"},
      {u"line\nbreak\t", u"line_break__Front"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PresetFileNamePart(c.typed, u"Front"), c.part) << StringToUtf8(c.typed);
  // Long names lose whole characters at their end, so that a number and ".cpr" still fit in 255
  // bytes: 200 two-byte characters keep 117 beside "_Front", 100 four-byte ones 59 beside "_F".
  EXPECT_EQ(PresetFileNamePart(String(200, u'\u00e9'), u"Front"),
            String(117, u'\u00e9') + u"_Front");
  String faces;
  for (int i = 0; i < 100; ++i) faces += u"\U0001F600";
  // 59 * 4 + 2 = 238 bytes fit, and one more character would make 242; above, 117 * 2 + 6 = 240
  // still fit. Each face is two UTF-16 units, hence 118 units for 59 characters; a cut must not
  // split such a pair.
  EXPECT_EQ(PresetFileNamePart(faces, u"F"), faces.substr(0, 118) + u"_F");
}

TEST(Presetfiles, TheFirstFreeNameIsNumberedFromZero) {
  TempFolder folder;
  const String base = Utf8ToString(folder.Path());
  EXPECT_EQ(FreePresetPath(base, u"N_Front"), base + u"/N_Front.cpr");
  // The temporary stream closes at the end of the statement, so the file exists when the next call
  // looks for it. The first file has no number; the second gets "_0".
  std::ofstream(folder.Native("N_Front.cpr")) << "x";
  EXPECT_EQ(FreePresetPath(base, u"N_Front"), base + u"/N_Front_0.cpr");
  std::ofstream(folder.Native("N_Front_0.cpr")) << "x";
  EXPECT_EQ(FreePresetPath(base, u"N_Front"), base + u"/N_Front_1.cpr");
  // A rename to the name it has keeps its file.
  EXPECT_EQ(FreePresetPath(base, u"N_Front", base + u"/N_Front.cpr"), base + u"/N_Front.cpr");
  // A part that holds a separator or is ".." gives an empty path, so callers have to check for one
  // before they write.
  EXPECT_EQ(FreePresetPath(base, u"a/b"), u"");
  EXPECT_EQ(FreePresetPath(base, u".."), u"");
}

}  // namespace

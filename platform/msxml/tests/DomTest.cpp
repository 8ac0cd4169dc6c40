/*
 * Drives the DOM through its COM interfaces, from building and loading documents to saving them,
 * and checks what comes back as nodes, markup or raw file bytes. Small helpers turn the
 * out-parameter calls into plain values, and the fixture gives file tests a scratch folder that is
 * removed afterwards. Loads go in either as text or as a file, pipe or byte array, and the two
 * routes treat byte-order marks and declared encodings differently. Failure tests set the result
 * flag or offset to a wrong value first, so that a call which writes nothing is noticed. The last
 * test creates the class through COM instead of calling the library's own functions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/msxml/MsXml.h"
#include "platform/win/WinStrings.h"

namespace {

namespace fs = std::filesystem;

// Checks with EXPECT because the fatal ASSERT macros return without a value and so cannot stand in
// a function that returns one; a failed creation is recorded, and the pointer is returned as it
// is.
ComPtr<IXMLDOMDocument> NewDocument() {
  ComPtr<IXMLDOMDocument> document;
  EXPECT_EQ(CreateDomDocument(document.GetAddressOf()), S_OK);
  return document;
}

// The result is read from the flag and not from the HRESULT. The flag starts false, so a call that
// leaves it unwritten counts as a failed load.
bool LoadText(IXMLDOMDocument* document, std::u16string_view text) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  document->loadXML(Bstr(text).Get(), &ok);
  return ok == VARIANT_TRUE;
}

String XmlOf(IXMLDOMNode* node) {
  Bstr xml;
  EXPECT_EQ(node->get_xml(xml.ReleaseAndGetAddressOf()), S_OK);
  return xml.ToString();
}

// Unlike XmlOf, the HRESULT is not checked here or in NameOf; a failed call shows up only as an
// unexpected string in the caller's comparison.
String TextOf(IXMLDOMNode* node) {
  Bstr text;
  node->get_text(text.ReleaseAndGetAddressOf());
  return text.ToString();
}

String NameOf(IXMLDOMNode* node) {
  Bstr name;
  node->get_nodeName(name.ReleaseAndGetAddressOf());
  return name.ToString();
}

// Opened in binary so that saved bytes are compared exactly. A file that cannot be opened reads as
// an empty string, not as an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The process ID in the folder's name keeps test processes running at the same time apart. Tests
// within one process share the name, and rely on TearDown to start with an empty folder.
class Dom : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zorb-dom-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Inserts the element first and sets its text afterwards, so the text goes into a node that
  // already has its place. An empty text sets nothing, which leaves the element without children
  // and makes it print as <Name/>. The element is returned so that callers can nest further ones
  // under it.
  ComPtr<IXMLDOMElement> Append(IXMLDOMDocument* document, IXMLDOMNode* parent,
                                std::u16string_view name, std::u16string_view text = u"") {
    ComPtr<IXMLDOMElement> element;
    EXPECT_EQ(document->createElement(Bstr(name).Get(), element.GetAddressOf()), S_OK);
    EXPECT_EQ(parent->appendChild(element.Get(), nullptr), S_OK);
    if (!text.empty()) {
      EXPECT_EQ(element->put_text(Bstr(text).Get()), S_OK);
    }
    return element;
  }

  fs::path folder_;
};

// Compares the whole file, so an added declaration, indentation or a closing line feed would fail
// it. SessionInfo gets no text and must come out in the short form.
TEST_F(Dom, EmptyDiscLayoutSavesExactly) {
  ComPtr<IXMLDOMDocument> document = NewDocument();
  ComPtr<IXMLDOMElement> root = Append(document.Get(), document.Get(), u"DiscLayout");
  Append(document.Get(), root.Get(), u"SessionCount", u"0");
  Append(document.Get(), root.Get(), u"DiscCloseType", u"0");
  Append(document.Get(), root.Get(), u"DiscCopyMode", u"0");
  Append(document.Get(), root.Get(), u"SessionInfo");
  const fs::path file = folder_ / "layout.xml";
  ASSERT_EQ(document->save(Variant(std::u16string_view(file.u16string()))), S_OK);
  EXPECT_EQ(ReadFile(file),
            "<DiscLayout><SessionCount>0</SessionCount><DiscCloseType>0</DiscCloseType>"
            "<DiscCopyMode>0</DiscCopyMode><SessionInfo/></DiscLayout>");
}

// SerialiseNode's flag against declarations stops one being added; a declaration that is itself a
// node of the tree is still printed.
TEST_F(Dom, ACreatedDeclarationSavesBeforeTheRoot) {
  ComPtr<IXMLDOMDocument> document = NewDocument();
  ComPtr<IXMLDOMNode> declaration, refused;
  ASSERT_EQ(document->createProcessingInstruction(Bstr(u"xml").Get(), Bstr(u"version=\"1.0\"").Get(),
                                                  declaration.GetAddressOf()),
            S_OK);
  EXPECT_EQ(NameOf(declaration.Get()), u"xml");
  // An attribute without a quoted value is refused when the node is created. The result goes to a
  // pointer of its own, so the good declaration is still there to append.
  EXPECT_EQ(document->createProcessingInstruction(Bstr(u"xml").Get(), Bstr(u"version=").Get(),
                                                  refused.GetAddressOf()),
            E_INVALIDARG);
  // Appended before the root element, since children are saved in the order they stand in the
  // document.
  ASSERT_EQ(document->appendChild(declaration.Get(), nullptr), S_OK);
  Append(document.Get(), document.Get(), u"set", u"x");
  const fs::path file = folder_ / "set.xml";
  ASSERT_EQ(document->save(Variant(std::u16string_view(file.u16string()))), S_OK);
  EXPECT_EQ(ReadFile(file), "<?xml version=\"1.0\"?><set>x</set>");
  ComPtr<IXMLDOMDocument> again = NewDocument();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  ASSERT_EQ(again->load(Variant(std::u16string_view(file.u16string())), &loaded), S_OK);
  ComPtr<IXMLDOMNode> first;
  again->get_firstChild(first.GetAddressOf());
  // Read back, the declaration is the first child, and its text is its attributes as written.
  EXPECT_EQ(TextOf(first.Get()), u"version=\"1.0\"");
}

TEST_F(Dom, TrackListRoundTripsWithoutAddedWhitespace) {
  // Characters beyond ASCII from one, two and three-byte UTF-8 ranges must survive the save and
  // the load, as must the double blank and line feed of the next string.
  const String path = u"/media/M\u00FCsik/Caf\u00E9 \u266B.flac";
  const String oddText = u"two  blanks\nand a line feed";
  ComPtr<IXMLDOMDocument> document = NewDocument();
  Variant elementType(LONG{NODE_ELEMENT});
  ComPtr<IXMLDOMNode> root;
  ASSERT_EQ(document->createNode(elementType, Bstr(u"trackListWrite").Get(), Bstr(u"").Get(),
                                 root.GetAddressOf()),
            S_OK);
  document->appendChild(root.Get(), nullptr);
  for (const String& text : {path, oddText}) {
    ComPtr<IXMLDOMElement> track = Append(document.Get(), root.Get(), u"track");
    Append(document.Get(), track.Get(), u"index", u"0");
    Append(document.Get(), track.Get(), u"path", text);
  }
  const fs::path file = folder_ / "tracks.xml";
  ASSERT_EQ(document->save(Variant(std::u16string_view(file.u16string()))), S_OK);
  const std::string saved = ReadFile(file);
  // No line feed stands between two tags. The one inside oddText does not match, because letters
  // surround it.
  EXPECT_EQ(saved.find(">\n<"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(saved.rfind("<trackListWrite><track><index>0</index><path>", 0), 0u);

  ComPtr<IXMLDOMDocument> loaded = NewDocument();
  VARIANT_BOOL ok;
  ASSERT_EQ(loaded->load(Variant(std::u16string_view(file.u16string())), &ok), S_OK);
  ASSERT_EQ(ok, VARIANT_TRUE);
  ComPtr<IXMLDOMNode> list;
  ASSERT_EQ(loaded->selectSingleNode(Bstr(u"trackListWrite").Get(), list.GetAddressOf()), S_OK);
  ComPtr<IXMLDOMNodeList> tracks;
  // The path is relative to the node it is asked of: "track" finds the children of trackListWrite,
  // as "path" below finds the child of one track.
  ASSERT_EQ(list->selectNodes(Bstr(u"track").Get(), tracks.GetAddressOf()), S_OK);
  LONG count = 0;
  tracks->get_length(&count);
  ASSERT_EQ(count, 2);
  std::vector<String> paths;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> track, pathNode;
    tracks->get_item(i, track.GetAddressOf());
    ASSERT_EQ(track->selectSingleNode(Bstr(u"path").Get(), pathNode.GetAddressOf()), S_OK);
    paths.push_back(TextOf(pathNode.Get()));
  }
  EXPECT_EQ(paths, (std::vector<String>{path, oddText}));
}

TEST_F(Dom, CommentsAndTheDeclarationAreNodes) {
  ComPtr<IXMLDOMDocument> document = NewDocument();
  // The line feeds and blanks between the tags are there to be dropped, and the entities in the
  // name and in attribute b are there to be decoded. The empty comment must still become a node.
  ASSERT_TRUE(LoadText(document.Get(),
                       u"<?xml version=\"1.0\"?>\n<!-- stock -->\n<layer a=\"1\" b=\"x &amp; y\">"
                       u"<name>A&amp;B &#65;&lt;</name>\n  <!----><content/></layer>"));
  ComPtr<IXMLDOMNode> first;
  ASSERT_EQ(document->get_firstChild(first.GetAddressOf()), S_OK);
  DOMNodeType type;
  first->get_nodeType(&type);
  // pugixml has a node type of its own for the declaration; the DOM shows it as a processing
  // instruction named "xml".
  EXPECT_EQ(type, NODE_PROCESSING_INSTRUCTION);
  EXPECT_EQ(NameOf(first.Get()), u"xml");
  EXPECT_EQ(TextOf(first.Get()), u"version=\"1.0\"");

  ComPtr<IXMLDOMNodeList> top;
  document->get_childNodes(top.GetAddressOf());
  LONG length;
  top->get_length(&length);
  EXPECT_EQ(length, 3);  // declaration, comment, element: whitespace-only text is dropped

  ComPtr<IXMLDOMElement> layer;
  ASSERT_EQ(document->get_documentElement(layer.GetAddressOf()), S_OK);
  ComPtr<IXMLDOMNodeList> children;
  layer->get_childNodes(children.GetAddressOf());
  children->get_length(&length);
  EXPECT_EQ(length, 3);  // name, an empty comment, content
  ComPtr<IXMLDOMNode> comment;
  children->get_item(1, comment.GetAddressOf());
  EXPECT_EQ(NameOf(comment.Get()), u"#comment");

  ComPtr<IXMLDOMNamedNodeMap> attributes;
  ASSERT_EQ(layer->get_attributes(attributes.GetAddressOf()), S_OK);
  attributes->get_length(&length);
  EXPECT_EQ(length, 2);
  ComPtr<IXMLDOMNode> second, byName, missing;
  attributes->get_item(1, second.GetAddressOf());
  EXPECT_EQ(NameOf(second.Get()), u"b");
  EXPECT_EQ(TextOf(second.Get()), u"x & y");
  ASSERT_EQ(attributes->getNamedItem(Bstr(u"a").Get(), byName.GetAddressOf()), S_OK);
  EXPECT_EQ(TextOf(byName.Get()), u"1");
  // Asking for an attribute that is not there is no error: the answer is S_FALSE, which the
  // SUCCEEDED macro would let pass as success.
  EXPECT_EQ(attributes->getNamedItem(Bstr(u"c").Get(), missing.GetAddressOf()), S_FALSE);
  Variant value;
  EXPECT_EQ(layer->getAttribute(Bstr(u"b").Get(), &value), S_OK);
  EXPECT_EQ(BstrView(value.bstrVal), u"x & y");
  // The variant still holds the string of attribute b, hence the releasing accessor. A missing
  // attribute gives VT_NULL and not an empty string, so callers can tell the two apart.
  EXPECT_EQ(layer->getAttribute(Bstr(u"zz").Get(), value.ReleaseAndGetAddressOf()), S_FALSE);
  EXPECT_EQ(value.vt, VT_NULL);

  ComPtr<IXMLDOMNode> name;
  ASSERT_EQ(document->selectSingleNode(Bstr(u"/layer/name").Get(), name.GetAddressOf()), S_OK);
  EXPECT_EQ(TextOf(name.Get()), u"A&B A<");
  // Saving escapes again only what needs it: &#65; was decoded to a plain A and stays one, while
  // the decoded "<" goes back to &lt;.
  EXPECT_EQ(XmlOf(name.Get()), u"<name>A&amp;B A&lt;</name>");

  // The markup of the document parses back to the same markup.
  const String xml = XmlOf(document.Get());
  // The comparison is with the first output, not with the input, whose whitespace between elements
  // was dropped by the first load.
  ComPtr<IXMLDOMDocument> again = NewDocument();
  ASSERT_TRUE(LoadText(again.Get(), xml));
  EXPECT_EQ(XmlOf(again.Get()), xml);
}

// The stored UTF-8 of a node's text is handed out where get_text would give one stored value,
// and always equals get_text; a text that has to be joined is not.
TEST_F(Dom, AStoredTextIsHandedOutAsItsUtf8) {
  ComPtr<IXMLDOMDocument> document = NewDocument();
  ASSERT_TRUE(LoadText(document.Get(), u"<r a=\"\u00e9&amp;\"><one>Zm9v\u00e9</one><cd><![CDATA[x<y]]></cd>"
                                       u"<two>a<!--c-->b</two><nested><i>q</i></nested><empty/></r>"));
  auto node = [&](const char16_t* path) {
    ComPtr<IXMLDOMNode> found;
    EXPECT_EQ(document->selectSingleNode(Bstr(path).Get(), found.GetAddressOf()), S_OK) << StringToUtf8(path);
    return found;
  };
  ComPtr<IXMLDOMNode> root = node(u"/r"), textNode, attribute;
  ASSERT_EQ(node(u"/r/one")->get_firstChild(textNode.GetAddressOf()), S_OK);
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  ASSERT_EQ(root->get_attributes(attributes.GetAddressOf()), S_OK);
  ASSERT_EQ(attributes->getNamedItem(Bstr(u"a").Get(), attribute.GetAddressOf()), S_OK);
  // The value is handed out where a single stored string is the whole text. Element two holds "a"
  // and "b" on either side of a comment, so get_text has to join them; nested has its text one
  // level down, and empty has none stored.
  const struct {
    const char* name;
    ComPtr<IXMLDOMNode> node;
    bool handedOut;
  } cases[] = {{"element with one text", node(u"/r/one"), true}, {"text node", textNode, true},
               {"CDATA", node(u"/r/cd"), true},                  {"attribute", attribute, true},
               {"text around a comment", node(u"/r/two"), false}, {"nested element", node(u"/r/nested"), false},
               {"empty element", node(u"/r/empty"), false},       {"root", root, false}};
  for (const auto& c : cases) {
    const std::optional<std::string_view> text = NodeTextUtf8(c.node.Get());
    ASSERT_EQ(text.has_value(), c.handedOut) << c.name;
    // Compared only where a view was given; the assertion above has already checked that its
    // presence is the expected one.
    if (text) EXPECT_EQ(std::string(*text), StringToUtf8(TextOf(c.node.Get()))) << c.name;
  }
  EXPECT_FALSE(NodeTextUtf8(nullptr));
  // A changed text is handed out as it is now.
  ComPtr<IXMLDOMNode> one = node(u"/r/one");
  ASSERT_EQ(one->put_text(Bstr(u"YmFy").Get()), S_OK);
  // The view is asked for again after put_text, as one taken before the change could point at the
  // replaced text.
  EXPECT_EQ(NodeTextUtf8(one.Get()), std::optional<std::string_view>("YmFy"));
}

TEST_F(Dom, WhitespaceIsKeptOnlyWhenAsked) {
  ComPtr<IXMLDOMDocument> document = NewDocument();
  // Has to come before the load: whether whitespace-only text becomes nodes is a parse option,
  // chosen when the text is parsed.
  document->put_preserveWhiteSpace(VARIANT_TRUE);
  ASSERT_TRUE(LoadText(document.Get(), u"<a>\n  <b/>\n</a>"));
  ComPtr<IXMLDOMElement> root;
  document->get_documentElement(root.GetAddressOf());
  ComPtr<IXMLDOMNodeList> children;
  root->get_childNodes(children.GetAddressOf());
  LONG length;
  children->get_length(&length);
  // The line feed with two blanks, the element b, and the closing line feed.
  EXPECT_EQ(length, 3);
  EXPECT_EQ(XmlOf(document.Get()), u"<a>\n  <b/>\n</a>");
}

struct Malformed {
  const char* name;
  std::string bytes;
};

// googletest finds this by argument lookup, so it must stay in the namespace of Malformed. Without
// it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

class DomRefuses : public Dom, public testing::WithParamInterface<Malformed> {};

TEST_P(DomRefuses, MalformedFiles) {
  const fs::path file = folder_ / "bad.xml";
  std::ofstream(file, std::ios::binary) << GetParam().bytes;
  ComPtr<IXMLDOMDocument> document = NewDocument();
  VARIANT_BOOL ok = VARIANT_TRUE;
  // A malformed file is reported as S_FALSE with the flag false, not as a failing HRESULT, so
  // SUCCEEDED alone does not tell that a document was loaded.
  EXPECT_EQ(document->load(Variant(std::u16string_view(file.u16string())), &ok), S_FALSE);
  EXPECT_EQ(ok, VARIANT_FALSE);
  ComPtr<IXMLDOMParseError> error;
  ASSERT_EQ(document->get_parseError(error.GetAddressOf()), S_OK);
  LONG code = 0;
  error->get_errorCode(&code);
  EXPECT_NE(code, 0);
  ComPtr<IXMLDOMElement> root;
  // A failed load leaves the tree empty, so nothing of the half-parsed text can be reached.
  EXPECT_EQ(document->get_documentElement(root.GetAddressOf()), S_FALSE);
}

// The cases fail at different checks. Two roots parse, but the count of root elements refuses
// them; the text cases are caught by the scan for text outside the root. In bad_utf8_late the bad
// byte is at offset 20, past two skipped words of eight ASCII bytes. The overlong pair C0 AF
// decodes to 0x2F, below the 0x80 that two bytes must reach.
INSTANTIATE_TEST_SUITE_P(Table, DomRefuses,
                         testing::Values(Malformed{"unclosed", "<a><b></a>"},
                                         Malformed{"two_roots", "<a/><b/>"},
                                         Malformed{"text_only", "just text"},
                                         Malformed{"empty", ""},
                                         Malformed{"bad_utf8", "<a>\xC3\x28</a>"},
                                         Malformed{"bad_utf8_late", "<a>abcdefghijklmnopq\xFF</a>"},
                                         Malformed{"overlong_utf8", "<a>\xC0\xAF</a>"},
                                         Malformed{"text_after_root", "<a/>tail"}));

// Where a parse failed, counted in the text as it was handed over: the parser writes into its
// copy, so line feeds ending names or carriage returns in earlier text must not move the place.
TEST_F(Dom, AParseErrorIsPlacedInTheTextAsGiven) {
  // Lines count the feeds before the place: the first text has six before its wrong closing tag,
  // so the line is 7. In the third, "tail" stands at offset 10, after feeds at 3, 8 and 9, so the
  // line is 4. The last case puts the bad character at 4 + 42 = 46, beyond the first 32 bytes,
  // which are checked in one step.
  const struct {
    const char16_t* text;
    LONG line;
    LONG offset;  // -1: where the parser stops
  } cases[] = {
      {u"<a>\n<b\n/>\n<c x=\"1\"\n>&amp;\r\n</c>\n<d></a>", 7, -1},
      {u"<a\n>\r\ntext\r\nmore &lt;\r\n<b>\n</c></a>", 6, -1},
      {u"<a>\n</a>\n\ntail", 4, 10},
      {u"<a/>\n<b/>", 2, -1},
      {u"<a>\n0123456789abcdef\xD800</a>", 2, 20},  // a lone surrogate is no UTF-8
      {u"<a>\n0123456789abcdef0123456789abcdef0123456789\xD800</a>", 2, 46},
  };
  for (const auto& c : cases) {
    ComPtr<IXMLDOMDocument> document = NewDocument();
    EXPECT_FALSE(LoadText(document.Get(), c.text));
    ComPtr<IXMLDOMParseError> error;
    ASSERT_EQ(document->get_parseError(error.GetAddressOf()), S_OK);
    LONG line = 0, position = 0, offset = 0;
    error->get_line(&line);
    error->get_linepos(&position);
    error->get_filepos(&offset);
    const std::u16string_view text(c.text);
    EXPECT_EQ(line, c.line) << StringToUtf8(text);
    if (c.offset >= 0) EXPECT_EQ(offset, c.offset) << StringToUtf8(text);
    // The line and its position agree with the offset in the (ASCII) text.
    const std::size_t end = std::min<std::size_t>(std::size_t(offset), text.size());
    // Works out the column independently of the storage. With "tail" at offset 10 and the last
    // feed at 9 the column is 1; with no feed before the place it is the offset plus one.
    const std::size_t feed = text.substr(0, end).rfind(u'\n');
    EXPECT_EQ(line, 1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(end), u'\n'));
    EXPECT_EQ(position, LONG(feed == std::u16string_view::npos ? end + 1 : end - feed)) << StringToUtf8(text);
  }
}

// Text before or after the root is refused at its place, past every kind of markup that may
// stand around the root or hide a "<", ">" or "/" inside it.
TEST_F(Dom, TextOutsideTheRootIsRefusedWhereItStands) {
  // The first text loads and holds the traps: a tag inside a comment, ">" and "/>" inside quoted
  // values, a closing tag inside CDATA, and a ">" inside a processing instruction. The others put
  // stray text directly after one such construct. For example, "<a/>", a line feed and a
  // ten-character comment place "tail" at 4 + 1 + 10 = 15.
  const struct {
    const char16_t* text;
    LONG offset;  // -1: the text loads
  } cases[] = {
      {u"<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"x\">]>\n<!-- <b> -->\n"
       u"<a x=\"1>2\" y='/>'><![CDATA[</a> tail]]><b/>t<c></c></a>\n<?pi >x?>\n<!---->",
       -1},
      {u"x<a/>", 0},
      {u"<a/>\n<!-- c -->tail", 15},
      {u"<a x='>'/>t", 10},
      {u"<a><![CDATA[</a>]]></a>t", 23},
      {u"<!DOCTYPE a><a/>t", 16},
      {u"<?pi ?>t<a/>", 7},
      {u"<a></a>/", 7},
  };
  for (const auto& c : cases) {
    ComPtr<IXMLDOMDocument> document = NewDocument();
    EXPECT_EQ(LoadText(document.Get(), c.text), c.offset < 0) << StringToUtf8(c.text);
    if (c.offset < 0) continue;
    ComPtr<IXMLDOMParseError> error;
    ASSERT_EQ(document->get_parseError(error.GetAddressOf()), S_OK);
    // Starts at -1 because 0 is a valid answer, expected for "x<a/>".
    LONG offset = -1;
    error->get_filepos(&offset);
    EXPECT_EQ(offset, c.offset) << StringToUtf8(c.text);
  }
}

TEST_F(Dom, ALargeTextReadsAndSavesAsGiven) {
  // A picture's worth of Base64 beside escaped text, loaded twice into one document.
  String data;
  // About a million characters. Since 7 and 64 share no factor, stepping by 7 goes through the
  // whole alphabet of 64 before it repeats.
  for (int i = 0; i < 1 << 20; ++i) data += u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i * 7 % 64];
  ComPtr<IXMLDOMDocument> document = NewDocument();
  ASSERT_TRUE(LoadText(document.Get(), u"<old>x</old>"));
  // The second load replaces the buffer that the first tree pointed into, so the old tree has to
  // be gone before its text is released.
  ASSERT_TRUE(LoadText(document.Get(), u"<r>\n<d>" + data + u"</d>\n<t>a &amp; b &lt; \u00e9</t>\n</r>"));
  ComPtr<IXMLDOMElement> root;
  ASSERT_EQ(document->get_documentElement(root.GetAddressOf()), S_OK);
  ComPtr<IXMLDOMNode> d, t;
  root->get_firstChild(d.GetAddressOf());
  d->get_nextSibling(t.GetAddressOf());
  EXPECT_EQ(TextOf(d.Get()), data);
  EXPECT_EQ(TextOf(t.Get()), u"a & b < \u00e9");
  const fs::path file = folder_ / "large.xml";
  ASSERT_EQ(document->save(Variant(std::u16string_view(file.u16string()))), S_OK);
  // The line feeds between the elements are gone, the escapes are written again, and the accented
  // letter is saved as its two UTF-8 bytes.
  EXPECT_EQ(ReadFile(file), "<r><d>" + StringToUtf8(data) + "</d><t>a &amp; b &lt; \xC3\xA9</t></r>");
  ComPtr<IXMLDOMDocument> read = NewDocument();
  VARIANT_BOOL ok = VARIANT_FALSE;
  read->load(Variant(std::u16string_view(file.u16string())), &ok);
  ASSERT_EQ(ok, VARIANT_TRUE);
  ComPtr<IXMLDOMElement> again;
  read->get_documentElement(again.GetAddressOf());
  EXPECT_EQ(XmlOf(again.Get()), XmlOf(root.Get()));
}

// UTF-8 handed over as it is loads as loadXML would load the same text: no byte-order mark is
// dropped and no declared encoding applies, and bytes that are not UTF-8 fail.
TEST_F(Dom, AUtf8TextLoadsAsLoadXmlDoes) {
  // The byte-order mark is valid UTF-8, but it stands before the root and so is refused as text
  // outside it. In the second case the declaration names Latin-1, yet C3 A9 must still read as one
  // character; converting it would give two.
  const struct {
    std::string text;
    bool loaded;
    const char16_t* rootText;
  } cases[] = {
      {"<r>caf\xC3\xA9 &amp; \xF0\x9F\x8E\xB5</r>", true, u"caf\u00E9 & \U0001F3B5"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xC3\xA9</r>", true, u"caf\u00E9"},
      {"\xEF\xBB\xBF<r/>", false, nullptr},
      {"<r>\xC3(</r>", false, nullptr},
      {"<r>\xED\xA0\x80</r>", false, nullptr},  // a surrogate
      {"<r>", false, nullptr},
  };
  for (const auto& c : cases) {
    ComPtr<IXMLDOMDocument> document = NewDocument();
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(LoadXmlUtf8(document.Get(), c.text, &ok), c.loaded ? S_OK : S_FALSE) << c.text;
    EXPECT_EQ(ok, c.loaded ? VARIANT_TRUE : VARIANT_FALSE) << c.text;
    ComPtr<IXMLDOMElement> root;
    document->get_documentElement(root.GetAddressOf());
    ASSERT_EQ(bool(root), c.loaded) << c.text;
    if (root) {
      EXPECT_EQ(TextOf(root.Get()), c.rootText) << c.text;
    }
  }
}

TEST_F(Dom, AByteArrayLoadsAsAFile) {
  // Starts with a byte-order mark, which is dropped here as it is for a file, whereas the same
  // mark makes LoadXmlUtf8 fail.
  const std::string text = "\xEF\xBB\xBF<r>caf\xC3\xA9</r>";
  Variant bytes;
  bytes.vt = VT_ARRAY | VT_UI1;
  bytes.parray = SafeArrayCreateVector(VT_UI1, 0, ULONG(text.size()));
  std::memcpy(bytes.parray->pvData, text.data(), text.size());
  ComPtr<IXMLDOMDocument> document = NewDocument();
  VARIANT_BOOL ok = VARIANT_FALSE;
  EXPECT_EQ(document->load(bytes, &ok), S_OK);
  ASSERT_EQ(ok, VARIANT_TRUE);
  ComPtr<IXMLDOMElement> root;
  ASSERT_EQ(document->get_documentElement(root.GetAddressOf()), S_OK);
  EXPECT_EQ(TextOf(root.Get()), u"caf\u00E9");
  // Two dimensions are no document.
  const SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  Variant square;
  square.vt = VT_ARRAY | VT_UI1;
  square.parray = SafeArrayCreate(VT_UI1, 2, bounds);
  EXPECT_EQ(document->load(square, &ok), E_INVALIDARG);
  // The flag was left true by the load before, so this shows that the refusal writes it as well.
  EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST_F(Dom, MissingFileFails) {
  ComPtr<IXMLDOMDocument> document = NewDocument();
  VARIANT_BOOL ok = VARIANT_TRUE;
  document->load(Variant(std::u16string_view(u"/nonexistent/zorb.xml")), &ok);
  EXPECT_EQ(ok, VARIANT_FALSE);
}

// A folder is no document; a pipe is read to its end, past the first 64 KiB read.
TEST_F(Dom, AFolderFailsAndAPipeIsReadToItsEnd) {
  ComPtr<IXMLDOMDocument> document = NewDocument();
  VARIANT_BOOL ok = VARIANT_TRUE;
  document->load(Variant(std::u16string_view(folder_.u16string())), &ok);
  EXPECT_EQ(ok, VARIANT_FALSE);

  const fs::path pipe = folder_ / "pipe.xml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string text(200000, 'x');
  // Needs a thread of its own: opening a pipe for writing waits until a reader opens it, and the
  // 200007 bytes are more than a pipe holds by default, so writing goes on only while load reads.
  std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << "<r>" << text << "</r>"; });
  document->load(Variant(std::u16string_view(pipe.u16string())), &ok);
  // Joined before the fatal assertion, because that returns from the test, and destroying a thread
  // that was not joined ends the program.
  writer.join();
  ASSERT_EQ(ok, VARIANT_TRUE);
  ComPtr<IXMLDOMElement> root;
  document->get_documentElement(root.GetAddressOf());
  EXPECT_EQ(StringToUtf8(TextOf(root.Get())), text);
}

// A text is handed out whole wherever a character beyond ASCII stands (ASCII is checked eight
// bytes at a time).
TEST_F(Dom, TextBeyondAsciiAnywhereIsHandedOutWhole) {
  // The lengths lie on and beside the edges of the blocks that are checked at once. With length 9
  // and the accent at 8, for example, the first eight characters are plain ASCII and only the one
  // left over is not.
  for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 17u, 31u, 32u, 33u, 40u, 64u, 71u}) {
    for (std::size_t at : {std::size_t(0), length / 2, length - 1, length}) {  // at length: ASCII only
      String text;
      for (std::size_t i = 0; i < length; ++i) text += i == at ? u'\u00E9' : char16_t(u'a' + i % 26);
      ComPtr<IXMLDOMDocument> document = NewDocument();
      ASSERT_TRUE(LoadText(document.Get(), u"<r>" + text + u"</r>"));
      ComPtr<IXMLDOMElement> root;
      document->get_documentElement(root.GetAddressOf());
      EXPECT_EQ(TextOf(root.Get()), text) << length << " " << at;
    }
  }
}

TEST_F(Dom, EncodingsFromBomAndDeclaration) {
  const fs::path latin = folder_ / "latin.xml", wide = folder_ / "wide.xml";
  std::ofstream(latin, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>";
  // The length is given because the literal is full of zero bytes, at the first of which a string
  // built without it would end: two for the byte-order mark and two for each of eight characters
  // make 18.
  std::ofstream(wide, std::ios::binary) << std::string("\xFF\xFE<\0r\0>\0\xE9\0<\0/\0r\0>\0", 18);
  for (const fs::path& file : {latin, wide}) {
    ComPtr<IXMLDOMDocument> document = NewDocument();
    VARIANT_BOOL ok;
    document->load(Variant(std::u16string_view(file.u16string())), &ok);
    ASSERT_EQ(ok, VARIANT_TRUE) << file;
    ComPtr<IXMLDOMElement> root;
    document->get_documentElement(root.GetAddressOf());
    // Only the last character is compared, since the two files hold different texts that both end
    // in the accented letter.
    EXPECT_EQ(TextOf(root.Get()).back(), u'\u00E9');
  }
}

TEST_F(Dom, NoExternalEntities) {
  ComPtr<IXMLDOMDocument> document = NewDocument();
  // The result of the load is not checked: refusing the document would do as well, and the text
  // matters only if there is a root.
  LoadText(document.Get(),
           u"<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><r>&x;</r>");
  ComPtr<IXMLDOMElement> root;
  if (document->get_documentElement(root.GetAddressOf()) == S_OK) {
    EXPECT_EQ(TextOf(root.Get()), u"&x;");  // left as written, never fetched
  }
}

TEST_F(Dom, FailedSaveKeepsTheOldFile) {
  const fs::path file = folder_ / "project.xml";
  std::ofstream(file) << "<old/>";
  ComPtr<IXMLDOMDocument> document = NewDocument();
  // 4107 bytes once saved, far beyond the limit set below.
  ASSERT_TRUE(LoadText(document.Get(), u"<new>" + String(4096, u'x') + u"</new>"));
  // Writes beyond 100 bytes fail: the temporary file cannot be completed.
  struct sigaction ignore {}, previous {};
  // The signal for exceeding the file size limit ends the process by default. When it is ignored,
  // the write fails with an error instead, which is the path under test.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{}, saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  // Lowers only the soft limit; the hard limit stays as it was, so the old value can be restored
  // without privileges.
  limit.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &limit);
  const HRESULT hr = document->save(Variant(std::u16string_view(file.u16string())));
  // Restored before anything is checked, because the limit holds for every file the process
  // writes, including a test report.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(ReadFile(file), "<old/>");
  // One entry means that the unfinished temporary file beside the project was removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
  // Here the temporary file cannot even be created, as its folder does not exist.
  EXPECT_EQ(document->save(Variant(std::u16string_view(u"/nonexistent/x.xml"))), E_FAIL);
}

TEST_F(Dom, SaveKeepsTheModeAndWritesThroughALink) {
  ComPtr<IXMLDOMDocument> document = NewDocument();
  ASSERT_TRUE(LoadText(document.Get(), u"<new/>"));
  const auto save = [&](const fs::path& path) { return document->save(Variant(std::u16string_view(path.u16string()))); };
  const fs::path kept = folder_ / "kept.xml";
  std::ofstream(kept) << "<old/>";
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(save(kept), S_OK);
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // A new file: what creating it would give.
  const mode_t mask = ::umask(022);
  const fs::path fresh = folder_ / "fresh.xml";
  ASSERT_EQ(save(fresh), S_OK);
  ::umask(mask);
  // 0666 without the bits of mask 022. The temporary file is made by mkstemp with access for the
  // owner only, so the save has to widen the mode itself.
  EXPECT_EQ(unsigned(fs::status(fresh).permissions()), 0644u);
  // A link stays a link; its target takes the text.
  const fs::path target = folder_ / "target.xml", link = folder_ / "link.xml";
  std::ofstream(target) << "<old/>";
  // The link's target is relative and has to be resolved against the folder of the link, not the
  // working directory.
  fs::create_symlink("target.xml", link);
  ASSERT_EQ(save(link), S_OK);
  // Renaming the temporary file onto the link's own path would have replaced the link with a plain
  // file.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(ReadFile(target).find("<new"), std::string::npos);
}

TEST_F(Dom, NodesKeepTheirDocumentAndMoveOnInsert) {
  // Outlives the document pointer of the block below; from there on the node objects alone keep
  // the tree alive.
  ComPtr<IXMLDOMElement> root;
  {
    ComPtr<IXMLDOMDocument> document = NewDocument();
    ASSERT_TRUE(LoadText(document.Get(), u"<a><b>1</b><c>2</c></a>"));
    document->get_documentElement(root.GetAddressOf());
  }
  ComPtr<IXMLDOMNode> b, c, removed;
  root->get_firstChild(b.GetAddressOf());
  root->get_lastChild(c.GetAddressOf());
  ASSERT_EQ(root->removeChild(b.Get(), removed.GetAddressOf()), S_OK);
  EXPECT_EQ(XmlOf(root.Get()), u"<a><c>2</c></a>");
  ComPtr<IXMLDOMNode> parent;
  // A removed node waits under the hidden element of the same tree, and that parent must not be
  // shown.
  EXPECT_EQ(b->get_parentNode(parent.GetAddressOf()), S_FALSE);
  // The removed node goes back in at another place, through the pointer held since before its
  // removal.
  ASSERT_EQ(c->appendChild(b.Get(), nullptr), S_OK);
  EXPECT_EQ(XmlOf(root.Get()), u"<a><c>2<b>1</b></c></a>");
  // The root is an ancestor of b by now, so inserting it there would cut both off from the
  // document in a ring.
  EXPECT_EQ(b->appendChild(root.Get(), nullptr), E_FAIL);  // not inside itself
  // b is now a child of c, so to the root it is a grandchild, which removeChild does not accept.
  EXPECT_EQ(root->removeChild(b.Get(), nullptr), E_INVALIDARG);  // not its child
  ComPtr<IXMLDOMNode> owner;
  // The document node can still be reached from its element, although the last direct pointer to
  // it is gone.
  ASSERT_EQ(root->get_parentNode(owner.GetAddressOf()), S_OK);
  DOMNodeType type;
  owner->get_nodeType(&type);
  EXPECT_EQ(type, NODE_DOCUMENT);
}

TEST_F(Dom, ChildListsStayLiveAndTextReplacesChildren) {
  ComPtr<IXMLDOMDocument> document = NewDocument();
  ASSERT_TRUE(LoadText(document.Get(), u"<a><b/></a>"));
  ComPtr<IXMLDOMElement> root;
  document->get_documentElement(root.GetAddressOf());
  ComPtr<IXMLDOMNodeList> children;
  root->get_childNodes(children.GetAddressOf());
  LONG length;
  // The list was taken when b was the only child; the insertion must show up in it without asking
  // for a new list.
  Append(document.Get(), root.Get(), u"c");
  children->get_length(&length);
  EXPECT_EQ(length, 2);
  root->put_text(Bstr(u"plain").Get());
  children->get_length(&length);
  // Both elements have given way to a single text node, and the same list reports that too.
  EXPECT_EQ(length, 1);
  EXPECT_EQ(XmlOf(document.Get()), u"<a>plain</a>");
  ComPtr<IXMLDOMElement> second;
  ASSERT_EQ(document->createElement(Bstr(u"z").Get(), second.GetAddressOf()), S_OK);
  // Refused at insertion, in line with the load, which accepts exactly one root element.
  EXPECT_EQ(document->appendChild(second.Get(), nullptr), E_FAIL);  // one root only
  root->setAttribute(Bstr(u"n").Get(), Variant(1.5));
  EXPECT_EQ(XmlOf(root.Get()), u"<a n=\"1.5\">plain</a>");
}

// Goes through the class object directly, without CoCreateInstance or the registration it depends
// on.
TEST_F(Dom, ClassFactoryMakesDocuments) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(GetDomDocumentClassObject(IID_IClassFactory,
                                      reinterpret_cast<void**>(factory.GetAddressOf())),
            S_OK);
  ComPtr<IXMLDOMDocument> document;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IXMLDOMDocument,
                                    reinterpret_cast<void**>(document.GetAddressOf())),
            S_OK);
  ComPtr<IXMLDOMNode> node;
  EXPECT_EQ(document->QueryInterface(node.GetAddressOf()), S_OK);
  EXPECT_TRUE(LoadText(document.Get(), u"<x/>"));
}

}  // namespace

namespace {

// Relies on the class having been registered by an initialiser when the library was loaded;
// nothing in the test registers it.
TEST(DomClass, CreatedThroughCoCreateInstance) {
  CoInitialize(nullptr);
  ComPtr<IXMLDOMDocument> document;
  ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                             reinterpret_cast<void**>(document.GetAddressOf())),
            S_OK);
  ASSERT_EQ(OleRun(document.Get()), S_OK);
  VARIANT_BOOL ok;
  document->loadXML(Bstr(u"<trackListWrite/>").Get(), &ok);
  EXPECT_EQ(ok, VARIANT_TRUE);
  // The document is released while COM is still initialised; left to the end of the scope, it
  // would go only after CoUninitialize.
  document = nullptr;
  CoUninitialize();
}

}  // namespace

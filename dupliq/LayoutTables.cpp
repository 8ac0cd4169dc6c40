/*
 * Fills the layout tables from an XML document that is already loaded. ReadLayoutDocument checks
 * the root, reads the disc-wide values, then walks the sessions and their tracks by numbered
 * element names. Child finds each element and Number turns its text into a value, which is
 * range-checked before it reaches a cell. The walk moves `sessionNum` and `trackNum` along, so the
 * tables it leaves behind also carry a current position.
 */
#include "dupliq/LayoutTables.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

namespace {

// Valid indexes are 0 to 98. A count may be 99, but 99 as an index is already past the arrays.
bool InIndex(LONG value) { return value >= 0 && value < kLayoutMaxCount; }

// The first child element of `parent` named `name`, or null.
ComPtr<IXMLDOMNode> Child(IXMLDOMNode* parent, std::u16string_view name) {
  // Accepting a null parent lets lookups be chained: a missing session makes its TrackCount
  // missing too, and one check covers both.
  if (parent == nullptr) return nullptr;
  ComPtr<IXMLDOMNodeList> children;
  LONG count = 0;
  if (FAILED(parent->get_childNodes(children.GetAddressOf())) ||
      FAILED(children->get_length(&count)))
    return nullptr;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> node;
    DOMNodeType type = NODE_INVALID;
    // Comments and whitespace text are children as well, so anything but an element is passed
    // over, as is an item that cannot be fetched.
    if (FAILED(children->get_item(i, node.GetAddressOf())) || !node ||
        FAILED(node->get_nodeType(&type)) || type != NODE_ELEMENT)
      continue;
    Bstr nodeName;
    // The match is exact, including case, and the first one wins, so a later duplicate is ignored.
    if (SUCCEEDED(node->get_nodeName(nodeName.ReleaseAndGetAddressOf())) && nodeName.View() == name)
      return node;
  }
  return nullptr;
}

// The element's text as a number: nothing when it is no number at all (a malformed file);
// a number outside [low, high] is kept out by the caller.
std::optional<long long> Number(IXMLDOMNode* element) {
  Bstr text;
  if (FAILED(element->get_text(text.ReleaseAndGetAddressOf()))) return std::nullopt;
  std::string ascii;
  for (char16_t c : text.View()) {
    // Must come before the narrowing cast: U+0131 cut to one byte would become 0x31, the digit 1.
    if (c > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  const std::size_t first = ascii.find_first_not_of(" \t\r\n");
  const std::size_t last = ascii.find_last_not_of(" \t\r\n");
  // Empty or blank text has no first character, so it leaves here before the offsets are used.
  if (first == std::string::npos) return std::nullopt;
  const char* begin = ascii.data() + first;
  const char* end = ascii.data() + last + 1;
  // from_chars does not accept a leading plus. A lone "+" leaves an empty range, which it then
  // reports as invalid.
  if (*begin == '+') ++begin;
  long long value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // On overflow from_chars leaves `value` untouched, so the limit is returned in its place. Twenty
  // nines thus count as a number that is too large, which the callers' range checks handle, while
  // the same digits followed by a letter fail the `stop == end` test and are no number.
  if (error == std::errc::result_out_of_range && stop == end)
    return ascii[first] == '-' ? std::numeric_limits<long long>::min()
                               : std::numeric_limits<long long>::max();
  // Requires the whole text to be used up: "12a" stops at the letter and is refused instead of
  // being read as 12.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The limits are long long so that values are compared at full width, before any cast to the
// narrower LONG or SHORT cells.
constexpr long long kByteHigh = 255;
constexpr long long kInt32Low = std::numeric_limits<LONG>::min();
constexpr long long kInt32High = std::numeric_limits<LONG>::max();

}  // namespace

LayoutTables::Track* LayoutTables::CurrentTrack() {
  if (!InIndex(sessionNum) || !InIndex(trackNum)) return nullptr;
  return &tracks[sessionNum][trackNum];
}

LONG* LayoutTables::CurrentTrackCount() {
  // Depends on the session alone, so the count can be reached even while `trackNum` is out of
  // range.
  return InIndex(sessionNum) ? &trackCounts[sessionNum] : nullptr;
}

std::u16string LayoutElementName(const char16_t* name, long number) {
  const std::string digits = std::to_string(number);
  return name + std::u16string(digits.begin(), digits.end());
}

LONG ReadLayoutDocument(IXMLDOMDocument* document, LayoutTables& tables) {
  ComPtr<IXMLDOMElement> rootElement;
  document->get_documentElement(rootElement.GetAddressOf());
  ComPtr<IXMLDOMNode> root;
  if (rootElement) {
    Bstr rootName;
    rootElement->get_nodeName(rootName.ReleaseAndGetAddressOf());
    // Any other root name leaves `root` null, the same result as a document without a root
    // element.
    if (rootName.View() == u"DiscLayout") root = rootElement;
  }
  if (!root) return kLayoutElementMissing;

  // Stores a value in range and skips one outside it; a text that is no number, or a count
  // above the tables, refuses the file (a track read as empty would copy nothing as success).
  auto count = [](IXMLDOMNode* element, LONG& field) {
    const auto value = Number(element);
    if (!value) return false;
    if (*value < 0 || *value > kByteHigh) return true;
    // 99 is the largest count stored. With 100, the loops below would reach index 99, one past the
    // end of the arrays.
    if (*value > kLayoutMaxCount) return false;
    field = static_cast<LONG>(*value);
    return true;
  };
  bool numbers = true;
  auto store = [&numbers](IXMLDOMNode* element, auto& field, long long low, long long high) {
    const auto value = Number(element);
    // One malformed value does not end the walk. The flag stays false from then on, the other
    // cells are still read, and the last line reports the fault.
    numbers = numbers && value.has_value();
    if (value && *value >= low && *value <= high)
      field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
  };

  ComPtr<IXMLDOMNode> element = Child(root.Get(), u"SessionCount");
  if (!element || !count(element.Get(), tables.sessionCount)) return kLayoutElementMissing;
  if (!(element = Child(root.Get(), u"DiscCloseType"))) return kLayoutElementMissing;
  store(element.Get(), tables.discCloseType, 0, kByteHigh);
  if (!(element = Child(root.Get(), u"DiscCopyMode"))) return kLayoutElementMissing;
  store(element.Get(), tables.discCopyMode, 0, kByteHigh);
  ComPtr<IXMLDOMNode> sessions = Child(root.Get(), u"SessionInfo");
  if (!sessions) return kLayoutElementMissing;

  // Element names count from 1 and the tables from 0, so Session1 fills row 0.
  for (LONG s = 1; s <= tables.sessionCount; ++s) {
    ComPtr<IXMLDOMNode> session = Child(sessions.Get(), LayoutElementName(u"Session", s));
    ComPtr<IXMLDOMNode> trackCount = Child(session.Get(), u"TrackCount");
    if (!trackCount) return kLayoutElementMissing;
    // Set only once the session's TrackCount is found, so a missing Session2 leaves the position
    // at session 0.
    tables.sessionNum = s - 1;
    if (!count(trackCount.Get(), tables.trackCounts[tables.sessionNum])) return kLayoutElementMissing;
    for (LONG t = 1; t <= tables.trackCounts[tables.sessionNum]; ++t) {
      tables.trackNum = t - 1;
      ComPtr<IXMLDOMNode> track = Child(session.Get(), LayoutElementName(u"Track", t));
      ComPtr<IXMLDOMNode> begin = Child(track.Get(), u"TrackStartSector");
      ComPtr<IXMLDOMNode> end = Child(track.Get(), u"TrackEndSector");
      ComPtr<IXMLDOMNode> ctrl = Child(track.Get(), u"TrackControlNibble");
      ComPtr<IXMLDOMNode> type = Child(track.Get(), u"TrackType");
      // All four elements are looked up before the first store, so a track that lacks one changes
      // none of its cells.
      if (!begin || !end || !ctrl || !type) return kLayoutElementMissing;
      LayoutTables::Track& cell = tables.tracks[tables.sessionNum][tables.trackNum];
      store(begin.Get(), cell.begin, kInt32Low, kInt32High);
      store(end.Get(), cell.end, kInt32Low, kInt32High);
      store(ctrl.Get(), cell.ctrl, 0, kByteHigh);
      store(type.Get(), cell.type, 0, kByteHigh);
    }
  }
  return numbers ? 0 : kLayoutElementMissing;
}

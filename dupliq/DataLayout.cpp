#include "dupliq/DataLayout.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "platform/msxml/MsXml.h"
#include "platform/win/Windows.h"

namespace {

bool InCount(LONG value) { return value >= 0 && value <= kLayoutMaxCount; }
bool InIndex(LONG value) { return value >= 0 && value < kLayoutMaxCount; }

// A layout of full tables takes about 2 MB; a file far past that is no layout, and reading it
// whole into the DOM would cost memory out of all measure.
constexpr LONGLONG kLayoutFileMaxBytes = 16 << 20;

bool TooLargeForALayout(BSTR name) {
  HANDLE file = CreateFileW(String(BstrView(name)), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  const bool tooLarge = GetFileSizeEx(file, &size) && size.QuadPart > kLayoutFileMaxBytes;
  CloseHandle(file);
  return tooLarge;
}

// Enters an apartment on the calling thread for the lifetime of a file method; the reader and
// writer call layouts from their operation threads too.
class ApartmentScope {
 public:
  ApartmentScope() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ApartmentScope() {
    if (entered_) CoUninitialize();
  }
  ApartmentScope(const ApartmentScope&) = delete;
  ApartmentScope& operator=(const ApartmentScope&) = delete;

 private:
  bool entered_;
};

// Builds the element tree of a layout file; any failure is remembered and ends the build.
class TreeBuilder {
 public:
  explicit TreeBuilder(IXMLDOMDocument* document) : document_(document) {}

  bool Failed() const { return failed_; }

  ComPtr<IXMLDOMNode> Append(IXMLDOMNode* parent, const std::u16string& name) {
    if (failed_) return nullptr;
    ComPtr<IXMLDOMElement> element;
    Bstr tag(name);
    ComPtr<IXMLDOMNode> appended;
    if (FAILED(document_->createElement(tag.Get(), element.GetAddressOf())) ||
        FAILED(parent->appendChild(element.Get(), appended.GetAddressOf()))) {
      failed_ = true;
      return nullptr;
    }
    return appended;
  }

  void AppendValue(IXMLDOMNode* parent, const std::u16string& name, long long value) {
    ComPtr<IXMLDOMNode> element = Append(parent, name);
    if (!element) return;
    const std::string digits = std::to_string(value);
    Bstr text(std::u16string(digits.begin(), digits.end()));
    if (FAILED(element->put_text(text.Get()))) failed_ = true;
  }

 private:
  IXMLDOMDocument* document_;
  bool failed_ = false;
};

std::u16string Numbered(const char16_t* name, long number) {
  const std::string digits = std::to_string(number);
  return name + std::u16string(digits.begin(), digits.end());
}

// The first child element of `parent` named `name`, or null.
ComPtr<IXMLDOMNode> Child(IXMLDOMNode* parent, std::u16string_view name) {
  if (parent == nullptr) return nullptr;
  ComPtr<IXMLDOMNodeList> children;
  LONG count = 0;
  if (FAILED(parent->get_childNodes(children.GetAddressOf())) ||
      FAILED(children->get_length(&count)))
    return nullptr;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> node;
    DOMNodeType type = NODE_INVALID;
    if (FAILED(children->get_item(i, node.GetAddressOf())) || !node ||
        FAILED(node->get_nodeType(&type)) || type != NODE_ELEMENT)
      continue;
    Bstr nodeName;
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
    if (c > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  const std::size_t first = ascii.find_first_not_of(" \t\r\n");
  const std::size_t last = ascii.find_last_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  const char* begin = ascii.data() + first;
  const char* end = ascii.data() + last + 1;
  if (*begin == '+') ++begin;
  long long value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error == std::errc::result_out_of_range && stop == end)
    return ascii[first] == '-' ? std::numeric_limits<long long>::min()
                               : std::numeric_limits<long long>::max();
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

constexpr long long kByteHigh = 255;
constexpr long long kInt32Low = std::numeric_limits<LONG>::min();
constexpr long long kInt32High = std::numeric_limits<LONG>::max();

}  // namespace

CDataLayout::Track* CDataLayout::CurrentTrack() {
  if (!InIndex(sessionNum_) || !InIndex(trackNum_)) return nullptr;
  return &tracks_[sessionNum_][trackNum_];
}

LONG* CDataLayout::CurrentTrackCount() {
  return InIndex(sessionNum_) ? &trackCounts_[sessionNum_] : nullptr;
}

HRESULT CDataLayout::LoadLayout(BSTR* layoutFileName) {
  lastError_ = 0;
  ApartmentScope apartment;
  lastError_ = layoutFileName == nullptr ? kLayoutNoFileName : Load(*layoutFileName);
  return S_OK;
}

HRESULT CDataLayout::SaveLayout(BSTR* layoutFileName) {
  lastError_ = 0;
  ApartmentScope apartment;
  lastError_ = layoutFileName == nullptr ? kLayoutNoFileName : Save(*layoutFileName);
  return S_OK;
}

LONG CDataLayout::Save(BSTR name) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) return kLayoutNoXmlComponent;
  TreeBuilder tree(document.Get());
  ComPtr<IXMLDOMNode> root = tree.Append(document.Get(), u"DiscLayout");
  if (!root) return kLayoutCannotBuild;
  tree.AppendValue(root.Get(), u"SessionCount", sessionCount_);
  tree.AppendValue(root.Get(), u"DiscCloseType", discCloseType_);
  tree.AppendValue(root.Get(), u"DiscCopyMode", discCopyMode_);
  ComPtr<IXMLDOMNode> sessions = tree.Append(root.Get(), u"SessionInfo");
  for (LONG s = 0; s < sessionCount_ && !tree.Failed(); ++s) {
    sessionNum_ = s;
    ComPtr<IXMLDOMNode> session = tree.Append(sessions.Get(), Numbered(u"Session", s + 1));
    const LONG trackCount = trackCounts_[s];
    tree.AppendValue(session.Get(), u"TrackCount", trackCount);
    for (LONG t = 0; t < trackCount && !tree.Failed(); ++t) {
      trackNum_ = t;
      const Track& cell = tracks_[s][t];
      ComPtr<IXMLDOMNode> track = tree.Append(session.Get(), Numbered(u"Track", t + 1));
      if (!track) break;
      tree.AppendValue(track.Get(), u"TrackStartSector", cell.begin);
      tree.AppendValue(track.Get(), u"TrackEndSector", cell.end);
      tree.AppendValue(track.Get(), u"TrackControlNibble", cell.ctrl);
      tree.AppendValue(track.Get(), u"TrackType", cell.type);
    }
  }
  if (tree.Failed()) return kLayoutCannotBuild;
  Variant destination(BstrView(name));
  return FAILED(document->save(destination)) ? kLayoutCannotWrite : 0;
}

LONG CDataLayout::Load(BSTR name) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) return kLayoutNoXmlComponent;
  if (TooLargeForALayout(name)) return kLayoutCannotOpen;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  Variant source(BstrView(name));
  if (FAILED(document->load(source, &loaded)) || loaded != VARIANT_TRUE) return kLayoutCannotOpen;

  ComPtr<IXMLDOMElement> rootElement;
  document->get_documentElement(rootElement.GetAddressOf());
  ComPtr<IXMLDOMNode> root;
  if (rootElement) {
    Bstr rootName;
    rootElement->get_nodeName(rootName.ReleaseAndGetAddressOf());
    if (rootName.View() == u"DiscLayout") root = rootElement;
  }
  if (!root) return kLayoutElementMissing;

  // Stores a value in range and skips one outside it; a text that is no number, or a count
  // above the tables, refuses the file (a track read as empty would copy nothing as success).
  auto count = [](IXMLDOMNode* element, LONG& field) {
    const auto value = Number(element);
    if (!value) return false;
    if (*value < 0 || *value > kByteHigh) return true;
    if (*value > kLayoutMaxCount) return false;
    field = static_cast<LONG>(*value);
    return true;
  };
  bool numbers = true;
  auto store = [&numbers](IXMLDOMNode* element, auto& field, long long low, long long high) {
    const auto value = Number(element);
    numbers = numbers && value.has_value();
    if (value && *value >= low && *value <= high)
      field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
  };

  ComPtr<IXMLDOMNode> element = Child(root.Get(), u"SessionCount");
  if (!element || !count(element.Get(), sessionCount_)) return kLayoutElementMissing;
  if (!(element = Child(root.Get(), u"DiscCloseType"))) return kLayoutElementMissing;
  store(element.Get(), discCloseType_, 0, kByteHigh);
  if (!(element = Child(root.Get(), u"DiscCopyMode"))) return kLayoutElementMissing;
  store(element.Get(), discCopyMode_, 0, kByteHigh);
  ComPtr<IXMLDOMNode> sessions = Child(root.Get(), u"SessionInfo");
  if (!sessions) return kLayoutElementMissing;

  for (LONG s = 1; s <= sessionCount_; ++s) {
    ComPtr<IXMLDOMNode> session = Child(sessions.Get(), Numbered(u"Session", s));
    ComPtr<IXMLDOMNode> trackCount = Child(session.Get(), u"TrackCount");
    if (!trackCount) return kLayoutElementMissing;
    sessionNum_ = s - 1;
    if (!count(trackCount.Get(), trackCounts_[sessionNum_])) return kLayoutElementMissing;
    for (LONG t = 1; t <= trackCounts_[sessionNum_]; ++t) {
      trackNum_ = t - 1;
      ComPtr<IXMLDOMNode> track = Child(session.Get(), Numbered(u"Track", t));
      ComPtr<IXMLDOMNode> begin = Child(track.Get(), u"TrackStartSector");
      ComPtr<IXMLDOMNode> end = Child(track.Get(), u"TrackEndSector");
      ComPtr<IXMLDOMNode> ctrl = Child(track.Get(), u"TrackControlNibble");
      ComPtr<IXMLDOMNode> type = Child(track.Get(), u"TrackType");
      if (!begin || !end || !ctrl || !type) return kLayoutElementMissing;
      Track& cell = tracks_[sessionNum_][trackNum_];
      store(begin.Get(), cell.begin, kInt32Low, kInt32High);
      store(end.Get(), cell.end, kInt32Low, kInt32High);
      store(ctrl.Get(), cell.ctrl, 0, kByteHigh);
      store(type.Get(), cell.type, 0, kByteHigh);
    }
  }
  return numbers ? 0 : kLayoutElementMissing;
}

HRESULT CDataLayout::get_sessionCount(LONG* value) {
  if (value != nullptr) *value = sessionCount_;
  return S_OK;
}

HRESULT CDataLayout::put_sessionCount(LONG value) {
  if (InCount(value)) sessionCount_ = value;
  return S_OK;
}

HRESULT CDataLayout::get_sessionNum(LONG* value) {
  if (value != nullptr) *value = sessionNum_;
  return S_OK;
}

HRESULT CDataLayout::put_sessionNum(LONG value) {
  sessionNum_ = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackCount(LONG* value) {
  const LONG* row = CurrentTrackCount();
  if (value != nullptr) *value = row != nullptr ? *row : 0;
  return S_OK;
}

HRESULT CDataLayout::put_trackCount(LONG value) {
  if (LONG* row = CurrentTrackCount(); row != nullptr && InCount(value)) *row = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackNum(LONG* value) {
  if (value != nullptr) *value = trackNum_;
  return S_OK;
}

HRESULT CDataLayout::put_trackNum(LONG value) {
  trackNum_ = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackBeginSector(LONG* value) {
  const Track* cell = CurrentTrack();
  if (value != nullptr) *value = cell != nullptr ? cell->begin : 0;
  return S_OK;
}

HRESULT CDataLayout::put_trackBeginSector(LONG value) {
  if (Track* cell = CurrentTrack()) cell->begin = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackEndSector(LONG* value) {
  const Track* cell = CurrentTrack();
  if (value != nullptr) *value = cell != nullptr ? cell->end : 0;
  return S_OK;
}

HRESULT CDataLayout::put_trackEndSector(LONG value) {
  if (Track* cell = CurrentTrack()) cell->end = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackType(SHORT* value) {
  const Track* cell = CurrentTrack();
  if (value != nullptr) *value = cell != nullptr ? cell->type : SHORT{0};
  return S_OK;
}

HRESULT CDataLayout::put_trackType(SHORT value) {
  if (Track* cell = CurrentTrack()) cell->type = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackCtrl(SHORT* value) {
  const Track* cell = CurrentTrack();
  if (value != nullptr) *value = cell != nullptr ? cell->ctrl : SHORT{0};
  return S_OK;
}

HRESULT CDataLayout::put_trackCtrl(SHORT value) {
  if (Track* cell = CurrentTrack()) cell->ctrl = value;
  return S_OK;
}

HRESULT CDataLayout::get_discCloseType(LONG* value) {
  if (value != nullptr) *value = discCloseType_;
  return S_OK;
}

HRESULT CDataLayout::put_discCloseType(LONG value) {
  discCloseType_ = value;
  return S_OK;
}

HRESULT CDataLayout::get_discCopyMode(LONG* value) {
  if (value != nullptr) *value = discCopyMode_;
  return S_OK;
}

HRESULT CDataLayout::put_discCopyMode(LONG value) {
  discCopyMode_ = value;
  return S_OK;
}

HRESULT CDataLayout::get_discSizeSectors(LONG* value) {
  long long sum = 0;
  for (LONG s = 0; s < sessionCount_; ++s)
    for (LONG t = 0; t < trackCounts_[s]; ++t)
      sum += static_cast<long long>(tracks_[s][t].end) - tracks_[s][t].begin;
  if (sum > kInt32High) sum = kInt32High;
  if (sum < kInt32Low) sum = kInt32Low;
  if (value != nullptr) *value = static_cast<LONG>(sum);
  return S_OK;
}

HRESULT CDataLayout::get_lastError(LONG* value) {
  if (value != nullptr) *value = lastError_;
  return S_OK;
}

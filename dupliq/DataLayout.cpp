/*
 * Holds a disc layout in memory and converts it to and from an XML file. The file methods enter a
 * COM apartment, run Load or Save and keep the outcome in lastError_, while the HRESULT stays
 * S_OK. Save walks the tables and builds a DOM tree through TreeBuilder; Load checks the file
 * size, parses the file and hands the document to ReadLayoutDocument to fill the same tables. The
 * property methods work on the session and track selected by sessionNum and trackNum.
 */
#include "dupliq/DataLayout.h"

#include <limits>
#include <string>

#include "platform/msxml/MsXml.h"

namespace {

// Both ends are allowed. The count setters ignore a value outside this range and keep the old one;
// the loops over the tables use the stored counts without another check.
bool InCount(LONG value) { return value >= 0 && value <= kLayoutMaxCount; }

// A layout of full tables takes about 2 MB; a file far past that is no layout, and reading it
// whole into the DOM would cost memory out of all measure.
constexpr LONGLONG kLayoutFileMaxBytes = 16 << 20;

// The limit is 16 * 1,048,576 = 16,777,216 bytes, and a file of exactly that size still passes. A
// file that cannot be opened or measured answers false, which leaves the verdict to the DOM load
// that follows.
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
  // CoInitializeEx also succeeds when the thread is already in a matching apartment, and that
  // success needs its own CoUninitialize. It fails if the thread has another threading model; then
  // there is nothing to undo.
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
  // The document pointer is borrowed, so the document must outlive the builder.
  explicit TreeBuilder(IXMLDOMDocument* document) : document_(document) {}

  bool Failed() const { return failed_; }

  ComPtr<IXMLDOMNode> Append(IXMLDOMNode* parent, const std::u16string& name) {
    // This test must come before any use of the parent: after a failure Save may pass a null one,
    // and the early return keeps it from being dereferenced.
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
    // Decimal digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
    Bstr text(std::u16string(digits.begin(), digits.end()));
    if (FAILED(element->put_text(text.Get()))) failed_ = true;
  }

 private:
  IXMLDOMDocument* document_;
  bool failed_ = false;
};

constexpr long long kInt32Low = std::numeric_limits<LONG>::min();
constexpr long long kInt32High = std::numeric_limits<LONG>::max();

}  // namespace

HRESULT CDataLayout::LoadLayout(BSTR* layoutFileName) {
  lastError_ = 0;
  // The scope encloses the whole call, so Load releases its DOM objects before the apartment is
  // left.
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

// Builds the whole tree before writing, so a failed build never touches the destination file. The
// walk also moves the current selection: after saving two sessions whose last has three tracks,
// sessionNum is 1 and trackNum is 2.
LONG CDataLayout::Save(BSTR name) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) return kLayoutNoXmlComponent;
  TreeBuilder tree(document.Get());
  ComPtr<IXMLDOMNode> root = tree.Append(document.Get(), u"DiscLayout");
  if (!root) return kLayoutCannotBuild;
  tree.AppendValue(root.Get(), u"SessionCount", tables_.sessionCount);
  tree.AppendValue(root.Get(), u"DiscCloseType", tables_.discCloseType);
  tree.AppendValue(root.Get(), u"DiscCopyMode", tables_.discCopyMode);
  ComPtr<IXMLDOMNode> sessions = tree.Append(root.Get(), u"SessionInfo");
  for (LONG s = 0; s < tables_.sessionCount && !tree.Failed(); ++s) {
    tables_.sessionNum = s;
    // Table indexes start at 0 but element numbers at 1, so session 0 is named with 1.
    ComPtr<IXMLDOMNode> session = tree.Append(sessions.Get(), LayoutElementName(u"Session", s + 1));
    const LONG trackCount = tables_.trackCounts[s];
    tree.AppendValue(session.Get(), u"TrackCount", trackCount);
    for (LONG t = 0; t < trackCount && !tree.Failed(); ++t) {
      tables_.trackNum = t;
      const LayoutTables::Track& cell = tables_.tracks[s][t];
      ComPtr<IXMLDOMNode> track = tree.Append(session.Get(), LayoutElementName(u"Track", t + 1));
      // Append has already recorded the failure, so leaving the loop is enough; the check after
      // the loops reports it.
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
  // The size must be checked before the load, which would read the whole file into memory.
  if (TooLargeForALayout(name)) return kLayoutCannotOpen;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  Variant source(BstrView(name));
  // A document that does not parse can yield S_FALSE, which FAILED does not catch, so the loaded
  // flag is tested too.
  if (FAILED(document->load(source, &loaded)) || loaded != VARIANT_TRUE) return kLayoutCannotOpen;
  return ReadLayoutDocument(document.Get(), tables_);
}

HRESULT CDataLayout::get_sessionCount(LONG* value) {
  if (value != nullptr) *value = tables_.sessionCount;
  return S_OK;
}

HRESULT CDataLayout::put_sessionCount(LONG value) {
  // Only the count changes. Lowering it leaves the rows beyond it in place, and raising it again
  // brings their old values back.
  if (InCount(value)) tables_.sessionCount = value;
  return S_OK;
}

HRESULT CDataLayout::get_sessionNum(LONG* value) {
  if (value != nullptr) *value = tables_.sessionNum;
  return S_OK;
}

HRESULT CDataLayout::put_sessionNum(LONG value) {
  // Stored unchecked; the methods that use the selection handle a null row or cell themselves.
  tables_.sessionNum = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackCount(LONG* value) {
  const LONG* row = tables_.CurrentTrackCount();
  // Without a current row the answer is 0, the same as for a session with no tracks.
  if (value != nullptr) *value = row != nullptr ? *row : 0;
  return S_OK;
}

HRESULT CDataLayout::put_trackCount(LONG value) {
  if (LONG* row = tables_.CurrentTrackCount(); row != nullptr && InCount(value)) *row = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackNum(LONG* value) {
  if (value != nullptr) *value = tables_.trackNum;
  return S_OK;
}

HRESULT CDataLayout::put_trackNum(LONG value) {
  tables_.trackNum = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackBeginSector(LONG* value) {
  const LayoutTables::Track* cell = tables_.CurrentTrack();
  if (value != nullptr) *value = cell != nullptr ? cell->begin : 0;
  return S_OK;
}

HRESULT CDataLayout::put_trackBeginSector(LONG value) {
  // With no current cell the value is dropped, and the caller still gets S_OK.
  if (LayoutTables::Track* cell = tables_.CurrentTrack()) cell->begin = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackEndSector(LONG* value) {
  const LayoutTables::Track* cell = tables_.CurrentTrack();
  if (value != nullptr) *value = cell != nullptr ? cell->end : 0;
  return S_OK;
}

HRESULT CDataLayout::put_trackEndSector(LONG value) {
  if (LayoutTables::Track* cell = tables_.CurrentTrack()) cell->end = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackType(SHORT* value) {
  const LayoutTables::Track* cell = tables_.CurrentTrack();
  if (value != nullptr) *value = cell != nullptr ? cell->type : SHORT{0};
  return S_OK;
}

HRESULT CDataLayout::put_trackType(SHORT value) {
  if (LayoutTables::Track* cell = tables_.CurrentTrack()) cell->type = value;
  return S_OK;
}

HRESULT CDataLayout::get_trackCtrl(SHORT* value) {
  const LayoutTables::Track* cell = tables_.CurrentTrack();
  if (value != nullptr) *value = cell != nullptr ? cell->ctrl : SHORT{0};
  return S_OK;
}

HRESULT CDataLayout::put_trackCtrl(SHORT value) {
  if (LayoutTables::Track* cell = tables_.CurrentTrack()) cell->ctrl = value;
  return S_OK;
}

HRESULT CDataLayout::get_discCloseType(LONG* value) {
  if (value != nullptr) *value = tables_.discCloseType;
  return S_OK;
}

HRESULT CDataLayout::put_discCloseType(LONG value) {
  tables_.discCloseType = value;
  return S_OK;
}

HRESULT CDataLayout::get_discCopyMode(LONG* value) {
  if (value != nullptr) *value = tables_.discCopyMode;
  return S_OK;
}

HRESULT CDataLayout::put_discCopyMode(LONG value) {
  tables_.discCopyMode = value;
  return S_OK;
}

// Adds end minus begin for each counted track, so gaps between tracks are left out: tracks 0 to
// 1000 and 1200 to 3200 give 1000 + 2000 = 3000. Widening before the subtraction keeps a single
// extreme range from overflowing LONG.
HRESULT CDataLayout::get_discSizeSectors(LONG* value) {
  long long sum = 0;
  for (LONG s = 0; s < tables_.sessionCount; ++s)
    for (LONG t = 0; t < tables_.trackCounts[s]; ++t)
      sum += static_cast<long long>(tables_.tracks[s][t].end) - tables_.tracks[s][t].begin;
  // Clamped rather than wrapped: two tracks of 2,000,000,000 sectors sum to 4,000,000,000 and are
  // answered as 2,147,483,647.
  if (sum > kInt32High) sum = kInt32High;
  if (sum < kInt32Low) sum = kInt32Low;
  if (value != nullptr) *value = static_cast<LONG>(sum);
  return S_OK;
}

HRESULT CDataLayout::get_lastError(LONG* value) {
  // Reading does not clear the code; it stays until the next LoadLayout or SaveLayout.
  if (value != nullptr) *value = lastError_;
  return S_OK;
}

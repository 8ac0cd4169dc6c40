/*
 * Implements the XML document object on pugixml trees held in a shared DomStorage. A DomDocument
 * pairs that storage with a handle to its root node; loading goes to the storage and then renews
 * the handle, while the create methods append new nodes under the storage's Waiting() node and
 * wrap them for the caller. Results travel as COM status codes, with S_FALSE for a load that did
 * not succeed or an element that was not found. The functions at the end wrap an existing storage,
 * start a new one, or hand out a class factory.
 */
#include "platform/msxml/DomDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/msxml/DomNode.h"
#include "platform/win/WinStrings.h"

namespace {

using zorb::msxml_detail::NodeImpl;

std::string Utf8(BSTR text) { return StringToUtf8(BstrView(text)); }

// The whole file, a regular one in one read of its size (in few system calls: folders of documents
// are read one by one), anything else to its end. False when it cannot be opened or read.
bool ReadWhole(const std::string& path, std::string& bytes) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  struct stat info {};
  // If fstat fails the file is treated like a pipe: read in growing steps until its end.
  const bool regular = ::fstat(file, &info) == 0 && S_ISREG(info.st_mode);
  bytes.resize(regular ? std::size_t(info.st_size) : 65536);
  std::size_t got = 0;
  bool ok = true;
  // A regular file is finished once its size has been read, without a further call to find the
  // end; an empty one needs no read at all. For other files a full buffer means doubling, from
  // 65536 to 131072 and so on.
  while (!(regular && got == bytes.size())) {
    if (got == bytes.size()) bytes.resize(2 * bytes.size());
    const ssize_t n = ::read(file, bytes.data() + got, bytes.size() - got);
    // A signal interrupted the call before it read anything, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero is the end of the data and a success, also when a regular file turned out shorter
      // than its reported size; a negative count is an error.
      ok = n == 0;
      break;
    }
    got += std::size_t(n);
  }
  ::close(file);
  // Cuts off the unused part of the buffer.
  bytes.resize(got);
  return ok;
}

// Carries its own copy of the failure details, so an error object already handed out keeps its
// values when the document is loaded again.
class DomParseError final : public ComClass<DomParseError, UndescribedDispatch<IXMLDOMParseError>> {
 public:
  static constexpr bool kAggregatable = false;
  ParseFailure failure;

  HRESULT get_errorCode(LONG* code) override { return Give(failure.code, code); }
  HRESULT get_url(BSTR* url) override { return Give(failure.url, url); }
  HRESULT get_reason(BSTR* reason) override { return Give(failure.reason, reason); }
  // No source text is kept with a failure, so the answer is an empty string.
  HRESULT get_srcText(BSTR* text) override { return Give(String(), text); }
  HRESULT get_line(LONG* line) override { return Give(failure.line, line); }
  HRESULT get_linepos(LONG* position) override { return Give(failure.linePosition, position); }
  HRESULT get_filepos(LONG* position) override { return Give(failure.filePosition, position); }

 private:
  static HRESULT Give(LONG value, LONG* out) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
  }
  // The string is newly allocated and belongs to the caller, who frees it.
  static HRESULT Give(const String& value, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = SysAllocString(value);
    return S_OK;
  }
};

class DomDocument final : public ComClass<DomDocument, NodeImpl<IXMLDOMDocument>> {
 public:
  HRESULT get_documentElement(IXMLDOMElement** element) override {
    if (element == nullptr) return E_POINTER;
    *element = nullptr;
    for (pugi::xml_node child : node.children()) {
      // Comments, instructions and hidden nodes can stand before the root element, so the first
      // child that is a visible element is taken.
      if (child.type() != pugi::node_element || storage->IsHidden(child)) continue;
      ComPtr<IXMLDOMNode> found;
      const HRESULT hr = WrapNode(storage, child, found.GetAddressOf());
      if (FAILED(hr)) return hr;
      return found->QueryInterface(element);
    }
    // A document without an element is no error: the result stays null and the status is S_FALSE.
    return S_FALSE;
  }

  HRESULT createElement(BSTR tagName, IXMLDOMElement** element) override {
    if (element == nullptr) return E_POINTER;
    *element = nullptr;
    ComPtr<IXMLDOMNode> created;
    const HRESULT hr = MakeWaiting(pugi::node_element, tagName, created.GetAddressOf());
    // QueryInterface gives the caller a reference of its own; the one in `created` is released on
    // return.
    return FAILED(hr) ? hr : created->QueryInterface(element);
  }
  HRESULT createTextNode(BSTR data, IXMLDOMText** text) override {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    ComPtr<IXMLDOMNode> created;
    const HRESULT hr = MakeWaiting(pugi::node_pcdata, data, created.GetAddressOf());
    return FAILED(hr) ? hr : created->QueryInterface(text);
  }
  HRESULT createComment(BSTR data, IXMLDOMNode** comment) override {
    return MakeWaiting(pugi::node_comment, data, comment);
  }
  HRESULT createProcessingInstruction(BSTR target, BSTR data, IXMLDOMNode** pi) override {
    if (pi == nullptr) return E_POINTER;
    *pi = nullptr;
    const std::string name = Utf8(target);
    if (name.empty()) return E_INVALIDARG;
    if (name == "xml") {
      // The declaration: its pseudo-attributes must parse. It waits as an instruction named
      // "xml", which prints the same, since a declaration can only be a child of a document.
      pugi::xml_document parsed;
      const std::string text = "<?xml " + Utf8(data) + "?><r/>";
      // pugixml reads a declaration's attributes only with parse_declaration, and reports an error
      // for a document without an element, hence the added <r/>. For version="1.0" the text
      // checked is <?xml version="1.0"?><r/>. The parsed tree is thrown away; only its success
      // counts.
      if (!parsed.load_string(text.c_str(), pugi::parse_declaration)) return E_INVALIDARG;
    }
    pugi::xml_node made = storage->Waiting().append_child(pugi::node_pi);
    made.set_name(name.c_str());
    made.set_value(Utf8(data).c_str());
    storage->Changed();
    return WrapNode(storage, made, pi);
  }
  HRESULT createNode(VARIANT type, BSTR name, BSTR, IXMLDOMNode** node) override {
    if (node == nullptr) return E_POINTER;
    *node = nullptr;
    Variant number;
    // The type may come as a number or as text: both 1 and "1" select NODE_ELEMENT. The invariant
    // locale keeps the conversion independent of user settings.
    if (FAILED(VariantChangeTypeEx(&number, &type, LOCALE_INVARIANT, 0, VT_I4)))
      return E_INVALIDARG;
    switch (number.lVal) {
      case NODE_ELEMENT: return MakeWaiting(pugi::node_element, name, node);
      case NODE_TEXT: return MakeWaiting(pugi::node_pcdata, name, node);
      case NODE_CDATA_SECTION: return MakeWaiting(pugi::node_cdata, name, node);
      case NODE_COMMENT: return MakeWaiting(pugi::node_comment, name, node);
      default: return E_INVALIDARG;
    }
  }

  HRESULT get_parseError(IXMLDOMParseError** error) override {
    if (error == nullptr) return E_POINTER;
    ComPtr<DomParseError> made;
    const HRESULT hr = DomParseError::Create(made);
    if (FAILED(hr)) return hr;
    // Taken from the storage at the time of the call, so the object describes the latest load.
    made->failure = storage->Failure();
    *error = made.Detach();
    return S_OK;
  }
  HRESULT get_async(VARIANT_BOOL* async) override {
    if (async == nullptr) return E_POINTER;
    *async = ToVariantBool(storage->async);
    return S_OK;
  }
  HRESULT put_async(VARIANT_BOOL async) override {
    // The flag is stored for get_async; `load` in this class does not consult it.
    storage->async = async != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_preserveWhiteSpace(VARIANT_BOOL* preserve) override {
    if (preserve == nullptr) return E_POINTER;
    *preserve = ToVariantBool(storage->preserveWhiteSpace);
    return S_OK;
  }
  HRESULT put_preserveWhiteSpace(VARIANT_BOOL preserve) override {
    storage->preserveWhiteSpace = preserve != VARIANT_FALSE;
    return S_OK;
  }

  // Accepts a byte array with the document or anything that converts to a path. A source of the
  // wrong kind returns E_INVALIDARG before the storage is touched, so the old document stays. Once
  // loading starts, failure is reported as S_FALSE with *success false, and callers who test only
  // FAILED() will not notice it. `success` may be null.
  HRESULT load(VARIANT source, VARIANT_BOOL* success) override {
    if (success != nullptr) *success = VARIANT_FALSE;
    // A byte array holds the document itself, as a file would.
    if (source.vt == (VT_ARRAY | VT_UI1)) {
      const SAFEARRAY* array = source.parray;
      // With one dimension and one-byte elements, cElements below is the length in bytes.
      if (array == nullptr || array->cDims != 1 || array->cbElements != 1) return E_INVALIDARG;
      const char* data = static_cast<const char*>(array->pvData);
      // The bytes are copied, so the caller's array is not needed after the call. There is no path
      // to pass on, hence the empty string.
      const bool ok = storage->Load(std::string(data, data + array->rgsabound[0].cElements), String());
      ResetRoot();
      if (success != nullptr) *success = ToVariantBool(ok);
      return ok ? S_OK : S_FALSE;
    }
    Variant path;
    if (FAILED(VariantChangeTypeEx(&path, &source, LOCALE_INVARIANT, 0, VT_BSTR)))
      return E_INVALIDARG;
    std::string bytes;
    bool ok;
    if (!ReadWhole(Utf8(path.bstrVal), bytes)) {
      // An unreadable file still goes through Load, with no content but with its path, so the
      // storage is told of the attempt. The outcome is false whatever Load returns.
      storage->Load("", String(BstrView(path.bstrVal)));
      ok = false;
    } else {
      ok = storage->Load(std::move(bytes), String(BstrView(path.bstrVal)));
    }
    ResetRoot();
    if (success != nullptr) *success = ToVariantBool(ok);
    return ok ? S_OK : S_FALSE;
  }
  HRESULT loadXML(BSTR xml, VARIANT_BOOL* success) override { return LoadUtf8(StringToUtf8(BstrView(xml)), success); }
  // Shared by loadXML, which converts from UTF-16 first, and LoadXmlUtf8, which already has UTF-8.
  HRESULT LoadUtf8(std::string xml, VARIANT_BOOL* success) {
    const bool ok = storage->LoadUtf8(std::move(xml), String());
    ResetRoot();
    if (success != nullptr) *success = ToVariantBool(ok);
    return ok ? S_OK : S_FALSE;
  }
  HRESULT save(VARIANT destination) override {
    Variant path;
    if (FAILED(VariantChangeTypeEx(&path, &destination, LOCALE_INVARIANT, 0, VT_BSTR)))
      return E_INVALIDARG;
    // Writes the tree from the storage's root, so nodes created but not yet inserted there are not
    // part of the output.
    return WriteFileReplacing(Utf8(path.bstrVal), SerialiseNode(storage->Document(), *storage));
  }

 private:
  // Must follow each load, failed ones included, since `node` would otherwise still refer to the
  // tree as it was before.
  void ResetRoot() { node = storage->Document(); }

  // Makes a node under Waiting() and wraps it. The string becomes the name of an element but the
  // value of the other types: "a" gives <a/> as an element and <!--a--> as a comment. An empty
  // name is refused, while empty text or an empty comment is allowed.
  HRESULT MakeWaiting(pugi::xml_node_type type, BSTR text, IXMLDOMNode** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    const std::string value = Utf8(text);
    if (type == pugi::node_element && value.empty()) return E_INVALIDARG;
    pugi::xml_node made = storage->Waiting().append_child(type);
    if (type == pugi::node_element)
      made.set_name(value.c_str());
    else
      made.set_value(value.c_str());
    // The storage is told after the node is complete and before a wrapper for it is made.
    storage->Changed();
    return WrapNode(storage, made, result);
  }
};

}  // namespace

// Makes another document object for an existing tree. Nothing is copied: documents wrapping the
// same storage see each other's changes, and the shared pointer keeps the tree alive as long as
// one of them exists.
HRESULT WrapDocument(const std::shared_ptr<DomStorage>& storage, IXMLDOMDocument** document) {
  if (document == nullptr) return E_POINTER;
  *document = nullptr;
  ComPtr<DomDocument> made;
  const HRESULT hr = DomDocument::Create(made);
  if (FAILED(hr)) return hr;
  made->storage = storage;
  // Without this the document would have no root to walk until its first load.
  made->node = storage->Document();
  *document = made.Detach();
  return S_OK;
}

HRESULT CreateDomDocument(IXMLDOMDocument** document) {
  return WrapDocument(std::make_shared<DomStorage>(), document);
}

HRESULT LoadXmlUtf8(IXMLDOMDocument* document, std::string xml, VARIANT_BOOL* success) {
  if (document == nullptr) return E_POINTER;
  // A document of this implementation takes the UTF-8 text directly; for another one the text is
  // converted to UTF-16 and passed through the interface.
  if (auto* own = dynamic_cast<DomDocument*>(document)) return own->LoadUtf8(std::move(xml), success);
  // The temporary string lives until the call returns, so the callee may read it but does not own
  // it.
  return document->loadXML(Bstr(Utf8ToString(xml)).Get(), success);
}

namespace {

// Documents made through a class factory start with a tree of their own.
class NewDomDocument final : public ComClass<NewDomDocument, IUnknown> {
 public:
  // Hands out a DomDocument on a new, empty storage; no NewDomDocument object is made here.
  // Aggregation is refused, and if the document lacks the requested interface it is released again
  // on return.
  static HRESULT Instantiate(IUnknown* outer, REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    ComPtr<IXMLDOMDocument> document;
    const HRESULT hr = CreateDomDocument(document.GetAddressOf());
    return FAILED(hr) ? hr : document->QueryInterface(riid, object);
  }
};

}  // namespace

HRESULT GetDomDocumentClassObject(REFIID riid, void** factory) {
  if (factory == nullptr) return E_POINTER;
  *factory = nullptr;
  ComPtr<ClassFactory<NewDomDocument>> made;
  const HRESULT hr = ClassFactory<NewDomDocument>::Create(made);
  // The factory survives only through the reference that QueryInterface adds, as `made` releases
  // its own at the end.
  return FAILED(hr) ? hr : made->QueryInterface(riid, factory);
}

/*
 * Builds a track list as a DOM tree and saves it, or loads one and collects its paths. Both
 * directions start with CreateDocument, which replaces the document and its node view, so nothing
 * of an earlier call stays in the tree. Saving nests elements through AppendElement; loading finds
 * the root and passes it to ReadTracks. items_ holds the list of the latest call, also when that
 * call failed.
 */
#include "cantel/XMLConfigurator.h"

#include <string>

namespace cantel {

namespace {

String DecimalText(std::size_t value) {
  const std::string digits = std::to_string(value);
  return String(digits.begin(), digits.end());
}

}  // namespace

bool CXMLConfigurator::CreateDocument() {
  document_ = nullptr;
  documentNode_ = nullptr;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(document_.GetAddressOf()))))
    return false;
  // The document seen as a node serves as the parent under which Save appends the root element.
  return SUCCEEDED(document_->QueryInterface(documentNode_.GetAddressOf()));
}

bool CXMLConfigurator::AppendElement(IXMLDOMNode* parent, const char16_t* name, const String& text,
                                     ComPtr<IXMLDOMNode>* appended) {
  ComPtr<IXMLDOMNode> node;
  Bstr tag(name);
  Bstr noNamespace(u"");
  if (FAILED(document_->createNode(Variant(LONG{NODE_ELEMENT}), tag.Get(), noNamespace.Get(),
                                   node.GetAddressOf())))
    return false;
  ComPtr<IXMLDOMNode> added;
  if (FAILED(parent->appendChild(node.Get(), added.GetAddressOf()))) return false;
  // Empty text is not set, so container elements and an empty path become elements without text.
  if (!text.empty()) {
    Bstr value(text);
    if (FAILED(added->put_text(value.Get()))) return false;
  }
  // Children must be added to the node that appendChild returned, so that one is handed back.
  if (appended != nullptr) *appended = added;
  return true;
}

bool CXMLConfigurator::Save(const String& fileName, const std::vector<TrackItem>& items) {
  items_ = items;
  if (fileName.empty() || !CreateDocument()) return false;
  ComPtr<IXMLDOMNode> root;
  if (!AppendElement(documentNode_.Get(), u"trackListWrite", {}, &root)) return false;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    ComPtr<IXMLDOMNode> track;
    // The index counts from 0 and is only written: ReadTracks goes by the order of the elements.
    if (!AppendElement(root.Get(), u"track", {}, &track) ||
        !AppendElement(track.Get(), u"index", DecimalText(i), nullptr) ||
        !AppendElement(track.Get(), u"path", items_[i].path, nullptr))
      return false;
  }
  return SUCCEEDED(document_->save(Variant(std::u16string_view(fileName))));
}

bool CXMLConfigurator::Load(const String& fileName) {
  return LoadFrom(Variant(std::u16string_view(fileName)));
}

bool CXMLConfigurator::LoadFrom(const VARIANT& source) {
  items_.clear();
  if (!CreateDocument()) return false;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // A file that does not parse can come back with a success code, so the flag is tested as well.
  if (FAILED(document_->load(source, &loaded)) || loaded != VARIANT_TRUE) return false;
  Bstr rootQuery(u"trackListWrite");
  ComPtr<IXMLDOMNode> root;
  // A query without a match returns S_FALSE, which FAILED would let through; hence the comparison
  // with S_OK.
  if (document_->selectSingleNode(rootQuery.Get(), root.GetAddressOf()) != S_OK || !root)
    return false;
  return ReadTracks(root.Get());
}

bool CXMLConfigurator::ReadTracks(IXMLDOMNode* root) {
  Bstr trackQuery(u"track");
  Bstr pathQuery(u"path");
  ComPtr<IXMLDOMNodeList> tracks;
  if (FAILED(root->selectNodes(trackQuery.Get(), tracks.GetAddressOf())) || !tracks) return false;
  LONG count = 0;
  if (FAILED(tracks->get_length(&count))) return false;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> track, path;
    if (FAILED(tracks->get_item(i, track.GetAddressOf())) || !track) return false;
    // A track without a path element fails the whole load rather than being skipped.
    if (track->selectSingleNode(pathQuery.Get(), path.GetAddressOf()) != S_OK || !path) return false;
    Bstr text;
    if (FAILED(path->get_text(text.ReleaseAndGetAddressOf()))) return false;
    items_.push_back({text.ToString(), 0, 0});
  }
  return true;
}

}  // namespace cantel

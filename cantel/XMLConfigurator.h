#pragma once
// The track list file: a `trackListWrite` element holding one `track` per item, each with its
// `index` and `path`. Written and read through the XML DOM.

#include <vector>

#include "cantel/TrackList.h"
#include "platform/msxml/MsXml.h"

namespace cantel {

class CXMLConfigurator {
 public:
  // Writes `items` to `fileName` (through a temporary file); false when nothing was written.
  bool Save(const String& fileName, const std::vector<TrackItem>& items);
  // Reads the paths of `fileName` in document order into `Items()` (sizes and durations 0).
  // False on any failure; the items read before it stay.
  bool Load(const String& fileName);
  // The same from what the DOM loads: a file name, or the file's bytes as a byte array.
  bool LoadFrom(const VARIANT& source);

  const std::vector<TrackItem>& Items() const { return items_; }

 private:
  bool CreateDocument();
  bool AppendElement(IXMLDOMNode* parent, const char16_t* name, const String& text,
                     ComPtr<IXMLDOMNode>* appended);
  bool ReadTracks(IXMLDOMNode* root);

  ComPtr<IXMLDOMDocument> document_;
  ComPtr<IXMLDOMNode> documentNode_;
  std::vector<TrackItem> items_;
};

}  // namespace cantel

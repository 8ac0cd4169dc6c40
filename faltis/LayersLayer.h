#pragma once
// One entry of a view's layer stack: a named, switchable holder of one content. Layers are
// reference counted, since the list, the undo history and the code that creates or pastes a
// layer all hold them; the links, the list and the in-list flag belong to the list.

#include <memory>

#include "platform/msxml/MsXml.h"
#include "platform/win/WinTypes.h"

class TLayerContent;
class TLayerList;

class TLayer {
 public:
  TLayer();
  TLayer(const TLayer&) = delete;
  TLayer& operator=(const TLayer&) = delete;

  int AddRef() { return ++FRefCount; }
  // At 0 the layer is deleted with its content.
  int Release();
  // Tells the list that holds the layer; nothing without one.
  void Changed();
  // Each switches the flag and calls Changed, or does nothing when the flag is already so.
  void Enable();
  void Disable();
  bool IsEnabled() const { return FEnabled; }
  TLayerContent* GetContent() const { return FContent.get(); }
  bool IsEmpty() const { return !FContent; }
  // Ignored for none or for a content a layer holds (which stays that layer's); otherwise the
  // old content is deleted. No change notification.
  void SetContent(std::unique_ptr<TLayerContent> Content);
  String GetName() const { return FName; }
  void SetName(const String& Name) { FName = Name; }
  // Enabled, with a content that holds the point.
  bool HitTest(double X, double Y) const;
  // Inside a drawing pass: the content, when enabled.
  void Draw();

  // The "layer" element; a layer without content writes one its reader refuses.
  String SaveToXML() const;
  void AppendXML(String& Xml) const;
  // The same in UTF-8, for the clipboard.
  void AppendXMLUtf8(std::string& Xml) const;
  // Text whose first node is a "layer" element: the content is deleted, then the element read.
  // False with the layer unchanged when the text does not parse; after a fault in the element,
  // what was read stays (a content missing its name or enabled flag is deleted).
  bool LoadFromXML(const String& Text);
  bool ReadXML(IXMLDOMNode* Element);

  TLayer* Next() const { return FNext; }
  TLayer* Prev() const { return FPrev; }
  TLayerList* List() const { return FList; }
  bool InList() const { return FInList; }

 private:
  friend class TLayerList;
  ~TLayer();
  // The fault number, or -1 when the element was read.
  int ReadElement(IXMLDOMNode* Element);
  template <typename Text>
  void WriteXML(Text& Xml) const;

  TLayer* FNext = nullptr;
  TLayer* FPrev = nullptr;
  TLayerList* FList = nullptr;
  std::unique_ptr<TLayerContent> FContent;
  String FName;
  int FRefCount = 1;
  bool FInList = false;
  bool FEnabled = true;
};

// A new content of the kind code, none for an unknown code (an ellipse is not a circle).
std::unique_ptr<TLayerContent> NewLayerContent(int Kind);

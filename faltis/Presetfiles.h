#pragma once
// What the cover program reads of view preset files (".cpr") and template projects (".cov")
// before it lists or applies them, and how a typed preset name becomes a file name. Headless:
// the main window, the product chooser and the fuzzer call the same checks.

#include <string>

#include "platform/msxml/MsXml.h"
#include "platform/win/WinTypes.h"

// The zorb_cover_view element of a preset document: version 1, then integer product and view
// type, checked by attribute position.
struct TPresetHeader {
  ComPtr<IXMLDOMNode> Element;
  int ProductId = 0;
  int ViewType = 0;
  long AttributeCount = 0;
  // Attribute 3 when it is named "name", else null.
  ComPtr<IXMLDOMNode> NameAttribute;
};
bool ReadPresetHeader(IXMLDOMDocument* Document, TPresetHeader& Header);

// A preset as the scan lists it: its name decoded and its "preview" element (the first child).
struct TPresetListing {
  TPresetHeader Header;
  String Name;
  ComPtr<IXMLDOMNode> Preview;
};
bool ReadPresetListing(IXMLDOMDocument* Document, TPresetListing& Listing);
// The 100 x 100 32-bit pixels of a preview element's Base64 text, rows bottom-up; false unless
// exactly 40000 bytes.
bool DecodePresetPreview(IXMLDOMNode* Preview, std::string& Pixels);
// The "layers" element of a preset that Apply may read: "preview" first, "layers" second.
ComPtr<IXMLDOMNode> PresetLayers(const TPresetHeader& Header);
// Rename rewrites only presets with exactly the four attributes, the fourth named "name".
bool CanRenamePreset(const TPresetHeader& Header);

// A template project: zorb_cover, an integer version, a product_id 0..15, "last_params" first;
// the JPEG bytes of a second child "preview" when there is one (empty otherwise).
bool ReadTemplateHeader(IXMLDOMDocument* Document, int& ProductId, std::string& PreviewJpeg);
// A template file's bytes as text: a leading byte-order mark dropped, UTF-8 where valid, else
// Windows-1252.
String TemplateText(std::string_view Bytes);

// The file name part of a preset: the typed name, "_" and the view name, with \ / : * ? < > |,
// the double quote and control characters as "_", "." and ".." as "_", shortened at a character
// boundary so that it leaves room for a number and ".cpr" within 255 bytes.
String PresetFileNamePart(const String& Typed, const String& ViewName);
// Folder + "/" + the part + ".cpr", or "_" + n + ".cpr" for the first n from 0 whose file does not
// exist. Keep is a path that counts as free (Rename to the same name); empty when the path would
// not lie in Folder.
String FreePresetPath(const String& Folder, const String& Part, const String& Keep = String());

#pragma once
// The data module every form of the program shares: the main skin, the language switch and the
// drag cursor; the texts of the active language; and the publisher suffix of the maker's
// addresses the program opens.

#include "platform/vcl/Forms.h"

class TspSkinData;
class TspCompressedStoredSkin;
class TsiLangDispatcher;
class TsiLang;

// Screen cursor of dragging in the task window's tree and list.
constexpr int crMoveToFolder = 105;

class TdmCommon : public TDataModule {
 public:
  // Loads the main skin, installs the drag cursor, picks the language ("CurLang", only when the
  // translation file beside the program exists) and the publisher suffix.
  explicit TdmCommon(TComponent* AOwner);

  TspSkinData* spSkinData1;
  TspCompressedStoredSkin* spCompressedStoredSkin1;
  TsiLangDispatcher* siLangDispatcher1;
};

extern TdmCommon* dmCommon;
// "&Publisher=" and the distribution channel's name, or empty.
extern String PublisherSuffix;

// The key's text in the active language, or the English default when there is none.
String LoadLangText(TsiLang* Lang, const String& Key, const String& Default);

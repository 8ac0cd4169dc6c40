/*
 * Sets up what the program's forms share: the skin, the language dispatcher, a drag cursor and the
 * publisher suffix. All of it happens once, in the data module's constructor, so the module has to
 * exist before a form takes its skin from it. LoadLangText works apart from the module and needs
 * only a form's own language component.
 */
#include "brennor/Common.h"

#include "kyt-media/SkinDataTypes.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/CompressedSkin.h"
#include "platform/skinpack/SpSkinData.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Modules.h"
#include "shared/Zorbheader.h"
#include "shared/Zorbregistry.h"
#include "shared/Zorbshell.h"

TdmCommon* dmCommon = nullptr;
String PublisherSuffix;

namespace {

// The program file with its extension replaced by ".sil".
String LanguageFileName() {
  WCHAR path[4096] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
  String file(path, length);
  const std::size_t slash = file.rfind(u'/');
  const std::size_t dot = file.rfind(u'.');
  // A dot before the last slash belongs to a folder name and is left alone: "/a.b/run" becomes
  // "/a.b/run.sil".
  if (dot != String::npos && (slash == String::npos || dot > slash)) file.resize(dot);
  return file + u".sil";
}

}  // namespace

TdmCommon::TdmCommon(TComponent* AOwner) : TDataModule(AOwner) {
  SetName(u"dmCommon");
  // The skin's shadow, slider and scale sections are read as the media controls' own.
  RegisterKytMediaSkinDataTypes();
  spCompressedStoredSkin1 = new TspCompressedStoredSkin(this);
  spCompressedStoredSkin1->SetName(u"spCompressedStoredSkin1");
  spCompressedStoredSkin1->SetFileName(u"skin.ini");
  spCompressedStoredSkin1->LoadFromResourceName(kMainSkinResource);
  spSkinData1 = new TspSkinData(this);
  spSkinData1->SetName(u"spSkinData1");
  spSkinData1->SetSkinnableForm(true);
  spSkinData1->SetEnableSkinEffects(true);
  spSkinData1->SetSkinIndex(0);
  spSkinData1->SetCompressedStoredSkin(spCompressedStoredSkin1);
  siLangDispatcher1 = new TsiLangDispatcher(this);
  siLangDispatcher1->SetName(u"siLangDispatcher1");

  Screen->SetCursors(crMoveToFolder, LoadCursor(nullptr, u"CURSOR_MOVETOFOLDER"));

  const String languageFile = LanguageFileName();
  // Without a language file the dispatcher gets neither a file nor an active language here.
  if (ZorbUTILS::FileExists(languageFile) != 0) {
    siLangDispatcher1->SetFileName(languageFile);
    int language = 0;
    try {
      language = ZorbRegistry(HKEY_CURRENT_USER, u"SOFTWARE\\Quenta\\Brennor").ReadInteger(u"CurLang", 0);
    } catch (const ERegistryException&) {
      language = 0;  // unreadable: English
    }
    // The registry counts languages from 0 and the dispatcher from 1, so a stored 2 selects
    // language 3.
    siLangDispatcher1->SetActiveLanguage(language + 1);
  }

  const String publisher = MyRegistry(u"SOFTWARE\\Quenta", HKEY_LOCAL_MACHINE).ReadString(u"Publisher", u"");
  // With no publisher the suffix is empty, so it can be appended without a test.
  PublisherSuffix = publisher.empty() ? String() : u"&Publisher=" + publisher;
}

// An empty translation counts as a missing one, so a caller gets an empty text only if its default
// is empty.
String LoadLangText(TsiLang* Lang, const String& Key, const String& Default) {
  const String text = Lang->GetTextOrDefault(Key);
  return text.empty() ? Default : text;
}

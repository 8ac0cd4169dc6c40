/*
 * Loads the program's paths from the user's registry settings and tests each against the disk.
 * ReadProgramSettings has to run before the folder variables or ImageFolderPath are used, and it
 * sets ProgramFolder first because the tests build on it. Presets, textures, templates and the two
 * files are required and end the reading with an Exception; only the image folder has a fallback.
 */
#include "faltis/General.h"
#include "faltis/LayersDrawing.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/FileNames.h"
#include "platform/win/Modules.h"
#include "platform/win/Registry.h"
#include "platform/win/ShellFolders.h"
#include "shared/Zorbregistry.h"

String ProgramFolder;
String PresetFolder;
String TxtPresetFile;
String TexturesFolder;
String TemplatesFolder;
String StockFileName;
String DefImageFolder;

namespace {

// True while DefImageFolder holds a full path of its own, which must not be put behind
// ProgramFolder.
bool ImageFolderIsDocuments = false;

// True for a file and a folder alike.
bool PathExists(const String& Path) { return GetFileAttributesW(Path) != INVALID_FILE_ATTRIBUTES; }

// The setting's value, or its default when the value is missing.
String ReadSetting(ZorbRegistry& Registry, const String& Name, const String& Default) {
  // A value that exists but is empty stays empty; the default stands in only for a missing one.
  return Registry.ValueExists(Name) ? Registry.ReadString(Name, u"") : Default;
}

void ReadFolder(ZorbRegistry& Registry, String& Setting, const String& Name, const String& Default,
                const String& Message) {
  Setting = ReadSetting(Registry, Name, Default);
  // Joined without a delimiter, as the value brings its own: "/Presets" follows the program folder
  // directly, while ReadFile has to add one before "Presets.xml".
  if (!PathExists(ProgramFolder + Setting)) throw Exception(Message);
}

void ReadFile(ZorbRegistry& Registry, String& Setting, const String& Name, const String& Default,
              const String& Message) {
  Setting = ReadSetting(Registry, Name, Default);
  if (!PathExists(ProgramFolder + PathDelim + Setting)) throw Exception(Message);
}

}  // namespace

String DocumentsFolder() {
  // SHGetFolderPathW takes no buffer size and expects room for MAX_PATH characters.
  WCHAR path[MAX_PATH] = {};
  return SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path) == 0 ? String(path) : String();
}

void ReadProgramSettings() {
  ZorbRegistry registry(HKEY_CURRENT_USER, ProgramKey);
  ProgramFolder = GetProgramFolder();
  // Otherwise the folder values, which begin with a delimiter, would double it.
  if (!ProgramFolder.empty() && ProgramFolder.back() == PathDelim) ProgramFolder.pop_back();
  ReadFolder(registry, PresetFolder, u"PresetFolder", u"/Presets", u"Invalid path to preset folder");
  ReadFile(registry, TxtPresetFile, u"TxtPresetFile", u"Presets.xml", u"Invalid path to text preset file");
  ReadFolder(registry, TexturesFolder, u"TexturesFolder", u"/Textures", u"Invalid path to textures folder");
  ReadFolder(registry, TemplatesFolder, u"TemplatesFolder", u"/Templates", u"Invalid path to templates folder");
  ReadFile(registry, StockFileName, u"StockFile", u"Stocks.xml", u"Invalid path to disk layouts file");
  DefImageFolder = ReadSetting(registry, u"DefImageFolder", u"/Images");
  // Cleared first, so that a second reading does not keep the answer of the one before.
  ImageFolderIsDocuments = false;
  if (!PathExists(ProgramFolder + DefImageFolder)) {
    DefImageFolder = DocumentsFolder();  // empty when there is none: the program folder then
    ImageFolderIsDocuments = !DefImageFolder.empty();
  }
  // Reached only when all required paths were found, so the drawing code gets a tested textures
  // folder.
  Layers::SetTexturesFolder(ProgramFolder + TexturesFolder);
  CreateClearCaseCorners();
}

String ImageFolderPath() { return ImageFolderIsDocuments ? DefImageFolder : ProgramFolder + DefImageFolder; }

String ReadUserRegString(const String& Key, const String& Name, const String& Default) {
  return ZorbRegistry(HKEY_CURRENT_USER, Key).ReadString(Name, Default);
}

void WriteUserRegString(const String& Key, const String& Name, const String& Value) {
  ZorbRegistry(HKEY_CURRENT_USER, Key).WriteString(Name, Value);
}

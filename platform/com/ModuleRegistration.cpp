/*
 * Builds the lists of registry keys that describe a server module, without touching the registry
 * itself. Each function turns one part of the module's description into RegistrarKey entries, with
 * paths relative to a root chosen elsewhere. A class links to its AppID and type library by GUID
 * text, so the three lists must come from the same module description to fit together. Shared
 * parents such as CLSID come first and are marked NoRemove, because other modules keep their
 * entries beneath them.
 */
#include "platform/com/ModuleRegistration.h"

namespace {

// The automation marshaler, which serves every dual interface and dispinterface.
inline constexpr CLSID kAutomationProxy = MakeGuid("{00020424-0000-0000-C000-000000000046}");

RegistrarKey Key(String path, KeyMode mode = KeyMode::Plain) {
  RegistrarKey key;
  key.path = std::move(path);
  key.mode = mode;
  return key;
}

// Sets hasDefault even when the value is empty, which keeps such a key distinct from one made by
// Key().
RegistrarKey KeyWithDefault(String path, String value, KeyMode mode = KeyMode::Plain) {
  RegistrarKey key = Key(std::move(path), mode);
  key.hasDefault = true;
  key.defaultValue = std::move(value);
  return key;
}

// "/opt/app/server.so" gives "/opt/app". Only a forward slash separates; a path without one comes
// back whole.
String Folder(const String& path) { return path.substr(0, path.rfind(u'/')); }

}  // namespace

std::vector<RegistrarKey> AppIdKeys(const ServerModuleInfo& info) {
  // A null AppID means the module has none: no keys here, and no AppID value on its classes.
  if (info.appId == GUID_NULL) return {};
  const String appId = GuidToString(info.appId);
  const KeyMode mode = info.keepAppIdKeys ? KeyMode::NoRemove : KeyMode::Plain;
  // The second way in: the module's file name leads to the AppID through a value, while the key
  // named by the GUID carries the module's name.
  RegistrarKey byName = Key(u"AppID\\" + info.name + u".DLL", mode);
  byName.values.push_back({u"AppID", appId});
  return {Key(u"AppID", KeyMode::NoRemove), KeyWithDefault(u"AppID\\" + appId, info.name, mode),
          byName};
}

std::vector<RegistrarKey> ClassKeys(const ServerModuleInfo& info,
                                    const std::vector<ServerClass>& classes, const String& path) {
  std::vector<RegistrarKey> keys{Key(u"CLSID", KeyMode::NoRemove)};
  for (const ServerClass& served : classes) {
    const String clsid = GuidToString(served.clsid);
    // By the usual convention a versioned ProgID looks like "Thing.View.1" and the independent one
    // like "Thing.View". Both lead to the CLSID, and CurVer leads from the second to the first.
    keys.push_back(KeyWithDefault(served.progId, served.description));
    keys.push_back(KeyWithDefault(served.progId + u"\\CLSID", clsid));
    keys.push_back(KeyWithDefault(served.versionIndependentProgId, served.description));
    keys.push_back(KeyWithDefault(served.versionIndependentProgId + u"\\CLSID", clsid));
    keys.push_back(KeyWithDefault(served.versionIndependentProgId + u"\\CurVer", served.progId));
    const String classKey = u"CLSID\\" + clsid;
    // The only key marked ForceRemove. It belongs to this class alone, and the class's other CLSID
    // entries all lie below it.
    RegistrarKey main = KeyWithDefault(classKey, served.description, KeyMode::ForceRemove);
    // Added before push_back, which copies the key; a value set afterwards would not reach the
    // list.
    if (info.appId != GUID_NULL) main.values.push_back({u"AppID", GuidToString(info.appId)});
    keys.push_back(main);
    keys.push_back(KeyWithDefault(classKey + u"\\ProgID", served.progId));
    keys.push_back(
        KeyWithDefault(classKey + u"\\VersionIndependentProgID", served.versionIndependentProgId));
    keys.push_back(Key(classKey + u"\\Programmable"));
    RegistrarKey server = KeyWithDefault(classKey + u"\\InprocServer32", path);
    server.values.push_back({u"ThreadingModel", served.threadingModel});
    keys.push_back(server);
    if (served.control) {
      keys.push_back(Key(classKey + u"\\Control"));
      // The two texts are joined as they are, so toolboxBitmap must bring its own separator.
      keys.push_back(
          KeyWithDefault(classKey + u"\\ToolboxBitmap32", path + served.control->toolboxBitmap));
      // The general status is 0; the control's own flags go under subkey 1.
      keys.push_back(KeyWithDefault(classKey + u"\\MiscStatus", u"0"));
      keys.push_back(KeyWithDefault(classKey + u"\\MiscStatus\\1", served.control->miscStatus));
      keys.push_back(KeyWithDefault(classKey + u"\\Version", served.control->version));
    }
    if (info.typeLibrary != nullptr)
      keys.push_back(KeyWithDefault(classKey + u"\\TypeLib", GuidToString(info.typeLibrary->libid)));
  }
  return keys;
}

std::vector<RegistrarKey> TypeLibraryKeys(const TypeLibraryDescription& library,
                                          const String& path) {
  const String libid = GuidToString(library.libid);
  const String versionKey = u"TypeLib\\" + libid + u"\\" + library.VersionText();
  // The libid key has no default value, since the help string belongs to one version and several
  // versions can stand side by side under a libid.
  std::vector<RegistrarKey> keys{Key(u"TypeLib", KeyMode::NoRemove), Key(u"TypeLib\\" + libid),
                                 KeyWithDefault(versionKey, library.helpString),
                                 KeyWithDefault(versionKey + u"\\0\\win64", path),
                                 KeyWithDefault(versionKey + u"\\FLAGS", u"0"),
                                 KeyWithDefault(versionKey + u"\\HELPDIR", Folder(path)),
                                 Key(u"Interface", KeyMode::NoRemove)};
  for (const InterfaceDescription* described : library.interfaces) {
    // Custom interfaces are left out because the automation marshaler registered below does not
    // serve them.
    if (described->kind == InterfaceKind::Custom) continue;
    const String interfaceKey = u"Interface\\" + GuidToString(described->iid);
    keys.push_back(KeyWithDefault(interfaceKey, described->name));
    keys.push_back(
        KeyWithDefault(interfaceKey + u"\\ProxyStubClsid32", GuidToString(kAutomationProxy)));
    // The libid and version together let the marshaler find the type library that describes the
    // interface's calls.
    RegistrarKey typeLib = KeyWithDefault(interfaceKey + u"\\TypeLib", libid);
    typeLib.values.push_back({u"Version", library.VersionText()});
    keys.push_back(typeLib);
  }
  return keys;
}

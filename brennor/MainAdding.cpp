// Adding files and folders from the computer to the compilation: every item goes through
// AddItem, which answers the writer's refusals; the MP3 and WMA tasks expand a playlist; drops
// from the file manager arrive through the views' file-drop components.

#include <algorithm>
#include <filesystem>
#include <map>

#include "brennor/AudioFiles.h"
#include "brennor/Main.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/ProcessWindows.h"
#include "brennor/WriterItems.h"
#include "platform/msxml/MsXml.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"
#include "shared/Zorbstrings.h"

namespace {

// What LastError gives after a refused ItemAdd. AddItem answers the first with a question, the
// second with a message.
constexpr LONG kNameExists = 3882;
constexpr LONG kCannotAdd = 3850;
// Values for the "CD File Replace Mode" parameter. AddItem begins with the first and switches to
// the second when a folder's contents must join a folder that is already in the compilation.
constexpr ULONG kReplaceNormal = 9267;
constexpr ULONG kReplaceMerge = 9266;

void SetParam(IDataWriter3* dw, const char16_t* Name, const VARIANT& Value) {
  dw->SetAdditionalParam(Bstr(Name).Get(), Value);
}
// The type tag is set by hand so that the value reaches the writer as VT_UI4 and not as a signed
// integer.
Variant Unsigned(ULONG Value) {
  Variant made;
  made.vt = VT_UI4;
  made.ulVal = Value;
  return made;
}

// Changes A to Z and leaves other letters alone, so the result does not depend on a locale. That
// is enough for the ASCII extensions and key names compared here.
String Lower(String Text) {
  for (char16_t& c : Text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return Text;
}
String Upper(String Text) {
  for (char16_t& c : Text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return Text;
}
// The dot stays in the result and the case is kept: "Disc.old.ISO" gives ".ISO", a name without a
// dot gives an empty string. Callers pass the result through Lower before comparing.
String ExtensionOf(const String& Path) {
  const String name = ExtractFileName(Path);
  const auto dot = name.rfind(u'.');
  return dot == String::npos ? String() : name.substr(dot);
}
// The name a message shows: the last part of the path, a folder's included.
String ShownName(String Path) {
  while (Path.size() > 1 && Path.back() == u'/') Path.pop_back();
  // Trailing slashes have to go first: "/films/VIDEO_TS/" would otherwise give an empty name
  // instead of "VIDEO_TS".
  return ExtractFileName(Path);
}

std::filesystem::path FsPath(const String& Path) {
  return std::filesystem::path(StringToUtf8(Path));
}
// The error_code overload turns a failed lookup into false instead of an exception, so a path that
// cannot be reached counts as no file. IsFolder works the same way.
bool IsFile(const String& Path) {
  std::error_code error;
  return !Path.empty() && std::filesystem::is_regular_file(FsPath(Path), error);
}
bool IsFolder(const String& Path) {
  std::error_code error;
  return !Path.empty() && std::filesystem::is_directory(FsPath(Path), error);
}

// ExpandPlaylist offers to open a playlist in these tasks; elsewhere a playlist is added like any
// other file.
bool IsPlaylistTask(TaskNumber Task) {
  switch (Task) {
    case 5:
    case 6:
    case 30:
    case 7:
    case 8:
    case 31:
      return true;
    default:
      return false;
  }
}

// Follows root, body and seq, then takes the src attribute of each media element directly under
// seq, in document order. A step that fails returns early and leaves Entries without additions.
void ReadWpl(const String& Path, TStringList* Entries) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) return;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (FAILED(document->load(Variant(Path), &loaded)) || loaded != VARIANT_TRUE) return;
  ComPtr<IXMLDOMElement> root;
  if (FAILED(document->get_documentElement(root.GetAddressOf())) || !root) return;
  ComPtr<IXMLDOMNode> body;
  if (FAILED(root->selectSingleNode(Bstr(u"body").Get(), body.GetAddressOf())) || !body) return;
  ComPtr<IXMLDOMNode> seq;
  if (FAILED(body->selectSingleNode(Bstr(u"seq").Get(), seq.GetAddressOf())) || !seq) return;
  ComPtr<IXMLDOMNode> child;
  seq->get_firstChild(child.GetAddressOf());
  while (child) {
    Bstr name;
    child->get_nodeName(name.ReleaseAndGetAddressOf());
    // Text and comment nodes are siblings of the elements too, so the name is tested first.
    // Elements nested deeper than seq's own children are not visited.
    if (name.ToString() == u"media") {
      ComPtr<IXMLDOMNamedNodeMap> attributes;
      ComPtr<IXMLDOMNode> source;
      if (SUCCEEDED(child->get_attributes(attributes.GetAddressOf())) && attributes &&
          SUCCEEDED(attributes->getNamedItem(Bstr(u"src").Get(), source.GetAddressOf())) &&
          source) {
        Bstr text;
        source->get_text(text.ReleaseAndGetAddressOf());
        Entries->Add(text.ToString());
      }
    }
    // A pointer of its own receives the sibling, because child must stay alive during the call
    // that fetches it.
    ComPtr<IXMLDOMNode> next;
    child->get_nextSibling(next.GetAddressOf());
    child = next;
  }
}

// Only the "File" values the section holds are read, however many entries it claims.
void ReadPls(const String& Path, TStringList* Entries) {
  TIniFile ini(Path);
  // A missing Version reads as 0 and so ends here too, with nothing added.
  if (ini.ReadInteger(u"playlist", u"Version", 0) != 2) return;
  const int count = ini.ReadInteger(u"playlist", u"NumberOfEntries", 0);
  TStringList keys;
  ini.ReadSection(u"playlist", &keys);
  // The map sorts by entry number, whatever the order of the keys in the section, so File10 comes
  // after File2.
  std::map<int, String> files;
  for (int i = 0; i < keys.Count(); ++i) {
    const String key = keys.Strings(i);
    if (key.size() < 5 || Lower(key.substr(0, 4)) != u"file") continue;
    int n = 0;
    // The trip back through IntToStr refuses spellings such as "File02": it parses as 2, but the
    // value is read below under the name "File2". With NumberOfEntries at 3, "File4" is refused as
    // well.
    if (!TryStrToInt(key.substr(4), n) || n < 1 || n > count || IntToStr(n) != key.substr(4))
      continue;
    // A number that is already stored keeps its first value. An empty value is never stored and
    // leaves no gap in the list.
    if (files.count(n)) continue;
    const String value = ini.ReadString(u"playlist", u"File" + IntToStr(n), String());
    if (!value.empty()) files.emplace(n, value);
  }
  for (const auto& [n, value] : files) Entries->Add(value);
}

}  // namespace

// The extension picks the reader; anything but .wpl and .pls is loaded as plain lines. Lines that
// are not paths, such as "#EXTM3U", come back too, and ExpandPlaylist drops them because they name
// no file. The caller owns the returned list, also after a failed read.
TStringList* TfrmMainB::ReadPlaylist(const String& Path) {
  auto* entries = new TStringList();
  const String extension = Lower(ExtensionOf(Path));
  try {
    if (extension == u".wpl")
      ReadWpl(Path, entries);
    else if (extension == u".pls")
      ReadPls(Path, entries);
    else
      entries->LoadFromFile(Path);
  } catch (...) {
    // an unreadable playlist gives what was read so far
  }
  return entries;
}

// symlink_status does not follow links, so a link whose target is gone still counts as present. An
// empty path or a failed lookup counts as missing.
bool TfrmMainB::IsPathMissing(const String& Path) {
  std::error_code error;
  return Path.empty() ||
         !std::filesystem::exists(std::filesystem::symlink_status(FsPath(Path), error));
}

// Returns early when the kind is already set, which spares the writer a change and the wait for
// it.
void TfrmMainB::SetVolumeFileSystem(LONG Kind) {
  IDataWriter3* dw = writer->DefaultInterface();
  LONG current = 0;
  dw->get_volumeFileSystem(&current);
  if (current == Kind) return;
  dw->put_volumeFileSystem(Kind);
  WaitWriterOperation();
}

// Adds one file or folder below the writer's current item and puts the writer back on that item
// afterwards. The writer must be idle before LastError is read, hence a wait after each ItemAdd. A
// false result keeps AddSources from showing its VIDEO_TS message.
bool TfrmMainB::AddItem(const String& Path, bool& SkipAll, TStrings* Filter) {
  IDataWriter3* dw = writer->DefaultInterface();
  LONG id = 0;
  dw->get_itemID(&id);
  WaitWriterBrief();
  const bool folder = IsFolder(Path);
  const bool filtered = Filter && Filter->Count() > 0;
  // Filter holds extensions with their dot: ".mp3" becomes "*.mp3", and no filter becomes "*.*".
  // Both parameters are set on each call because the previous item may have left another pattern
  // or merge mode behind.
  SetParam(dw, u"Sort File Ext", Variant(u"*" + (filtered ? Filter->Strings(0) : String(u".*"))));
  SetParam(dw, u"CD File Replace Mode", Unsigned(kReplaceNormal));
  bool result = true;
  dw->ItemAdd(Bstr(Path).Get());
  WaitWriterBrief();
  if (LastError(dw) == kNameExists) {
    if (folder) {
      if (ShowMessageBox(appTitle,
                         ZorbUTILS::FormatString(msgFolderAlreadyAdded, ShownName(Path), u"", u""),
                         3, 2, 0, u"") == mrYes) {
        // The same ItemAdd that was just refused is repeated, now allowed to merge into the
        // existing folder.
        SetParam(dw, u"CD File Replace Mode", Unsigned(kReplaceMerge));
        dw->ItemAdd(Bstr(Path).Get());
        WaitWriterBrief();
      }
    } else if (!SkipAll) {
      // Answer 5 sets SkipAll, a variable that AddSources keeps for its whole run, so later
      // duplicates are left out without a question.
      if (ShowMessageBox(appTitle,
                         ZorbUTILS::FormatString(msgFileAlreadyAdded, ShownName(Path), u"", u""), 4,
                         10, 0, u"") == 5)
        SkipAll = true;
      result = false;
    }
  }
  const auto cannotAdd = [&] {
    ShowMessageBox(appTitle, ZorbUTILS::FormatString(msgFileCantAdd, ShownName(Path), u"", u""), 4,
                   4, 0, u"");
    result = false;
  };
  // LastError is read afresh here, so a refusal of the merging attempt is reported as well.
  if (LastError(dw) == kCannotAdd) cannotAdd();
  // The pattern takes one extension at a time, so each further one needs its own pass. With ".jpg"
  // and ".png" the call above adds "*.jpg" and this loop adds "*.png"; merge mode is needed
  // because the first pass has already created the folder.
  if (folder && Filter && Filter->Count() > 1) {
    SetParam(dw, u"CD File Replace Mode", Unsigned(kReplaceMerge));
    for (int i = 1; i < Filter->Count(); ++i) {
      SetParam(dw, u"Sort File Ext", Variant(u"*" + Filter->Strings(i)));
      dw->ItemAdd(Bstr(Path).Get());
      WaitWriterBrief();
      if (LastError(dw) == kCannotAdd) cannotAdd();
    }
  }
  UpdateUsedSize();
  // Adding may move the writer's position; the next item must land beside this one.
  dw->ItemMoveToID(id);
  WaitWriterBrief();
  return result;
}

// True means the request has been dealt with and the caller must stop; false means Files are to be
// added as they stand. AddEntries leads back into the calling method, and Guard keeps that inner
// call from treating a single entry as a playlist again.
bool TfrmMainB::ExpandPlaylist(TStrings* Files, TStrings* Folders, bool& Guard,
                               const std::function<void(TStrings*)>& AddEntries) {
  if (Guard || !IsPlaylistTask(taskNumber) || (Folders && Folders->Count() > 0) || !Files ||
      Files->Count() != 1)
    return false;
  const String playlist = Files->Strings(0);
  const String extension = Lower(ExtensionOf(playlist));
  if ((extension != u".m3u" && extension != u".wpl" && extension != u".pls") || !IsFile(playlist))
    return false;
  const int answer = ShowMessageBox(appTitle, msgPlaylist, 3, 3, 0, u"");
  // No adds the playlist itself as an ordinary file. An answer other than Yes or No adds nothing.
  if (answer == mrNo) return false;
  if (answer != mrYes) return true;
  Application->ProcessMessages();
  Guard = true;
  std::unique_ptr<TStringList> entries(ReadPlaylist(playlist));
  try {
    const String folder = ExtractFilePath(playlist);
    int skipped = 0;
    // Runs backwards so that Delete(i) does not shift entries still to be looked at.
    for (int i = entries->Count() - 1; i >= 0; --i) {
      // Playlists written on Windows separate folders with backslashes.
      String entry = entries->Strings(i);
      std::replace(entry.begin(), entry.end(), u'\\', u'/');
      // An entry is tried as written, then relative to the playlist's folder: "Songs\a.mp3" in
      // "/music/list.m3u" becomes "/music/Songs/a.mp3". One found in neither place is dropped
      // without being counted as skipped.
      if (!IsFile(entry)) entry = IsFile(folder + entry) ? folder + entry : String();
      bool wmaSkipped = false;
      if (!entry.empty() && !IsAudioFileName(entry, true, wmaSkipped)) {
        ++skipped;
        entry.clear();
      }
      if (entry.empty())
        entries->Delete(i);
      else
        entries->SetStrings(i, entry);
    }
    if (entries->Count() > 0) AddEntries(entries.get());
    if (skipped > 0)
      ShowMessageBox(appTitle,
                     ZorbUTILS::FormatString(msgPlaylistSkipped, IntToStr(skipped), u"", u""), 4, 4,
                     0, u"");
    else if (entries->Count() == 0)
      ShowMessageBox(appTitle, msgPlaylistEmpty, 4, 4, 0, u"");
  } catch (...) {
    // Without this reset an exception would leave the guard set, and later playlists would no
    // longer be expanded.
    Guard = false;
    throw;
  }
  Guard = false;
  return true;
}

// Content of a kind other than 3 or -1 is cleared first. This method and AddDroppedFilesAndFolders
// each pass their own guard, and their inner calls hand over just the playlist's entries.
void TfrmMainB::AddFoldersAndFiles(TStrings* Files, TStrings* Folders, TStrings* Filter) {
  if (contentKind != 3 && contentKind != -1) RemoveCompilationItems();
  if (ExpandPlaylist(Files, Folders, addFilesGuard,
                     [this](TStrings* Entries) { AddFoldersAndFiles(Entries, nullptr, nullptr); }))
    return;
  AddSources(Files, Folders, Filter, true);
}

// The route for drops: no extension filter, and the tree's root is not expanded.
void TfrmMainB::AddDroppedFilesAndFolders(TStrings* Files, TStrings* Folders) {
  if (contentKind != 3 && contentKind != -1) RemoveCompilationItems();
  if (ExpandPlaylist(Files, Folders, addDroppedGuard,
                     [this](TStrings* Entries) { AddDroppedFilesAndFolders(Entries, nullptr); }))
    return;
  AddSources(Files, Folders, nullptr, false);
}

// Adds folders first, then files, and refreshes the views once at the end. ProcessMessages runs
// after each item so that the window stays alive and stopAdding can be set from outside the loop;
// what was added before a stop stays.
void TfrmMainB::AddSources(TStrings* Files, TStrings* Folders, TStrings* Filter, bool ExpandRoot) {
  SetVolumeFileSystem(2);
  contentKind = 3;
  foreignContent = false;
  stopAdding = false;
  bool skipAll = false;
  const int folders = Folders ? Folders->Count() : 0;
  const int files = Files ? Files->Count() : 0;
  TTreeNode* root = tvFolders->Items()->GetFirstNode();
  const bool atRoot = tvFolders->Selected() == root;
  // Drops show progress in the browser only when they brought a folder list.
  const bool progress = ExpandRoot || Folders;
  for (int i = 0; i < folders; ++i) {
    const String folder = Folders->Strings(i);
    // AddItem stands first in the condition because it must run for each folder; the other tests
    // just decide whether the VIDEO_TS message appears.
    if (AddItem(folder, skipAll, Filter) && atRoot && Upper(ShownName(folder)) == u"VIDEO_TS" &&
        !IsPathMissing(folder)) {
      if (taskNumber == 1)
        ShowMessageBox(appTitle, msgVideoTSCDAdded, 4, 4, 0, u"");
      else if (taskNumber == 2)
        ShowMessageBox(appTitle, msgVideoTSAdded, 4, 4, 0, u"");
    }
    if (progress) ShowAddProgress(i + 1, folders + files, folder);
    Application->ProcessMessages();
    if (stopAdding) break;
  }
  if (ExpandRoot && folders > 0 && root && !root->Expanded()) root->Expand(false);
  // A stop during the folders also skips the files. Progress counts on from the folders: with 2
  // folders and 3 files, the first file is shown as 3 of 5.
  for (int i = 0; i < files && !stopAdding; ++i) {
    AddItem(Files->Strings(i), skipAll, nullptr);
    if (progress) ShowAddProgress(folders + i + 1, folders + files, Files->Strings(i));
    Application->ProcessMessages();
  }
  RefreshAfterAdding();
}

void TfrmMainB::RefreshAfterAdding() {
  if (frmSource) frmSource->btnAdd->SetCaption(msgAdd);
  Application->ProcessMessages();
  // The views stay disabled while the selected node's children are reloaded and shown.
  SetViewsEnabled(false);
  LoadNodeChildren(tvFolders->Selected());
  treeEventsOn = true;
  // The node is asked for again: the waits pump messages, and a rebuild may have replaced it.
  tvFoldersChange(tvFolders, tvFolders->Selected());
  SetViewsEnabled(true);
  UpdateHintPanels();
}

void TfrmMainB::DeleteAllItems() {
  WaitWriterOperation();
  writer->DefaultInterface()->ItemDeleteAll();
  WaitWriterOperation();
  // Imported items go with the rest, so the session state and the action for hiding it are reset
  // too.
  sessionImported = false;
  acHideSession->SetVisible(false);
  RebuildViews();
}

// Deletes the items at the root level one by one, keeping those whose source is a disc label, and
// finally returns the writer to the item it stood on.
void TfrmMainB::RemoveCompilationItems() {
  IDataWriter3* dw = writer->DefaultInterface();
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  LONG id = 0;
  dw->get_itemID(&id);
  // False means that the root has no children, which is also how the loop below learns that the
  // last item is gone.
  const auto toFirstChild = [&] {
    dw->ItemMoveToRoot();
    WaitWriterBrief();
    dw->ItemMoveToChild();
    WaitWriterBrief();
    return LastError(dw) != kNoChildren;
  };
  if (toFirstChild()) {
    SetBusy(true);
    SetViewsEnabled(false);
    for (;;) {
      Bstr source;
      dw->get_itemSource(source.ReleaseAndGetAddressOf());
      const String text = source.ToString();
      // An item without a source ends the walk.
      if (text.empty()) break;
      Application->ProcessMessages();
      if (text != discLabel && text != msgMyDisc && text != u"My Disc") {
        WaitWriterOperation();
        dw->ItemDelete();
        WaitWriterOperation();
        // After a deletion the walk starts again at the first child. With a label, A and B: it
        // steps over the label, deletes A, restarts, steps over the label, deletes B, restarts,
        // and ends at the label with kNoNext.
        if (!toFirstChild()) break;
      } else {
        dw->ItemMoveToNext();
        WaitWriterBrief();
        if (LastError(dw) == kNoNext) break;
      }
    }
    SetViewsEnabled(true);
    SetBusy(false);
  }
  dw->ItemMoveToID(id);
  WaitWriterBrief();
  Screen->SetCursor(cursor);
}

// The mode decides what a drop means: mode 2 takes the first path alone, mode 3 sorts the paths
// into files and folders, mode 4 opens an image or adds to one.
void TfrmMainB::KytDragFiles1DragFinish(TObject*, TStrings* Files) {
  if (IsImageFromDiscTask(taskNumber) || !Files || Files->Count() == 0) return;
  switch (mode) {
    case 2:
      if (taskNumber == 32)
        AddBDVideoFolder(Files->Strings(0));
      else
        AddVideoFolder(Files->Strings(0));
      break;
    case 3: {
      TStringList files;
      TStringList folders;
      for (int i = 0; i < Files->Count(); ++i)
        (IsFolder(Files->Strings(i)) ? folders : files).Add(Files->Strings(i));
      AddDroppedFilesAndFolders(&files, &folders);
      break;
    }
    case 4: {
      // When the first path is an .iso, it is opened and the rest of the drop is ignored.
      if (Lower(ExtensionOf(Files->Strings(0))) == u".iso") {
        ImportImage(Files->Strings(0));
      } else if (acAdd->Enabled()) {
        TStringList files;
        TStringList folders;
        files.Add(Files->Strings(0));
        for (int i = 1; i < Files->Count(); ++i) {
          // An .iso further down the drop is left out, not placed inside the open image.
          const String name = Files->Strings(i);
          if (Lower(ExtensionOf(name)) == u".iso") continue;
          (IsFolder(name) ? folders : files).Add(name);
        }
        AddFilesToImage(&files, &folders, nullptr);
      }
      break;
    }
    default:
      break;
  }
}

// The audio CD frame's track list: adding files and playlists, deleting, moving by command and by
// mouse, and the totals line. Every change is made in the writer's items at the same index.

#include <filesystem>
#include <memory>

#include "brennor/AudioFiles.h"
#include "brennor/AudioPreview.h"
#include "brennor/Common.h"
#include "brennor/Createcda.h"
#include "brennor/FlagScope.h"
#include "brennor/Main.h"
#include "brennor/Mymessagedlg.h"
#include "kyt-media/SpKytDragFiles.h"
#include "platform/shell/ShellApi.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace {

// Shared by every frame: the waits pump messages and can bring these commands back.
bool expandingPlaylist = false;
// Held by acDeleteFilesExecute alone. Delete all does not look at it, so rows can still vanish
// during that method's waits.
bool deletingTracks = false;

// The error_code form makes a missing or unreadable path return false instead of throwing. Folders
// return false too.
bool IsFile(const String& Path) {
  std::error_code error;
  return !Path.empty() && std::filesystem::is_regular_file(StringToUtf8(Path), error);
}

// Drops the trailing slashes but keeps a lone root: "/music/a.mp3" gives "/music", and "/a.mp3"
// gives "/".
String FolderOf(const String& Path) {
  String folder = ExtractFilePath(Path);
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  return folder;
}

// Accepts the two integer kinds handled here; any other kind, an empty variant included, counts as
// 0.
LONG VariantLong(const VARIANT& Value) {
  if (Value.vt == VT_I8) return static_cast<LONG>(Value.llVal);
  return Value.vt == VT_I4 ? Value.lVal : 0;
}

// The cast is unchecked, so the object of a row's first sub-item must be a TrackSize or null.
// Callers have to handle null.
TrackSize* SizeOf(TListItem* Row) {
  return Row->SubItems()->Count() > 0 ? static_cast<TrackSize*>(Row->SubItems()->Objects(0))
                                      : nullptr;
}

}  // namespace

void TframeCreateCDA::KytDragFilesDragFinish(TObject*, TStrings* Files) { AddFiles(Files, nullptr); }

bool TframeCreateCDA::IsAudioFile(const String& Path) {
  return IsAudioFileName(Path, wmaAvailable, wmaSkipped);
}

// A single playlist is offered for expansion first, and a yes calls this method again with the
// entries it names. Any other answer falls through and treats the playlist like an ordinary file.
// Files that are not audio or do not exist are passed over without a message.
void TframeCreateCDA::AddFiles(TStrings* Files, TStrings* Folders) {
  // A second add while one waits would put its items between the first one's.
  if (addingFiles || !Files) return;
  // 1.
  if (!expandingPlaylist && (!Folders || Folders->Count() == 0) && Files->Count() == 1) {
    const String playlist = Files->Strings(0);
    const String extension = LowerExtensionOf(playlist);
    if ((extension == u".m3u" || extension == u".wpl" || extension == u".pls") && IsFile(playlist)) {
      const String title = frmMainB ? frmMainB->appTitle : Application->Title();
      const String question = LoadLangText(MainLang(), u"msgPlaylist",
                                           u"Do you want to add the files from the playlist?");
      if (ShowMessageBox(title, question, 3, 2, 0, u"") == mrYes) {
        Application->ProcessMessages();
        // Keeps the nested AddFiles call from asking again when the playlist's only entry is
        // itself a playlist.
        FlagScope expanding(expandingPlaylist, true);
        std::unique_ptr<TStringList> entries(TfrmMainB::ReadPlaylist(playlist));
        const String folder = ExtractFilePath(playlist);
        // Runs from the end so that deleting an entry does not shift those still to be checked.
        for (int i = entries->Count() - 1; i >= 0; --i) {
          // Playlists written on Windows separate folders with backslashes.
          String entry = entries->Strings(i);
          std::replace(entry.begin(), entry.end(), u'\\', u'/');
          // The entry is tried as written, then relative to the playlist's folder. For
          // "/music/mix.m3u", the entry "rock\a.mp3" becomes "/music/rock/a.mp3" if that file
          // exists; an entry found in neither place is removed.
          if (!IsFile(entry)) entry = IsFile(folder + entry) ? folder + entry : String();
          if (entry.empty())
            entries->Delete(i);
          else
            entries->SetStrings(i, entry);
        }
        // The nested call gets past the addingFiles guard because this branch runs before that
        // flag is set. Setting the flag earlier would make it return without adding anything.
        if (entries->Count() > 0)
          AddFiles(entries.get(), nullptr);
        else
          ShowMessageBox(title, LoadLangText(MainLang(), u"msgPlaylistEmpty", u"The playlist is empty."),
                         4, 4, 0, u"");
        return;
      }
    }
  }
  // 2.
  FlagScope adding(addingFiles, true);
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // Cleared for each add, so that the WMA message appears once after the loop however many files
  // were skipped.
  wmaSkipped = false;
  try {
    // 3.
    for (int i = 0; i < Files->Count(); ++i) {
      const String path = Files->Strings(i);
      if (!IsAudioFile(path) || !IsFile(path)) continue;
      AddTrack(path);
      UpdateScale();
      // Lets the window repaint between tracks, but also lets other commands run in the middle of
      // the add, which is what the flags guard against.
      Application->ProcessMessages();
    }
  } catch (...) {
    Screen->SetCursor(cursor);
    throw;
  }
  Screen->SetCursor(cursor);
  // 4. and 5.
  UpdateScale();
  if (wmaSkipped) {
    if (OnMessage) OnMessage(msgWMA, 0);
    Application->ProcessMessages();
  }
  // 6.
  UpdateBurnBlockText();
}

// The file is opened with the frame's reader first, and only a nonzero status leads on to the
// writer. The row is built after the writer has taken the item, so row and item share an index. A
// file refused by either one is reported through OnMessage.
void TframeCreateCDA::AddTrack(const String& Path) {
  // 1.
  if (!wmaAvailable && LowerExtensionOf(Path) == u".wma") {
    wmaSkipped = true;
    UpdateActions();
    return;
  }
  // 2.
  IAudioFile3* reader = audioFile->DefaultInterface();
  LONG opened = -1;
  reader->OpenFile(Bstr(Path).Get(), &opened);
  LONG status = 0;
  reader->get_Status(&status);
  bool added = false;
  if (status != 0) {
    // 3. A row stands only for an item the writer took.
    WaitOperation();
    // The wait must succeed and the count must grow by exactly one: with 4 items before, only 5
    // afterwards earns a row.
    const LONG before = WriterValue(&ICantel3::get_itemCount);
    Writer()->ItemAdd(Bstr(Path).Get());
    if (WaitOperation() && WriterValue(&ICantel3::get_itemCount) == before + 1) {
      added = true;
      auto* size = new TrackSize;
      size->path = Path;
      ComPtr<IAudioInfo> info;
      reader->get_AudioInfo(info.GetAddressOf());
      // Without audio info the row is still added, with zero length and size, since the writer
      // already holds the item.
      if (info) {
        Variant duration;
        Variant samples;
        info->get_Duration(&duration);
        info->get_Samples(&samples);
        size->durationMs = VariantLong(duration);
        size->samples = VariantLong(samples);
      }
      // 176.4 is the bytes in one millisecond of 16-bit stereo at 44,100 Hz. A track of 180,000 ms
      // is 31,752,000 bytes, about 30.28 MB.
      size->sizeMb = size->durationMs * 176.4 / 1024 / 1024;
      TListItem* row = lvMain->Items()->Add();
      row->SetCaption(ExtractFileName(Path));
      // The duration has to be the first sub-item, because SizeOf looks for the TrackSize there.
      row->SubItems()->AddObject(DurationText(static_cast<LONG>(size->durationMs)), size);
      row->SubItems()->Add(FolderOf(Path));
      SHFILEINFOW icon{};
      const auto list = reinterpret_cast<HIMAGELIST>(
          SHGetFileInfoW(ExtractFileName(Path).c_str(), FILE_ATTRIBUTE_NORMAL, &icon, sizeof icon,
                         SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
      // The icon index is only valid in the system image list the shell returned, so the list view
      // must be using that list before the index is set.
      if (list && lvMain->SmallImages()->Handle() != list) lvMain->SmallImages()->SetHandle(list);
      row->SetImageIndex(icon.iIcon);
      // Comes after the sub-items are filled in, so the total already includes the new track.
      lblTotal->SetCaption(cptTotal + u": " + IntToStr(lvMain->Items()->Count()) + u" " + cptFiles +
                           u", " + cptDuration + u" " + DurationText(TotalDurationMs()));
    }
  }
  // 4. and 5.
  if (!added && OnMessage) OnMessage(msgFileError + u"\n" + Path, 0);
  // Reached whether or not the track was added, since the same reader opens the next file. The
  // audio info has to be read before this.
  reader->CloseFile();
  // 6.
  UpdateActions();
}

// Rows without a TrackSize add nothing.
LONG TframeCreateCDA::TotalDurationMs() {
  LONG total = 0;
  for (int i = 0; i < lvMain->Items()->Count(); ++i)
    if (TrackSize* size = SizeOf(lvMain->Items()->Item(i))) total += static_cast<LONG>(size->durationMs);
  return total;
}

// Pads but never cuts: 7 gives "07" and 125 gives "125".
String TframeCreateCDA::TwoDigits(int Value) {
  return (Value <= 9 ? u"0" : u"") + IntToStr(Value);
}

// Part seconds are dropped and minutes do not roll over into hours: 4,350,999 ms gives "72:30".
String TframeCreateCDA::DurationText(LONG Ms) {
  const LONG minutes = Ms / 60000;
  const LONG seconds = Ms / 1000 - minutes * 60;
  return TwoDigits(minutes) + u":" + TwoDigits(seconds);
}

// Does nothing while the disc is unusable, so the reason set by SetDiscStatus is not overwritten.
// Call it after rows are added or removed.
void TframeCreateCDA::UpdateBurnBlockText() {
  if (discUsable) burnBlockText = lvMain->Items()->Count() > 0 ? String() : msgDlgAddFilesBurn;
}

// Leaves the move commands alone; lvMainSelectItem sets those when the selection changes.
void TframeCreateCDA::UpdateActions() {
  const int rows = lvMain->Items()->Count();
  const int selected = lvMain->SelCount();
  acDeleteFiles->SetEnabled(selected > 0);
  acDeleteAll->SetEnabled(rows > 0);
  acSelectAll->SetEnabled(rows > 0 && selected < rows);
  acInvertSelection->SetEnabled(rows > 0);
  btnDelete->SetEnabled(acDeleteFiles->Enabled());
}

// Stops the preview, then runs whatever handler the add button carries, so both ways of adding
// share one path.
void TframeCreateCDA::acAddFilesExecute(TObject*) {
  btnStopFileClick(nullptr);
  if (btnAddData->OnClick) btnAddData->OnClick(btnAddData);
}

// Deletes the writer's item first and the row only once the item count has dropped, which keeps
// the indexes equal. Going from the last row up means a deletion does not move the rows still to
// be visited.
void TframeCreateCDA::acDeleteFilesExecute(TObject*) {
  if (deletingTracks) return;
  FlagScope busy(deletingTracks, true);
  // 1.
  btnStopFileClick(nullptr);
  // 2.
  for (int index = lvMain->Items()->Count() - 1; index >= 0; --index) {
    if (index >= lvMain->Items()->Count()) continue;  // a command in a wait took rows away
    TListItem* row = lvMain->Items()->Item(index);
    if (!row->Selected()) continue;
    const LONG count = WriterValue(&ICantel3::get_itemCount);
    // A row beyond the writer's count has no item behind it, so only the row is removed.
    if (index < count) {
      // ItemDelete takes no index and works on the item chosen here, so the number must be set,
      // and the wait finished, before it.
      Writer()->put_itemNum(index);
      WaitOperation();
      Writer()->ItemDelete();
      WaitOperation();
      // A row whose item stays would shift every later index against the writer's.
      if (WriterValue(&ICantel3::get_itemCount) != count - 1) {
        if (OnMessage) OnMessage(msgTrackNotDeleted + u"\n" + row->Caption(), 0);
        continue;
      }
    }
    row->Delete();
    UpdateScale();
    lblTotal->SetCaption(cptTotal + u": " + IntToStr(lvMain->Items()->Count()) +
                         u" file(s), duration " + DurationText(TotalDurationMs()));
  }
  // 3. to 5.
  if (lvMain->Enabled() && lvMain->CanFocus()) lvMain->SetFocus();
  UpdateActions();
  UpdateBurnBlockText();
}

// Empties the writer and then the list without asking, whatever is selected. The totals line goes
// back to its bare label.
void TframeCreateCDA::acDeleteAllExecute(TObject*) {
  btnStopFileClick(nullptr);
  try {
    Writer()->ItemDeleteAll();
    WaitOperation();
  } catch (...) {
    // the rows go anyway
  }
  for (int index = lvMain->Items()->Count() - 1; index >= 0; --index) lvMain->Items()->Delete(index);
  UpdateScale();
  lblTotal->SetCaption(cptTotal + u": ");
  UpdateActions();
  UpdateBurnBlockText();
}

void TframeCreateCDA::acSelectAllExecute(TObject*) { lvMain->SelectAll(); }

void TframeCreateCDA::acInvertSelectionExecute(TObject*) {
  TListItems* rows = lvMain->Items();
  rows->BeginUpdate();
  for (int index = rows->Count() - 1; index >= 0; --index)
    rows->Item(index)->SetSelected(!rows->Item(index)->Selected());
  rows->EndUpdate();
}

// Selection is not exchanged, so the caller has to move it. The first row's contents are copied
// aside before being overwritten.
void TframeCreateCDA::ExchangeRows(int First, int Second) {
  TListItem* a = lvMain->Items()->Item(First);
  TListItem* b = lvMain->Items()->Item(Second);
  const String caption = a->Caption();
  const int image = a->ImageIndex();
  TStringList subItems;
  subItems.Assign(a->SubItems());
  a->SetCaption(b->Caption());
  a->SetImageIndex(b->ImageIndex());
  a->SubItems()->Assign(b->SubItems());
  b->SetCaption(caption);
  b->SetImageIndex(image);
  b->SubItems()->Assign(&subItems);
}

// Moves every selected row up one place, or none when the first row is selected. Going downwards
// keeps a block together: in A B C D with C and D selected, C passes B, then D passes B, giving A
// C D B. The other direction would swap C and D with each other.
bool TframeCreateCDA::MoveUp(bool Scroll) {
  TListItems* rows = lvMain->Items();
  if (lvMain->SelCount() == 0 || rows->Item(0)->Selected()) return false;
  int first = -1;
  // Each selection change below reaches lvMainSelectItem, and this flag keeps it from telling the
  // preview about them.
  FlagScope moving(exchanging, true);
  rows->BeginUpdate();
  for (int index = 1; index < rows->Count(); ++index) {
    if (!rows->Item(index)->Selected()) continue;
    Writer()->put_itemNum(index);
    Writer()->ItemMoveItemUp();
    ExchangeRows(index - 1, index);
    // The selection follows the track to its new row. That row lies behind the loop, so the track
    // is not moved twice.
    rows->Item(index - 1)->SetSelected(true);
    rows->Item(index)->SetSelected(false);
    if (first < 0) first = index - 1;
  }
  rows->EndUpdate();
  if (Scroll && first >= 0) rows->Item(first)->MakeVisible(false);
  return first >= 0;
}

// The mirror of MoveUp, working from the bottom so that a selected block keeps its order. In an
// empty list the selection test comes first and stops the lookup of row -1.
bool TframeCreateCDA::MoveDown() {
  TListItems* rows = lvMain->Items();
  const int last = rows->Count() - 1;
  if (lvMain->SelCount() == 0 || rows->Item(last)->Selected()) return false;
  int first = -1;
  FlagScope moving(exchanging, true);
  rows->BeginUpdate();
  for (int index = last - 1; index >= 0; --index) {
    if (!rows->Item(index)->Selected()) continue;
    Writer()->put_itemNum(index);
    Writer()->ItemMoveItemDown();
    ExchangeRows(index, index + 1);
    rows->Item(index + 1)->SetSelected(true);
    rows->Item(index)->SetSelected(false);
    if (first < 0) first = index + 1;
  }
  rows->EndUpdate();
  return first >= 0;
}

// A null Sender moves the rows without scrolling the list.
void TframeCreateCDA::acMoveUpExecute(TObject* Sender) { MoveUp(Sender != nullptr); }

void TframeCreateCDA::acMoveDownExecute(TObject* Sender) {
  TListItems* rows = lvMain->Items();
  if (!MoveDown() || !Sender) return;
  // Searches from the end to bring the lowest moved row into view, the one nearest the edge the
  // block is heading for.
  for (int index = rows->Count() - 1; index >= 0; --index)
    if (rows->Item(index)->Selected()) {
      rows->Item(index)->MakeVisible(false);
      break;
    }
}

// The move commands are enabled for any selection, even one already at the edge; MoveUp and
// MoveDown refuse that case themselves.
void TframeCreateCDA::lvMainSelectItem(TObject*, TListItem*, bool) {
  const int rows = lvMain->Items()->Count();
  const int selected = lvMain->SelCount();
  for (TAction* action : {acDeleteFiles, acMoveUp, acMoveDown}) action->SetEnabled(selected > 0);
  acSelectAll->SetEnabled(selected < rows);
  btnDelete->SetEnabled(selected > 0);
  btnMoveUp->SetEnabled(selected > 0);
  btnMoveDown->SetEnabled(selected > 0);
  if (!exchanging) preview->SelectionChanged(true);
}

void TframeCreateCDA::btnStopFileClick(TObject* Sender) { preview->btnStopFileClick(Sender); }

void TframeCreateCDA::lvMainResize(TObject*) {
  TListColumns* columns = lvMain->Columns();
  if (columns->Count() < 3) return;
  // The third column takes what the first two leave: 600 wide with columns of 250 and 80 gives
  // 270.
  columns->Items(2)->SetWidth(lvMain->Width() - columns->Items(0)->Width() - columns->Items(1)->Width());
}

void TframeCreateCDA::lvMainMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft) return;
  // A press on empty space leaves dragIndex alone, so no reorder starts from it.
  if (TListItem* row = lvMain->GetItemAt(X, Y)) dragIndex = row->Index();
}

// Moves the selection one step at a time until the grabbed row reaches the row under Y, or a
// selected row meets the end of the list. Both loops count index towards dragIndex: with dragIndex
// 4 and target 2, two MoveUp calls bring index to 4 and shift to -2, so dragIndex becomes 2.
void TframeCreateCDA::ReorderTo(int Y) {
  TListItems* rows = lvMain->Items();
  if (rows->Count() == 0) return;
  const TRect first = rows->Item(0)->DisplayRect(drBounds);
  // Uses the first row's left edge for X, so only the height of the mouse decides the target.
  TListItem* target = lvMain->GetItemAt(first.Left, Y);
  if (!target) return;
  int index = target->Index();
  int shift = 0;
  while (index < dragIndex && !rows->Item(0)->Selected()) {
    if (!MoveUp(false)) break;
    ++index;
    --shift;
  }
  while (index > dragIndex && !rows->Item(rows->Count() - 1)->Selected()) {
    if (!MoveDown()) break;
    --index;
    ++shift;
  }
  // Adds only the steps really made, so dragIndex still names the grabbed row when a move stopped
  // early.
  dragIndex += shift;
}

// Rows are reordered while the mouse moves, not on release. Without a grabbed row, a selection and
// the left button held, only the cursor is reset.
void TframeCreateCDA::lvMainMouseMove(TObject*, TShiftState Shift, int, int Y) {
  const int selected = lvMain->SelCount();
  if (dragIndex < 0 || selected == 0 || !Shift.Contains(ssLeft)) {
    lvMain->SetCursor(crDefault);
    return;
  }
  lvMain->SetCursor(selected == 1 ? crDrag : crMultiDrag);
  ReorderTo(Y);
}

void TframeCreateCDA::lvMainMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  // Releasing any button ends the reorder, so a later move does not go on from an old row.
  dragIndex = -1;
  lvMain->SetCursor(crDefault);
  if (Button == mbRight) {
    const TPoint at = lvMain->ClientToScreen(TPoint(X, Y));
    pmCDA->Popup(at.X, at.Y);
  }
}

void TframeCreateCDA::lvMainDragOver(TObject*, TObject* Source, int, int Y, TDragState,
                                     bool& Accept) {
  Accept = Source == lvMain && lvMain->SelCount() > 0;
  if (!Accept) return;
  // When no press recorded a row, the one under the mouse becomes the grabbed row. ReorderTo then
  // finds the target equal to it and moves nothing on this first call. Row 0 exists here because
  // Accept required a selection.
  if (dragIndex < 0) {
    const TRect first = lvMain->Items()->Item(0)->DisplayRect(drBounds);
    if (TListItem* row = lvMain->GetItemAt(first.Left, Y)) dragIndex = row->Index();
  }
  ReorderTo(Y);
}

// Clears the grabbed row so that the next drag picks its own starting row.
void TframeCreateCDA::lvMainEndDrag(TObject*, TObject*, int, int) { dragIndex = -1; }

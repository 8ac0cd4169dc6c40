// The view presets panel: the presets of the preset folder that fit the view on show, saved
// from a view, applied to it (one undo step), removed and renamed.

#include <cstring>
#include <memory>

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Mainform.h"
#include "faltis/Myutils.h"
#include "faltis/Presetfiles.h"
#include "faltis/Presetnamefrm.h"
#include "faltis/Zorbmessagedlg.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytcolumns.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kyttabset.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/FileNames.h"
#include "platform/win/FindFiles.h"

namespace {

// Has no trailing slash; callers put one before the file name.
String PresetsPath() { return ProgramFolder + PresetFolder; }

// A new document with the file loaded, or null.
ComPtr<IXMLDOMDocument> LoadDocument(const String& Path) {
  ComPtr<IXMLDOMDocument> document;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // All three tests are needed: for a file that is missing or not well-formed, load returns
  // S_FALSE, which FAILED does not count as an error, and only the loaded flag tells.
  if (FAILED(CreateDomDocument(document.GetAddressOf())) ||
      FAILED(document->load(Variant(Path.c_str()), &loaded)) || loaded != VARIANT_TRUE)
    return {};
  return document;
}

// The 100 x 100 picture of a preview's pixels (rows bottom-up), or null.
TBitmap* PreviewBitmap(const std::string& Pixels) {
  // The size has to agree with the one BuildPresetsPanel sets for PresetImgList. The caller owns
  // the returned bitmap.
  SAFEARRAY* image = Myutils::CreateImageArray(100, 100);
  if (!image) return nullptr;
  std::memcpy(image->pvData, Pixels.data(), Pixels.size());
  TBitmap* bitmap = Myutils::ImageArrayToBitmap(image);
  SafeArrayDestroy(image);
  return bitmap;
}

}  // namespace

// Sets up the list, its popup menu and dragging. Apply can be reached by menu, double click, Enter
// or a drop on the canvas, and all of them end in ApplySelectedPreset, so they share its checks
// and its undo step.
void TMainFrm::BuildPresetsPanel() {
  PresetImgList = new TImageList(this);
  PresetImgList->SetName(u"PresetImgList");
  PresetImgList->SetSize(100, 100);
  PresetsView->SetViewStyle(vsIcon);
  PresetsView->SetReadOnly(true);
  PresetsView->SetHideSelection(false);
  PresetsView->SetLargeImages(PresetImgList);
  PresetsView->SetDragMode(dmAutomatic);
  PresetActionMenu = new TPopupMenu(this);
  PresetActionMenu->SetName(u"PresetActionMenu");
  const auto item = [this](const char16_t* Name, const char16_t* Caption, TNotifyEvent OnClick) {
    TMenuItem* made = new TMenuItem(this);
    made->SetName(Name);
    made->SetCaption(Caption);
    made->OnClick = std::move(OnClick);
    PresetActionMenu->Items()->Add(made);
    return made;
  };
  ApplyBtn = item(u"ApplyBtn", u"Apply", [this](TObject*) { ApplySelectedPreset(); });
  RemoveBtn = item(u"RemoveBtn", u"Remove", [this](TObject* Sender) { RemoveBtnClick(Sender); });
  RenameBtn = item(u"RenameBtn", u"Rename", [this](TObject* Sender) { RenameBtnClick(Sender); });
  // The state is worked out each time the menu opens, because all three commands act on the
  // selected row.
  PresetActionMenu->OnPopup = [this](TObject*) {
    const bool selected = PresetsView->GetSelected() != nullptr;
    for (TMenuItem* command : {ApplyBtn, RemoveBtn, RenameBtn}) command->SetEnabled(selected);
  };
  PresetsView->SetPopupMenu(PresetActionMenu);
  PresetsView->OnDblClick = [this](TObject*) { ApplySelectedPreset(); };
  PresetsView->OnShortCut = [this](TObject*, TWMKey& Key) { PresetsViewShortCut(Key); };
  // PresetDragging lives from here to OnEndDrag. The canvas reads it in OnDragOver to accept drags
  // of presets and refuse others.
  PresetsView->OnStartDrag = [this](TObject*, TDragObject*&) { PresetDragging = true; };
  PresetsView->OnEndDrag = [this](TObject*, TObject* Target, int, int) {
    PresetDragging = false;
    // Target is the control the row was dropped on; a drop elsewhere or a cancelled drag applies
    // nothing.
    if (Target == View) ApplySelectedPreset();
  };
  View->OnDragOver = [this](TObject*, TObject*, int, int, TDragState, bool& Accept) {
    Accept = PresetDragging;
  };
}

// Rebuilds the preset rows of every view from the folder. In each view PresetItems and PresetFiles
// run in parallel: row i shows the file PresetFiles[i], and the selected row is turned into a path
// by that index. The list on show is not touched, so callers copy the rows into it afterwards.
void TMainFrm::ScanViewPresets(int Product) {
  for (auto& view : Views) {
    view->PresetItems->Clear();
    view->PresetFiles.clear();
  }
  // Rows refer to pictures by index, so the pictures go together with the rows that used them.
  PresetImgList->Clear();
  WIN32_FIND_DATAW found{};
  const String folder = PresetsPath();
  const HANDLE search = FindFirstFileW(folder + u"/*.cpr", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const String name(found.cFileName);
    const ComPtr<IXMLDOMDocument> document = LoadDocument(folder + u"/" + name);
    TPresetListing listing;
    // A file that can't be read as a preset is passed over without a message, and the scan goes
    // on.
    if (!document || !ReadPresetListing(document.Get(), listing)) continue;
    // Stays -1 until the first view that fits. The preview is then decoded once, and further views
    // with the same format reuse the index instead of adding the picture again.
    int image = -1;
    for (auto& view : Views) {
      if (!IsSameViewFormat(listing.Header.ProductId, listing.Header.ViewType, Product,
                            view->ViewType))
        continue;
      if (image < 0) {
        std::string pixels;
        // This break leaves the loop over the views, not the one over the files. It can only
        // happen at the first fitting view, so a preset without a usable picture gets no row in
        // any view.
        if (!DecodePresetPreview(listing.Preview.Get(), pixels)) break;
        std::unique_ptr<TBitmap> picture(PreviewBitmap(pixels));
        if (!picture || (image = PresetImgList->Add(picture.get(), nullptr)) < 0) break;
      }
      TKytListItem* row = view->PresetItems->Add();
      row->SetCaption(listing.Name);
      row->SetImageIndex(image);
      // Must stay paired with the Add above, or later rows would stand for the wrong files.
      view->PresetFiles.push_back(name);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Copies the current view's rows into the visible list in the same order, which keeps the row
// indices valid for PresetFiles. FocusFirst selects the top row, whichever preset that is.
void TMainFrm::ShowPresetRows(bool FocusFirst) {
  TKytListItems* rows = PresetsView->Items();
  if (!Views.empty()) rows->Assign(Views[CurrentViewIndex]->PresetItems.get());
  if (FocusFirst && rows->Count() > 0) {
    rows->GetItem(0)->SetSelected(true);
    PresetsView->SetFocusedItem(0);
  }
}

// Loads the preset's layers into the current view. The format is checked again although the scan
// did so, because the file is read anew and may have changed since. The undo step and the redraw
// are left to the caller.
bool TMainFrm::ApplyViewPreset(const String& Path) {
  if (Views.empty() || ProductId == -1) return false;
  const ComPtr<IXMLDOMDocument> document = LoadDocument(Path);
  TPresetHeader header;
  if (!document || !ReadPresetHeader(document.Get(), header)) return false;
  ViewData& view = *Views[CurrentViewIndex];
  if (!IsSameViewFormat(header.ProductId, header.ViewType, ProductId, view.ViewType)) return false;
  const ComPtr<IXMLDOMNode> layers = PresetLayers(header);
  if (!layers || !view.Layers->LoadFromXML(layers.Get())) return false;
  FillLayerItems(CurrentViewIndex);
  return true;
}

void TMainFrm::ApplySelectedPreset() {
  TKytListItem* row = PresetsView->GetSelected();
  if (!row || Views.empty()) return;
  const std::vector<String>& files = Views[CurrentViewIndex]->PresetFiles;
  const int index = row->GetIndex();
  // Guards the lookup in case the list and the current view's files are out of step.
  if (index < 0 || index >= int(files.size())) return;
  // The step has to be open before the layers are replaced and closed before the canvas and the
  // controls are brought up to date.
  BeginUndoStep(7, nullptr, GenUndoActionApplyingPreset);
  ApplyViewPreset(PresetsPath() + u"/" + files[std::size_t(index)]);
  EndUndoStep();
  RefreshCanvas();
  SyncCurrentLayer(true, true, true);
}

// An empty result means there is nothing to act on; Remove and Rename both stop at it. A path also
// proves that Views is not empty, which RenameBtnClick relies on.
String TMainFrm::SelectedPresetPath() {
  TKytListItem* row = PresetsView->GetSelected();
  if (!row || Views.empty()) return {};
  const std::vector<String>& files = Views[CurrentViewIndex]->PresetFiles;
  const int index = row->GetIndex();
  return index >= 0 && index < int(files.size()) ? PresetsPath() + u"/" + files[std::size_t(index)]
                                                 : String();
}

// The title of the current tab goes into the file name along with the typed name; without a tab it
// is an empty string.
String TMainFrm::PresetNamePart(const String& Typed) {
  const int tab = ViewTabs->TabIndex();
  return PresetFileNamePart(Typed, tab >= 0 ? ViewTabs->Tabs()->Strings(tab) : String());
}

void TMainFrm::SaveAsPresetItemBtnClick(TObject*) {
  if (Views.empty() || !PresetNameDlg || !PresetNameDlg->Execute()) return;
  const String name = PresetNameDlg->GetPresetName();
  // The typed name is stored inside the file as base64 of its text, and the file name is only
  // derived from it.
  const String path = FreePresetPath(PresetsPath(), PresetNamePart(name));
  if (path.empty() ||
      !SaveViewPreset(CurrentViewIndex, path, Utf8ToString(Myutils::TextToBase64(name))))
    return;
  ScanViewPresets(ProductId);
  ShowPresetRows(true);
}

void TMainFrm::RemoveBtnClick(TObject*) {
  const String path = SelectedPresetPath();
  if (path.empty() || ShowMessageDlg(GenMsgConfirmPresetRemove, mtConfirmation, {mbYes, mbNo},
                                     MainContainer) != mrYes)
    return;
  DeleteFileW(path);
  // Rescanning instead of dropping the row keeps the list true to the folder: a file that could
  // not be deleted shows up again.
  ScanViewPresets(ProductId);
  ShowPresetRows(false);
}

void TMainFrm::RenameBtnClick(TObject*) {
  const String old = SelectedPresetPath();
  if (old.empty() || !PresetNameDlg || !PresetNameDlg->Execute()) return;
  const String name = PresetNameDlg->GetPresetName();
  // The old path is passed along so that the preset's own file can be told from others; the result
  // may be the old path itself.
  const String path = FreePresetPath(PresetsPath(), PresetNamePart(name), old);
  const ComPtr<IXMLDOMDocument> document = LoadDocument(old);
  TPresetHeader header;
  if (path.empty() || !document || !ReadPresetHeader(document.Get(), header) ||
      !CanRenamePreset(header) ||
      !IsSameViewFormat(header.ProductId, header.ViewType, ProductId,
                        Views[CurrentViewIndex]->ViewType))
    return;
  header.NameAttribute->put_text(Bstr(Utf8ToString(Myutils::TextToBase64(name))).Get());
  // Saving comes before deleting, so a failed save leaves the old file in place.
  if (FAILED(document->save(Variant(path.c_str())))) return ShowSaveError();
  // With an unchanged path the save has overwritten the old file, and deleting it would lose the
  // preset.
  if (path != old) DeleteFileW(old);
  ScanViewPresets(ProductId);
  ShowPresetRows(true);
}

void TMainFrm::PresetsViewShortCut(TWMKey& Key) {
  // Only presses: the list reports releases too.
  if (Key.Msg == WM_KEYUP || Key.Msg == CN_KEYUP) return;
  switch (Key.CharCode()) {
    case VK_F1:
      ShowHelpTopic(u"::/ProgramInterface/presets.htm");
      break;
    case VK_RETURN:
      ApplySelectedPreset();
      break;
    case VK_DELETE:
      RemoveBtnClick(nullptr);
      break;
    default:
      Key.Result = 7;  // the form's keys
  }
}

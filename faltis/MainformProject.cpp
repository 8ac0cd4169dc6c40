/*
 * Replaces the open project with one read from a file or from a template's text. Both ways parse
 * the XML and hand its first node to ReadProject, which reads everything into a local
 * TProjectContent before it touches the form, so a failed read leaves the old project in place.
 * ReadProject then rebuilds views, tabs, menu items and presets, and marks the result as untitled;
 * OpenProject sets path and caption only after that. Views owns the layers and histories, while
 * CurrentLayers and CurrentHistory merely point into it.
 */
#include "faltis/General.h"
#include "faltis/LayersXml.h"
#include "faltis/Mainform.h"
#include "faltis/Undoredo.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytpopuplist.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytstatusbar.h"
#include "kyt/Kyttabset.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/FileNames.h"

namespace {

// The first node of a parsed document.
ComPtr<IXMLDOMNode> FirstNode(IXMLDOMDocument* Document) {
  ComPtr<IXMLDOMNode> root;
  Document->get_firstChild(root.GetAddressOf());
  return root;
}

String FolderOf(const String& Path) {
  String folder = ExtractFilePath(Path);
  while (!folder.empty() && (folder.back() == u'/' || folder.back() == u'\\')) folder.pop_back();
  return folder;
}

}  // namespace

bool TMainFrm::OpenProject(const String& Path) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) return false;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // The result is not looked at: a document that failed to load has no first node, and the test of
  // root catches that.
  document->load(Variant(Path.c_str()), &loaded);
  const ComPtr<IXMLDOMNode> root = FirstNode(document.Get());
  if (!root || !ReadProject(root.Get())) return false;
  SetProjectCaption(ExtractFileName(Path));
  WriteUserRegString(ProgramKey, u"DefCoversFolder", FolderOf(Path));
  // Has to follow ReadProject, which resets ProjectPath and HasProjectPath to those of an untitled
  // project.
  ProjectPath = Path;
  Unchanged = true;
  HasProjectPath = true;
  return true;
}

bool TMainFrm::NewProjectFromTemplate(const String& Text) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) return false;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (FAILED(document->loadXML(Bstr(Text).Get(), &loaded)) || loaded != VARIANT_TRUE) return false;
  const ComPtr<IXMLDOMNode> root = FirstNode(document.Get());
  if (!root || Layers::NodeName(root.Get()) != u"zorb_cover") return false;
  return ReadProject(root.Get());
}

bool TMainFrm::ReadProject(IXMLDOMNode* Root) {
  TProjectContent project;
  if (ReadProjectContent(Root, project) != 0) return false;
  // The project is replaced only now that all of it was read.
  View->SetVisible(false);
  // While this is set, handlers such as EditedShape's callers ignore the changes made to the
  // controls here.
  Updating = true;
  if (CurrentLayer) CurrentLayer->Release();
  CurrentLayer = nullptr;
  // An open step must be ended while its history still exists; Views.clear() below destroys it.
  if (UndoStepOpen) CurrentHistory->EndBackup();
  UndoStepOpen = false;
  JustCreated = false;
  UndoListView->GetItems()->Clear();
  RedoListView->GetItems()->Clear();
  CurrentLayers = nullptr;
  CurrentHistory = nullptr;
  Views.clear();
  while (ViewMenu->Count() > ViewMenuBase) ViewMenu->Delete(ViewMenu->Count() - 1);
  ProductId = project.ProductId;
  ViewTabs->BeginUpdate();
  ViewTabs->SetTabIndex(-1);
  ViewTabs->Tabs()->Clear();
  for (std::size_t j = 0; j < project.Views.size(); ++j) {
    TProjectView& read = project.Views[j];
    auto view = std::make_unique<ViewData>();
    view->ViewType = read.ViewType;
    view->Layers = std::move(read.Layers);
    // The history keeps working after the view is moved into Views, as the layers object itself
    // stays where it is on the heap.
    view->History = std::make_unique<TUndoRedoList>(view->Layers.get());
    view->ZoomIndex = 3;
    ViewTabs->Tabs()->Add(read.Name);
    TMenuItem* item = new TMenuItem(this);
    item->SetCaption(read.Name);
    // Tags count from 1: the first view has tag 1 but index 0 in Views.
    item->SetTag(LONG_PTR(j + 1));
    item->OnClick = [this](TObject* Sender) { ViewItemClick(Sender); };
    ViewMenu->Add(item);
    Views.push_back(std::move(view));
  }
  ViewTabs->SetTabIndex(0);
  ViewTabs->EndUpdate();
  ViewMenu->Items(ViewMenuBase)->SetChecked(true);
  CurrentViewIndex = 0;
  for (std::size_t j = 0; j < Views.size(); ++j) FillLayerItems(int(j));
  ScanViewPresets(ProductId);
  PresetsView->Items()->Assign(Views[0]->PresetItems.get());
  CurrentLayers = Views[0]->Layers.get();
  CurrentHistory = Views[0]->History.get();
  View->SetviewZoom(1.0);
  Zoom->SetItemIndex(3);
  Updating = false;
  ZoomPercent = 100;
  // The two scroll values are set quietly, then both handlers are called by hand, so that neither
  // runs with only one value in place.
  Updating = true;
  ViewHScroll->SetValue(50);
  ViewVScroll->SetValue(50);
  Updating = false;
  ViewHScrollChange(ViewHScroll);
  ViewVScrollChange(ViewVScroll);
  UpdateScrollBars(View, CurrentLayers->GetWidth(), CurrentLayers->GetHeight());
  // The canvas takes handles only once it holds a picture.
  RefreshCanvas();
  SyncCurrentLayer(true, true, true);
  Unchanged = true;
  HasProjectPath = false;
  ProjectPath = GenUntitled;
  SetProjectCaption(GenUntitled);
  StatusBar->Panels()->Items(2)->SetText(ProjectTypeText + u": " + GetProductName(ProductId));
  UpdateUndoButtons();
  View->SetVisible(true);
  return true;
}

#pragma once
// The main window with a project of named layers, and a user's ways to the layers panel: clicks
// on its rows and check boxes, and what the rows and the stack read.

#include "faltis/tests/program/MainformDrawing.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytstatusbar.h"
#include "kyt/Kyttabset.h"

class MainformLayersTest : public MainformToolsTest {
 protected:
  // A project of product Product whose first view holds rectangles named Names, bottom first;
  // none is current.
  void MakeProject(const std::vector<String>& Names, int Product = 0) {
    String layers = u"<layers>\n";
    double left = 10;
    for (const String& name : Names) {
      TLayer* layer = new TLayer;
      layer->SetName(name);
      auto rect = std::make_unique<TRectContent>();
      rect->Left = left;
      rect->Top = 10;
      rect->Right = left += 20;
      rect->Bottom = 40;
      layer->SetContent(std::move(rect));
      layers += layer->SaveToXML();
      layer->Release();
    }
    String text = EmptyProjectText(Product);
    const String empty = u"<layers></layers>";
    text.replace(text.find(empty), empty.size(), layers + u"</layers>");
    ASSERT_TRUE(MainFrm->NewProjectFromTemplate(text));
  }
  void MakeABC() { MakeProject({u"Back", u"A", u"B", u"C"}); }
  std::vector<String> Rows() {
    std::vector<String> rows;
    TKytListItems* items = MainFrm->LayersView->Items();
    for (int i = 0; i < items->Count(); ++i) rows.push_back(items->GetItem(i)->Caption());
    return rows;
  }
  std::vector<String> Stack() {
    std::vector<String> names;
    for (int i = 0; i < MainFrm->CurrentLayers->GetCount(); ++i)
      names.push_back(MainFrm->CurrentLayers->GetByIndex(i)->GetName());
    return names;
  }
  void Select(int index) {
    MainFrm->CurrentLayers->SelectByIndex(index);
    MainFrm->SyncCurrentLayer(true, true, true);
  }
  // A left click on the row's caption, or on its check box.
  void ClickRow(int index) {
    const TRect row = MainFrm->LayersView->GetItemRect(index);
    InjectClick(MainFrm->LayersView, 60, row.Top + row.Height() / 2);
  }
  void ClickCheckBox(int index) {
    const TRect row = MainFrm->LayersView->GetItemRect(index);
    InjectClick(MainFrm->LayersView, 10, row.Top + row.Height() / 2);
  }
  // The current layer's name as edited in its row.
  void Rename(const String& name) {
    String typed = name;
    TKytListItem* row = MainFrm->LayersView->Items()->GetItem(int(MainFrm->LayersView->ItemIndex()));
    row->SetCaption(name);
    MainFrm->LayersView->OnEdited(MainFrm->LayersView, row, typed);
  }
};

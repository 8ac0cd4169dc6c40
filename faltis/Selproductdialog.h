#pragma once
// The product chooser ("New Cover"): the product a new design is made for, on three pages, and
// for a product that has them one of the templates of the templates folder. Without being shown
// it gives the empty project of its current choice, the single CD case at start.

#include <array>
#include <deque>
#include <memory>

#include "platform/vcl/Forms.h"

class TImageList;
class TKytButton;
class TKytLabel;
class TKytListItem;
class TKytListItems;
class TKytListView;
class TKytPageControl;
class TKytPanel;
class TKytSkinContainer;
class TKytSkinForm;
class TTabSheet;

class TSelProductDlg : public TForm {
 public:
  explicit TSelProductDlg(TComponent* AOwner);
  ~TSelProductDlg() override;

  // Shows the chooser on its product page; true when it was accepted.
  bool Execute();
  // The text of the new project: the chosen product's empty project, or the chosen template's
  // file (Decision: the empty project when no template row is selected or its file is gone).
  String GetProjectText() const;
  void SetSkinContainer(TKytSkinContainer* Value);

  void OKBtnClick(TObject* Sender);
  void CancelBtnClick(TObject* Sender);
  void NextPrevBtnClick(TObject* Sender);
  void CoverTabsChange(TObject* Sender);
  void FormShow(TObject* Sender);

  TKytPageControl* CoverTabs;
  TTabSheet *DVDSheet, *CDSheet, *CD35Sheet;
  TKytListView *DVDList, *CDList, *CD35List;
  TImageList* CoverBmps;
  TKytPanel* TemplatePan;
  TKytLabel* TemplatesLbl;
  TKytListView* Templates;
  TImageList* TemplateImages;
  TKytButton *NextPrevBtn, *OKBtn, *CancelBtn;
  TKytSkinForm* SkinForm;

  bool Accepted = false;
  int ChosenProduct = 0;
  bool TemplatePageShown = false;
  // The caption NextPrevBtn does not show now.
  String OtherButtonCaption;
  // Per product id, its template rows (owned by Templates), or null.
  std::array<TKytListItems*, 16> TemplateRows{};

 private:
  void BuildPages();
  TKytListView* ProductList(TTabSheet* Sheet, const char16_t* Name,
                            std::initializer_list<const char16_t*> Rows, int Offset);
  void LoadTemplates();
  TKytListView* ActiveList() const;
  void SwapButtonCaptions();
  // F1 on the form or one of its lists.
  void HelpKey(TWMKey& Key);
  // The bare file names the template rows point to.
  std::deque<String> TemplateFiles;
};

extern TSelProductDlg* SelProductDlg;

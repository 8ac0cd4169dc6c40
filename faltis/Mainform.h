#pragma once
// The main window of the cover program: tool bars, tools, the presets and layers panels, the
// views of the open project as tabs under the design canvas, and the status bar. It owns the
// views. The canvas and the brush sample are image views (TLucern3).

#include <vector>

#include "faltis/GeneralProject.h"
#include "platform/vcl/Forms.h"

class TKytButton;
class TKytComboBox;
class TKytHScrollBar;
class TKytLabel;
class TKytListView;
class TKytMainMenu;
class TKytPanel;
class TKytSkinContainer;
class TKytStatusBar;
class TKytTabSet;
class TKytToolButton;
class TKytVScrollBar;
class TLucern3;
class TMenuItem;
class TfrmLogo;
class TZorbThemeManager;
class TUndoRedoList;
class TRectContent;

// One view of the open project.
struct ViewData {
  std::unique_ptr<TLayerList> Layers;
  std::unique_ptr<TUndoRedoList> History;
  int HScroll = 50;
  int VScroll = 50;
  int ZoomIndex = 0;
  int ViewType = 0;
  ~ViewData();
};

class TMainFrm : public TForm {
 public:
  explicit TMainFrm(TComponent* AOwner);
  ~TMainFrm() override;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormDestroy(TObject* Sender);

  // Reads a project file; false leaves the open project as it was.
  bool OpenProject(const String& Path);
  // A project from a text: a product's empty project or a template.
  bool NewProjectFromTemplate(const String& Text);
  // Builds the project from a parsed zorb_cover element, all or nothing.
  bool ReadProject(IXMLDOMNode* Root);

  void RefreshCanvas();
  // Shows or hides the scroll bars for a view of Width x Height on Canvas at the current zoom.
  void UpdateScrollBars(TLucern3* Canvas, int Width, int Height);
  void ZoomChange(TObject* Sender);
  void ZoomInBtnClick(TObject* Sender);
  void ZoomOutBtnClick(TObject* Sender);
  void ViewHScrollChange(TObject* Sender);
  void ViewVScrollChange(TObject* Sender);
  // Draws the fill chosen for new shapes into the brush sample and shows it.
  void RenderBrushSample();

  TKytSkinContainer* MainContainer;
  TZorbThemeManager* ThemeManager;
  TKytMainMenu* MainMenu;
  TMenuItem* ViewMenu;
  TKytPanel* GeneralPan;
  TKytButton *NewBtn, *SaveBtn, *OpenBtn, *PrintBtn, *UndoBtn, *UndoListBtn, *RedoBtn, *RedoListBtn, *CopyBtn,
      *PasteBtn, *CutBtn, *DelBtn, *ZoomInBtn, *ZoomOutBtn;
  TKytLabel* ZoomLbl;
  TKytComboBox* Zoom;
  TKytPanel* ToolSettingsPan;
  TKytPanel* FontPan;
  TKytComboBox* FontName;
  TKytComboBox* FontSize;
  TKytPanel* Tools;
  TKytToolButton *SelectToolBtn, *LineToolBtn, *RectToolBtn, *EllipseToolBtn, *TextToolBtn, *ImageToolBtn,
      *FillToolBtn;
  TKytLabel* PenColLbl;
  TKytPanel* PenColorBtn;
  TKytLabel* BrushColLbl;
  TLucern3* BrushSampleView;
  TKytPanel* PresetsPan;
  TKytListView* PresetsView;
  TKytPanel* LayersPan;
  TKytListView* LayersView;
  TKytPanel* Workspace;
  TLucern3* View;
  TKytPanel* ViewHScrollPan;
  TKytHScrollBar* ViewHScroll;
  TKytVScrollBar* ViewVScroll;
  TKytTabSet* ViewTabs;
  TKytStatusBar* StatusBar;

  TfrmLogo* Logo = nullptr;
  int CurrentTool = 0;
  std::vector<std::unique_ptr<ViewData>> Views;
  int CurrentViewIndex = 0;
  int ProductId = -1;
  TLayerList* CurrentLayers = nullptr;
  TUndoRedoList* CurrentHistory = nullptr;
  String ProjectPath;
  bool HasProjectPath = false;
  bool Unchanged = false;
  String BaseCaption;
  bool Updating = false;
  bool CanvasRefreshOff = false;
  // The fill for new shapes, the checkered back of its sample, and the sample's pixels.
  std::unique_ptr<TRectContent> BrushSample, BrushSampleBack;
  SAFEARRAY* BrushSampleImage = nullptr;
  int ZoomPercent = 100;
  bool FirstShowPending = true;
  int ViewMenuBase = 0;
  // The process's arguments after the program's path, as the first show reads them.
  std::vector<String> Arguments;

 private:
  void BuildTop();
  void BuildSides();
  void BuildWorkspace();
  void BuildMenu();
  void SetProjectCaption(const String& Name);
};

extern TMainFrm* MainFrm;

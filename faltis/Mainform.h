#pragma once
// The main window of the cover program: tool bars, tools, the presets and layers panels, the
// views of the open project as tabs under the design canvas, and the status bar. It owns the
// views. The canvas and the brush sample are image views (TLucern3).

#include <functional>
#include <vector>

#include "faltis/GeneralProject.h"
#include "platform/vcl/Forms.h"

class TKytButton;
class TKytComboBox;
class TKytHScrollBar;
class TKytLabel;
class TKytListItem;
class TKytListItems;
class TKytListView;
class TKytMainMenu;
class TKytPanel;
class TKytPopUpList;
class TKytSlider;
class TKytSkinContainer;
class TKytStatusBar;
class TKytMemo;
class TKytTabSet;
class TKytTrackBar;
class TColorDialog;
class TKytToolButton;
class TKytVScrollBar;
class TLucern3;
class TMenuItem;
class TOpenDialog;
class TSaveDialog;
class TApplicationEvents;
class TTimer;
class TPopupMenu;
class TImageFile;
class TImage;
class TImageList;
class TTextContent;
class TfrmLogo;
class TZorbThemeManager;
class TUndoRedoList;
class TRectContent;
class TVectorLayerContent;
class TLayer;
class TBitmap;
class TImageList;
struct TWMKey;

// One view of the open project.
struct ViewData {
  std::unique_ptr<TLayerList> Layers;
  std::unique_ptr<TUndoRedoList> History;
  int HScroll = 50;
  int VScroll = 50;
  int ZoomIndex = 0;
  int ViewType = 0;
  // The captions of the undo and redo lists while another view is on show.
  std::vector<String> UndoTexts, RedoTexts;
  // The rows of the layers panel while another view is on show, and the rows of the presets panel.
  std::unique_ptr<TKytListItems> LayerItems, PresetItems;
  // The bare file names of the presets in PresetItems, in the same order.
  std::vector<String> PresetFiles;
  ViewData();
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

  // Tools and the canvas.
  void ToolBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ToolSelect(TObject* Sender);
  // A Draw menu item: presses the tool button, then chooses the item of its pop-up menu.
  void DrawMenuClick(TKytToolButton* Button, TMenuItem* Item);
  void ViewMouseDown(TObject* Sender, LONG Button, LONG Shift, double X, double Y);
  void ViewMouseUp(TObject* Sender, LONG Button, LONG Shift, double X, double Y);
  void ViewTrackLine(TObject* Sender, LONG Type, double X1, double Y1, double X2, double Y2);
  void ViewTrackRectangle(TObject* Sender, LONG Type, double X1, double Y1, double X2, double Y2);
  void ViewTrackEllipseInRectangle(TObject* Sender, LONG Type, double X1, double Y1, double X2, double Y2);
  void ViewTrackCircle(TObject* Sender, LONG Type, double CenterX, double CenterY, double Radius);
  void ViewTrackPolyline(TObject* Sender, LONG Type, SAFEARRAY* Points);
  void ViewTrackPolygon(TObject* Sender, LONG Type, SAFEARRAY* Points);
  void ViewTrackPie(TObject* Sender, LONG Type, double Left, double Top, double Right, double Bottom,
                    double StartAngle, double SweepAngle);
  void ViewTrackSector(TObject* Sender, LONG Type, double Left, double Top, double Right, double Bottom,
                       double StartAngle, double SweepAngle, double Ratio);
  void ViewTrackSimplePie(TObject* Sender, LONG Type, double CenterX, double CenterY, double Radius,
                          double StartAngle, double SweepAngle);
  // The delayed refresh after a change of an alpha track bar.
  void Timer2Timer(TObject* Sender);
  // Text presets: "Custom" and the painter's presets of the file, with their previews.
  void LoadTextPresets(const String& Path);
  // The preview sample of preset Index: its name as text, its font at 20 with the shadow scaled
  // to match.
  void PrepareTextPresetSample(TTextContent& Sample, int Index);
  // A preset chosen for the current text layer: one undo step.
  void TxtPresetsChange(TObject* Sender);
  void TxtPresetsDrawItem(TCanvas* Canvas, int Index, const TRect& Rect, bool Selected);
  // The box shows "Custom" again when the current layer is a text.
  void ResetTextPresetChoice();
  void StartShapeTracking();
  void DeleteCurrentLayer();
  // Makes the list's current layer CurrentLayer and puts the handles on it when asked.
  void SyncCurrentLayer(bool BeginTracking, bool SelectInList, bool UpdateControls);
  // Gives a new layer's content the pen and fill of the tool bars.
  void ApplyToolStyle(TLayer* Layer);

  // Undo steps.
  void BeginUndoStep(int Action, TLayer* Layer, const String& Caption);
  void EndUndoStep();
  void UpdateUndoButtons();
  void UndoBtnClick(TObject* Sender);
  void RedoBtnClick(TObject* Sender);
  void UndoListBtnClick(TObject* Sender);
  void RedoListBtnClick(TObject* Sender);
  // A caption of a drop-down list: undoes or redoes Index + 1 steps.
  void UndoListViewClick(TObject* Sender, int Index);
  void RedoListViewClick(TObject* Sender, int Index);

  // Project files.
  // Writes the open project; false, with the error box, leaves everything as it was.
  bool SaveProject(const String& Path);
  bool SaveViewPreset(int ViewIndex, const String& Path, const String& Name);
  // A new Size x Size picture of the view (the caller's), the view centred and scaled to fit.
  SAFEARRAY* RenderViewPreview(int ViewIndex, int Size);
  // Save, or Save As for a project never saved; true when the project was written.
  bool SaveCurrentProject();
  bool SaveProjectAs();
  void SaveBtnClick(TObject* Sender);
  void SaveAs1Click(TObject* Sender);
  void OpenBtnClick(TObject* Sender);
  // Asks to save an edited project before it is replaced; false ends the command (Cancel, or a
  // save that did not happen).
  bool AskToSave();

  // Menus, recent files and help.
  void NewBtnClick(TObject* Sender);
  void PrintBtnClick(TObject* Sender);
  void Exporttoimage1Click(TObject* Sender);
  void Content1Click(TObject* Sender);
  void ZorbMediaonweb1Click(TObject* Sender);
  void About1Click(TObject* Sender);
  // The recent files: RecentPaths and the Reopen items from the registry, newest first.
  void LoadRecentPaths();
  // Writes the missing values "Path0".."Path3" empty.
  void EnsureRecentValues();
  void AddRecentPath(const String& Path);
  void MoveRecentPathToTop(int Index);
  void RecentItemClick(TObject* Sender);
  void OpenRecentPath(int Index);
  // View presets: the panel's rows of every view from the preset folder; the current view's rows
  // shown; a preset's layers put in place of the current view's when it fits (false otherwise).
  void ScanViewPresets(int Product);
  // The panel shows the current view's rows again; the first gets the focus when asked.
  void ShowPresetRows(bool FocusFirst);
  bool ApplyViewPreset(const String& Path);
  // Apply, a double click, Enter and a drop on the canvas: one undo step.
  void ApplySelectedPreset();
  void SaveAsPresetItemBtnClick(TObject* Sender);
  void RemoveBtnClick(TObject* Sender);
  void RenameBtnClick(TObject* Sender);
  void PresetsViewShortCut(TWMKey& Key);
  // Moves the tool-bar controls behind each label to fit its translated caption.
  void LayoutToolBars();
  // What Print and Export to image run; the printing and export dialogs set them.
  static inline std::function<void(TMainFrm* Form)> PrintCover;
  static inline std::function<void(TMainFrm* Form, const String& Prefix)> ExportImages;

  // Application events.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void ApplicationEventsMessage(MSG& Msg, bool& Handled);
  void ApplicationEventsSettingChange(TObject* Sender, int Flag, const String& Section, LRESULT& Result);
  void ApplicationEventsException(TObject* Sender, const std::exception& E);

  // The layers panel.
  void FillLayerItems(int ViewIndex);
  void ShowObjectStatus();
  void LayersViewSelectItem(TObject* Sender, TKytListItem* Item, bool Selected);
  void LayersViewItemCheck(TObject* Sender, long Index);
  void LayersViewDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void LayersViewEndDrag(TObject* Sender, TObject* Target, int X, int Y);
  void LayersViewEdited(TObject* Sender, TKytListItem* Item, String& S);
  void LayersViewKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void LayersViewKeyPress(TObject* Sender, char16_t& Key);
  void LayersViewShortCut(TObject* Sender, TWMKey& Key);
  void LayersViewMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void LayersViewCustomDrawItem(TObject* Sender, long Index, TRect& Rect, TCanvas* Canvas, bool& DefaultDraw);
  void PmLayersPopup(TObject* Sender);
  void MiBringToFrontClick(TObject* Sender);
  void MiSendForwardClick(TObject* Sender);
  void MiSendToBackClick(TObject* Sender);
  void MiSendBackwardClick(TObject* Sender);

  // The property panels.
  void ShowAlignmentIcon();
  void ApplyTextAlignment();
  void PenColorBtnClick(TObject* Sender);
  void PenStyleChange(TObject* Sender);
  void PenStyleDrawItem(TCanvas* Canvas, int Index, const TRect& Rect, bool Selected);
  void PenWidthChange(TObject* Sender);
  void PenAlphaChange(TObject* Sender);
  void BrushAlphaChange(TObject* Sender);
  void ImgAlphaChange(TObject* Sender);
  void PropMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FontNameChange(TObject* Sender);
  void FontSizeChange(TObject* Sender);
  void BoldBtnClick(TObject* Sender);
  void ItalicBtnClick(TObject* Sender);
  void UnderlineBtnClick(TObject* Sender);
  void TextChange(TObject* Sender);
  void TextKeyPress(TObject* Sender, char16_t& Key);
  void TextContextPopup(TObject* Sender, TPoint MousePos, bool& Handled);
  void TextAdvBtnClick(TObject* Sender);
  void AlignBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void AlignBtnMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void AlignBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void LoadImageBtnClick(TObject* Sender);
  void RasterTabsChange(TObject* Sender, int NewTab, bool& AllowChange);

  // The fill commands and the brush sample.
  void Solid1Click(TObject* Sender);
  void Gradient1Click(TObject* Sender);
  void Texture1Click(TObject* Sender);
  void Hatch1Click(TObject* Sender);
  void BrushSampleViewMouseDown(TObject* Sender, LONG Button, LONG Shift, double X, double Y);

  // The clipboard and the delete commands.
  void CopyBtnClick(TObject* Sender);
  void CutBtnClick(TObject* Sender);
  void PasteBtnClick(TObject* Sender);
  void DelBtnClick(TObject* Sender);
  void Copy1Click(TObject* Sender);
  void Paste1Click(TObject* Sender);
  void Cut1Click(TObject* Sender);
  void Delete1Click(TObject* Sender);
  // The text box's own commands.
  void Copy2Click(TObject* Sender);
  void Paste2Click(TObject* Sender);
  void Cut2Click(TObject* Sender);
  void Delete2Click(TObject* Sender);

  // Views.
  void ViewTabsChange(TObject* Sender, int NewTab, bool& AllowChange);
  void ViewItemClick(TObject* Sender);

  TKytSkinContainer* MainContainer;
  TZorbThemeManager* ThemeManager;
  TKytMainMenu* MainMenu;
  TMenuItem *File1, *Reopen1, *Edit1, *Fill1, *ViewMenu, *Help1, *ZorbMediaonweb1;
  TKytPanel* GeneralPan;
  TKytButton *NewBtn, *SaveBtn, *OpenBtn, *PrintBtn, *UndoBtn, *UndoListBtn, *RedoBtn, *RedoListBtn, *CopyBtn,
      *PasteBtn, *CutBtn, *DelBtn, *ZoomInBtn, *ZoomOutBtn;
  TKytLabel* ZoomLbl;
  TKytComboBox* Zoom;
  TKytPanel* ToolSettingsPan;
  TKytPanel* FontPan;
  TKytLabel *FontLbl, *FontSizeLbl;
  TKytComboBox* FontName;
  TKytComboBox* FontSize;
  TKytLabel* PresetLbl;
  TKytComboBox* TxtPresets;
  TImageList* TxtPresetsList;
  TKytPanel* TxtPreviewPan;
  TImage* TxtPreview;
  TKytPanel* Tools;
  TKytToolButton *SelectToolBtn, *LineToolBtn, *RectToolBtn, *EllipseToolBtn, *TextToolBtn, *ImageToolBtn,
      *FillToolBtn;
  TMenuItem* DrawMenu;
  TPopupMenu *LineMenu, *RectMenu, *CircleMenu, *TextMenu, *PmLayers;
  TMenuItem *LineBtn, *PolyLineBtn, *RectBtn, *Gon3Btn, *Gon5Btn, *Gon6Btn, *GonCustomBtn, *CircleBtn, *EllipseBtn,
      *SectorBtn, *PieBtn, *TextBtn, *TextAroundBtn;
  TKytPanel* PenPan;
  TKytLabel* PenLbl;
  TKytComboBox* PenStyle;
  TImageList* PenStyles;
  TKytComboBox* PenWidth;
  TKytPopUpList *UndoListView, *RedoListView;
  TKytPanel* ProgressPan;
  TKytLabel* RestLbl;
  TKytSlider* RestProg;
  TOpenDialog* ImageLoadDlg;
  TOpenDialog* OpenDlg;
  TSaveDialog* SaveDlg;
  TApplicationEvents* ApplicationEvents;
  TTimer* Timer2;
  std::unique_ptr<TImageFile> ImageLoader;
  TKytLabel* PenColLbl;
  TKytPanel* PenColorBtn;
  TKytLabel* BrushColLbl;
  TLucern3* BrushSampleView;
  TKytPanel* PresetsPan;
  TKytListView* PresetsView;
  TImageList* PresetImgList;
  TPopupMenu* PresetActionMenu;
  TMenuItem *ApplyBtn, *RemoveBtn, *RenameBtn;
  // A preset's icon is being dragged.
  bool PresetDragging = false;
  TKytPanel* LayersPan;
  TKytListView* LayersView;
  TKytPanel* LayersListHeader;
  TMenuItem *MiBringToFront, *MiSendForward, *MiSendToBack, *MiSendBackward, *MiCopy, *MiCut, *MiPaste, *MiDelete;
  TMenuItem *Copy1, *Paste1, *Cut1, *Delete1;
  // The check mark of the layer rows (picture 0, mask 1), and the mark composed over the colour
  // it was last made for.
  TImageList* LVChecks;
  std::unique_ptr<TBitmap> CheckMarkPicture;
  TColor CheckMarkColor = clNone;
  // False after a click on a disabled layer's row: the arrow keys then skip disabled layers.
  bool DefaultRowKeys = true;
  // The property panels under the layers list, the font bar's buttons and the alignment pop-ups.
  TKytPanel *LayerPropPan, *LayerPropHeader, *RasterLayerPan, *RstGenPan, *RstAdjustPan, *RstEffectPan, *VectLayerPan,
      *TextPan, *TextAlignPan, *TextAAlignPan;
  TKytTabSet* RasterTabs;
  TKytTrackBar *PenAlpha, *BrushAlpha, *ImgAlpha;
  TKytMemo* Text;
  TKytButton *TextAdvBtn, *LoadImageBtn, *BoldBtn, *ItalicBtn, *UnderlineBtn, *AlignBtn;
  TKytButton *LTBtn, *CTBtn, *RTBtn, *LCBtn, *CCBtn, *RCBtn, *LBBtn, *CBBtn, *RBBtn, *LBtn, *CBtn, *RBtn, *SBtn;
  TImageList* AlignIcons;
  TPopupMenu *TextEditMenu, *FillMenu;
  TColorDialog* ColorDlg;
  TKytPanel* ShownPropertyPanel = nullptr;
  TKytPanel* RasterTabPanel = nullptr;
  TKytButton* HoverAlignButton = nullptr;
  bool AlignPopupOpen = false;
  int AlignPopupKind = 0;
  String LastTexture;
  // The registered clipboard format of a copied layer.
  UINT ClipboardFormat = 0;
  TKytPanel* Workspace;
  TLucern3* View;
  TKytPanel* ViewHScrollPan;
  TKytHScrollBar* ViewHScroll;
  TKytVScrollBar* ViewVScroll;
  TKytTabSet* ViewTabs;
  TKytStatusBar* StatusBar;

  TfrmLogo* Logo = nullptr;
  int CurrentTool = 0;
  TKytToolButton* CurrentToolButton = nullptr;
  // The selected layer, holding a reference of its own.
  TLayer* CurrentLayer = nullptr;
  bool UndoStepOpen = false;
  // A multi-step undo or redo runs; only its last step refreshes.
  bool Replaying = false;
  // The current layer was made by the press whose drag is sizing it.
  bool JustCreated = false;
  // What the next release on the canvas does: 0 nothing, 1 hit test, 2 ask for a picture, 3 refresh.
  int MouseUpAction = 0;
  double DownX = 0, DownY = 0;
  int TextVAlign = 1, TextHAlign = 1;
  // An arrow-key move of the current layer is under way, its step open; the key that opened it.
  bool Nudging = false;
  WORD NudgeKey = 0;
  std::vector<String> RecentPaths;
  String GenHintLineTool = u"Line tool", GenHintPolyLineTool = u"Polyline tool", GenHintRectTool = u"Rectangle tool",
         GenHintPolygoneTool = u"Polygone tool", GenHintCircleTool = u"Circle tool",
         GenHintEllipseTool = u"Ellipse tool", GenHintSectorTool = u"Sector tool", GenHintPieTool = u"Pie tool",
         GenHintTextTool = u"Text tool", GenHintTextAroundTool = u"Text Around tool",
         GenSBPanTool = u"Current tool", GenSBPanObject = u"Current object", GenToolSelect = u"Select";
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
  void BuildPresetsPanel();
  void BuildTextPresets();
  // F1 on the tool-bar boxes opens their help topics.
  void BindHelpKeys();
  // The preset file of the selected row; empty without one.
  String SelectedPresetPath();
  // The file name part of a preset of the typed name for the view on show.
  String PresetNamePart(const String& Typed);
  void NameToolMenuItems();
  void SetProjectCaption(const String& Name);
  void BuildToolMenus();
  void BuildLayersPanel();
  void BuildClipboardCommands();
  void BuildPropertyPanels();
  void BuildFillCommands();
  // The colour dialog opened on Color; true when a colour was chosen.
  bool PickFillColor(std::uint32_t Color);
  // Gradient and Hatch: the brush dialog on the sample in Style, for the current shape or for
  // new shapes.
  void EditFillInDialog(int Style);
  // Shows Panel as the property panel in place of the one shown (none for null).
  void ShowPropertyPanel(TKytPanel* Panel);
  // The current layer's content when it is a shape or text; null while Updating or otherwise.
  TVectorLayerContent* EditedShape();
  // One undo step of action 3 on the current layer, captioned Action and the layer's name.
  void BeginLayerStep(const String& Action);
  // The end of a plain handler's step: end, the text preset reset when asked, the redraw.
  void EndLayerStep(bool ResetPreset);
  // A plain handler: Change on a current text (Texts) or shape (Shapes) as one step.
  void EditLayer(bool Texts, bool Shapes, const String& Action, bool ResetPreset,
                 const std::function<void(TVectorLayerContent*)>& Change);
  // The change of a transparency track bar: the step stays open until the release.
  void HoldLayerStep();
  // The language texts of the layers panel, the clipboard and the property panels.
  void ReadPanelTexts();
  // A row for the layer in the layers panel, at the end or before the row Before.
  void AddLayerRow(const TLayer* Layer, int Before = -1);
  // A copy of row From inserted before Before, row From deleted and row Focus focused, all under
  // Updating: the rows follow a move in the layer stack.
  void MoveLayerRow(int From, int Before, int Focus);
  // The stacking commands: the current layer goes from its index to To.
  void MoveCurrentLayer(int To, int Before);
  // Removes the list's current layer and its row as one undo step captioned Action and the name;
  // the layer comes back with a reference for the caller.
  TLayer* TakeOutCurrentLayer(const String& Action);
  // Puts the layer's text on the clipboard as the block of the registered format.
  void PutLayerOnClipboard(const TLayer* Layer);
  // The status name of a tool code.
  String ToolName(int Tool) const;
  void ShowToolStatus();
  // A track event of kind 1 or 2 around the change the handler makes; false for one to ignore.
  bool TrackBegins(LONG Type, bool NeedsContent = false);
  void TrackEnds(LONG Type);
  // Undo or redo of one step; the caption moves from one list to the other.
  void ReplayStep(bool Redo);
  void ReplaySteps(bool Redo, int Index);
  void DropDown(TKytButton* Button, TKytPopUpList* List);
  // The folder of the project dialogs: "DefCoversFolder", else the documents folder, kept.
  String CoversFolder();
  void ShowSaveError();
};

extern TMainFrm* MainFrm;

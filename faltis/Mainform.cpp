/*
 * Builds the main window in code, wires its events and prepares the program's start. The
 * constructor runs the Build methods in an order that lets later ones use controls made by earlier
 * ones, and binds handlers that capture the form. FormCreate then shows the splash, numbers the
 * tools, sets up the brush sample, loads the text presets and the language, and passes translated
 * texts on to the layers. FormDestroy undoes this, letting go of the current layer, layers and
 * history before it clears the views they belong to.
 */
#include "faltis/Mainform.h"

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersRectContents.h"
#include "faltis/Logo.h"
#include "faltis/MainformMake.h"
#include "faltis/Myutils.h"
#include "faltis/Printcovdlg.h"
#include "faltis/Undoredo.h"
#include "faltis/Zorbglossa.h"
#include "interfaces/ZorbLucern3.h"
#include "interfaces/ZorbPicraLib.h"
#include "kyt/KytCoverProgram.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytmainmenu.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytpopuplist.h"
#include "kyt/Kytslider.h"
#include "kyt/Kytskincontainer.h"
#include "kyt/Kytstatusbar.h"
#include "kyt/Kyttabset.h"
#include "kyt/Kyttoolbutton.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/AppEvnts.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/FileNames.h"
#include "platform/win/Registry.h"
#include "shared/Zorbregistry.h"

TMainFrm* MainFrm = nullptr;

// Both item lists are made without an owner, so the view alone holds them and they go with it.
ViewData::ViewData()
    : LayerItems(std::make_unique<TKytListItems>(nullptr)), PresetItems(std::make_unique<TKytListItems>(nullptr)) {}

ViewData::~ViewData() {
  History.reset();  // the history refers to the layers
  Layers.reset();
}

namespace {

// Left is both input and output: the button is placed there and Left moves past it with a gap of
// 2. From 4, a button of the default width 48 leaves Left at 54 for the next call.
TKytButton* Button(TMainFrm* Form, TWinControl* Parent, const char16_t* Name, const char16_t* Caption, int& Left,
                   int Width = 48) {
  TKytButton* button = Make<TKytButton>(Form, Parent, Name);
  button->SetCaption(Caption);
  button->SetBounds(Left, 4, Width, 26);
  Left += Width + 2;
  return button;
}

// Owner frees the item, while Parent decides the menu it appears in. Without OnClick the item is
// made with an empty handler.
TMenuItem* Item(TComponent* Owner, TMenuItem* Parent, const char16_t* Caption, TNotifyEvent OnClick = nullptr) {
  TMenuItem* item = new TMenuItem(Owner);
  item->SetCaption(Caption);
  item->OnClick = std::move(OnClick);
  Parent->Add(item);
  return item;
}

}  // namespace

// ProgramFolder must be set before the form is made, because the skin path is built from it here.
// The order of the Build calls matters: BuildToolMenus, for one, uses buttons from BuildTop and
// BuildSides and the tabs from BuildWorkspace.
TMainFrm::TMainFrm(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"MainFrm");
  SetCaption(u"Zorb Faltis");
  SetPosition(poScreenCenter);
  SetClientWidth(910);
  SetClientHeight(638);
  Constraints()->MinWidth = 731;
  Constraints()->MinHeight = 587;
  SetEnabled(false);  // the first show enables it
  // Made before the Build methods, since BuildToolMenus gives this container to the undo and redo
  // lists.
  MainContainer = new TKytSkinContainer(this);
  MainContainer->SetName(u"MainContainer");
  MainContainer->SetPath(ProgramFolder + u"/resources/skins/Default/Default.skn");
  BuildMenu();
  BuildTop();
  BuildSides();
  BuildWorkspace();
  BuildToolMenus();
  BuildLayersPanel();
  BuildClipboardCommands();
  BuildPropertyPanels();
  BuildFillCommands();
  NameToolMenuItems();
  BuildPresetsPanel();
  BuildTextPresets();
  BindHelpKeys();
  // The form's handlers are bound after all the Build methods, because FormCreate reaches into
  // controls that several of them make.
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  Loaded();
}

// The form's own members are gone by the time the base raises OnDestroy: the handler runs here.
TMainFrm::~TMainFrm() { FormDestroy(this); }

// Lays the top bar out from left to right with a running position, so a control added in the
// middle shifts those after it. The settings bar below it uses fixed positions instead.
void TMainFrm::BuildTop() {
  GeneralPan = Make<TKytPanel>(this, this, u"GeneralPan", alTop);
  GeneralPan->SetHeight(34);
  int left = 4;
  NewBtn = Button(this, GeneralPan, u"NewBtn", u"New", left);
  SaveBtn = Button(this, GeneralPan, u"SaveBtn", u"Save", left);
  OpenBtn = Button(this, GeneralPan, u"OpenBtn", u"Open", left);
  PrintBtn = Button(this, GeneralPan, u"PrintBtn", u"Print", left);
  // Views and ProductId are read at the click, not when the button is built. The dialog gets a
  // bare pointer and a count, so it borrows the views; with none open the count is 0 and the
  // pointer must not be read.
  PrintBtn->OnClick = [this](TObject*) {
    if (PrintCoverDlg != nullptr) PrintCoverDlg->Execute(ProductId, Views.data(), int(Views.size()));
  };
  // Adds a wider gap between groups. Four buttons from 4 bring left to 204, so Undo starts at 212,
  // its narrow list button at 262 and Redo at 278.
  left += 8;
  UndoBtn = Button(this, GeneralPan, u"UndoBtn", u"Undo", left);
  UndoListBtn = Button(this, GeneralPan, u"UndoListBtn", u"v", left, 14);
  RedoBtn = Button(this, GeneralPan, u"RedoBtn", u"Redo", left);
  RedoListBtn = Button(this, GeneralPan, u"RedoListBtn", u"v", left, 14);
  left += 8;
  CopyBtn = Button(this, GeneralPan, u"CopyBtn", u"Copy", left);
  PasteBtn = Button(this, GeneralPan, u"PasteBtn", u"Paste", left);
  CutBtn = Button(this, GeneralPan, u"CutBtn", u"Cut", left);
  DelBtn = Button(this, GeneralPan, u"DelBtn", u"Delete", left);
  left += 8;
  ZoomLbl = Make<TKytLabel>(this, GeneralPan, u"ZoomLbl");
  ZoomLbl->SetCaption(u"Zoom");
  ZoomLbl->SetBounds(left, 10, 34, 16);
  left += 36;
  Zoom = Make<TKytComboBox>(this, GeneralPan, u"Zoom");
  Zoom->SetBounds(left, 6, 64, 22);
  for (const char16_t* zoom : {u"25%", u"50%", u"75%", u"100%", u"150%", u"200%", u"300%", u"400%"})
    Zoom->GetItems()->Add(zoom);
  // Index 3 is "100%", which must agree with the ZoomPercent of 100 set in FormCreate. The handler
  // is bound after this line, so the first choice cannot run ZoomChange while the form is half
  // built.
  Zoom->SetItemIndex(3);
  Zoom->OnChange = [this](TObject* Sender) { ZoomChange(Sender); };
  left += 66;
  ZoomInBtn = Button(this, GeneralPan, u"ZoomInBtn", u"+", left, 26);
  ZoomOutBtn = Button(this, GeneralPan, u"ZoomOutBtn", u"-", left, 26);
  ZoomInBtn->OnClick = [this](TObject* Sender) { ZoomInBtnClick(Sender); };
  ZoomOutBtn->OnClick = [this](TObject* Sender) { ZoomOutBtnClick(Sender); };

  ToolSettingsPan = Make<TKytPanel>(this, this, u"ToolSettingsPan", alTop);
  ToolSettingsPan->SetHeight(32);
  // PenPan and FontPan both fill ToolSettingsPan, so they occupy the same place; both start
  // hidden.
  PenPan = Make<TKytPanel>(this, ToolSettingsPan, u"PenPan", alClient);
  PenPan->SetVisible(false);
  PenLbl = Label(this, PenPan, u"PenLbl", u"Pen:", TRect(8, 9, 38, 25));
  PenStyle = Make<TKytComboBox>(this, PenPan, u"PenStyle");
  PenStyle->SetBounds(40, 5, 100, 22);
  PenStyle->GetItems()->Add(u"Solid");
  PenStyle->SetItemIndex(0);
  PenWidth = Make<TKytComboBox>(this, PenPan, u"PenWidth");
  PenWidth->SetBounds(146, 5, 50, 22);
  // The item at index i stands for a width of i + 1, so the starting index 0 means width 1.
  for (int width = 1; width <= 20; ++width) PenWidth->GetItems()->Add(IntToStr(width));
  PenWidth->SetItemIndex(0);
  FontPan = Make<TKytPanel>(this, ToolSettingsPan, u"FontPan", alClient);
  FontPan->SetVisible(false);
  FontName = Make<TKytComboBox>(this, FontPan, u"FontName");
  FontName->SetBounds(40, 5, 160, 22);
  FontName->SetDropDownCount(15);
  FontSize = Make<TKytComboBox>(this, FontPan, u"FontSize");
  FontSize->SetBounds(270, 5, 50, 22);
}

void TMainFrm::BuildSides() {
  Tools = Make<TKytPanel>(this, this, u"Tools", alLeft);
  Tools->SetWidth(38);
  // The three arrays run in parallel and must keep the same order and length as the loop's count
  // of 7. The third holds the addresses of the form's fields, which lets the loop store each new
  // button in its own field.
  const char16_t* names[] = {u"SelectToolBtn", u"LineToolBtn", u"RectToolBtn", u"EllipseToolBtn",
                             u"TextToolBtn", u"ImageToolBtn", u"FillToolBtn"};
  const char16_t* captions[] = {u"Sel", u"Line", u"Rect", u"Circ", u"Text", u"Img", u"Fill"};
  TKytToolButton** buttons[] = {&SelectToolBtn, &LineToolBtn, &RectToolBtn, &EllipseToolBtn,
                                &TextToolBtn, &ImageToolBtn, &FillToolBtn};
  for (int i = 0; i < 7; ++i) {
    TKytToolButton* button = Make<TKytToolButton>(this, Tools, names[i]);
    // Each button takes 34 units, 32 for itself and 2 for the gap. The seventh starts at 4 + 6 *
    // 34 = 208 and ends at 240, just above the pen label at 246; an eighth would cover the labels.
    button->SetBounds(3, 4 + i * 34, 32, 32);
    button->SetCaption(captions[i]);
    button->SetPopupInterval(300);
    *buttons[i] = button;
  }
  PenColLbl = Label(this, Tools, u"PenColLbl", u"Pen", TRect(3, 246, 35, 260));
  PenColorBtn = Make<TKytPanel>(this, Tools, u"PenColorBtn");
  PenColorBtn->SetBounds(3, 262, 32, 20);
  PenColorBtn->SetColor(clBlack);
  PenColorBtn->SetCursor(crHandPoint);
  BrushColLbl = Label(this, Tools, u"BrushColLbl", u"Brush", TRect(3, 286, 35, 300));
  BrushSampleView = Make<TLucern3>(this, Tools, u"BrushSampleView");
  BrushSampleView->SetBounds(3, 302, 32, 32);
  BrushSampleView->SetHint(u"Brush");
  BrushSampleView->SetShowHint(true);
  BrushSampleView->SetCursor(crHandPoint);
  // These six share one handler, which learns from Sender which button was pressed. FillToolBtn is
  // not in the list and gets no mouse handler from this loop.
  for (TKytToolButton* button : {SelectToolBtn, LineToolBtn, RectToolBtn, EllipseToolBtn, TextToolBtn, ImageToolBtn})
    button->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
      ToolBtnMouseDown(Sender, Button, Shift, X, Y);
    };
  PresetsPan = Make<TKytPanel>(this, this, u"PresetsPan", alLeft);
  PresetsPan->SetWidth(124);
  PresetsPan->SetCaption(u"Presets");
  PresetsView = Make<TKytListView>(this, PresetsPan, u"PresetsView", alClient);
  LayersPan = Make<TKytPanel>(this, this, u"LayersPan", alRight);
  LayersPan->SetWidth(160);
  LayersView = Make<TKytListView>(this, LayersPan, u"LayersView", alClient);
}

// Creates the drawing area with its scroll bars, tabs and status bar, then the dialogs, the timer
// and the application events. The components made with this as owner are freed with the form,
// while ImageLoader is held by a smart pointer.
void TMainFrm::BuildWorkspace() {
  StatusBar = Make<TKytStatusBar>(this, this, u"StatusBar", alBottom);
  // The number of widths fixes the number of panels, and the next lines already use the panels at
  // 0 and 1, so at least two must be made.
  for (const int width : {200, 250, 50}) StatusBar->Panels()->Add()->SetWidth(width);
  StatusBar->Panels()->Items(0)->SetText(u"Tool:Select");
  StatusBar->Panels()->Items(1)->SetText(u"Object: None");
  Workspace = Make<TKytPanel>(this, this, u"Workspace", alClient);
  Workspace->SetColor(TColor(0x404040));
  ViewTabs = Make<TKytTabSet>(this, Workspace, u"ViewTabs", alBottom);
  ViewTabs->SetHeight(24);
  ViewHScrollPan = Make<TKytPanel>(this, Workspace, u"ViewHScrollPan", alBottom);
  ViewHScrollPan->SetHeight(17);
  ViewHScrollPan->SetVisible(false);
  ViewHScroll = Make<TKytHScrollBar>(this, ViewHScrollPan, u"ViewHScroll", alLeft);
  ViewHScroll->OnChange = [this](TObject* Sender) { ViewHScrollChange(Sender); };
  ViewVScroll = Make<TKytVScrollBar>(this, Workspace, u"ViewVScroll", alRight);
  ViewVScroll->SetWidth(17);
  ViewVScroll->SetVisible(false);
  ViewVScroll->OnChange = [this](TObject* Sender) { ViewVScrollChange(Sender); };
  // The two bars have different types; the casts to their common base give the list a single
  // element type.
  for (TKytScrollBar* bar : {static_cast<TKytScrollBar*>(ViewHScroll), static_cast<TKytScrollBar*>(ViewVScroll)}) {
    bar->SetMin(0);
    bar->SetMax(100);
    bar->SetValue(50);
  }
  View = Make<TLucern3>(this, Workspace, u"View", alClient);
  View->OnMouseDown = [this](TObject* Sender, LONG Button, LONG Shift, double X, double Y) {
    ViewMouseDown(Sender, Button, Shift, X, Y);
  };
  View->OnMouseUp = [this](TObject* Sender, LONG Button, LONG Shift, double X, double Y) {
    ViewMouseUp(Sender, Button, Shift, X, Y);
  };
  using namespace std::placeholders;
  // The placeholders pass the event's arguments on in order. Their number must match both the
  // event and the method, so a change to either signature needs a change here too.
  View->OnTrackLine = std::bind(&TMainFrm::ViewTrackLine, this, _1, _2, _3, _4, _5, _6);
  View->OnTrackRectangle = std::bind(&TMainFrm::ViewTrackRectangle, this, _1, _2, _3, _4, _5, _6);
  View->OnTrackEllipseInRectangle = std::bind(&TMainFrm::ViewTrackEllipseInRectangle, this, _1, _2, _3, _4, _5, _6);
  View->OnTrackCircle = std::bind(&TMainFrm::ViewTrackCircle, this, _1, _2, _3, _4, _5);
  View->OnTrackPolyline = std::bind(&TMainFrm::ViewTrackPolyline, this, _1, _2, _3);
  View->OnTrackPolygon = std::bind(&TMainFrm::ViewTrackPolygon, this, _1, _2, _3);
  View->OnTrackPie = std::bind(&TMainFrm::ViewTrackPie, this, _1, _2, _3, _4, _5, _6, _7, _8);
  View->OnTrackSector = std::bind(&TMainFrm::ViewTrackSector, this, _1, _2, _3, _4, _5, _6, _7, _8, _9);
  View->OnTrackSimplePie = std::bind(&TMainFrm::ViewTrackSimplePie, this, _1, _2, _3, _4, _5, _6, _7);
  ImageLoadDlg = new TOpenDialog(this);
  ImageLoadDlg->SetTitle(u"Open");
  ImageLoader = std::make_unique<TImageFile>();
  OpenDlg = new TOpenDialog(this);
  OpenDlg->SetTitle(u"Open");
  SaveDlg = new TSaveDialog(this);
  SaveDlg->SetTitle(u"Save");
  Timer2 = new TTimer(this);
  Timer2->SetName(u"Timer2");
  // Off at first: Timer2Timer does not run until something enables the timer, and then about every
  // 100 ms.
  Timer2->SetEnabled(false);
  Timer2->SetInterval(100);
  Timer2->OnTimer = [this](TObject* Sender) { Timer2Timer(Sender); };
  ApplicationEvents = new TApplicationEvents(this);
  // The handler sees queued messages before they are dispatched, for all windows of the thread.
  // Setting Handled stops a message from going further, so it should be set with care.
  ApplicationEvents->OnMessage = [this](MSG& Msg, bool& Handled) { ApplicationEventsMessage(Msg, Handled); };
  ApplicationEvents->OnSettingChange = [this](TObject* Sender, int Flag, const String& Section, LRESULT& Result) {
    ApplicationEventsSettingChange(Sender, Flag, Section, Result);
  };
  ApplicationEvents->OnException = [this](TObject* Sender, const std::exception& E) {
    ApplicationEventsException(Sender, E);
  };
}

// Gives the tool buttons their popup menus, fills DrawMenu with the same tools and binds the
// buttons of the top bar. It needs the controls of the Build methods that run before it.
void TMainFrm::BuildToolMenus() {
  // Makes a named popup owned by the form and attaches it to the button in one step, so that
  // neither can be forgotten.
  const auto menu = [this](const char16_t* name, TKytToolButton* button) {
    TPopupMenu* popup = new TPopupMenu(this);
    popup->SetName(name);
    button->SetPopupMenu(popup);
    return popup;
  };
  // All tool items share this handler, so Sender is what tells ToolSelect which one was clicked.
  const TNotifyEvent select = [this](TObject* Sender) { ToolSelect(Sender); };
  LineMenu = menu(u"LineMenu", LineToolBtn);
  LineBtn = Item(this, LineMenu->Items(), u"Line", select);
  PolyLineBtn = Item(this, LineMenu->Items(), u"PolyLine", select);
  RectMenu = menu(u"RectMenu", RectToolBtn);
  RectBtn = Item(this, RectMenu->Items(), u"Rectangle", select);
  Gon3Btn = Item(this, RectMenu->Items(), u"3 Gon", select);
  Gon5Btn = Item(this, RectMenu->Items(), u"5 Gon", select);
  Gon6Btn = Item(this, RectMenu->Items(), u"6 Gon", select);
  GonCustomBtn = Item(this, RectMenu->Items(), u"Custom gon", select);
  // The three items are hidden, not left out: FormCreate still gives them tags, so their pointers
  // must stay valid.
  for (TMenuItem* hidden : {Gon3Btn, Gon5Btn, Gon6Btn}) hidden->SetVisible(false);
  CircleMenu = menu(u"CircleMenu", EllipseToolBtn);
  CircleBtn = Item(this, CircleMenu->Items(), u"Circle", select);
  EllipseBtn = Item(this, CircleMenu->Items(), u"Ellipse", select);
  SectorBtn = Item(this, CircleMenu->Items(), u"Sector", select);
  PieBtn = Item(this, CircleMenu->Items(), u"Pie", select);
  TextMenu = menu(u"TextMenu", TextToolBtn);
  TextBtn = Item(this, TextMenu->Items(), u"Text", select);
  TextAroundBtn = Item(this, TextMenu->Items(), u"Text around", select);
  PmLayers = new TPopupMenu(this);
  PmLayers->SetName(u"PmLayers");
  // Each row ties a DrawMenu caption to a tool button and to the matching item of its popup. The
  // image tool has no popup, so its row carries a null item, which DrawMenuClick has to accept.
  const std::tuple<const char16_t*, TKytToolButton*, TMenuItem*> draws[] = {
      {u"Line", LineToolBtn, LineBtn},           {u"Polyline", LineToolBtn, PolyLineBtn},
      {u"Rectangle", RectToolBtn, RectBtn},      {u"Polygone", RectToolBtn, GonCustomBtn},
      {u"Circle", EllipseToolBtn, CircleBtn},    {u"Ellipse", EllipseToolBtn, EllipseBtn},
      {u"Sector", EllipseToolBtn, SectorBtn},    {u"Pie", EllipseToolBtn, PieBtn},
      {u"Text", TextToolBtn, TextBtn},           {u"Text around", TextToolBtn, TextAroundBtn},
      {u"Image", ImageToolBtn, nullptr}};
  // The handlers copy the two pointers out of the row, because draws is a local array that is gone
  // by the time of a click.
  for (const auto& [caption, button, item] : draws)
    Item(this, DrawMenu, caption, [this, button = button, item = item](TObject*) { DrawMenuClick(button, item); });
  UndoListView = new TKytPopUpList(this);
  UndoListView->SetName(u"UndoListView");
  UndoListView->SetSkinContainer(MainContainer);
  RedoListView = new TKytPopUpList(this);
  RedoListView->SetName(u"RedoListView");
  RedoListView->SetSkinContainer(MainContainer);
  UndoListView->OnClick = [this](TObject* Sender, int Index) { UndoListViewClick(Sender, Index); };
  RedoListView->OnClick = [this](TObject* Sender, int Index) { RedoListViewClick(Sender, Index); };
  SaveBtn->OnClick = [this](TObject* Sender) { SaveBtnClick(Sender); };
  OpenBtn->OnClick = [this](TObject* Sender) { OpenBtnClick(Sender); };
  UndoBtn->OnClick = [this](TObject* Sender) { UndoBtnClick(Sender); };
  RedoBtn->OnClick = [this](TObject* Sender) { RedoBtnClick(Sender); };
  UndoListBtn->OnClick = [this](TObject* Sender) { UndoListBtnClick(Sender); };
  RedoListBtn->OnClick = [this](TObject* Sender) { RedoListBtnClick(Sender); };
  ProgressPan = Make<TKytPanel>(this, this, u"ProgressPan");
  ProgressPan->SetBounds(0, 0, 220, 60);
  ProgressPan->SetVisible(false);
  RestLbl = Label(this, ProgressPan, u"RestLbl", u"Restoring", TRect(10, 8, 210, 24));
  RestProg = Make<TKytSlider>(this, ProgressPan, u"RestProg");
  RestProg->SetBounds(10, 30, 200, 20);
  // AllowChange is passed by reference, so ViewTabsChange can refuse the new tab.
  ViewTabs->OnChange = [this](TObject* Sender, int NewTab, bool& AllowChange) {
    ViewTabsChange(Sender, NewTab, AllowChange);
  };
}

// Runs once the controls exist and brings the form to its starting state. Several steps depend on
// order: the tables of the language must be loaded before any text is looked up, and the brush
// sample must be complete before it is drawn.
void TMainFrm::FormCreate(TObject*) {
  View->SetEnabled(false);  // the first show enables it with the form
  Logo = new TfrmLogo(this);
  // Shown before the slower work below, so that the splash is up while presets, language and skin
  // are being loaded.
  Logo->ShowSplash();
  FirstShowPending = true;
  SelectToolBtn->SetDown(true);
  CurrentTool = 0;
  Application->SetTitle(Caption());
  CurrentToolButton = SelectToolBtn;
  // The two arrays are matched by position. A button with a popup has the tag of the first item in
  // it: LineToolBtn and LineBtn are both 1, EllipseToolBtn and CircleBtn both 9.
  const int tags[] = {0, 1, 3, 9, 10, 12, 6};
  TKytToolButton* buttons[] = {SelectToolBtn, LineToolBtn, RectToolBtn, EllipseToolBtn, TextToolBtn, ImageToolBtn,
                               FillToolBtn};
  for (int i = 0; i < 7; ++i) buttons[i]->SetTag(tags[i]);
  // The number 12 is skipped here because it belongs to ImageToolBtn, which has no menu item. A
  // new tool needs a tag of its own in this table.
  const std::pair<TMenuItem*, int> items[] = {{LineBtn, 1},     {PolyLineBtn, 2}, {RectBtn, 3},     {Gon3Btn, 4},
                                              {Gon5Btn, 5},     {Gon6Btn, 6},     {GonCustomBtn, 7}, {EllipseBtn, 8},
                                              {CircleBtn, 9},   {TextBtn, 10},    {TextAroundBtn, 11}, {PieBtn, 13},
                                              {SectorBtn, 14}};
  for (const auto& [item, tag] : items) item->SetTag(tag);
  View->SetformatShowBorder(false);
  View->SetformatBackColor1(0x404040);
  View->SettrackColorScheme(1);
  View->SetviewAspect(-1.0);
  // Remembers how many items the menu holds now; an item added at its end later has this index or
  // a higher one.
  ViewMenuBase = ViewMenu->Count();
  ZoomPercent = 100;
  ProductId = -1;
  // The fill for new shapes, shown on a checkered back.
  BrushSample = std::make_unique<TRectContent>();
  // The size is set before the clone below is taken, so the sample and its back cover the same
  // rectangle.
  BrushSample->SetRight(BrushSampleView->Width());
  BrushSample->SetBottom(BrushSampleView->Height());
  BrushSample->SetBrushPriColor(0x909090);
  BrushSample->SetBrushStyle(0);
  // Clone returns a pointer to the base type. Release gives up its ownership and reset takes it
  // over, so the copy has one owner throughout; the cast relies on the clone being a TRectContent
  // like its source.
  BrushSampleBack.reset(static_cast<TRectContent*>(BrushSample->Clone().release()));
  BrushSampleBack->SetBrushStyle(3);
  BrushSampleBack->SetBrushPriAlpha(255);
  BrushSampleBack->SetBrushSecAlpha(255);
  BrushSampleBack->SetBrushPriColor(0xFFFFFF);
  BrushSampleBack->SetBrushSecColor(0x909090);
  BrushSampleBack->SetBrushHatchNumber(50);
  // Puts the middle of the picture in the middle of the control: 16 for the 32 by 32 bounds given
  // in BuildSides.
  BrushSampleView->SetviewCenterX(BrushSampleView->Width() / 2);
  BrushSampleView->SetviewCenterY(BrushSampleView->Height() / 2);
  // The form owns this array and must free it by hand, which FormDestroy does. It is made at the
  // control's size, so a later resize would not change it.
  BrushSampleImage = Myutils::CreateImageArray(BrushSampleView->Width(), BrushSampleView->Height());
  RenderBrushSample();
  LoadTextPresets(ProgramFolder + PathDelim + TxtPresetFile);
  // Only the low 16 bits of the stored number count, read as signed: 1031 stays 1031 and 65535
  // becomes -1. Without a stored value the language is 0.
  const int language = ZorbRegistry(HKEY_CURRENT_USER, ProgramKey).ReadInteger(u"CurLang", 0);
  InitLanguage(ProgramFolder + PathDelim + u"Language.xml", std::int16_t(language & 0xFFFF), false);
  TranslateForm(this);
  // Pairs each key with the address of the string it fills. A new translatable text needs its row
  // here, or it keeps the text it was defined with.
  const std::pair<const char16_t*, String*> texts[] = {
      {u"GenDefaultText", &GenDefaultText}, {u"GenDefaultImageText", &GenDefaultImageText},
      {u"GenLayerLine", &GenLayerLine}, {u"GenLayerPolyline", &GenLayerPolyline},
      {u"GenLayerRectangle", &GenLayerRectangle}, {u"GenLayerTriangle", &GenLayerTriangle},
      {u"GenLayerPentagon", &GenLayerPentagon}, {u"GenLayerHexagon", &GenLayerHexagon},
      {u"GenLayerPolygone", &GenLayerPolygone}, {u"GenLayerCircle", &GenLayerCircle},
      {u"GenLayerEllipse", &GenLayerEllipse}, {u"GenLayerSector", &GenLayerSector}, {u"GenLayerPie", &GenLayerPie},
      {u"GenLayerText", &GenLayerText}, {u"GenLayerTextAround", &GenLayerTextAround},
      {u"GenLayerImage", &GenLayerImage}, {u"GenMsgSaveProjectQuest", &GenMsgSaveProjectQuest},
      {u"GenMsgErrorLoadingFile", &GenMsgErrorLoadingFile}, {u"GenMsgConfirmPresetRemove", &GenMsgConfirmPresetRemove},
      {u"GenUndoActionApplyingPreset", &GenUndoActionApplyingPreset},
      {u"GenUndoActionApplyingTxtPreset", &GenUndoActionApplyingTxtPreset},
      {u"GenMsgErrorSavingFile", &GenMsgErrorSavingFile}, {u"GenMsgFileAlreadyExist", &GenMsgFileAlreadyExist},
      {u"GenProjectFiles", &GenProjectFiles}, {u"GenAllFiles", &GenAllFiles}, {u"GenViewNameDisk", &GenViewNameDisk},
      {u"GenViewNameFront", &GenViewNameFront}, {u"GenViewNameBack", &GenViewNameBack},
      {u"GenViewNameCover", &GenViewNameCover}, {u"GenUntitled", &GenUntitled},
      {u"GenNameBackground", &GenNameBackground}, {u"GenUndoActionCreateLayer", &GenUndoActionCreateLayer},
      {u"GenUndoActionMoveLayer", &GenUndoActionMoveLayer}, {u"GenUndoActionRemoveLayer", &GenUndoActionRemoveLayer},
      {u"GenHintLineTool", &GenHintLineTool}, {u"GenHintPolyLineTool", &GenHintPolyLineTool},
      {u"GenHintRectTool", &GenHintRectTool}, {u"GenHintPolygoneTool", &GenHintPolygoneTool},
      {u"GenHintCircleTool", &GenHintCircleTool}, {u"GenHintEllipseTool", &GenHintEllipseTool},
      {u"GenHintSectorTool", &GenHintSectorTool}, {u"GenHintPieTool", &GenHintPieTool},
      {u"GenHintTextTool", &GenHintTextTool}, {u"GenHintTextAroundTool", &GenHintTextAroundTool},
      {u"GenSBPanTool", &GenSBPanTool}, {u"GenSBPanObject", &GenSBPanObject}, {u"GenToolSelect", &GenToolSelect}};
  // The current text goes in as an argument and the result replaces it, so this loop must run
  // after InitLanguage.
  for (const auto& [key, text] : texts) *text = GetLangString(key, this, *text);
  ReadPanelTexts();
  ThemeManager = new TZorbThemeManager(this);
  // The container gets its theme manager before the registry value can switch the theme on.
  // Without that value the switch stays off.
  MainContainer->SetThemeManager(ThemeManager);
  if (ZorbRegistry(HKEY_LOCAL_MACHINE, u"Software\\Quenta\\Common\\").ReadBool(u"WindowsTheme", false))
    MainContainer->SetUseThema(true);
  // Must follow the loop, which has just put the translation into GenDefaultText. A text content
  // copies DefaultText when it is constructed, so contents made earlier keep the old text.
  Layers::DefaultText = GenDefaultText;
  Layers::EmptyImageText = GenDefaultImageText;
  // Taken after TranslateForm, so it holds the translated title, and before a project name is
  // added to it.
  BaseCaption = Caption();
  ZorbMediaonweb1->SetCaption(u"Quenta " + ZorbMediaonweb1->Caption());
  LayoutToolBars();
  LoadRecentPaths();
}

// A resize can come while no layers are current, when there is no page size to fit the scroll bars
// to.
void TMainFrm::FormResize(TObject*) {
  if (CurrentLayers) UpdateScrollBars(View, CurrentLayers->GetWidth(), CurrentLayers->GetHeight());
}

// Called from the destructor, while the form's members still exist. The order runs from what
// refers to the views to the views themselves, and the language goes last.
void TMainFrm::FormDestroy(TObject*) {
  Updating = true;
  // The form gives back its own reference here, before Views is cleared and the layers are
  // destroyed with it.
  if (CurrentLayer) CurrentLayer->Release();
  CurrentLayer = nullptr;
  // The array is no smart pointer, so nothing else would free it; the null set next keeps a stale
  // address from being used.
  SafeArrayDestroy(BrushSampleImage);
  BrushSampleImage = nullptr;
  BrushSample.reset();
  BrushSampleBack.reset();
  // Both are cleared before the views go, so code that runs during the clearing and tests them
  // finds null instead of layers being destroyed.
  CurrentLayers = nullptr;
  CurrentHistory = nullptr;
  Views.clear();
  FreeLanguage();
}

// Starts from BaseCaption, not from the present caption, so a second call replaces the project
// name instead of adding another. With the base "Zorb Faltis" and the name Disc the title reads:
// Zorb Faltis - "Disc".
void TMainFrm::SetProjectCaption(const String& Name) {
  SetCaption(BaseCaption + u" - \"" + Name + u"\"");
  Application->SetTitle(Caption());
}

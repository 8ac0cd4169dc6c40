// faltisshot: saves ZorbFaltis's windows as PNGs for a person to look at, offscreen, on a
// temporary registry. Usage: faltisshot FOLDER SUBCOMMAND...
//   box   the message box: a skinned question, a plain error, a long text with a link under the
//         application's title, and a question in a small test language
//   main  the main window in that test language
//   dialogs  the export, texture, text effects and brush dialogs, skinned and plain
//   layers  the main window in English with a project of shapes and a text: the layers panel
//           and the property panels of a shape and of the text
//   print the print dialog with a cover and two disc labels, then printed to the file printer
//   chooser  the "New Cover" chooser in the test language: the CD page, the DVD page, the templates
//   menus    the main menu's drop-downs (File, Edit, Draw, View, Help, Reopen with two projects)
//   about    the About box and the preset name dialog
//   presets  the presets panel with two saved presets, and the Text preset box open with its
//   preview
//   update   the update dialog, plain with a short message and skinned with a long one
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "faltis/Aboutform.h"
#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Mainform.h"
#include "faltis/Presetnamefrm.h"
#include "faltis/Program.h"
#include "faltis/Selproductdialog.h"
#include "faltis/Zorbglossa.h"
#include "faltis/Zorblanguage.h"
#include "faltis/Zorbmessagedlg.h"
#include "kyt/KytCoverProgram.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskincontainer.h"
#include "platform/com/Apartment.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/Registry.h"
#include "platform/win/WinStrings.h"
#include "shared/Zorbregistry.h"
#include "tools/faltisshot/Shots.h"

using namespace ZorbLanguage;

std::filesystem::path folder;
std::filesystem::path scratch;

bool Save(TControl* control, const std::string& name) {
  const std::filesystem::path file = folder / (name + ".png");
  if (!SaveControlPng(control, Utf8ToString(file.string()))) {
    std::fprintf(stderr, "faltisshot: cannot write %s\n", file.c_str());
    return false;
  }
  std::printf("%s\n", file.c_str());
  return true;
}

namespace {

Element* Text(const String& Name, const String& Caption, const String& Hint = {}) {
  Element* element = new Element;
  element->Name = Name;
  element->Caption = Caption;
  element->Hint = Hint;
  return element;
}

// A small test language at index 1, behind an empty one: the main window's buttons and labels,
// the message box's captions and buttons.
String WriteTestLanguage() {
  LanguageSet set;
  set.Add(new Language);
  Language* german = new Language;
  german->Name = u"Deutsch (Test)";
  german->CodePage = u"de";
  RootElement* main = new RootElement;
  main->Name = u"MainFrm";
  main->Caption = u"Zorb Faltis (Deutsch)";
  for (const auto& [name, caption] :
       std::initializer_list<std::pair<const char16_t*, const char16_t*>>{
           {u"NewBtn", u"Neu"},
           {u"SaveBtn", u"Sichern"},
           {u"OpenBtn", u"Öffnen"},
           {u"PrintBtn", u"Druck"},
           {u"UndoBtn", u"Zurück"},
           {u"RedoBtn", u"Vor"},
           {u"CopyBtn", u"Kopie"},
           {u"PasteBtn", u"Einfg."},
           {u"CutBtn", u"Ausschn."},
           {u"DelBtn", u"Löschen"},
           {u"ZoomLbl", u"Größe"},
           {u"PresetsPan", u"Vorlagen"},
           {u"GenUntitled", u"Unbenannt"},
           {u"GenViewNameDisk", u"Scheibe"},
           {u"GenViewNameFront", u"Vorne"},
           {u"GenViewNameBack", u"Hinten"},
           {u"File1", u"&Datei"},
           {u"NewItemBtn", u"Neu"},
           {u"OpenItemBtn", u"\u00d6ffnen"},
           {u"Reopen1", u"Zuletzt ge\u00f6ffnet"},
           {u"Help1", u"&Hilfe"},
           {u"About1", u"\u00dcber"}})
    main->Add(Text(name, caption));
  german->Add(main);
  RootElement* chooser = new RootElement;
  chooser->Name = u"SelProductDlg";
  chooser->Caption = u"Neues Cover";
  for (const auto& [name, caption] :
       std::initializer_list<std::pair<const char16_t*, const char16_t*>>{
           {u"DVDSheet", u"DVD-H\u00fcllen"},
           {u"CDSheet", u"CD-H\u00fcllen"},
           {u"NextPrevBtn", u"Weiter"},
           {u"CancelBtn", u"Abbrechen"},
           {u"TemplatesLbl", u"Vorlagen"},
           {u"BackBtnCaption", u"Zur\u00fcck"}})
    chooser->Add(Text(name, caption));
  german->Add(chooser);
  RootElement* box = new RootElement;
  box->Name = u"frmMessageDlg";
  for (const auto& [name, caption] :
       std::initializer_list<std::pair<const char16_t*, const char16_t*>>{
           {u"msgCaptionConfirm", u"Bestätigung"},
           {u"btnYes", u"Ja"},
           {u"btnNo", u"Nein"},
           {u"btnCancel", u"Abbrechen"}})
    box->Add(Text(name, caption));
  german->Add(box);
  set.Add(german);
  const String path = Utf8ToString((scratch / "Language.xml").string());
  set.Save(path);
  return path;
}

// Shows a box; its picture is taken once it is shown, then it closes.
bool ShowAndSave(const std::string& Name, const String& Text, int Kind, TMsgDlgButtons Buttons,
                 TKytSkinContainer* Container) {
  bool saved = false;
  SetModalFormHandler(u"frmMessageDlg", [&](TCustomForm* Box) {
    Application->ProcessMessages();
    saved = Save(Box, Name);
    Box->SetModalResult(2);
  });
  ShowMessageDlg(Text, TMsgDlgType(Kind), Buttons, Container);
  SetModalFormHandler(u"frmMessageDlg", nullptr);
  return saved;
}

bool MessageBoxes() {
  Application->SetTitle(u"ZorbFaltis");
  TKytSkinContainer skin(nullptr);
  skin.SetPath(ResourceFile(u"skins/Default/Default", u"skn"));
  bool saved =
      ShowAndSave("box-question-skinned", u"The project \"Untitled\" has changed. Save it?", 3,
                  mbYesNoCancel, &skin);
  saved &= ShowAndSave("box-error-plain", u"Project file corrupt or has an invalid format", 1,
                       {mbOK}, nullptr);
  saved &= ShowAndSave(
      "box-other-long-link",
      u"The printer reported a problem while the pages were sent. The printed sheets may be "
      u"incomplete; check the paper and the ink, then print the pages again. More help is on "
      u"https://quenta.example/faltis/printing and in the program's help.",
      5, {mbOK, mbHelp}, &skin);
  InitLanguage(WriteTestLanguage(), 1, false);
  saved &= ShowAndSave("box-question-test-language", u"Das Projekt wurde geändert. Sichern?", 3,
                       mbYesNoCancel, &skin);
  FreeLanguage();
  return saved;
}

}  // namespace

// The main window as the program shows it, in language Language of the program's folder or,
// with TestLanguage, of a folder holding the test language file.
bool OpenMainWindow(bool TestLanguage) {
  // The canvas: the image view library registered in this run's registry, as an installer does.
  if (std::system((std::string(ZORB_REGSVR) + " " + ZORB_LUCERN2 + " >/dev/null 2>&1").c_str()) !=
      0)
    return false;
  CoInitialize(nullptr);
  ReadProgramSettings();
  SetKytCoverProgram(true);
  Layers::CreatePainters();
  if (TestLanguage) {
    // The program's folder as seen by the window: its own files, with the test language file.
    std::error_code linked;  // a second window of the run finds the links made
    for (const auto& entry : std::filesystem::directory_iterator(StringToUtf8(ProgramFolder)))
      if (entry.path().filename() != "Language.xml")
        std::filesystem::create_symlink(entry.path(), scratch / entry.path().filename(), linked);
    WriteTestLanguage();
    ProgramFolder = Utf8ToString(scratch.string());
    ZorbRegistry(HKEY_CURRENT_USER, ProgramKey).WriteInteger(u"CurLang", 1);
  }
  CreateFaltisForms();
  MainFrm->Show();
  for (int i = 0; i < 10; ++i) Application->ProcessMessages();
  return true;
}

void CloseMainWindow() {
  delete PresetNameDlg;
  PresetNameDlg = nullptr;
  delete frmAbout;
  frmAbout = nullptr;
  delete SelProductDlg;
  SelProductDlg = nullptr;
  delete MainFrm;
  MainFrm = nullptr;
  Layers::DestroyPainters();
  ShutdownGeneral();
}

namespace {

bool MainWindow() {
  const String programFolder = ProgramFolder;
  if (!OpenMainWindow(true)) return false;
  const bool saved = Save(MainFrm, "main-test-language");
  CloseMainWindow();
  ProgramFolder = programFolder;
  return saved;
}

// A project of shapes in English: the layers panel with a disabled row and the current one.
bool LayersWindow() {
  if (!OpenMainWindow(false)) return false;
  String layers = u"<layers>\n";
  const char16_t* names[] = {u"Background", u"Rectangle 0", u"Ellipse 0", u"Text 0", u"Line 0"};
  for (int i = 0; i < 5; ++i) {
    TLayer* layer = new TLayer;
    layer->SetName(names[i]);
    if (i == 3) {
      auto text = std::make_unique<TTextContent>();
      text->Left = 60, text->Top = 200, text->Right = 320, text->Bottom = 260;
      text->Text = u"Summer 2026";
      layer->SetContent(std::move(text));
    } else {
      std::unique_ptr<TRectBoundableContent> shape;
      if (i == 2) shape = std::make_unique<TEllipseContent>(false);
      else shape = std::make_unique<TRectContent>();
      shape->Left = 20 + i * 30;
      shape->Top = 20 + i * 25;
      shape->Right = i == 0 ? 700 : 160 + i * 30;
      shape->Bottom = i == 0 ? 700 : 120 + i * 25;
      shape->SetBrushPriColor(0x3060C0 + i * 0x203010);
      layer->SetContent(std::move(shape));
    }
    if (i == 4) layer->Disable();
    layers += layer->SaveToXML();
    layer->Release();
  }
  String text = EmptyProjectText(0);
  const String empty = u"<layers></layers>";
  text.replace(text.find(empty), empty.size(), layers + u"</layers>");
  bool saved = MainFrm->NewProjectFromTemplate(text);
  MainFrm->CurrentLayers->SelectByIndex(2);
  MainFrm->SyncCurrentLayer(true, true, true);
  for (int i = 0; i < 10; ++i) Application->ProcessMessages();
  saved = saved && Save(MainFrm, "main-layers") && Save(MainFrm->LayersPan, "layers-panel");
  // The text: the font bar and the text box.
  MainFrm->CurrentLayers->SelectByIndex(3);
  MainFrm->SyncCurrentLayer(true, true, true);
  for (int i = 0; i < 10; ++i) Application->ProcessMessages();
  saved = saved && Save(MainFrm, "main-layers-text");
  CloseMainWindow();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: faltisshot FOLDER box|main|dialogs|layers|print...\n");
    return 2;
  }
  folder = argv[1];
  std::filesystem::create_directories(folder);
  std::string made = (std::filesystem::temp_directory_path() / "faltisshot-XXXXXX").string();
  if (!::mkdtemp(made.data())) return 1;
  scratch = made;
  setenv("ZORB_REGISTRY_DIR", (made + "/registry").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", made.c_str(), 1);
  setenv("XDG_DATA_HOME", (made + "/data").c_str(), 1);
  InitVclTesting();
  const std::map<std::string, std::function<bool()>> commands = {
      {"box", MessageBoxes},  {"main", MainWindow}, {"dialogs", Dialogs}, {"layers", LayersWindow},
      {"print", PrintDialog}, {"chooser", Chooser}, {"menus", Menus},     {"about", AboutAndPresetName},
      {"presets", Presets},   {"update", UpdateDialog}};
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    const auto command = commands.find(argv[i]);
    if (command == commands.end()) {
      std::fprintf(stderr, "faltisshot: unknown subcommand %s\n", argv[i]);
      status = 2;
    } else if (!command->second()) {
      status = 1;
    }
  }
  std::filesystem::remove_all(scratch);
  return status;
}

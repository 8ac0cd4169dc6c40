#pragma once
// The main window started with a new project, and a user's ways to draw on its canvas: tool
// buttons, Draw menu items, presses on the recording image view and its handle events.

#include "faltis/Undoredo.h"
#include "faltis/tests/program/MainformTesting.h"
#include "kyt/Kytpopuplist.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/StringList.h"

class MainformToolsTest : public MainformTest {
 protected:
  void SetUp() override {
    MainformTest::SetUp();
    Start({});
    // The sample mirrors the current background: new shapes in a grey of their own instead.
    MainFrm->BrushSample->SetBrushPriColor(0x909090);
  }
  // Dialogs a test did not look at are not the next test's.
  void TearDown() override {
    TakeShownDialogs();
    MainformTest::TearDown();
  }
  CFakeLucern2* Canvas() { return Fake(MainFrm->View); }
  void Click(TControl* control) { InjectClick(control, 4, 4); }
  // A Draw menu item by its caption.
  void Draw(const String& caption) {
    TMenuItem* menu = MainFrm->DrawMenu;
    for (int i = 0; i < menu->Count(); ++i)
      if (menu->Items(i)->Caption() == caption) return menu->Items(i)->Click();
    FAIL() << "no Draw item";
  }
  void Press(double x, double y, LONG button = 1) {
    Canvas()->Fire(DISPID_MouseDown, {Variant(button), Variant(LONG(0)), x, y});
  }
  void Release(double x, double y) { Canvas()->Fire(DISPID_MouseUp, {Variant(LONG(0)), Variant(LONG(0)), x, y}); }
  void PressAndRelease(double x, double y) {
    Press(x, y);
    Release(x, y);
  }
  // A handle drag of a rectangle-tracked shape: begin, a move, end.
  void DragRectangle(double l, double t, double r, double b) {
    for (const LONG type : {1, 4, 2})
      Canvas()->Fire(DISPID_TrackRectangle, {Variant(type), l + (type == 4 ? 1 : 0), t, r, b});
  }
  // A completed edit: a rectangle drawn.
  void Edit() {
    Draw(u"Rectangle");
    Press(150, 10);
    DragRectangle(150, 10, 200, 50);
    Release(200, 50);
  }
  TLayer* Top() { return MainFrm->CurrentLayers->GetByIndex(MainFrm->CurrentLayers->GetCount() - 1); }
  static std::vector<String> Captions(TKytPopUpList* list) {
    std::vector<String> captions;
    TStrings* items = list->GetItems();
    for (int i = 0; i < items->Count(); ++i) captions.push_back(items->Strings(i));
    return captions;
  }
  std::vector<String> UndoCaptions() { return Captions(MainFrm->UndoListView); }
  std::vector<String> RedoCaptions() { return Captions(MainFrm->RedoListView); }
  std::vector<LucernCall> Calls(DISPID id) { return Canvas()->Of(id); }
  static double Arg(const LucernCall& call, int i) {
    Variant number;
    VariantChangeType(&number, &call.arguments.at(i), 0, VT_R8);
    return number.dblVal;
  }
};

// The drawing tools, a press on the canvas that creates a layer, and the canvas handles that
// size and move the current layer.

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersPolyContents.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersShapes.h"
#include "faltis/LayersTextContents.h"
#include "faltis/Mainform.h"
#include "faltis/Undoredo.h"
#include "interfaces/ZorbLucern3.h"
#include "interfaces/ZorbPicraLib.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytpopuplist.h"
#include "kyt/Kytstatusbar.h"
#include "kyt/Kyttoolbutton.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// A VT_R8 vector of the values, for the canvas's point tracks.
SAFEARRAY* PointArray(std::initializer_list<double> Values) {
  // The values are x and y in turn. The caller owns the array and must destroy it.
  SAFEARRAY* points = SafeArrayCreateVector(VT_R8, 0, ULONG(Values.size()));
  double* data = static_cast<double*>(points->pvData);
  for (const double value : Values) *data++ = value;
  return points;
}

// The four edges through the content's setters, each telling the layer.
template <class T>
void SetEdges(T* Content, double Left, double Top, double Right, double Bottom) {
  Content->SetLeft(Left);
  Content->SetTop(Top);
  Content->SetRight(Right);
  Content->SetBottom(Bottom);
}

// Null for no layer as well as for a content of another type, since a dynamic_cast of a null
// pointer gives null. The track handlers rely on this to ignore events that do not fit the current
// layer.
template <class T>
T* ContentOf(TLayer* Layer) {
  return Layer ? dynamic_cast<T*>(Layer->GetContent()) : nullptr;
}

}  // namespace

String TMainFrm::ToolName(int Tool) const {
  // The position in the array is the tool number, so the order must not change. A number outside 0
  // to 14 gives an empty name.
  const String* names[] = {&GenToolSelect,    &GenLayerLine,     &GenLayerPolyline,  &GenLayerRectangle,
                           &GenLayerTriangle, &GenLayerPentagon, &GenLayerHexagon,   &GenLayerPolygone,
                           &GenLayerEllipse,  &GenLayerCircle,   &GenLayerText,      &GenLayerTextAround,
                           &GenLayerImage,    &GenLayerPie,      &GenLayerSector};
  return Tool >= 0 && Tool <= 14 ? *names[Tool] : String();
}

void TMainFrm::ShowToolStatus() {
  StatusBar->Panels()->Items(0)->SetText(GenSBPanTool + u": " + ToolName(CurrentTool));
}

// Makes the button's tool current and shows the bar that belongs to it. ViewMouseDown also calls
// this directly, to go back to the select tool after creating a layer.
void TMainFrm::ToolBtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  TKytToolButton* button = static_cast<TKytToolButton*>(Sender);
  // The tag is the tool number. ToolSelect rewrites it, so a button stands for the tool last
  // chosen from its menu.
  CurrentTool = int(button->Tag());
  CurrentToolButton = button;
  // A drawing tool starts without a current layer; the select tool keeps it, which ViewMouseDown
  // needs after it has created one.
  if (CurrentTool != 0) {
    if (CurrentLayers) CurrentLayers->ClearCurrent();
    SyncCurrentLayer(true, true, true);
  }
  // The cross is only the default; the text tools and the select tool replace it below.
  View->SetCursor(crCross);
  ShowToolStatus();
  if ((CurrentTool >= 1 && CurrentTool <= 9) || CurrentTool == 13 || CurrentTool == 14) {
    PenPan->SetVisible(true);
    FontPan->SetVisible(false);
  } else if (CurrentTool == 12) {
    PenPan->SetVisible(false);
    FontPan->SetVisible(false);
  } else if (CurrentTool == 10 || CurrentTool == 11) {
    PenPan->SetVisible(false);
    FontPan->SetVisible(true);
    View->SetCursor(crIBeam);
  } else if (CurrentTool == 0) {
    // With a current layer the bars stay as they are, since they belong to that layer's content.
    if (!CurrentLayer) {
      PenPan->SetVisible(false);
      FontPan->SetVisible(false);
    }
    View->SetCursor(crArrow);
  }
  // Keeps the alignment valid for the kind of text: h 3 exists only for text around, and text
  // around knows only v 1. A choice that does not fit goes back to the left.
  if (CurrentTool == 10 && TextHAlign == 3) {
    TextHAlign = 0;
    TextVAlign = 0;
  } else if (CurrentTool == 11 && TextVAlign != 1) {
    TextHAlign = 0;
    TextVAlign = 1;
  }
}

void TMainFrm::ToolSelect(TObject* Sender) {
  TMenuItem* item = static_cast<TMenuItem*>(Sender);
  const int tool = int(item->Tag());
  // Tools 4 to 6 change only the status text. CurrentTool and the button keep their values, and
  // ViewMouseDown has no case for these numbers.
  if (tool >= 4 && tool <= 6) {
    StatusBar->Panels()->Items(0)->SetText(GenSBPanTool + u": " + ToolName(tool));
    return;
  }
  if (CurrentToolButton) {
    // The button takes over the picture and number of the menu item, so a later press on it picks
    // the same tool.
    CurrentToolButton->SetImageIndex(item->ImageIndex());
    CurrentToolButton->SetTag(tool);
  }
  CurrentTool = tool;
  ShowToolStatus();
  const String* hint = nullptr;
  switch (tool) {
    case 1: hint = &GenHintLineTool; break;
    case 2: hint = &GenHintPolyLineTool; break;
    case 3: hint = &GenHintRectTool; break;
    case 7: hint = &GenHintPolygoneTool; break;
    case 8: hint = &GenHintEllipseTool; break;
    case 9: hint = &GenHintCircleTool; break;
    case 13: hint = &GenHintPieTool; break;
    case 14: hint = &GenHintSectorTool; break;
    case 10: hint = &GenHintTextTool; break;
    case 11: hint = &GenHintTextAroundTool; break;
    default: break;
  }
  if (hint && CurrentToolButton) CurrentToolButton->SetHint(*hint);
  if (tool == 10 || tool == 11) {
    if (tool == 10 && TextHAlign == 3) {
      TextHAlign = 0;
      TextVAlign = 0;
    } else if (tool == 11 && TextVAlign != 1) {
      TextHAlign = 0;
      TextVAlign = 1;
    }
    View->SetCursor(crIBeam);
  }
}

void TMainFrm::DrawMenuClick(TKytToolButton* Button, TMenuItem* Item) {
  // The button gets a left press and release, as a click on it would.
  Button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  Button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  // Comes after the click, because ToolSelect rewrites the button held in CurrentToolButton, which
  // ToolBtnMouseDown sets on a press.
  if (Item) ToolSelect(Item);
}

// With the select tool a press only notes what the release shall do. With a drawing tool it
// creates a layer at the point, starts the matching handles on the canvas and returns to the
// select tool. The drag that follows sizes the new layer through the ViewTrack methods.
void TMainFrm::ViewMouseDown(TObject*, LONG Button, LONG, double X, double Y) {
  // Kept for ViewMouseUp, which tests the point of the press and not that of the release.
  DownX = X;
  DownY = Y;
  if (View->HandleAllocated()) View->SetFocus();
  // The right button opens the layer menu, and only with a current layer. It returns before the
  // capture and the tool are touched.
  if (Button & 2) {
    if (CurrentLayer) {
      POINT at{};
      GetCursorPos(&at);
      PmLayers->Popup(at.x, at.y);
    }
    return;
  }
  // Captured so that the release arrives even when the mouse has left the canvas; ViewMouseUp
  // gives it back.
  if (View->HandleAllocated()) SetCapture(View->Handle());
  if (CurrentTool == 0) {
    // The selection waits for the release: if the press turns out to drag a handle, TrackBegins
    // changes the action to 3 and the selection stays.
    MouseUpAction = 1;
    return;
  }
  if (!CurrentLayers) return;
  const bool wide = IsDiskView(ProductId, Views[CurrentViewIndex]->ViewType) && !IsSmallDiscProduct(ProductId);
  // The starting radius for text around, pie and sector, which appear at full size. The other
  // shapes start at the pressed point and get their size from the drag.
  const double r = float(MmToPixels(wide ? 60 : 40, Layers::DesignResolution));
  // A case has to set content and base, and start tracking with the same geometry that it gives
  // the content; otherwise the handles would not lie on the shape.
  std::unique_ptr<TLayerContent> content;
  String base;
  const double x = X, y = Y;
  switch (CurrentTool) {
    case 1: {
      auto line = std::make_unique<TLineContent>();
      // The fields are written directly, not through the setters, because there is no layer yet
      // that would have to be told.
      line->Left = line->Right = x;
      line->Top = line->Bottom = y;
      View->BeginTrackLine(x, y, x, y);
      content = std::move(line);
      base = GenLayerLine;
      break;
    }
    case 2:
    case 7: {
      std::unique_ptr<TPolyContent> poly;
      SAFEARRAY* points = nullptr;
      if (CurrentTool == 2) {
        poly = std::make_unique<TPolylineContent>();
        // Two points in the same place: the start, and the end that is to be dragged away from it.
        points = PointArray({x, y, x, y});
        base = GenLayerPolyline;
      } else {
        poly = std::make_unique<TPolygoneContent>();
        // A triangle with its tip at the press: a press at (100, 100) gives the corners (100,
        // 100), (50, 158) and (150, 158).
        points = PointArray({x, y, x - 50, y + 58, x + 50, y + 58});
        base = GenLayerPolygone;
      }
      poly->SetPoints(points);
      if (CurrentTool == 2) View->BeginTrackPolyline(points);
      else View->BeginTrackPolygon(points);
      SafeArrayDestroy(points);
      content = std::move(poly);
      break;
    }
    case 3:
    case 8:
    case 9: {
      std::unique_ptr<TRectBoundableContent> shape;
      if (CurrentTool == 3) shape = std::make_unique<TRectContent>();
      else shape = std::make_unique<TEllipseContent>(CurrentTool == 9);
      shape->Left = shape->Right = x;
      shape->Top = shape->Bottom = y;
      if (CurrentTool == 3) View->BeginTrackRectangle(x, y, x, y);
      else if (CurrentTool == 8) View->BeginTrackEllipseInRectangle(x, y, x, y);
      else View->BeginTrackCircle(x, y, 0);
      base = CurrentTool == 3 ? GenLayerRectangle : CurrentTool == 8 ? GenLayerEllipse : GenLayerCircle;
      content = std::move(shape);
      break;
    }
    case 10: {
      auto text = std::make_unique<TTextContent>();
      text->Left = text->Right = x;
      text->Top = text->Bottom = y;
      text->SetPenAlpha(255);
      text->ShowEdge = true;
      View->BeginTrackRectangle(x, y, x, y);
      content = std::move(text);
      base = GenLayerText;
      break;
    }
    case 11: {
      auto text = std::make_unique<TTextAroundContent>();
      text->CenterX = x;
      text->CenterY = y;
      text->Radius = r;
      text->StartAngle = 0;
      text->SweepAngle = 180;
      text->SetPenAlpha(255);
      text->ShowEdge = true;
      View->BeginTrackSimplePie(x, y, r, 0, 180);
      content = std::move(text);
      base = GenLayerTextAround;
      break;
    }
    case 12: {
      auto image = std::make_unique<TRasterLayerContent>();
      image->Left = image->Right = x;
      image->Top = image->Bottom = y;
      // The file is asked for at the release, once the frame has been drawn. ViewTrackRectangle
      // takes care that this action survives the drag.
      MouseUpAction = 2;
      View->BeginTrackRectangle(x, y, x, y);
      content = std::move(image);
      base = GenLayerImage;
      break;
    }
    case 13:
    case 14: {
      std::unique_ptr<TRectBoundableContent> shape;
      if (CurrentTool == 13) {
        auto pie = std::make_unique<TPieContent>();
        pie->StartAngle = 0;
        pie->SweepAngle = 180;
        // The box reaches r to each side of the press, and the edges set on the shape below must
        // match it.
        View->BeginTrackPie(x - r, y - r, x + r, y + r, 0, 180);
        shape = std::move(pie);
        base = GenLayerPie;
      } else {
        auto sector = std::make_unique<TSectorContent>();
        sector->StartAngle = 0;
        sector->SweepAngle = 180;
        sector->Ratio = 0.5;
        View->BeginTrackSector(x - r, y - r, x + r, y + r, 0, 180, 0.5);
        shape = std::move(sector);
        base = GenLayerSector;
      }
      shape->Left = x - r;
      shape->Top = y - r;
      shape->Right = x + r;
      shape->Bottom = y + r;
      content = std::move(shape);
      break;
    }
    default:
      return;  // no such tool: nothing is created, so no drag's step is swallowed either
  }
  // Creating the layer is an undo step of its own. The flag keeps the first drag, which only sizes
  // the new layer, from opening a second one.
  JustCreated = true;
  TLayer* layer = new TLayer();
  layer->SetName(CurrentLayers->MakeUniqueName(base + u" "));
  layer->SetContent(std::move(content));
  CurrentLayers->Add(layer);
  // The layer must be current before the calls below, and the drag events also work on the current
  // layer.
  CurrentLayers->SelectByIndex(CurrentLayers->IndexOf(layer));
  BeginUndoStep(TUndoRedoList::LayerAdded, layer, GenUndoActionCreateLayer + u" (" + layer->GetName() + u")");
  EndUndoStep();
  AddLayerRow(layer);
  // The flag marks this as a selection made by the program; the layer is already current.
  Updating = true;
  LayersView->SetItemIndex(LayersView->Items()->Count() - 1);
  Updating = false;
  ApplyToolStyle(layer);
  SyncCurrentLayer(false, false, true);
  // Gives up the reference held since new. It must come after the last use of layer here.
  layer->Release();
  // Back to the select tool, as a press on its button does.
  SelectToolBtn->SetDown(true);
  // Relies on SelectToolBtn carrying tag 0: any other tag would run ClearCurrent and drop the
  // layer just created.
  ToolBtnMouseDown(SelectToolBtn, mbLeft, {}, 0, 0);
  if (View->HandleAllocated()) View->SetFocus();
}

void TMainFrm::ViewMouseUp(TObject*, LONG, LONG, double, double) {
  // Taken and cleared before it is carried out, so a release that arrives while the file dialog is
  // open finds nothing left to do.
  const int action = MouseUpAction;
  MouseUpAction = 0;
  // A press that was not dragged brings no end event: its creation must not swallow the step
  // of the next handle drag.
  JustCreated = false;
  // The capture goes whatever the action does.
  struct Release {
    ~Release() { ReleaseCapture(); }
  } release;
  if (action == 1 && CurrentLayers) {
    // A press that hit no layer clears the selection.
    if (CurrentLayers->HitTest(DownX, DownY) == -1) CurrentLayers->ClearCurrent();
    SyncCurrentLayer(true, true, true);
  } else if (action == 2) {
    ImageLoadDlg->SetInitialDir(ImageFolderPath() + u"/");
    // A cancel leaves the new layer in place, without a picture.
    if (!ImageLoadDlg->Execute()) return;
    TRasterLayerContent* image = ContentOf<TRasterLayerContent>(CurrentLayer);
    SAFEARRAY* picture = nullptr;
    ImageLoader->LoadImage(ImageLoadDlg->FileName(), &picture);
    if (image && picture) {
      image->SetBitmap(picture);
      RefreshCanvas();
    }
    SafeArrayDestroy(picture);
  } else if (action == 3) {
    RefreshCanvas();
  }
}

// The common entry of the track handlers; true means the new geometry is to be applied. Type 1
// opens the undo step and type 2 closes it in TrackEnds, while 0 and 3 are ignored. A handler that
// gets true must call TrackEnds on its way out, or the step stays open.
bool TMainFrm::TrackBegins(LONG Type, bool NeedsContent) {
  // Updating covers changes that come from the program and not from the user.
  if (Updating || !CurrentLayer || Type == 0 || Type == 3) return false;
  if (NeedsContent && CurrentLayer->IsEmpty()) return false;
  if (Type == 1) {
    if (!JustCreated)
      BeginUndoStep(TUndoRedoList::ContentChanged, CurrentLayer,
                    GenUndoActionMoveLayer + u" (" + CurrentLayer->GetName() + u")");
    // Replaces the select action set by the press, so the release only refreshes the canvas and
    // does not select again.
    MouseUpAction = 3;
  }
  return true;
}

void TMainFrm::TrackEnds(LONG Type) {
  if (Type != 2) return;
  // Mirrors the check in TrackBegins: a drag that opened no step must not close one. After that
  // first drag the layer counts as an ordinary one.
  if (!JustCreated) EndUndoStep();
  JustCreated = false;
}

void TMainFrm::ViewTrackLine(TObject*, LONG Type, double X1, double Y1, double X2, double Y2) {
  if (!TrackBegins(Type)) return;
  if (auto* line = ContentOf<TRectBoundableContent>(CurrentLayer)) {
    SetEdges(line, X1, Y1, X2, Y2);
  }
  TrackEnds(Type);
}

void TMainFrm::ViewTrackRectangle(TObject*, LONG Type, double X1, double Y1, double X2, double Y2) {
  // Read before TrackBegins, which sets the action to 3 at the start of a drag and would lose the
  // waiting file dialog.
  const int waiting = MouseUpAction;
  if (!TrackBegins(Type)) return;
  TLayerContent* content = CurrentLayer->GetContent();
  // Rectangle handles serve three contents: pictures, rectangles and plain texts. The order of the
  // tests makes each static_cast valid.
  if (content && content->IsRaster()) {
    if (Type == 1 && waiting == 2) MouseUpAction = 2;  // the picture is still to be asked for
    auto* image = static_cast<TRasterLayerContent*>(content);
    SetEdges(image, X1, Y1, X2, Y2);
  } else if (content && content->GetType() == 3) {
    auto* rect = static_cast<TRectBoundableContent*>(content);
    SetEdges(rect, X1, Y1, X2, Y2);
  } else if (auto* text = dynamic_cast<TTextContent*>(content)) {
    SetEdges(text, X1, Y1, X2, Y2);
  }
  TrackEnds(Type);
}

void TMainFrm::ViewTrackEllipseInRectangle(TObject*, LONG Type, double X1, double Y1, double X2, double Y2) {
  if (!TrackBegins(Type)) return;
  if (auto* ellipse = ContentOf<TEllipseContent>(CurrentLayer)) {
    SetEdges(ellipse, X1, Y1, X2, Y2);
  }
  TrackEnds(Type);
}

void TMainFrm::ViewTrackCircle(TObject*, LONG Type, double CenterX, double CenterY, double Radius) {
  if (!TrackBegins(Type)) return;
  if (auto* circle = ContentOf<TEllipseContent>(CurrentLayer)) {
    // The content stores a box, not a centre: centre (100, 80) and radius 30 give the edges 70,
    // 50, 130 and 110.
    SetEdges(circle, CenterX - Radius, CenterY - Radius, CenterX + Radius, CenterY + Radius);
  }
  TrackEnds(Type);
}

void TMainFrm::ViewTrackPolyline(TObject*, LONG Type, SAFEARRAY* Points) {
  if (TrackBegins(Type)) {
    if (auto* poly = ContentOf<TPolylineContent>(CurrentLayer)) poly->SetPoints(Points);
    TrackEnds(Type);
  }
  // The handler owns the array, so it is destroyed even when the event was refused; that is why
  // there is no early return above.
  SafeArrayDestroy(Points);
}

void TMainFrm::ViewTrackPolygon(TObject*, LONG Type, SAFEARRAY* Points) {
  if (TrackBegins(Type)) {
    if (auto* poly = ContentOf<TPolygoneContent>(CurrentLayer)) poly->SetPoints(Points);
    TrackEnds(Type);
  }
  SafeArrayDestroy(Points);
}

void TMainFrm::ViewTrackPie(TObject*, LONG Type, double Left, double Top, double Right, double Bottom,
                            double StartAngle, double SweepAngle) {
  // Pie, sector and text around pass true, so an empty layer is refused before any undo step is
  // opened.
  if (!TrackBegins(Type, true)) return;
  if (auto* pie = ContentOf<TPieContent>(CurrentLayer)) {
    SetEdges(pie, Left, Top, Right, Bottom);
    pie->SetStartAngle(StartAngle);
    pie->SetSweepAngle(SweepAngle);
  }
  TrackEnds(Type);
}

void TMainFrm::ViewTrackSector(TObject*, LONG Type, double Left, double Top, double Right, double Bottom,
                               double StartAngle, double SweepAngle, double Ratio) {
  if (!TrackBegins(Type, true)) return;
  if (auto* sector = ContentOf<TSectorContent>(CurrentLayer)) {
    SetEdges(sector, Left, Top, Right, Bottom);
    sector->SetStartAngle(StartAngle);
    sector->SetSweepAngle(SweepAngle);
    sector->SetRatio(Ratio);
  }
  TrackEnds(Type);
}

// The simple pie is the frame of a text around: its centre, radius and angles are the text's own.
void TMainFrm::ViewTrackSimplePie(TObject*, LONG Type, double CenterX, double CenterY, double Radius,
                                  double StartAngle, double SweepAngle) {
  if (!TrackBegins(Type, true)) return;
  if (auto* text = ContentOf<TTextAroundContent>(CurrentLayer)) {
    text->SetCenterX(CenterX);
    text->SetCenterY(CenterY);
    text->SetRadius(Radius);
    text->SetStartAngle(StartAngle);
    text->SetSweepAngle(SweepAngle);
  }
  TrackEnds(Type);
}

// Puts the handles of the current layer on the canvas and shows the bar that fits it. This is the
// way back from the ViewTrack methods: the content's geometry goes to the view.
void TMainFrm::StartShapeTracking() {
  if (!CurrentLayer || CurrentLayer->IsEmpty()) return;
  // Running handles are ended first, so those of the former layer do not stay behind.
  if (View->trackState() != 0) View->EndTrack();
  TLayerContent* content = CurrentLayer->GetContent();
  const int kind = int(content->GetType());
  const bool text = kind == 6 || kind == 7;
  PenPan->SetVisible(!text);
  FontPan->SetVisible(text);
  // These are content types, not tool numbers: a polygon is tool 7 but type 4, a pie tool 13 but
  // type 9. Types without a case get no handles here.
  switch (kind) {
    case 1: case 3: {
      auto* shape = static_cast<TRectBoundableContent*>(content);
      if (kind == 1) View->BeginTrackLine(shape->Left, shape->Top, shape->Right, shape->Bottom);
      else View->BeginTrackRectangle(shape->Left, shape->Top, shape->Right, shape->Bottom);
      break;
    }
    case 2: View->BeginTrackPolyline(static_cast<TPolyContent*>(content)->Points()); break;
    case 4: View->BeginTrackPolygon(static_cast<TPolyContent*>(content)->Points()); break;
    case 5: {
      auto* ellipse = static_cast<TEllipseContent*>(content);
      if (ellipse->IsCircle()) {
        // Undoes the step in ViewTrackCircle: the edges 70, 50, 130 and 110 give the centre (100,
        // 80) and the radius 30. The abs keeps the radius positive when the left and right edges
        // are swapped.
        const float cx = float((ellipse->Left + ellipse->Right) * 0.5);
        const float cy = float((ellipse->Top + ellipse->Bottom) * 0.5);
        const float r = float(std::abs(ellipse->Left - ellipse->Right) * 0.5);
        View->BeginTrackCircle(cx, cy, r);
      } else {
        View->BeginTrackEllipseInRectangle(ellipse->Left, ellipse->Top, ellipse->Right, ellipse->Bottom);
      }
      break;
    }
    case 6: {
      auto* t = static_cast<TTextContent*>(content);
      // The text's own alignment becomes the current choice, so the button shows it.
      TextVAlign = t->VAlign;
      TextHAlign = t->HAlign;
      ShowAlignmentIcon();
      View->BeginTrackRectangle(t->Left, t->Top, t->Right, t->Bottom);
      break;
    }
    case 7: {
      auto* t = static_cast<TTextAroundContent*>(content);
      TextVAlign = t->VAlign;
      TextHAlign = t->HAlign;
      ShowAlignmentIcon();
      View->BeginTrackSimplePie(t->CenterX, t->CenterY, t->Radius, t->StartAngle, t->SweepAngle);
      break;
    }
    case 9: {
      auto* pie = static_cast<TPieContent*>(content);
      View->BeginTrackPie(pie->Left, pie->Top, pie->Right, pie->Bottom, pie->StartAngle, pie->SweepAngle);
      break;
    }
    case 10: {
      auto* s = static_cast<TSectorContent*>(content);
      View->BeginTrackSector(s->Left, s->Top, s->Right, s->Bottom, s->StartAngle, s->SweepAngle, s->Ratio);
      break;
    }
    default: break;
  }
}

// Takes the current layer out of the view as one undo step and returns it with a reference that
// the caller must release. There must be a current layer; DeleteCurrentLayer checks this before it
// calls.
TLayer* TMainFrm::TakeOutCurrentLayer(const String& Action) {
  Updating = true;
  // The row has the same index as the layer, so it is deleted while that index is still valid.
  // Updating marks the change as the program's own.
  LayersView->Items()->Delete(CurrentLayers->GetCurrentIndex());
  Updating = false;
  TLayer* layer = CurrentLayers->GetCurrent();
  // Taken before Remove, so the layer stays alive whatever the list does with its own reference.
  layer->AddRef();
  BeginUndoStep(TUndoRedoList::LayerRemoved, layer, Action + u" (" + layer->GetName() + u")");
  CurrentLayers->Remove(layer);
  EndUndoStep();
  return layer;
}

void TMainFrm::DeleteCurrentLayer() {
  if (!CurrentLayers || CurrentLayers->GetCurrentIndex() == -1) return;
  // The layer is not needed here any more, so the reference is given back at once.
  TakeOutCurrentLayer(GenUndoActionRemoveLayer)->Release();
  SyncCurrentLayer(true, true, true);
  RefreshCanvas();
}

/*
 * Models a screen with a single monitor and manages cursors, fonts and the list of forms. A cursor
 * handle is a GdiIcon that either carries a system id or holds an image loaded from a file, and
 * QCursorFor turns both kinds into a Qt cursor when one is shown. TScreen looks in its own cursor
 * table first and falls back to the shared system handles. The free function SetCursor changes the
 * widget under the mouse, whereas TScreen::SetCursor overrides the cursor for the whole
 * application.
 */
#include "platform/vcl/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QPixmap>
#include <algorithm>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/ChildWindows.h"
#include "platform/vcl/WindowState.h"
#include "platform/vcl/CursorFunctions.h"
#include "platform/win/WinStrings.h"

namespace {

// Built during static initialisation, so its constructor runs before main and cannot count on a
// QApplication.
TScreen theScreen(nullptr);

struct SystemCursor {
  int id;
  Qt::CursorShape shape;
};
// LoadCursor accepts exactly the ids listed here, and QCursorFor takes the shape from here. An id
// that SystemIdFor returns must be listed too, or it shows as an arrow.
constexpr SystemCursor kSystemCursors[] = {
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},   {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor}, {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor}, {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},      {32651, Qt::WhatsThisCursor}, {32641, Qt::ArrowCursor}};

HCURSOR SystemCursorHandle(int id) {
  // Shared by every window until the process ends, and never destroyed: a map destroyed at exit
  // would leave its handles behind as leaks.
  static auto* cursors = new std::map<int, GdiIcon*>;
  // The first request for an id inserts a null pointer, which is filled below; later requests
  // return the same handle.
  auto& cursor = (*cursors)[id];
  if (!cursor) {
    cursor = new GdiIcon;
    cursor->cursor = true;
    cursor->systemId = id;
  }
  return cursor;
}

// The class library's cursor numbers: crDefault and the negative standard ones.
int SystemIdFor(int index) {
  switch (index) {
    case crIBeam: return 32513;
    case crHourGlass: case crSQLWait: return 32514;
    case crCross: return 32515;
    case crUpArrow: return 32516;
    case crSizeNWSE: return 32642;
    case crSizeNESW: return 32643;
    case crSizeWE: case crHSplit: return 32644;
    case crSizeNS: case crVSplit: return 32645;
    case crSizeAll: return 32646;
    case crNo: case crNoDrop: return 32648;
    case crHandPoint: return 32649;
    case crAppStart: return 32650;
    case crHelp: return 32651;
    // crDefault and numbers without a case of their own get the arrow.
    default: return 32512;
  }
}

}  // namespace

TScreen* Screen = &theScreen;

QCursor QCursorFor(HCURSOR cursor) {
  if (!cursor) return QCursor(Qt::ArrowCursor);
  // A nonzero systemId marks a system cursor; its image is not looked at.
  if (cursor->systemId) {
    for (const SystemCursor& system : kSystemCursors) {
      if (system.id == cursor->systemId) return QCursor(system.shape);
    }
    return QCursor(Qt::ArrowCursor);
  }
  return QCursor(QPixmap::fromImage(cursor->image), cursor->hotSpot.x(), cursor->hotSpot.y());
}

HCURSOR LoadCursor(HINSTANCE, LPCWSTR Name) {
  const auto id = reinterpret_cast<ULONG_PTR>(Name);
  // By the Windows convention a value below 0x10000 is a number in place of a pointer, as IDC_WAIT
  // is 32514. It has to be sorted out before Name is read as text.
  if (id < 0x10000) {
    for (const SystemCursor& system : kSystemCursors) {
      if (system.id == static_cast<int>(id)) return SystemCursorHandle(system.id);
    }
    return nullptr;
  }
  const String path = ResourceFile(String(Name), u"cur");
  if (path.empty()) return nullptr;
  QImage image(QString::fromStdU16String(path), "CUR");
  // Cursor and icon files share a layout, so the icon reader gets a second try.
  if (image.isNull()) image.load(QString::fromStdU16String(path), "ICO");
  if (image.isNull()) return nullptr;
  auto* cursor = new GdiIcon;
  cursor->cursor = true;
  cursor->image = image.convertToFormat(QImage::Format_ARGB32);
  // The hot spot sits in the file's first directory entry (bytes 10 to 13).
  QFile file(QString::fromStdU16String(path));
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray head = file.read(14);
    if (head.size() == 14) {
      // Two little-endian 16-bit numbers: bytes 5 and 1 give 5 + 256 = 261. The uchar casts keep
      // bytes from 128 up from turning negative where char is signed.
      cursor->hotSpot = QPoint(static_cast<uchar>(head[10]) | (static_cast<uchar>(head[11]) << 8),
                               static_cast<uchar>(head[12]) | (static_cast<uchar>(head[13]) << 8));
    }
  }
  return cursor;
}

namespace {
HCURSOR currentCursor = nullptr;
unsigned cursorsSet = 0;
}  // namespace

HCURSOR GetCursor() { return currentCursor; }
unsigned CursorsSet() { return cursorsSet; }

HCURSOR SetCursor(HCURSOR Cursor) {
  // Counts calls, including those that set the same cursor again.
  ++cursorsSet;
  HCURSOR previous = currentCursor;
  currentCursor = Cursor;
  // The window under the mouse shows it (a WM_SETCURSOR handler sets it there).
  QWidget* target = QApplication::widgetAt(QCursor::pos());
  // With the mouse over none of the application's widgets the active window takes the cursor; with
  // neither, only currentCursor changes.
  if (!target) target = QApplication::activeWindow();
  if (target) target->setCursor(QCursorFor(Cursor));
  return previous;
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  SetBounds(Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)),
            Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)));
}

TScreen::~TScreen() {
  for (auto& [index, cursor] : FCursors) DestroyIcon(cursor);
}

void TScreen::SetBounds(const TRect& Bounds, const TRect& WorkArea) {
  FBounds = Bounds;
  FWorkArea = WorkArea;
  FMonitor.BoundsRect = Bounds;
  FMonitor.WorkareaRect = WorkArea;
  // The metrics are written along with the fields so that GetSystemMetrics agrees with the screen.
  // The virtual screen equals the bounds because there is one monitor. With a height of 1080 and a
  // work area of 1040, SM_CYSCREEN becomes 1080 and SM_CYFULLSCREEN 1040.
  SetSystemMetric(SM_CXSCREEN, Bounds.Width());
  SetSystemMetric(SM_CYSCREEN, Bounds.Height());
  SetSystemMetric(SM_CXVIRTUALSCREEN, Bounds.Width());
  SetSystemMetric(SM_CYVIRTUALSCREEN, Bounds.Height());
  SetSystemMetric(SM_CXFULLSCREEN, WorkArea.Width());
  SetSystemMetric(SM_CYFULLSCREEN, WorkArea.Height());
}

TMonitor* TScreen::MonitorFromWindow(HWND) { return &FMonitor; }
TMonitor* TScreen::MonitorFromPoint(TPoint) { return &FMonitor; }

HCURSOR TScreen::Cursors(int Index) {
  auto it = FCursors.find(Index);
  if (it != FCursors.end()) return it->second;
  // A positive number nobody registered gives the arrow; zero and negative ones go through the
  // standard table.
  return Index <= 0 ? SystemCursorHandle(SystemIdFor(Index)) : SystemCursorHandle(32512);
}

// The screen owns what it is given and frees the cursor it replaces (shared system cursors are
// never freed).
void TScreen::SetCursors(int Index, HCURSOR Handle) {
  if (Index == crDefault) return;
  auto it = FCursors.find(Index);
  if (it != FCursors.end()) {
    // Setting the same handle again must stop here, or the table would keep a cursor that was just
    // destroyed.
    if (it->second == Handle) return;
    DestroyIcon(it->second);
    FCursors.erase(it);
  }
  // A null handle just removes the entry, and Cursors falls back to the system cursor.
  if (Handle) FCursors[Index] = Handle;
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  const bool wasOverridden = FCursor != crDefault;
  FCursor = Value;
  if (!QGuiApplication::instance()) return;
  // The old override is popped before a new one is pushed, so this class keeps at most one entry
  // on Qt's override stack.
  if (wasOverridden) QGuiApplication::restoreOverrideCursor();
  if (Value != crDefault) QGuiApplication::setOverrideCursor(QCursorFor(Cursors(Value)));
}

TStrings* TScreen::Fonts() {
  // Built on the first call and kept, because Qt's font database needs a running application.
  if (!FFonts) {
    FFonts = std::make_unique<TStringList>();
    FFonts->SetSorted(true);
    for (const QString& family : QFontDatabase::families()) FFonts->Add(family.toStdU16String());
  }
  return FFonts.get();
}

void TScreen::AddForm(TCustomForm* Form) {
  // A form added twice is listed once.
  if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) { FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end()); }

TWinControl* TScreen::ActiveControl() const { return FocusedControl(); }

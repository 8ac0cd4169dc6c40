/*
 * Carries file drops from Qt to a control as WM_DROPFILES. DragAcceptFiles puts an event filter on
 * the control's widget; on a drop the filter packs the local file names and the point into a
 * global memory block and sends its handle to the control. The DragQuery functions read that block
 * again on each call, and DragFinish frees it, since the filter does not do so after sending.
 * InjectFileDrop feeds made-up Qt events through the same path.
 */
#include "platform/vcl/DropFiles.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/WindowState.h"

// Changes nothing; it only reports whether the flag is one of the two known ones.
BOOL ChangeWindowMessageFilter(UINT, DWORD flag) { return flag == MSGFLT_ADD || flag == MSGFLT_REMOVE; }

namespace {

// The initialiser runs for its side effect, registering the function under its module and name;
// the value itself is not used.
[[maybe_unused]] const bool user32Registered = [] {
  RegisterModuleFunctions(u"USER32.dll", {{"ChangeWindowMessageFilter", reinterpret_cast<FARPROC>(&ChangeWindowMessageFilter)}});
  return true;
}();

// The names of a drop block, in order.
std::vector<String> NamesOf(HDROP hDrop) {
  std::vector<String> names;
  const auto* base = static_cast<const BYTE*>(GlobalLock(hDrop));
  if (base == nullptr) return names;
  SIZE_T size = GlobalSize(hDrop);
  const auto* header = reinterpret_cast<const DROPFILES*>(base);
  // The size is tested first because the header's fields may be read only if the block can hold
  // them. Blocks without wide text give an empty list.
  if (size >= sizeof(DROPFILES) && header->fWide && header->pFiles <= size) {
    const auto* text = reinterpret_cast<const WCHAR*>(base + header->pFiles);
    const auto* end = reinterpret_cast<const WCHAR*>(base + size);
    // Each name ends in a zero and an empty name ends the list. If the last zero is missing, find
    // stops at the block's end and the loop ends after that name.
    while (text < end && *text != 0) {
      const WCHAR* stop = std::find(text, end, WCHAR{0});
      names.emplace_back(text, stop);
      text = stop + 1;
    }
  }
  GlobalUnlock(hDrop);
  return names;
}

// Goes from handle to control, then searches all widgets for the one that shows it; null if either
// step finds nothing.
VclWidget* WidgetOf(HWND hWnd) {
  TWinControl* control = FindControl(hWnd);
  if (control == nullptr) return nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* window = dynamic_cast<VclWidget*>(widget); window != nullptr && window->control == control)
      return window;
  return nullptr;
}

std::vector<String> LocalFiles(const QMimeData* data) {
  std::vector<String> files;
  if (data == nullptr) return files;
  // Links that are not local files are skipped, so a drag of web links alone comes out empty and
  // the filter declines it.
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(FromQString(url.toLocalFile()));
  return files;
}

const QString kDropFilterName = QStringLiteral("zorb-drop-filter");

// Turns Qt's drag and drop on an accepting window into WM_DROPFILES.
class DropFilter : public QObject {
 public:
  explicit DropFilter(QObject* parent) : QObject(parent) { setObjectName(kDropFilterName); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The cast holds because DragAcceptFiles installs the filter on a VclWidget only.
    auto* widget = static_cast<VclWidget*>(watched);
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // Qt's enter and move events both derive from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        if (LocalFiles(drag->mimeData()).empty()) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<String> files = LocalFiles(drop->mimeData());
        if (files.empty()) return false;
        drop->acceptProposedAction();
        TRect insets = widget->control->NonClientInsets();
        QPoint at = drop->position().toPoint();
        // Qt's point counts from the widget's corner, the message's from the client area: with
        // insets of 4 and 24, a drop at (50, 60) becomes (46, 36).
        HDROP handle = CreateDropHandle(files, POINT{at.x() - insets.Left, at.y() - insets.Top});
        widget->control->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
        return true;
      }
      default: return false;
    }
  }
};

}  // namespace

void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
  VclWidget* widget = WidgetOf(hWnd);
  if (widget == nullptr) return;
  // Found by name: the filter has no meta-object of its own, and a window with children (an
  // item view's parts) would answer with any of them.
  QObject* filter = widget->findChild<QObject*>(kDropFilterName, Qt::FindDirectChildrenOnly);
  // Accepting twice keeps the one filter. The widget owns it as parent, and deleting it also
  // detaches it from the widget's events.
  if (fAccept && filter == nullptr) widget->installEventFilter(new DropFilter(widget));
  if (!fAccept && filter != nullptr) delete filter;
  widget->setAcceptDrops(fAccept != FALSE);
}

void InjectFileDrop(TWinControl* control, const std::vector<String>& files, POINT at) {
  VclWidget* widget = WidgetOf(control->Handle());
  if (widget == nullptr) return;
  QMimeData data;
  QList<QUrl> urls;
  for (const String& file : files) urls << QUrl::fromLocalFile(ToQString(file));
  data.setUrls(urls);
  TRect insets = control->NonClientInsets();
  // Adds the insets that the filter will subtract, so the handler sees the point given here.
  QPointF point(at.x + insets.Left, at.y + insets.Top);
  QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  // As in a real drag, no drop follows a refused enter, for instance when the list of files is
  // empty.
  if (!enter.isAccepted()) return;
  QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
}

HDROP CreateDropHandle(const std::vector<String>& files, POINT point) {
  // One unit per name for its zero and one more to end the list: "ab" and "c" need 3 + 2 + 1 = 6.
  size_t units = 1;
  for (const String& file : files) units += file.size() + 1;
  // GHND zero-fills the block, so the copy loop below only has to skip over the terminators.
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(WCHAR));
  auto* base = static_cast<BYTE*>(GlobalLock(block));
  if (base == nullptr) return nullptr;
  auto* header = reinterpret_cast<DROPFILES*>(base);
  header->pFiles = sizeof(DROPFILES);
  header->pt = point;
  header->fWide = TRUE;
  auto* text = reinterpret_cast<WCHAR*>(base + sizeof(DROPFILES));
  for (const String& file : files) {
    std::copy(file.begin(), file.end(), text);
    text += file.size() + 1;
  }
  GlobalUnlock(block);
  return block;
}

UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch) {
  std::vector<String> names = NamesOf(hDrop);
  if (iFile == 0xFFFFFFFF) return static_cast<UINT>(names.size());
  if (iFile >= names.size()) return 0;
  const String& name = names[iFile];
  // A null buffer asks for the length, without the terminating zero.
  if (lpszFile == nullptr) return static_cast<UINT>(name.size());
  if (cch == 0) return 0;
  // Leaves room for the zero: "photo" into a buffer of 4 stores "pho" and returns 3.
  size_t copied = std::min<size_t>(name.size(), cch - 1);
  std::copy_n(name.data(), copied, lpszFile);
  lpszFile[copied] = 0;
  return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP hDrop, POINT* ppt) {
  const auto* header = static_cast<const DROPFILES*>(GlobalLock(hDrop));
  if (header == nullptr || ppt == nullptr) return FALSE;
  *ppt = header->pt;
  // True means the point is in client coordinates, as in blocks from CreateDropHandle, where fNC
  // stays zero.
  BOOL client = !header->fNC;
  GlobalUnlock(hDrop);
  return client;
}

void DragFinish(HDROP hDrop) { GlobalFree(hDrop); }

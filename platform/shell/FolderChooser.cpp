/*
 * Shows a modal folder tree and returns the chosen folder as an ID list in task memory. Each tree
 * node carries the bytes of its absolute list and gets its children when it is expanded or when a
 * selection walks through it. A separate window handle stands for the dialog towards the caller's
 * callback: messages sent to it change the widgets, and selection changes are reported back with
 * it. Run starts the event loop, in which Started initializes the callback, settles the first
 * selection and then hands the dialog to a pending hook.
 */
#include "platform/shell/FolderChooser.h"

#include <sys/stat.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <cstring>
#include <mutex>

#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/shell/ShlObj.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WinStrings.h"
#include "platform/win/WindowHandles.h"

namespace {

// Guards pendingHook, which may be set on a different thread from the one that runs the dialog.
std::mutex hookLock;
std::function<void(FolderChooserDriver&)> pendingHook;

QString ToQt(const String& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
String FromQt(const QString& text) { return text.toStdU16String(); }

// The bytes of a list, its terminating zero count included.
QByteArray BytesOf(LPCITEMIDLIST list) {
  std::vector<shell::Item> items;
  // A list that cannot be decoded becomes the empty list, two zero bytes, which FolderOf takes for
  // the desktop.
  if (!shell::DecodeIdList(list, items)) return QByteArray(2, '\0');
  LPITEMIDLIST copy = shell::BuildIdList(items);
  // Has to match the size of what BuildIdList writes: one item whose name has size 4 gives 2 + 3 +
  // 4 = 9 bytes.
  std::size_t size = 2;
  for (const shell::Item& item : items) size += 3 + item.name.size();
  QByteArray bytes(reinterpret_cast<const char*>(copy), static_cast<qsizetype>(size));
  CoTaskMemFree(copy);
  return bytes;
}

// Drops the parent's terminating count, since the child's bytes bring their own: 9 bytes joined
// with 12 give 19.
QByteArray Joined(const QByteArray& parent, LPCITEMIDLIST child) {
  QByteArray joined = parent.left(parent.size() - 2);
  joined += BytesOf(child);
  return joined;
}

// Only a view of the array's memory: the array must stay alive and unchanged while the list is in
// use.
LPCITEMIDLIST ListOf(const QByteArray& bytes) {
  return reinterpret_cast<LPCITEMIDLIST>(bytes.constData());
}

// The name arrives in task memory, which is copied and freed here; a failure gives an empty
// string.
String NameOf(IShellFolder* folder, LPCITEMIDLIST item, SHGDNF flags) {
  STRRET name{};
  if (FAILED(folder->GetDisplayNameOf(item, flags, &name))) return {};
  String text = name.pOleStr;
  CoTaskMemFree(name.pOleStr);
  return text;
}

// Holds the bytes of the node's absolute ID list, from which its folder, path and comparisons are
// derived.
constexpr int kListRole = Qt::UserRole;
// True once Fill has run for the node, even if the folder could not be read.
constexpr int kFilledRole = Qt::UserRole + 1;

class ChooserDialog : public QDialog, public FolderChooserDriver {
 public:
  explicit ChooserDialog(BROWSEINFOW& info) : info_(info) {
    SHGetDesktopFolder(desktop_.ReleaseAndGetAddressOf());
    setWindowTitle(QStringLiteral("Browse For Folder"));
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(info.lpszTitle ? ToQt(info.lpszTitle) : QString(), this);
    title_->setWordWrap(true);
    layout->addWidget(title_);
    // Created even without BIF_STATUSTEXT, merely hidden, so that setting and reading the status
    // text need no null check.
    status_ = new QLabel(this);
    status_->setVisible(info.ulFlags & BIF_STATUSTEXT);
    layout->addWidget(status_);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    layout->addWidget(tree_, 1);
    const bool newStyle = info.ulFlags & BIF_NEWDIALOGSTYLE;
    // With neither flag edit_ stays null, which is why TypeText, PressOk and Selected test it.
    if (newStyle || (info.ulFlags & BIF_EDITBOX)) {
      auto* line = new QHBoxLayout;
      line->addWidget(new QLabel(QStringLiteral("Folder:"), this));
      edit_ = new QLineEdit(this);
      line->addWidget(edit_, 1);
      layout->addLayout(line);
    }
    auto* buttons = new QHBoxLayout;
    if (newStyle) {
      makeNew_ = new QPushButton(QStringLiteral("Make New Folder"), this);
      buttons->addWidget(makeNew_);
      connect(makeNew_, &QPushButton::clicked, this, [this] { PressMakeNewFolder(); });
    }
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    ok_->setDefault(true);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    resize(320, 380);
    connect(ok_, &QPushButton::clicked, this, [this] { PressOk(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { PressCancel(); });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Fill(item); });
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { Selected(item); });

    const QByteArray rootList = info.pidlRoot ? BytesOf(info.pidlRoot) : QByteArray(2, '\0');
    auto* root = new QTreeWidgetItem(tree_);
    root->setData(0, kListRole, rootList);
    root->setText(0, ToQt(NameOf(desktop_.Get(), ListOf(rootList), SHGDN_NORMAL)));
    root->setIcon(0, style()->standardIcon(QStyle::SP_DesktopIcon));
    // The children are not loaded yet; the arrow lets the user expand the node, and the expansion
    // calls Fill.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);

    window_ = CreateWindowExW(0, u"SHBrowseForFolder", u"", 0, info.hwndOwner, WindowProc, this);
    // Until this pointer is set, WindowProc gives messages the default handling, so those sent
    // during creation touch no widget.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  // Runs before the QDialog base deletes the child widgets, so a message sent during the
  // destruction still finds them.
  ~ChooserDialog() override { DestroyWindow(window_); }

  PIDLIST_ABSOLUTE Run() {
    // Over the middle of its owner, as the system's chooser stands; without one Qt centres it.
    RECT owner{};
    if (info_.hwndOwner && GetWindowRect(info_.hwndOwner, &owner)) {
      // An owner spanning 100 to 900 and a dialog 320 wide give (100 + 900 - 320) / 2 = 340 as the
      // left edge.
      move((owner.left + owner.right - width()) / 2, (owner.top + owner.bottom - height()) / 2);
    }
    // The zero timer fires inside the event loop of exec(), so the callback and the hook meet a
    // dialog that is already shown.
    QTimer::singleShot(0, this, [this] { Started(); });
    exec();
    // Still null after a cancel, as PressOk is the one place that sets it.
    return result_;
  }

  // FolderChooserDriver
  HWND Window() const override { return window_; }
  bool SelectPath(const String& path) override {
    // ParseDisplayName takes a writable buffer, hence the copy.
    String text = path;
    PIDLIST_RELATIVE list = nullptr;
    if (FAILED(desktop_->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &list, nullptr)))
      return false;
    const bool selected = SelectList(list);
    CoTaskMemFree(list);
    return selected;
  }
  void TypeText(const String& text) override {
    if (edit_) edit_->setText(ToQt(text));
  }
  bool OkEnabled() const override { return ok_->isEnabled(); }
  String StatusText() const override { return FromQt(status_->text()); }
  String SelectedName() const override {
    return tree_->currentItem() ? FromQt(tree_->currentItem()->text(0)) : String();
  }
  bool Topmost() const override { return windowFlags() & Qt::WindowStaysOnTopHint; }
  RECT Bounds() const override { return {x(), y(), x() + width(), y() + height()}; }
  void PressOk() override {
    // Checked here too because a driver calls this directly, without going through the button.
    if (!ok_->isEnabled() || !tree_->currentItem()) return;
    QByteArray chosen = tree_->currentItem()->data(0, kListRole).toByteArray();
    // Selected copies the node's name into the field, so a text equal to that name means nothing
    // was typed and the node itself is the choice.
    if (edit_ && !edit_->text().isEmpty() && edit_->text() != tree_->currentItem()->text(0)) {
      if (!Typed(edit_->text(), chosen)) {
        const String typed = FromQt(edit_->text());
        // After a name that leads to no folder the dialog stays open, unless a callback answers 0,
        // which closes it without a result.
        const bool keepOpen =
            info_.lpfn == nullptr ||
            info_.lpfn(window_, BFFM_VALIDATEFAILEDW, reinterpret_cast<LPARAM>(typed.c_str()),
                       info_.lParam) != 0;
        if (!keepOpen) reject();
        return;
      }
    }
    result_ = static_cast<PIDLIST_ABSOLUTE>(CoTaskMemAlloc(static_cast<SIZE_T>(chosen.size())));
    // Running out of memory ends like a cancel, with a null result.
    if (result_ == nullptr) return reject();
    std::memcpy(result_, chosen.constData(), static_cast<std::size_t>(chosen.size()));
    if (info_.pszDisplayName) {
      // The caller's buffer must hold MAX_PATH characters: the name is cut to one less, leaving
      // room for the terminating zero.
      const String name = NameOf(desktop_.Get(), result_, SHGDN_NORMAL).substr(0, MAX_PATH - 1);
      std::copy(name.begin(), name.end(), info_.pszDisplayName);
      info_.pszDisplayName[name.size()] = 0;
    }
    accept();
  }
  void PressCancel() override { reject(); }
  bool SavePicture(const String& file) const override {
    return const_cast<ChooserDialog*>(this)->grab().save(ToQt(file), "PNG");
  }
  void PressMakeNewFolder() override {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    const QByteArray list = item->data(0, kListRole).toByteArray();
    WCHAR path[MAX_PATH];
    // A node without a file system path has no directory to create the folder in.
    if (!SHGetPathFromIDListW(ListOf(list), path)) return;
    std::string made = StringToUtf8(path) + "/New Folder";
    // mkdir itself tests whether the name is free, which leaves no gap between check and creation.
    // With "New Folder" taken it tries "New Folder (2)", then "(3)"; any error other than an
    // existing name gives up.
    for (int number = 2; ::mkdir(made.c_str(), 0777) != 0; ++number) {
      if (errno != EEXIST) return;
      made = StringToUtf8(path) + "/New Folder (" + std::to_string(number) + ")";
    }
    // Clearing the mark comes first, because Fill returns at once for a marked node. Fill is also
    // called outright, since a node that is already expanded emits no signal; if expanding did
    // fill it, the second call does nothing.
    item->setData(0, kFilledRole, false);
    qDeleteAll(item->takeChildren());
    item->setExpanded(true);
    Fill(item);
    SelectPath(Utf8ToString(made));
  }

 private:
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ChooserDialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
      case BFFM_ENABLEOK:
        self->ok_->setEnabled(lParam != 0);
        return 0;
      case BFFM_SETSTATUSTEXTW:
        self->status_->setText(lParam ? ToQt(reinterpret_cast<LPCWSTR>(lParam)) : QString());
        return 0;
      case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (position && !(position->flags & SWP_NOZORDER) &&
            (position->hwndInsertAfter == HWND_TOPMOST ||
             position->hwndInsertAfter == HWND_NOTOPMOST)) {
          // Changing a window flag makes Qt hide the widget, so the visibility is read first and a
          // visible dialog is shown again.
          const bool visible = self->isVisible();
          self->setWindowFlag(Qt::WindowStaysOnTopHint,
                              position->hwndInsertAfter == HWND_TOPMOST);
          if (visible) self->show();
        }
        return 0;
      }
      case BFFM_SETSELECTIONW:
        if (lParam == 0) return FALSE;
        // A non-zero wParam says that lParam is a path string, zero that it is an ID list.
        return wParam ? self->SelectPath(reinterpret_cast<LPCWSTR>(lParam))
                      : self->SelectList(reinterpret_cast<LPCITEMIDLIST>(lParam));
      default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }

  void Started() {
    // started_ is still false during this call, so a selection the callback makes here changes the
    // tree without a BFFM_SELCHANGED.
    if (info_.lpfn) info_.lpfn(window_, BFFM_INITIALIZED, 0, info_.lParam);
    started_ = true;
    // A selection made before (by the callback, or by the tree taking the focus) is reported now.
    if (!tree_->currentItem()) {
      tree_->setCurrentItem(tree_->topLevelItem(0));
    } else {
      Selected(tree_->currentItem());
    }
    tree_->topLevelItem(0)->setExpanded(true);
    std::function<void(FolderChooserDriver&)> hook;
    {
      std::lock_guard guard(hookLock);
      // Taken out under the lock but run after its release: the hook may set the next one, which
      // would deadlock on the held mutex. The exchange leaves nothing behind, so a hook serves one
      // dialog.
      hook = std::exchange(pendingHook, nullptr);
    }
    if (hook) hook(*this);
  }

  ComPtr<IShellFolder> FolderOf(const QByteArray& list) {
    // Two bytes are just the terminating count: the empty list, which names the desktop itself.
    if (list.size() <= 2) return desktop_;
    ComPtr<IShellFolder> folder;
    desktop_->BindToObject(ListOf(list), nullptr, IID_IShellFolder,
                           reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf()));
    return folder;
  }

  void Fill(QTreeWidgetItem* item) {
    if (item->data(0, kFilledRole).toBool()) return;
    // Marked before the folder is read, so a repeated expansion neither duplicates the children
    // nor retries a folder that failed.
    item->setData(0, kFilledRole, true);
    const QByteArray list = item->data(0, kListRole).toByteArray();
    ComPtr<IShellFolder> folder = FolderOf(list);
    ComPtr<IEnumIDList> children;
    if (!folder || FAILED(folder->EnumObjects(nullptr, SHCONTF_FOLDERS,
                                              children.ReleaseAndGetAddressOf()))) {
      item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
      return;
    }
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    // The loop's last clause frees each child after its node has stored a copy of the bytes.
    for (PITEMID_CHILD child; children->Next(1, &child, nullptr) == S_OK; CoTaskMemFree(child)) {
      auto* node = new QTreeWidgetItem(item);
      node->setData(0, kListRole, Joined(list, child));
      node->setText(0, ToQt(NameOf(folder.Get(), child, SHGDN_NORMAL)));
      node->setIcon(0, icon);
      // Goes in as the attribute to ask for and comes back telling whether the child has it, so
      // the arrow is decided without listing the grandchildren.
      SFGAOF attributes = SFGAO_HASSUBFOLDER;
      PCUITEMID_CHILD items[] = {child};
      folder->GetAttributesOf(1, items, &attributes);
      node->setChildIndicatorPolicy((attributes & SFGAO_HASSUBFOLDER)
                                        ? QTreeWidgetItem::ShowIndicator
                                        : QTreeWidgetItem::DontShowIndicator);
    }
    if (item->childCount() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  }

  // Walks down from the root to the node of an absolute list.
  bool SelectList(LPCITEMIDLIST list) {
    std::vector<shell::Item> items;
    if (!shell::DecodeIdList(list, items)) return false;
    QTreeWidgetItem* node = tree_->topLevelItem(0);
    std::vector<shell::Item> rootItems;
    shell::DecodeIdList(ListOf(node->data(0, kListRole).toByteArray()), rootItems);
    if (rootItems.size() > items.size()) return false;
    // Under a desktop root a list of three items is matched by its prefixes of 1, 2 and 3 items,
    // one tree level each. A list as long as the root's skips the loop and selects the root.
    for (std::size_t depth = rootItems.size() + 1; depth <= items.size(); ++depth) {
      // The children must exist before the search below, whether or not the node was expanded
      // before.
      Fill(node);
      node->setExpanded(true);
      LPITEMIDLIST prefix = shell::BuildIdList({items.begin(), items.begin() + depth});
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; i < node->childCount() && !next; ++i) {
        const QByteArray child = node->child(i)->data(0, kListRole).toByteArray();
        if (desktop_->CompareIDs(0, ListOf(child), prefix) == 0) next = node->child(i);
      }
      CoTaskMemFree(prefix);
      if (!next) return false;
      node = next;
    }
    // Changing the current item also runs Selected, through the tree's signal.
    tree_->setCurrentItem(node);
    tree_->scrollToItem(node);
    return true;
  }

  void Selected(QTreeWidgetItem* item) {
    if (!item || !started_) return;
    const QByteArray list = item->data(0, kListRole).toByteArray();
    if (info_.ulFlags & BIF_RETURNONLYFSDIRS) {
      WCHAR path[MAX_PATH];
      // With this flag OK is available just for nodes that have a file system path.
      ok_->setEnabled(SHGetPathFromIDListW(ListOf(list), path));
    } else {
      ok_->setEnabled(true);
    }
    if (edit_) edit_->setText(item->text(0));
    // Called last, so a BFFM_ENABLEOK sent by the callback overrides the state set above. The list
    // it receives is a local copy, valid during the call.
    if (info_.lpfn) {
      info_.lpfn(window_, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list.constData()),
                 info_.lParam);
    }
  }

  // A typed name: a path, or a name inside the selected folder, that names a folder.
  bool Typed(const QString& text, QByteArray& chosen) {
    String name = FromQt(text);
    // Anything without a leading slash is taken relative to the selected folder: "src" under
    // "/home/u" becomes "/home/u/src".
    if (!name.starts_with(u'/')) {
      WCHAR base[MAX_PATH];
      if (!SHGetPathFromIDListW(ListOf(chosen), base)) return false;
      name = String(base) + u"/" + name;
    }
    PIDLIST_RELATIVE list = nullptr;
    // Asks the parser for the folder attribute; a path to a plain file comes back without it and
    // is refused.
    ULONG attributes = SFGAO_FOLDER;
    if (FAILED(desktop_->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &list,
                                          &attributes)))
      return false;
    const bool folder = attributes & SFGAO_FOLDER;
    // On failure chosen keeps the list of the selected node.
    if (folder) chosen = BytesOf(list);
    CoTaskMemFree(list);
    return folder;
  }

  // Held by reference, so the caller's structure must outlive the dialog; the display name is
  // written through it.
  BROWSEINFOW& info_;
  ComPtr<IShellFolder> desktop_;
  HWND window_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* status_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* makeNew_ = nullptr;
  PIDLIST_ABSOLUTE result_ = nullptr;
  bool started_ = false;  // BFFM_INITIALIZED was sent
};

}  // namespace

PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info) {
  // Widgets need a QApplication, not just a QCoreApplication. The null returned here looks the
  // same to the caller as a cancel.
  if (info == nullptr || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  ChooserDialog dialog(*info);
  return dialog.Run();
}

// Replaces a hook that no dialog has taken yet; the next dialog to start takes it.
void SetFolderChooserHook(std::function<void(FolderChooserDriver&)> hook) {
  std::lock_guard guard(hookLock);
  pendingHook = std::move(hook);
}

/*
 * Serves a small set of numbered pictures as icon handles, standing in for a module's icon
 * resources. LoadIconW finds the number in a fixed table, takes the matching Qt picture, renders
 * it at 32 by 32 and passes it through ICO bytes into a TIcon, whose handle it gives away.
 * RegisterShellModule has to run first, because the given module is compared with what
 * LoadLibraryW returns for the registered name.
 */
#include "platform/shell/ShellIcons.h"

#include <QtCore/QBuffer>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include "platform/vcl/Bitmap.h"
#include "platform/win/WinErrors.h"

namespace {

constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

struct ShellIcon {
  WORD id;
  const char* themeName;
  QStyle::StandardPixmap standard;
};

constexpr ShellIcon kIcons[] = {
    {255, "go-up", QStyle::SP_FileDialogToParent},
    {319, "folder-new", QStyle::SP_FileDialogNewFolder},
    {240, "edit-delete", QStyle::SP_TrashIcon},
    {326, "view-list-details", QStyle::SP_FileDialogDetailedView},
};

// The style's pictures first, so that every machine shows the same buttons.
QIcon PictureOf(const ShellIcon& icon) {
  QIcon picture;
  // Without a QApplication there is no widget style to ask, so the icon theme is the only source
  // left.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    picture = QApplication::style()->standardIcon(icon.standard);
  if (picture.isNull()) picture = QIcon::fromTheme(QString::fromLatin1(icon.themeName));
  return picture;
}

}  // namespace

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
  // The pointer is compared as a number and never dereferenced, so a real string matches no entry
  // and ends in the error below.
  const auto id = reinterpret_cast<ULONG_PTR>(name);
  const ShellIcon* found = nullptr;
  for (const ShellIcon& icon : kIcons) {
    if (icon.id == id) found = &icon;
  }
  if (module == nullptr || module != LoadLibraryW(u"shell32.dll") || found == nullptr ||
      !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const QIcon picture = PictureOf(*found);
  if (picture.isNull()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32).save(&buffer, "ICO");
  TIcon icon;
  if (!icon.LoadFromBytes(std::vector<BYTE>(bytes.begin(), bytes.end()))) return nullptr;
  // Ownership leaves the local TIcon here; otherwise the handle would end with it.
  return icon.ReleaseHandle();
}

namespace shell {

void RegisterShellModule() { RegisterModuleFunctions(u"shell32.dll", {}); }

}  // namespace shell

/*
 * Builds two image lists for the whole process, filled on demand by icon name. SystemIconIndex
 * looks a name up under the lock; for a new name, AddIcon finds a picture, adds it to both lists
 * and records its position. One index serves both sizes only while the lists grow in step, so
 * users of SystemImageList must not add or remove images themselves.
 */
#include "platform/shell/SystemImageLists.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <map>
#include <mutex>

#include "platform/vcl/Bitmap.h"

namespace shell {

namespace {

struct Lists {
  std::mutex lock;
  // Keyed by the specific name alone: the generic name given with a first request has no effect on
  // later ones. The map's size is also the next free index.
  std::map<std::string, int> indexes;
  HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 16);
  HIMAGELIST large = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 16);
};

// The style's picture for names the theme lacks, so that a machine without a theme (CI) still
// shows files, folders and drives apart.
QStyle::StandardPixmap StandardPictureOf(const std::string& name) {
  if (name == "folder") return QStyle::SP_DirClosedIcon;
  if (name == "folder-open") return QStyle::SP_DirOpenIcon;
  if (name == "user-home") return QStyle::SP_DirHomeIcon;
  if (name == "user-desktop") return QStyle::SP_DesktopIcon;
  if (name == "computer") return QStyle::SP_ComputerIcon;
  if (name == "network-workgroup" || name == "folder-remote") return QStyle::SP_DriveNetIcon;
  if (name == "user-trash") return QStyle::SP_TrashIcon;
  if (name == "drive-optical") return QStyle::SP_DriveCDIcon;
  if (name == "drive-removable-media") return QStyle::SP_DriveFDIcon;
  if (name == "drive-harddisk") return QStyle::SP_DriveHDIcon;
  if (name == "preferences-system") return QStyle::SP_ComputerIcon;
  return QStyle::SP_FileIcon;
}

QIcon PictureOf(const IconName& icon) {
  QIcon picture = QIcon::fromTheme(QString::fromStdString(icon.name));
  if (picture.isNull() && !icon.generic.empty())
    picture = QIcon::fromTheme(QString::fromStdString(icon.generic));
  // Last resort, chosen by the specific name; names that the table does not know get the plain
  // file picture.
  if (picture.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()))
    picture = QApplication::style()->standardIcon(StandardPictureOf(icon.name));
  return picture;
}

// Adds the picture at `size` pixels; a blank one without a GUI application.
void AddPicture(HIMAGELIST list, const QIcon& picture, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  if (!picture.isNull()) {
    // pixmap may return a picture smaller than asked for. Scaling forces the exact size, on which
    // the row and column loops below rely.
    image = picture.pixmap(size, size)
                .toImage()
                .scaled(size, size)
                .convertToFormat(QImage::Format_ARGB32);
  }
  TBitmap colours, mask;
  colours.SetPixelFormat(pf32bit);
  mask.SetPixelFormat(pf32bit);
  colours.SetSize(size, size);
  mask.SetSize(size, size);
  for (int y = 0; y < size; ++y) {
    auto* row = static_cast<QRgb*>(colours.ScanLine(y));
    auto* maskRow = static_cast<QRgb*>(mask.ScanLine(y));
    const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < size; ++x) {
      // Alpha is cleared from the colours and survives only as a yes-or-no mask: alpha 127 gives a
      // white, transparent mask pixel, alpha 128 a black, drawn one.
      row[x] = from[x] & 0x00FFFFFF;
      maskRow[x] = qAlpha(from[x]) < 128 ? 0x00FFFFFF : 0;
    }
  }
  ImageList_Add(list, colours.Handle(), mask.Handle());
}

Lists& TheLists() {
  // Never deleted, so the lists remain usable while other static objects are destroyed at exit.
  static auto* lists = new Lists;
  return *lists;
}

int AddIcon(Lists& lists, const IconName& icon) {
  const QIcon picture =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? PictureOf(icon) : QIcon();
  AddPicture(lists.small, picture, 16);
  AddPicture(lists.large, picture, 32);
  // Read before the name is inserted, so it equals the position just filled: with two names
  // recorded, the new picture gets index 2.
  const int index = static_cast<int>(lists.indexes.size());
  lists.indexes[icon.name] = index;
  return index;
}

}  // namespace

int SystemIconIndex(const IconName& icon) {
  Lists& lists = TheLists();
  std::lock_guard guard(lists.lock);
  // Claims index 0 for the generic file whatever is asked first: a first request for "folder" adds
  // two pictures and returns 1.
  if (lists.indexes.empty()) AddIcon(lists, {"application-octet-stream", "text-x-generic"});
  const auto found = lists.indexes.find(icon.name);
  return found != lists.indexes.end() ? found->second : AddIcon(lists, icon);
}

HIMAGELIST SystemImageList(bool small) {
  Lists& lists = TheLists();
  // Needs no lock, as the handles are set at construction and not replaced afterwards.
  return small ? lists.small : lists.large;
}

}  // namespace shell

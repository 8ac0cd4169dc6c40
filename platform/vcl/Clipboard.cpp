/*
 * Maps Windows clipboard calls onto Qt's clipboard. Each format number is turned into a MIME type,
 * under which the bytes of a global memory block are stored or looked up. One shared
 * ClipboardState holds the registered names, the open flag and the blocks to free. Emptying,
 * setting and getting data require OpenClipboard first, while registering a format or asking
 * whether one is available does not.
 */
#include "platform/vcl/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <cstring>
#include <vector>

#include "platform/vcl/QtText.h"

namespace {

constexpr UINT kFirstRegistered = 0xC000;

struct ClipboardState {
  std::vector<String> registered;  // format kFirstRegistered + i
  bool open = false;
  std::vector<HGLOBAL> owned;      // blocks given to or made by the clipboard, freed when replaced
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

// An empty result marks a format that is neither Unicode text nor registered, and callers refuse
// it. Percent-encoding keeps the type plain ASCII: a name "My Data" ends in "My%20Data".
QString MimeType(UINT format) {
  const ClipboardState& state = State();
  if (format == CF_UNICODETEXT) return QStringLiteral("text/plain");
  if (format >= kFirstRegistered && format - kFirstRegistered < state.registered.size()) {
    QString name = ToQString(state.registered[format - kFirstRegistered]);
    return "application/x-zorb-clipboard-" + QString::fromLatin1(QUrl::toPercentEncoding(name));
  }
  return QString();
}

void FreeOwned() {
  for (HGLOBAL block : State().owned) GlobalFree(block);
  State().owned.clear();
}

// Returns a copy, so the bytes remain usable after the block is unlocked or freed.
QByteArray BlockBytes(HANDLE block) {
  const void* data = GlobalLock(block);
  if (data == nullptr) return QByteArray();
  QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(GlobalSize(block)));
  GlobalUnlock(block);
  return bytes;
}

HGLOBAL OwnedBlockWith(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return nullptr;
  if (size > 0) std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  State().owned.push_back(block);
  return block;
}

}  // namespace

UINT RegisterClipboardFormatW(LPCWSTR lpszFormat) {
  if (lpszFormat == nullptr || *lpszFormat == 0) return 0;
  String name(lpszFormat);
  // Names are only ever appended, so a number stays valid for the life of the process. The first
  // name gets 0xC000, the second 0xC001.
  auto& registered = State().registered;
  for (size_t i = 0; i < registered.size(); ++i)
    if (EqualsNoCase(registered[i], name)) return kFirstRegistered + static_cast<UINT>(i);
  registered.push_back(name);
  return kFirstRegistered + static_cast<UINT>(registered.size() - 1);
}

BOOL OpenClipboard(HWND) {
  if (State().open) return FALSE;
  State().open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!State().open) return FALSE;
  State().open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!State().open) return FALSE;
  FreeOwned();
  // An empty data object replaces the old contents, so no format is left available.
  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  QString mime = MimeType(uFormat);
  // On this refusal the block is not recorded, so it still belongs to the caller.
  if (!State().open || hMem == nullptr || mime.isEmpty()) return nullptr;
  QByteArray bytes = BlockBytes(hMem);
  // The clipboard's data are replaced as a whole: carry over what is there already.
  auto* data = new QMimeData;
  if (const QMimeData* current = QGuiApplication::clipboard()->mimeData())
    for (const QString& format : current->formats()) data->setData(format, current->data(format));
  if (uFormat == CF_UNICODETEXT) {
    // Bytes are halved into UTF-16 units. The block may be larger than its text, which is why the
    // string is then cut at the first zero.
    String text(reinterpret_cast<const char16_t*>(bytes.constData()), static_cast<size_t>(bytes.size()) / 2);
    data->setText(ToQString(String(text.c_str())));  // up to the terminating zero
  } else {
    data->setData(mime, bytes);
  }
  // Qt takes ownership of the new object and drops the old one, so the existing formats have to be
  // copied before this call.
  QGuiApplication::clipboard()->setMimeData(data);
  // From here FreeOwned releases the block; the caller must not free it.
  State().owned.push_back(hMem);
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  QString mime = MimeType(uFormat);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!State().open || mime.isEmpty() || data == nullptr || !data->hasFormat(mime)) return nullptr;
  if (uFormat == CF_UNICODETEXT) {
    String text = FromQString(data->text());
    // One unit more than the text for the terminating zero: "abc" takes 8 bytes.
    return OwnedBlockWith(text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  }
  QByteArray bytes = data->data(mime);
  return OwnedBlockWith(bytes.constData(), static_cast<size_t>(bytes.size()));
}

BOOL IsClipboardFormatAvailable(UINT format) {
  QString mime = MimeType(format);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return !mime.isEmpty() && data != nullptr && data->hasFormat(mime);
}

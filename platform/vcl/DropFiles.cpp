#include "platform/vcl/DropFiles.h"

#include <algorithm>
#include <cstring>

namespace {

// The names of a drop block, in order.
std::vector<String> NamesOf(HDROP hDrop) {
  std::vector<String> names;
  const auto* base = static_cast<const BYTE*>(GlobalLock(hDrop));
  if (base == nullptr) return names;
  SIZE_T size = GlobalSize(hDrop);
  const auto* header = reinterpret_cast<const DROPFILES*>(base);
  if (size >= sizeof(DROPFILES) && header->fWide && header->pFiles <= size) {
    const auto* text = reinterpret_cast<const WCHAR*>(base + header->pFiles);
    const auto* end = reinterpret_cast<const WCHAR*>(base + size);
    while (text < end && *text != 0) {
      const WCHAR* stop = std::find(text, end, WCHAR{0});
      names.emplace_back(text, stop);
      text = stop + 1;
    }
  }
  GlobalUnlock(hDrop);
  return names;
}

}  // namespace

HDROP CreateDropHandle(const std::vector<String>& files, POINT point) {
  size_t units = 1;
  for (const String& file : files) units += file.size() + 1;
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
  if (lpszFile == nullptr) return static_cast<UINT>(name.size());
  if (cch == 0) return 0;
  size_t copied = std::min<size_t>(name.size(), cch - 1);
  std::copy_n(name.data(), copied, lpszFile);
  lpszFile[copied] = 0;
  return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP hDrop, POINT* ppt) {
  const auto* header = static_cast<const DROPFILES*>(GlobalLock(hDrop));
  if (header == nullptr || ppt == nullptr) return FALSE;
  *ppt = header->pt;
  BOOL client = !header->fNC;
  GlobalUnlock(hDrop);
  return client;
}

void DragFinish(HDROP hDrop) { GlobalFree(hDrop); }

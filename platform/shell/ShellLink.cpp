/*
 * Implements a link object over symbolic links, and the start-up registration that makes it
 * creatable. Load only checks and remembers the link's path; GetIDList resolves the target anew at
 * each call, so a link that was redirected in between gives its new target. The remembered path is
 * the only state and is guarded by a mutex.
 */
#include "platform/shell/ShellLink.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/com/ComObject.h"
#include "platform/com/ObjectCreation.h"
#include "platform/shell/ContextMenu.h"
#include "platform/shell/Locations.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace {

class CShellLink : public ComClass<CShellLink, IShellLinkA, IPersistFile> {
 public:
  static constexpr bool kAggregatable = false;

  HRESULT Load(const WCHAR* fileName, DWORD) override {
    if (fileName == nullptr) return E_POINTER;
    const std::string path = StringToUtf8(fileName);
    struct stat info {};
    // lstat describes the link itself; stat would follow it, and the S_ISLNK test below could then
    // never succeed.
    if (::lstat(path.c_str(), &info) != 0) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (!S_ISLNK(info.st_mode)) return E_FAIL;
    std::lock_guard guard(lock_);
    link_ = path;
    return S_OK;
  }

  HRESULT GetIDList(PIDLIST_ABSOLUTE* list) override {
    if (list == nullptr) return E_POINTER;
    *list = nullptr;
    std::string link;
    {
      std::lock_guard guard(lock_);
      // Copied out so that the lock is not held while the file system is searched.
      link = link_;
    }
    // Empty until a Load has succeeded; a failed Load keeps the earlier link.
    if (link.empty()) return E_FAIL;
    // The kernel follows at most 40 links before it gives up (ELOOP).
    char target[PATH_MAX];
    if (::realpath(link.c_str(), target) == nullptr)
      return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    std::vector<shell::OwnedItem> items;
    if (!shell::ItemsOfPath(target, items)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    std::vector<shell::Item> views;
    for (const shell::OwnedItem& item : items) views.push_back(item.View());
    *list = shell::BuildIdList(views);
    return *list ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::mutex lock_;
  std::string link_;
};

}  // namespace

HRESULT RegisterShellClasses() {
  shell::SetContextMenuFactory(shell::CreateContextMenu);
  shell::RegisterShellModule();
  return RegisterProcessClass(CLSID_ShellLink, [](REFIID riid, void** object) {
    return CShellLink::Instantiate(nullptr, riid, object);
  });
}

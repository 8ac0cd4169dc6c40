/*
 * Implements a COM context menu with a single entry: CreateContextMenu stores the item's parsing
 * name in the object, QueryContextMenu inserts the entry, and InvokeCommand passes the stored name
 * to ShellExecuteW.
 */
#include "platform/shell/ContextMenu.h"

#include "platform/com/ComObject.h"
#include "platform/shell/Locations.h"
#include "platform/shell/ShellFolder.h"
#include "platform/win/Processes.h"

namespace {

class CContextMenu : public ComClass<CContextMenu, IContextMenu> {
 public:
  static constexpr bool kAggregatable = false;
  String target;  // the item's parsing name

  HRESULT QueryContextMenu(HMENU menu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast,
                           UINT) override {
    if (!IsMenu(menu) || idCmdFirst > idCmdLast) return E_INVALIDARG;
    String caption = u"Open";
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_STRING;
    item.wID = idCmdFirst;
    item.dwTypeData = caption.data();
    if (!InsertMenuItemW(menu, indexMenu, TRUE, &item)) return E_FAIL;
    // The success code 1 counts the added command: with idCmdFirst 100 the entry has ID 100 and
    // the next free one is 101.
    return MAKE_HRESULT(0, 0, 1);
  }

  HRESULT InvokeCommand(LPCMINVOKECOMMANDINFO info) override {
    if (info == nullptr) return E_INVALIDARG;
    // A verb given as a string arrives here as a non-zero pointer, so even the text "open" is
    // refused.
    const auto verb = reinterpret_cast<UINT_PTR>(info->lpVerb);
    if (verb != 0) return E_INVALIDARG;  // only the offset of "Open"
    const auto result = reinterpret_cast<UINT_PTR>(
        ShellExecuteW(info->hwnd, u"open", target.c_str(), nullptr, nullptr, info->nShow));
    // ShellExecuteW reports success with a value above 32; smaller ones are error codes.
    return result > 32 ? S_OK : E_FAIL;
  }
};

}  // namespace

namespace shell {

HRESULT CreateContextMenu(HWND, const std::vector<Item>& absolute, REFIID riid, void** object) {
  if (riid != IID_IContextMenu) return E_NOINTERFACE;
  ComPtr<CContextMenu> menu;
  const HRESULT hr = CContextMenu::Create(menu);
  if (FAILED(hr)) return hr;
  menu->target = ParsingNameOf(absolute);
  return menu->QueryInterface(riid, object);
}

}  // namespace shell

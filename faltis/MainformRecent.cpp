// The recent projects: four registry values, "Path0" the newest, shown in File, Reopen.

#include <algorithm>

#include "faltis/General.h"
#include "faltis/Mainform.h"
#include "faltis/Zorbmessagedlg.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Registry.h"
#include "shared/Zorbregistry.h"

namespace {

// The value names run from "Path0" to "Path3"; the shifts below start from this count.
constexpr int kRecentCount = 4;

String ValueName(int Index) { return u"Path" + IntToStr(Index); }

}  // namespace

// Creates missing values as empty strings and leaves existing ones alone.
void TMainFrm::EnsureRecentValues() {
  ZorbRegistry registry(HKEY_CURRENT_USER, RecentPathsKey);
  for (int n = kRecentCount - 1; n >= 0; --n)
    if (!registry.ValueExists(ValueName(n))) registry.WriteString(ValueName(n), u"");
}

void TMainFrm::LoadRecentPaths() {
  Reopen1->Clear();
  RecentPaths.clear();
  EnsureRecentValues();
  ZorbRegistry registry(HKEY_CURRENT_USER, RecentPathsKey);
  for (int n = 0; n < kRecentCount; ++n) {
    const String path = registry.ReadString(ValueName(n), u"");
    if (path.empty()) continue;
    TMenuItem* item = new TMenuItem(this);
    item->SetCaption(path);
    // The tag is the index in RecentPaths, and MoveRecentPathToTop uses that same index as a
    // registry number. The two agree only while empty values come after all the paths, so nothing
    // may leave a gap between paths.
    item->SetTag(LONG_PTR(RecentPaths.size()));
    item->OnClick = [this](TObject* Sender) { RecentItemClick(Sender); };
    Reopen1->Add(item);
    RecentPaths.push_back(path);
  }
  Reopen1->SetEnabled(Reopen1->Count() > 0);
}

void TMainFrm::MoveRecentPathToTop(int Index) {
  if (Index == 0) return;
  ZorbRegistry registry(HKEY_CURRENT_USER, RecentPathsKey);
  // Held before the shift overwrites it. With Index 2, "Path1" moves to 2, "Path0" to 1, and the
  // held path goes to 0; "Path3" is not touched.
  const String held = registry.ReadString(ValueName(Index), u"");
  for (int n = Index - 1; n >= 0; --n)
    registry.WriteString(ValueName(n + 1), registry.ReadString(ValueName(n), u""));
  registry.WriteString(ValueName(0), held);
}

void TMainFrm::AddRecentPath(const String& Path) {
  EnsureRecentValues();
  // A path already listed is moved up instead of entered twice; the comparison is exact.
  const auto found = std::find(RecentPaths.begin(), RecentPaths.end(), Path);
  if (found != RecentPaths.end()) {
    MoveRecentPathToTop(int(found - RecentPaths.begin()));
  } else {
    ZorbRegistry registry(HKEY_CURRENT_USER, RecentPathsKey);
    // Runs from the oldest down so that no value is overwritten before it is copied; the former
    // "Path3" drops out.
    for (int n = kRecentCount - 2; n >= 0; --n)
      registry.WriteString(ValueName(n + 1), registry.ReadString(ValueName(n), u""));
    registry.WriteString(ValueName(0), Path);
  }
  LoadRecentPaths();
}

void TMainFrm::RecentItemClick(TObject* Sender) {
  const int index = int(static_cast<TMenuItem*>(Sender)->Tag());
  if (AskToSave()) OpenRecentPath(index);
}

void TMainFrm::OpenRecentPath(int Index) {
  if (Index < 0 || Index >= int(RecentPaths.size())) return;
  EnsureRecentValues();
  MoveRecentPathToTop(Index);
  // RecentPaths still has the order from before the move, so Index still means the chosen entry.
  // LoadRecentPaths brings it into line at the end.
  const String path = RecentPaths[std::size_t(Index)];
  if (!OpenProject(path)) ShowMessageDlg(GenMsgErrorLoadingFile, mtError, {mbOK}, MainContainer);
  LoadRecentPaths();
}

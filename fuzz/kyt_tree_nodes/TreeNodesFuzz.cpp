// Bytes as a tree view's "Data" stream, read into a node store under a view that checks what the
// store reports. A read either fails with the stream read error and leaves the store empty, or
// gives a tree whose visible count matches a walk and which writes, reads and writes again to
// the same bytes.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kyt/Kyttreenodes.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

// Counts the callbacks and checks that every node it hears of belongs to its store.
class TCheckingView : public TKytCustomTreeView {
 public:
  TCheckingView() : TKytCustomTreeView(nullptr) {}

  void NodeSelected(TKytTreeNode* Node) override { Check(Node); }
  void NodeFocused(TKytTreeNode* Node) override { Check(Node); }
  void NodeAdded(TKytTreeNode* Node) override { Check(Node); }
  void NodeCollapsed(TKytTreeNode* Node) override { Check(Node); }
  void NodeCollapsing(TKytTreeNode* Node, bool&) override { Check(Node); }
  void NodeExpanded(TKytTreeNode* Node) override { Check(Node); }
  void NodeExpanding(TKytTreeNode* Node, bool&) override { Check(Node); }
  TKytTreeNode* NodeDeletion(TKytTreeNode* Node) override {
    Check(Node);
    return nullptr;
  }
  void NodeDeleted(TKytTreeNode*) override { ++Calls; }
  bool EditText(TKytTreeNode* Node) override {
    Check(Node);
    return false;
  }
  void EndEdit(TKytTreeNode* Node, bool) override { Check(Node); }
  void SetFocusedItem(TKytTreeNode* Node) override { Check(Node); }
  void Invalidate() override {}

  void Check(TKytTreeNode* Node) {
    ++Calls;
    if (!Node || Node->GetTreeView() != this) std::abort();
  }
  long Calls = 0;
};

std::vector<std::uint8_t> Write(const TKytTreeNodes& Nodes) {
  TMemoryStream stream;
  Nodes.WriteData(&stream);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Size()));
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

bool Read(TKytTreeNodes& Nodes, const std::uint8_t* Data, std::size_t Size) {
  TMemoryStream stream;
  if (Size) stream.WriteBuffer(Data, static_cast<int>(Size));
  stream.SetPosition(0);
  try {
    Nodes.ReadData(&stream);
    return true;
  } catch (const EReadError&) {
    return false;
  }
}

TCheckingView* view;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitVclTesting();
  view = new TCheckingView;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 22)) return 0;
  {
    TKytTreeNodes nodes(view);
    if (!Read(nodes, data, size)) {
      if (nodes.GetCount() != 0 || view->VisibleCount != 0 || nodes.UpdateCount() != 0) std::abort();
      return 0;
    }
    int visible = 0;
    for (TKytTreeNode* node = nodes.GetFirstNode(); node; node = node->GetNextVisible()) ++visible;
    if (visible != view->VisibleCount) std::abort();
    const std::vector<std::uint8_t> first = Write(nodes);
    TKytTreeNodes again(view);
    if (!Read(again, first.data(), first.size())) std::abort();
    if (Write(again) != first) std::abort();
  }
  // Both stores are gone: every node they counted was freed.
  if (view->VisibleCount != 0) std::abort();
  return 0;
}

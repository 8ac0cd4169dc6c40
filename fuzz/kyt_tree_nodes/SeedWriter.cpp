// Writes the seeds of kyt_tree_nodes into the folder given: trees written by the store.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "kyt/Kyttreenodes.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/Streams.h"

namespace {

// The store needs a view to report to; this one ignores its reports, vetoes nothing and refuses
// text editing, so the trees come only from the calls in main.
class TQuietView : public TKytCustomTreeView {
 public:
  TQuietView() : TKytCustomTreeView(nullptr) {}
  void NodeSelected(TKytTreeNode*) override {}
  void NodeFocused(TKytTreeNode*) override {}
  void NodeAdded(TKytTreeNode*) override {}
  void NodeCollapsed(TKytTreeNode*) override {}
  void NodeCollapsing(TKytTreeNode*, bool&) override {}
  void NodeExpanded(TKytTreeNode*) override {}
  void NodeExpanding(TKytTreeNode*, bool&) override {}
  TKytTreeNode* NodeDeletion(TKytTreeNode*) override { return nullptr; }
  void NodeDeleted(TKytTreeNode*) override {}
  bool EditText(TKytTreeNode*) override { return false; }
  void EndEdit(TKytTreeNode*, bool) override {}
  void SetFocusedItem(TKytTreeNode*) override {}
  void Invalidate() override {}
};

void Write(const std::filesystem::path& File, const TKytTreeNodes& Nodes) {
  TMemoryStream stream;
  Nodes.WriteData(&stream);
  std::vector<char> bytes(static_cast<std::size_t>(stream.Size()));
  // Writing leaves the position at the end, so without this rewind ReadBuffer would have no bytes
  // to read.
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  std::ofstream(File, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kyt_tree_nodes_seeds FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  InitVclTesting();
  // Declared before the stores because each keeps reporting to it until destroyed. The blocks
  // below end one store before the next is made on the same view.
  TQuietView view;
  {
    TKytTreeNodes nodes(&view);
    Write(folder / "empty.bin", nodes);
    nodes.Add(nullptr, u"one");
    Write(folder / "one.bin", nodes);
  }
  {
    // Three levels with flags, indexes and a text in and outside Windows-1252.
    TKytTreeNodes nodes(&view);
    TKytTreeNode* root = nodes.Add(nullptr, u"Desktop");
    TKytTreeNode* home = nodes.AddChild(root, u"Home \u00E9\u20AC\u4E2D");
    // With 300 characters the length does not fit in one byte.
    nodes.AddChild(home, String(300, u'x'))->SetImageIndex(3);
    TKytTreeNode* docs = nodes.AddChild(home, u"Documents");
    docs->SetSelected(true);
    docs->SetFocused(true);
    docs->SetSelectedIndex(2);
    docs->SetStateIndex(1);
    // Its parent is never expanded, while root and home are, once their children exist.
    nodes.AddChild(docs, u"hidden");
    nodes.Add(nullptr, u"Media");
    root->SetExpanded(true);
    home->SetExpanded(true);
    Write(folder / "three-levels.bin", nodes);
  }
  {
    TKytTreeNodes nodes(&view);
    TKytTreeNode* node = nodes.Add(nullptr, u"0");
    // Builds a single line of 64 nodes. Each parent gets its expanded flag before its child is
    // added; i = 3, 6, up to 63 pass false, which is 21 of the 63 parents.
    for (int i = 1; i < 64; ++i) {
      node->SetExpanded(i % 3 != 0);
      node = nodes.AddChild(node, u"d");
    }
    Write(folder / "chain.bin", nodes);
  }
  return 0;
}

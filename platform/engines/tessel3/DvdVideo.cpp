/*
 * Shapes a compilation as a DVD-Video disc and weighs its files for sorting. DvdVideoRoot changes
 * only a clone, so the caller's tree keeps its names. DvdVideoWeight works from the name alone,
 * upper-cased first, and turns a low rank into a high weight.
 */
#include "platform/engines/tessel3/DvdVideo.h"

#include <cctype>

namespace tessel3 {

namespace {

constexpr const char* kAudioTsFolder = "AUDIO_TS";
constexpr int kTitleSetRanks = 16;  // IFO, menu VOB, title VOBs 1-9, BUP
constexpr int kOtherRank = 100 * kTitleSetRanks;
// One above the last rank keeps weights positive: VIDEO_TS.IFO gets 1601, an unrecognised name
// gets 1.
constexpr int kWeightBase = kOtherRank + 1;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

Item* ChildNamedUpper(Item& folder, const std::string& upper) {
  for (const auto& child : folder.children) {
    if (Upper(child->name) == upper) return child.get();
  }
  return nullptr;
}

// Upper-cases the names of a folder's children, but never onto a name another child has.
void UpperCaseChildren(Item& folder) {
  for (const auto& child : folder.children) {
    const std::string upper = Upper(child->name);
    bool taken = false;
    // Sees names already changed in this pass: of a.vob and A.vob, the first becomes A.VOB and the
    // second then keeps its spelling.
    for (const auto& other : folder.children) taken = taken || (other != child && other->name == upper);
    if (!taken) child->name = upper;
  }
}

int Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : -1; }

// Rank within the order, or kOtherRank.
int Rank(const std::string& name) {
  if (name == "VIDEO_TS.IFO") return 0;
  if (name == "VIDEO_TS.VOB") return 1;
  if (name == "VIDEO_TS.BUP") return 2;
  // VTS_nn_m.EXT: title set nn (01-99), part m.
  if (name.size() != 12 || name.compare(0, 4, "VTS_") != 0 || name[6] != '_' || name[8] != '.') {
    return kOtherRank;
  }
  const int tens = Digit(name[4]), ones = Digit(name[5]), part = Digit(name[7]);
  // Set 00 is refused because its ranks would fall among those of the VIDEO_TS files, 0 to 2.
  if (tens < 0 || ones < 0 || part < 0 || tens * 10 + ones == 0) return kOtherRank;
  const int set = (tens * 10 + ones) * kTitleSetRanks;
  const std::string extension = name.substr(9);
  // VTS_02_3.VOB has set base 32 and gets rank 36.
  if (extension == "VOB") return set + 1 + part;  // the menu VOB is part 0
  if (part != 0) return kOtherRank;
  if (extension == "IFO") return set;
  // Slot 15 lies behind title VOB 9 in slot 10 and before the next set's IFO.
  if (extension == "BUP") return set + kTitleSetRanks - 1;
  return kOtherRank;
}

}  // namespace

std::unique_ptr<Item> DvdVideoRoot(const Item& root) {
  std::unique_ptr<Item> copy = CloneItem(root);
  Item* video = ChildNamedUpper(*copy, kVideoTsFolder);
  if (video && video->folder) {
    video->name = kVideoTsFolder;
    UpperCaseChildren(*video);
  }
  Item* audio = ChildNamedUpper(*copy, kAudioTsFolder);
  if (!audio) {
    auto made = std::make_unique<Item>();
    made->folder = true;
    made->madeFolder = true;
    made->name = kAudioTsFolder;
    made->mtime = video ? video->mtime : root.mtime;
    made->parent = copy.get();
    copy->children.push_back(std::move(made));
  } else if (audio->folder) {
    // A plain file with this name is left as it is, and no folder is added beside it.
    audio->name = kAudioTsFolder;
  }
  return copy;
}

int DvdVideoWeight(const std::string& name) { return kWeightBase - Rank(Upper(name)); }

}  // namespace tessel3

/*
 * Answers questions about disc and sector types from one constant table and a few switches. The
 * lookups by type all go through FactsOf and fall back to a neutral value such as None, false or 0
 * for a type without a row. A new disc type therefore needs a row here, after which the lookups,
 * the name search and both masks include it. Nothing here changes at run time, so any thread may
 * call it.
 */
#include "platform/engines/anvik/AnvikDiscTypes.h"

#include <cctype>
#include <string>

namespace anvik {

namespace {

// One row per disc type. Capacity counts 2048-byte sectors and is 0 for read-only types, and each
// type is a single bit so that the masks can combine rows.
struct DiscTypeFacts {
  std::int32_t type;
  DiscFamily family;
  bool recordable;
  bool rewritable;
  std::int32_t capacity;
  std::string_view name;
};

// Multiply by 2048 for bytes: 359849 sectors are 736,970,752 bytes, and 2295104 are 4,700,372,992.
constexpr std::int32_t kCdCapacity = 359849;
constexpr std::int32_t kDvdCapacity = 2295104;
constexpr std::int32_t kDvdDlCapacity = 4173824;
constexpr std::int32_t kBdCapacity = 12219392;
constexpr std::int32_t kBdDlCapacity = 24438784;

constexpr DiscTypeFacts kFacts[] = {
    {kCdRom, DiscFamily::Cd, false, false, 0, "CD-ROM"},
    {kCdR, DiscFamily::Cd, true, false, kCdCapacity, "CD-R"},
    {kCdRw, DiscFamily::Cd, true, true, kCdCapacity, "CD-RW"},
    {kDvdRom, DiscFamily::Dvd, false, false, 0, "DVD-ROM"},
    {kDvdRam, DiscFamily::Dvd, true, true, kDvdCapacity, "DVD-RAM"},
    {kDvdPlusR, DiscFamily::Dvd, true, false, kDvdCapacity, "DVD+R"},
    {kDvdPlusRw, DiscFamily::Dvd, true, true, kDvdCapacity, "DVD+RW"},
    {kDvdMinusR, DiscFamily::Dvd, true, false, kDvdCapacity, "DVD-R"},
    {kDvdMinusRw, DiscFamily::Dvd, true, true, kDvdCapacity, "DVD-RW"},
    {kDvdPlusRDl, DiscFamily::Dvd, true, false, kDvdDlCapacity, "DVD+R DL"},
    {kBdRom, DiscFamily::Bd, false, false, 0, "BD-ROM"},
    {kBdR, DiscFamily::Bd, true, false, kBdCapacity, "BD-R"},
    {kBdRe, DiscFamily::Bd, true, true, kBdCapacity, "BD-RE"},
    {kBdRDl, DiscFamily::Bd, true, false, kBdDlCapacity, "BD-R DL"},
    {kBdReDl, DiscFamily::Bd, true, true, kBdDlCapacity, "BD-RE DL"},
    {kDvdPlusRwDl, DiscFamily::Dvd, true, true, kDvdDlCapacity, "DVD+RW DL"},
    {kDvdMinusRDl, DiscFamily::Dvd, true, false, kDvdDlCapacity, "DVD-R DL"},
};

// Needs an exact match, so kNoDisc, kUnreadableDisc and a mask of several types all give null.
const DiscTypeFacts* FactsOf(std::int32_t type) {
  for (const auto& facts : kFacts)
    if (facts.type == type) return &facts;
  return nullptr;
}

// Drops case, spaces and hyphens but keeps the plus sign, which alone separates "DVD+R" ("dvd+r")
// from "DVD-R" ("dvdr"). The casts to unsigned char are needed because the cctype functions are
// undefined for negative values.
std::string Folded(std::string_view name) {
  std::string folded;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '+')
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace

bool IsKnownDiscType(std::int32_t type) { return FactsOf(type) != nullptr; }

DiscFamily FamilyOf(std::int32_t type) {
  const auto* facts = FactsOf(type);
  return facts ? facts->family : DiscFamily::None;
}

bool IsRecordable(std::int32_t type) {
  const auto* facts = FactsOf(type);
  return facts && facts->recordable;
}

bool IsRewritable(std::int32_t type) {
  const auto* facts = FactsOf(type);
  return facts && facts->rewritable;
}

std::int32_t CapacityOf(std::int32_t type) {
  const auto* facts = FactsOf(type);
  return facts ? facts->capacity : 0;
}

std::int32_t SessionGapOf(DiscFamily family) {
  // A CD spends a lead-out and the next lead-in between sessions; DVD and Blu-ray media only
  // start the next session on a fresh error-correction block.
  switch (family) {
    case DiscFamily::Cd: return 11400;
    case DiscFamily::Dvd: return 16;
    case DiscFamily::Bd: return 32;
    case DiscFamily::None: break;
  }
  return 0;
}

// Picks the smallest family that fits: 359849 sectors are still a CD, 359850 become a DVD and
// 4173825 a Blu-ray. The DVD limit is the dual-layer one, since kDvdRom covers both sizes. There
// is no upper limit for Blu-ray.
std::int32_t RomTypeForSectors(std::int64_t sectors) {
  if (sectors <= kCdCapacity) return kCdRom;
  if (sectors <= kDvdDlCapacity) return kDvdRom;
  return kBdRom;
}

std::int32_t SectorSizeOf(std::int32_t sectorType) {
  switch (sectorType) {
    case 1: return 2352;
    case 2: return 2048;
    case 3:
    case 4:
    case 5: return 2336;
  }
  return 0;
}

// Turns 4 and 5 into 3 so that equal layouts compare equal. Other values pass through unchecked: 7
// stays 7, and SectorSizeOf is what exposes it as invalid.
std::int32_t CanonicalSectorType(std::int32_t sectorType) {
  return sectorType >= 3 && sectorType <= 5 ? kMode2Sector : sectorType;
}

double SpeedUnitOf(DiscFamily family) {
  switch (family) {
    // An audio CD plays 75 sectors of 2352 bytes a second, which is 176.4 kilobytes.
    case DiscFamily::Cd: return 176.4;
    case DiscFamily::Dvd: return 1385.0;
    case DiscFamily::Bd: return 4495.5;
    case DiscFamily::None: break;
  }
  // Callers that divide by the unit must rule out this zero first.
  return 0.0;
}

std::string_view DiscTypeName(std::int32_t type) {
  const auto* facts = FactsOf(type);
  return facts ? facts->name : std::string_view{};
}

// Both sides are folded, so "cd rw" and "CD-RW" each become "cdrw" and find kCdRw. A name with no
// letters, digits or plus signs folds to nothing and gives kNoDisc.
std::int32_t DiscTypeFromName(std::string_view name) {
  const auto wanted = Folded(name);
  for (const auto& facts : kFacts)
    if (Folded(facts.name) == wanted) return facts.type;
  return kNoDisc;
}

std::int32_t AllReadableMask() {
  std::int32_t mask = 0;
  for (const auto& facts : kFacts) mask |= facts.type;
  return mask;
}

// Leaves out the three ROM types: the readable mask is 0x101FFFE and this one is 0x101F7EC.
std::int32_t AllWritableMask() {
  std::int32_t mask = 0;
  for (const auto& facts : kFacts)
    if (facts.recordable) mask |= facts.type;
  return mask;
}

}  // namespace anvik

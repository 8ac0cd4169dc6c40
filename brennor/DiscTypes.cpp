/*
 * Looks a disc-type value up in one constant table. The name, kind and write-group queries go
 * through Find, and the queries that take a writer first read the value with DiscTypeOf, so the
 * answers for one type stay consistent. A value with no row gives an empty text or group 0.
 */
#include "brennor/DiscTypes.h"

namespace {

struct DiscTypeRow {
  LONG type;
  const char16_t* name;
  const char16_t* kind;
  int writeGroup;
};

constexpr DiscTypeRow kDiscTypes[] = {
    {dtCDROM, u"CD-ROM", u"CD", 0},
    {dtCDR, u"CD-R", u"CD", 1},
    {dtCDRW, u"CD-RW", u"CD", 2},
    {dtDVDROM, u"DVD-ROM", u"DVD", 0},
    {dtDVDRAM, u"DVD-RAM", u"DVD", 1},
    {dtDVDPlusR, u"DVD+R", u"DVD", 1},
    {dtDVDPlusRW, u"DVD+RW", u"DVD", 2},
    {dtDVDMinusR, u"DVD-R", u"DVD", 1},
    {dtDVDMinusRW, u"DVD-RW", u"DVD", 2},
    {dtDVDPlusRDL, u"DVD+R Double Layer", u"DVD", 1},
    {dtBDROM, u"BD-ROM", u"Blu-Ray", 0},
    {dtBDR, u"BD-R", u"Blu-Ray", 1},
    {dtBDRE, u"BD-RE", u"Blu-Ray", 2},
    {dtBDRDL, u"BD DoubleLayer-R", u"Blu-Ray", 1},
    {dtBDREDL, u"BD DoubleLayer-RE", u"Blu-Ray", 2},
    {dtDVDPlusRWDL, u"DVD+RW Double Layer", u"DVD", 2},
    {dtDVDMinusRDL, u"DVD-R Double Layer", u"DVD", 1},
};

const DiscTypeRow* Find(LONG type) {
  for (const DiscTypeRow& row : kDiscTypes) {
    // Compared as a whole value, not bit by bit: dtUnidentified is 99, which has several bits set,
    // and still finds no row.
    if (row.type == type) return &row;
  }
  return nullptr;
}

LONG DiscTypeOf(IDataWriter3* writer) {
  // Starts as dtNone, so a call that leaves it untouched reads as no disc.
  LONG type = dtNone;
  writer->get_discType(&type);
  return type;
}

}  // namespace

String DiscTypeName(LONG DiscType) {
  const DiscTypeRow* row = Find(DiscType);
  return row ? row->name : u"";
}

String DiscTypeKind(LONG DiscType) {
  const DiscTypeRow* row = Find(DiscType);
  return row ? row->kind : u"";
}

int DiscTypeWriteGroup(LONG DiscType) {
  const DiscTypeRow* row = Find(DiscType);
  return row ? row->writeGroup : 0;
}

LONG DiscKindName(IDataWriter3* Writer, String& Kind) {
  const LONG type = DiscTypeOf(Writer);
  if (const DiscTypeRow* row = Find(type)) Kind = row->kind;
  return type;
}

int DiscWriteKind(IDataWriter3* Writer) { return DiscTypeWriteGroup(DiscTypeOf(Writer)); }

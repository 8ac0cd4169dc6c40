#pragma once
// The medium in the writer's current drive, read three ways: its display name, its kind ("CD",
// "DVD", "Blu-Ray") compared with a task's medium, and its write group (0 read-only, absent or
// unknown; 1 write-once; 2 rewritable).

#include "interfaces/ZorbTessel3Lib.h"

// Disc-type values the writer reports; one bit at a time, besides none and unidentified.
enum : LONG {
  dtNone = 0,
  dtCDROM = 2,
  dtCDR = 4,
  dtCDRW = 8,
  dtDVDROM = 16,
  dtDVDRAM = 32,
  dtDVDPlusR = 64,
  dtDVDPlusRW = 128,
  dtDVDMinusR = 256,
  dtDVDMinusRW = 512,
  dtDVDPlusRDL = 1024,
  dtBDROM = 2048,
  dtBDR = 4096,
  dtBDRE = 8192,
  dtBDRDL = 0x4000,
  dtBDREDL = 0x8000,
  dtDVDPlusRWDL = 0x10000,
  dtDVDMinusRDL = 0x1000000,
  dtUnidentified = 99,
};

// The display name of a disc type; empty for none, unidentified and values not in the set.
String DiscTypeName(LONG DiscType);
// The kind of a disc type; empty for none, unidentified and values not in the set.
String DiscTypeKind(LONG DiscType);
// 0, 1 or 2; 0 for values not in the set. DVD-RAM is write-once here, as the write window expects.
int DiscTypeWriteGroup(LONG DiscType);

// Read the writer's current drive (the caller has refreshed it). DiscKindName sets Kind only for
// a disc type that has one and returns the type read.
LONG DiscKindName(IDataWriter3* Writer, String& Kind);
int DiscWriteKind(IDataWriter3* Writer);

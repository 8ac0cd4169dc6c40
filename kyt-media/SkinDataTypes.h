#pragma once
// Puts the 24 added control types into the skinning pack's type table, at the places the skin
// reader and writer expect them. Call once at start-up, before the first skin is read; calling
// again changes nothing. (An explicit call: registration from static set-up code would be
// dropped from the static library.)
void RegisterKytMediaSkinDataTypes();

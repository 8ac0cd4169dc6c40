#pragma once
// The cover design program builds a few Kyt controls with behaviour of their own (the theme
// manager's AddClass reports whether visual styles are on; the tab set and the tool panel follow
// an open theme). That program sets this switch once at start-up; the main program leaves it off.

bool KytCoverProgram();
void SetKytCoverProgram(bool Value);

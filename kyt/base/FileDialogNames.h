#pragma once
// What the Kyt file dialog makes of the text typed in its name box, kept apart from the window so
// that it can be fuzzed: the full paths the text names in the shown folder, and whether the text
// names anything at all.

#include <vector>

#include "platform/win/WinTypes.h"

// The names of Typed, each joined to Folder (the shown folder; empty at the desktop root).
// Quoted parts are the names, in typed order; text outside quotes is ignored and an unclosed
// quote dropped. Without a quoted part the whole text is one name. A name beginning with "/" is a
// path of its own; "." and ".." segments are resolved by text alone, and ".." stops at the root.
// A name whose last part has no extension gets DefaultExt (given with its dot).
std::vector<String> ResolveNames(const String& Folder, const String& Typed,
                                 const String& DefaultExt);

// Whether Text holds anything besides blanks and slashes of either kind.
bool HasNameText(const String& Text);

#pragma once
// A sheet of what the painter draws, for a person to look at (tools/vclshot tinctor) and for
// the golden picture of the painter's tests: primitives, the gradients, the hatches and, with
// text, alignments, rotation, edge, shadow and text along an ellipse.

#include "platform/engines/picra/Picture.h"

namespace tinctor3 {

// Text needs the Qt GUI application.
picra::Picture DrawTinctorSheet(bool withText);

}  // namespace tinctor3

// The tests' maker address, in place of the build setting the program takes.
#include "faltis/Aboutform.h"

String MakerWebAddress() { return u"https://maker.example/faltis?a=1&b=2"; }

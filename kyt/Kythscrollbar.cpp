/*
 * Constructs the shared scroll bar base with its horizontal settings.
 */
#include "kyt/Kythscrollbar.h"

TKytHScrollBar::TKytHScrollBar(TComponent* AOwner) : TKytScrollBar(AOwner, true, u"TKytHScrollBar") {}

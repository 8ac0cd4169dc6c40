/*
 * Builds the vertical bar by passing false to the shared base.
 */
#include "kyt/Kytvscrollbar.h"

TKytVScrollBar::TKytVScrollBar(TComponent* AOwner) : TKytScrollBar(AOwner, false, u"TKytVScrollBar") {}

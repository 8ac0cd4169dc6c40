/*
 * Copying is a double dispatch: Assign hands the work to the source's AssignTo, whose base version
 * raises the error on the destination, naming both classes.
 */
#include "platform/vcl/rtl/Persistent.h"

#include "platform/vcl/rtl/SysUtils.h"

void TPersistent::Assign(TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  String sourceName = Source != nullptr ? Source->ClassName() : u"nil";
  throw EConvertError(u"Cannot assign a " + sourceName + u" to a " + ClassName());
}

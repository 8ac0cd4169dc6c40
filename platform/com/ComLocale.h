#pragma once
// The decimal separator that number coercion reads and writes for a locale.

#include "platform/win/WinLocale.h"

// The decimal separator of `locale` (a point for the invariant and neutral locales).
char16_t DecimalSeparatorOf(LCID locale);

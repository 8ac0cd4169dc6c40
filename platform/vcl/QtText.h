#pragma once
// Inside the layer: the system's UTF-16 String to and from QString.

#include <QString>

#include "platform/win/WinTypes.h"

inline QString ToQString(const String& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline String FromQString(const QString& text) {
  return String(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

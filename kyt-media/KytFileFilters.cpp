/*
 * Turns a filter text into descriptions with extension lists and tests paths against one of them.
 * TKytFileFilters::SetText cuts the text into description and pattern pairs, and
 * TKytFileFilter::SetText takes each pair apart. FileFilterPasses counts filters from 1, GetFilter
 * from 0.
 */
#include "kyt-media/KytFileFilters.h"

#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/SysUtils.h"

void TKytFileFilter::Clear() {
  Description.clear();
  Extensions.Clear();
}

void TKytFileFilter::SetText(const String& part) {
  Clear();
  const std::size_t bar = part.find(u'|');
  const std::size_t start = bar == String::npos ? 0 : bar;
  if (bar != String::npos) Description = part.substr(0, bar);
  // Not reset after a ";", so a pattern without a dot reuses the last one.
  std::size_t dot = String::npos;
  for (std::size_t j = start; j < part.size(); ++j) {
    if (part[j] == u'.') dot = j;
    const bool last = j + 1 == part.size();
    if ((part[j] == u';' || last) && dot != String::npos) {
      const std::size_t end = part[j] == u';' ? j : j + 1;
      if (end > dot) Extensions.Add(part.substr(dot, end - dot));
    }
  }
}

bool TKytFileFilter::HasExtension(const String& extension) {
  return Extensions.IndexOf(extension) >= 0;
}

void TKytFileFilters::Clear() {
  while (!filters_.empty()) filters_.pop_back();
}

void TKytFileFilters::Add() { filters_.push_back(std::make_unique<TKytFileFilter>()); }

TKytFileFilter* TKytFileFilters::GetFilter(int index) const {
  if (index < 0 || index >= GetCount())
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return filters_[static_cast<std::size_t>(index)].get();
}

void TKytFileFilters::SetText(const String& text) {
  Clear();
  std::size_t start = 0;
  bool half = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool bar = text[i] == u'|';
    if (!bar && i + 1 != text.size()) continue;
    // The first "|" of a pair only marks the description as passed; the second, or the end of the
    // text, closes the pair. "A|*.x|B|*.y" is cut into "A|*.x" and "B|*.y".
    if (!half) {
      half = true;
      continue;
    }
    const std::size_t end = bar ? i : i + 1;
    Add();
    filters_.back()->SetText(text.substr(start, end - start));
    start = i + 1;
    half = false;
  }
}

bool FileFilterPasses(TKytFileFilters& filters, int filterIndex, const String& path) {
  if (filters.GetCount() == 0) return true;
  if (filterIndex < 1 || filterIndex > filters.GetCount()) return false;
  TKytFileFilter* filter = filters.GetFilter(filterIndex - 1);
  // Stored extensions hold at least the dot, so a file without an extension passes only through
  // ".*".
  return filter->HasExtension(u".*") || filter->HasExtension(ExtractFileExt(path));
}

int ClampFilterIndex(const TKytFileFilters& filters, int filterIndex) {
  return filterIndex < 1 || filterIndex > filters.GetCount() ? 1 : filterIndex;
}

#pragma once
// The file filters of the shell browsers, parsed from a text that alternates descriptions and
// pattern lists, all separated by "|": "Images|*.bmp;*.jpg|All files|*.*".

#include <memory>
#include <vector>

#include "platform/vcl/rtl/StringList.h"

class TKytFileFilter {
 public:
  String Description;
  // Each pattern's extension with its dot (".bmp"; ".*" for every file), compared ignoring case.
  TStringList Extensions;

  void Clear();
  // One description and its patterns. Each pattern gives the text from the last "." seen so far
  // to its end, so "*.tar.gz" gives ".gz" and a pattern without a dot repeats the one before.
  void SetText(const String& part);
  void Parse(const String& part) { SetText(part); }
  bool HasExtension(const String& extension);
};

class TKytFileFilters {
 public:
  void Clear();
  void Add();
  int GetCount() const { return static_cast<int>(filters_.size()); }
  // Counted from 0; an index out of range raises EListError.
  TKytFileFilter* GetFilter(int index) const;
  // A trailing description without patterns makes no filter, nor does a text without "|".
  void SetText(const String& text);

 private:
  std::vector<std::unique_ptr<TKytFileFilter>> filters_;
};

// The file viewer's name of the parse.
inline void ParseFileFilters(TKytFileFilters& filters, const String& text) { filters.SetText(text); }

// The explorer's and the skinned viewer's names of the same classes.
using TKytFileFilterExp = TKytFileFilter;
using TKytFileFiltersExp = TKytFileFilters;
using TKytspFileFilter = TKytFileFilter;
using TKytspFileFilters = TKytFileFilters;

// Whether a file passes filter number `filterIndex` (from 1): always without filters; with them,
// when that filter holds ".*" or the extension of `path`. An index out of range passes nothing.
bool FileFilterPasses(TKytFileFilters& filters, int filterIndex, const String& path);
// The filter index a browser keeps for a new filter list: 1 when out of range.
int ClampFilterIndex(const TKytFileFilters& filters, int filterIndex);

/*
 * Implements string lists on two levels. The abstract level expresses texts, delimited texts,
 * name=value pairs, files and moves through a few virtual primitives; the stored level keeps a
 * vector of string and object pairs and overrides those primitives, along with the operations that
 * sorting changes. Loaded bytes are decoded, split into lines and passed to Add; saving joins what
 * Get returns. Bulk changes run between BeginUpdate and EndUpdate, which share a counter, so
 * OnChange fires once at the end. A sorted list takes new strings through Add and AddObject, which
 * choose the position themselves.
 */
#include "platform/vcl/rtl/StringList.h"

#include <utility>

#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/CodePages.h"
#include "platform/win/WinStrings.h"

namespace {

const String kListIndexError = u"List index out of bounds (%d)";
const String kLineBreak = u"\r\n";

// Doubles each quote inside the string, so a"b becomes "a""b"; ExtractQuotedStr undoes this.
String QuotedStr(const String& s, char16_t quote) {
  String result(1, quote);
  for (char16_t c : s) {
    result += c;
    if (c == quote) result += c;
  }
  return result + quote;
}

// Reads a quoted string starting at text[pos] (the opening quote); a doubled quote stands for
// one; pos ends after the closing quote, or at the end when there is none.
String ExtractQuotedStr(const String& text, size_t& pos, char16_t quote) {
  String result;
  for (++pos; pos < text.size(); ++pos) {
    if (text[pos] == quote) {
      // For "a""b",c the pair in the middle adds one quote, and the result is a"b with pos on the
      // comma.
      if (pos + 1 < text.size() && text[pos + 1] == quote) {
        result += quote;
        ++pos;
      } else {
        ++pos;
        break;
      }
    } else {
      result += text[pos];
    }
  }
  return result;
}

bool IsBlank(char16_t c) { return c >= 1 && c <= u' '; }

}  // namespace

void TStrings::Error(const String& Message, int Data) {
  String text = Message;
  // Only the first %d is replaced; a message without one stays as it is, and Data is then ignored.
  if (size_t at = text.find(u"%d"); at != String::npos) text.replace(at, 2, IntToStr(Data));
  throw EStringListError(text);
}

int TStrings::Add(const String& S) {
  int index = GetCount();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
  int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::AddStrings(TStrings* Strings) {
  // The handler pairs this call with EndUpdate even when a Get or an Add throws. Otherwise the
  // counter would never return to zero and OnChange would stay silent from then on.
  BeginUpdate();
  try {
    for (int i = 0; i < Strings->Count(); ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStrings*>(Source);
  // Anything that is not a string list is left to the inherited Assign.
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    Clear();
    delimiter_ = source->delimiter_;
    quoteChar_ = source->quoteChar_;
    AddStrings(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  // The first pair is saved because the next Put overwrites it.
  String string1 = Get(Index1);
  TObject* object1 = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, string1);
  PutObject(Index2, object1);
  EndUpdate();
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  try {
    String string = Get(CurIndex);
    TObject* object = GetObject(CurIndex);
    Delete(CurIndex);
    // NewIndex counts in the list after the deletion: moving 0 to 2 in A, B, C leaves B, C and
    // gives B, C, A.
    InsertObject(NewIndex, string, object);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TStrings::IndexOf(const String& S) {
  for (int i = 0; i < GetCount(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const String& Name) {
  for (int i = 0; i < GetCount(); ++i) {
    String s = Get(i);
    size_t equals = s.find(u'=');
    // The name ends at the first equals sign, so a=b=c has the name a. Strings without the sign
    // are passed over.
    if (equals != String::npos && CompareStrings(s.substr(0, equals), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) {
  for (int i = 0; i < GetCount(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

bool TStrings::Equals(TStrings* Strings) {
  if (GetCount() != Strings->Count()) return false;
  // Compares exactly, whatever CompareStrings would say about case, and does not look at the
  // objects.
  for (int i = 0; i < GetCount(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

namespace {

// UTF-8 when the bytes are UTF-8, else the ANSI page (older files and other programs' lists).
String DecodeText(const std::string& bytes) {
  String text = Utf8ToString(bytes);
  // Bytes that are not UTF-8 come back as lone surrogates U+DC80..U+DCFF.
  for (size_t i = 0; i < text.size(); ++i) {
    // A low surrogate right after a high one belongs to a real character, as in U+D83D U+DC80, and
    // is not taken for a stray byte.
    const bool escapedByte = text[i] >= 0xDC80 && text[i] <= 0xDCFF && (i == 0 || text[i - 1] < 0xD800 || text[i - 1] > 0xDBFF);
    if (!escapedByte) continue;
    const int length = static_cast<int>(bytes.size());
    // One stray byte is enough to decode the whole text again in the ANSI page. The first call,
    // without an output buffer, returns the length needed; the second fills the string.
    String ansi(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0)), u'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, ansi.data(), static_cast<int>(ansi.size()));
    return ansi;
  }
  return text;
}

}  // namespace

void TStrings::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TStrings::LoadFromStream(TStream* Stream) {
  // Reads from the current position to the end, so a caller may have consumed a header first.
  std::int64_t size = Stream->Size() - Stream->Position();
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  Stream->ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  SetTextStr(DecodeText(bytes));
}

void TStrings::SaveToFile(const String& FileName) {
  // The text is fully built and encoded before any file is touched.
  std::string bytes = StringToUtf8(GetTextStr());
  WriteFileReplacing(FileName, bytes.data(), bytes.size());
}

void TStrings::SaveToStream(TStream* Stream) {
  std::string bytes = StringToUtf8(GetTextStr());
  Stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

void TStrings::BeginUpdate() {
  // Calls nest, and only the outermost pair reaches SetUpdateState.
  if (updateCount_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // The counter is already zero when SetUpdateState runs, which lets TStringList::Changed call
  // OnChange.
  if (--updateCount_ == 0) SetUpdateState(false);
}

String TStrings::CommaText() {
  // DelimitedText reads the separators from the fields, so they are swapped for comma and double
  // quote and then put back.
  std::pair saved{delimiter_, quoteChar_};
  delimiter_ = u',';
  quoteChar_ = u'"';
  String result = DelimitedText();
  std::tie(delimiter_, quoteChar_) = saved;
  return result;
}

void TStrings::SetCommaText(const String& Value) {
  std::pair saved{delimiter_, quoteChar_};
  delimiter_ = u',';
  quoteChar_ = u'"';
  try {
    SetDelimitedText(Value);
  } catch (...) {
    // The caller's separators must come back even when adding a string fails.
    std::tie(delimiter_, quoteChar_) = saved;
    throw;
  }
  std::tie(delimiter_, quoteChar_) = saved;
}

String TStrings::DelimitedText() {
  int count = GetCount();
  // A single empty string would otherwise give an empty text, the same as an empty list. Two empty
  // strings need no quotes, since the delimiter between them shows both.
  if (count == 1 && Get(0).empty()) return String{quoteChar_, quoteChar_};
  String result;
  for (int i = 0; i < count; ++i) {
    String s = Get(i);
    bool needsQuotes = false;
    // Blanks, control characters, the quote and the delimiter would end or alter an unquoted
    // string on reading, so a string holding one is quoted: the strings a b and c give "a b",c.
    for (char16_t c : s) needsQuotes = needsQuotes || c <= u' ' || c == quoteChar_ || c == delimiter_;
    if (i > 0) result += delimiter_;
    result += needsQuotes ? QuotedStr(s, quoteChar_) : s;
  }
  return result;
}

void TStrings::SetDelimitedText(const String& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t pos = 0;
    while (pos < Value.size() && IsBlank(Value[pos])) ++pos;
    while (pos < Value.size()) {
      String s;
      if (Value[pos] == quoteChar_) {
        s = ExtractQuotedStr(Value, pos, quoteChar_);
      } else {
        // An unquoted string ends at a blank as well as at the delimiter, so a b,c yields three
        // strings.
        size_t start = pos;
        while (pos < Value.size() && Value[pos] > u' ' && Value[pos] != delimiter_) ++pos;
        s = Value.substr(start, pos - start);
      }
      Add(s);
      while (pos < Value.size() && IsBlank(Value[pos])) ++pos;
      if (pos < Value.size() && Value[pos] == delimiter_) {
        // A delimiter at the very end stands for one more empty string: a, gives a and an empty
        // one.
        if (pos + 1 == Value.size()) Add(String());
        do ++pos;
        while (pos < Value.size() && IsBlank(Value[pos]));
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::Names(int Index) {
  String s = Get(Index);
  size_t equals = s.find(u'=');
  return equals == String::npos ? String() : s.substr(0, equals);
}

String TStrings::Values(const String& Name) {
  int index = IndexOfName(Name);
  if (index < 0) return String();
  String s = Get(index);
  // IndexOfName returns only strings that hold an equals sign, so find succeeds here.
  return s.substr(s.find(u'=') + 1);
}

void TStrings::SetValues(const String& Name, const String& Value) {
  int index = IndexOfName(Name);
  if (!Value.empty()) {
    // A new name first gets an empty string at the end, which Put then replaces; a known name
    // keeps its index.
    if (index < 0) index = Add(String());
    Put(index, Name + u"=" + Value);
  } else if (index >= 0) {
    Delete(index);
  }
}

void TStrings::Put(int Index, const String& S) {
  // Fetched before Delete, which drops the object along with the string.
  TObject* object = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, object);
}

String TStrings::GetTextStr() {
  String result;
  // The last string gets a line break too, so SetTextStr can restore a trailing empty string.
  for (int i = 0; i < GetCount(); ++i) result += Get(i) + kLineBreak;
  return result;
}

void TStrings::SetTextStr(const String& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t pos = 0;
    while (pos < Value.size()) {
      size_t start = pos;
      while (pos < Value.size() && Value[pos] != u'\r' && Value[pos] != u'\n') ++pos;
      Add(Value.substr(start, pos - start));
      // Testing CR and then LF makes CR LF a single break. In a CR LF CR LF b the second break
      // yields an empty string between a and b, while a break at the very end adds none.
      if (pos < Value.size() && Value[pos] == u'\r') ++pos;
      if (pos < Value.size() && Value[pos] == u'\n') ++pos;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TStrings::CompareStrings(const String& S1, const String& S2) { return CompareText(S1, S2); }

// The attached objects are not deleted here; the list holds plain pointers to them.
TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TStringList::CheckIndex(int Index) {
  if (Index < 0 || Index >= GetCount()) Error(kListIndexError, Index);
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
  int index = GetCount();
  // Find overwrites index with the insertion place; an unsorted list keeps the count and so
  // appends. Duplicates are looked for only in a sorted list.
  if (sorted_ && Find(S, index)) {
    // The existing index is returned, and AObject is not stored.
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) Error(u"String list does not allow duplicates", 0);
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  items_.erase(items_.begin() + Index);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(items_[Index1], items_[Index2]);
  Changed();
}

// Binary search, valid only while the items are in CompareStrings order. Looking for D in A, C, E:
// C is smaller, so low becomes 2; E is greater, so high becomes 1; the loop ends with Index 2 and
// false.
bool TStringList::Find(const String& S, int& Index) {
  bool found = false;
  int low = 0, high = GetCount() - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int compared = CompareStrings(items_[middle].string, S);
    if (compared < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (compared == 0) {
        found = true;
        // Setting low ends the loop at this match. With dupAccept the search goes on to the left,
        // so Index is the first of several equal strings.
        if (duplicates_ != dupAccept) low = middle;
      }
    }
  }
  Index = low;
  return found;
}

int TStringList::IndexOf(const String& S) {
  if (!sorted_) return TStrings::IndexOf(S);
  int index = -1;
  return Find(S, index) ? index : -1;
}

void TStringList::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  // In a sorted list the order decides the place, so a chosen index is refused.
  if (sorted_) Error(u"Operation not allowed on sorted list", 0);
  // An Index equal to the count is allowed and appends.
  if (Index < 0 || Index > GetCount()) Error(kListIndexError, Index);
  InsertItem(Index, S, AObject);
}

// Does not check Index; callers pass one already checked or found.
void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  Changing();
  items_.insert(items_.begin() + Index, Item{S, AObject});
  Changed();
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, int a, int b) {
    return list->CompareStrings(list->items_[a].string, list->items_[b].string);
  });
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
  // A list marked sorted is left alone, so code that must sort again has to clear the flag first.
  if (sorted_ || GetCount() <= 1) return;
  Changing();
  // Quicksort on indexes, so that Compare sees the list as it is being sorted.
  std::function<void(int, int)> quickSort = [&](int low, int high) {
    while (low < high) {
      // The pivot is an index, not a copy, because Compare takes indexes only.
      int i = low, j = high, pivot = (low + high) / 2;
      while (i <= j) {
        while (Compare(this, i, pivot) < 0) ++i;
        while (Compare(this, j, pivot) > 0) --j;
        if (i <= j) {
          std::swap(items_[i], items_[j]);
          // When the swap moves the pivot item, its index follows. For C, A, B the pivot is 1 (A);
          // swapping 0 and 1 gives A, C, B and the pivot becomes 0.
          if (pivot == i) pivot = j;
          else if (pivot == j) pivot = i;
          ++i;
          --j;
        }
      }
      if (low < j) quickSort(low, j);
      // The right part is handled by the loop instead of a second recursive call.
      low = i;
    }
  };
  quickSort(0, GetCount() - 1);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  // Has to come before the flag is set, as CustomSort returns at once on a sorted list.
  if (Value) Sort();
  sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (caseSensitive_ == Value) return;
  caseSensitive_ = Value;
  if (sorted_) {
    // The new case rule may change the order that Find relies on, so the list is sorted again with
    // the flag lowered, or CustomSort would do nothing.
    sorted_ = false;
    Sort();
    sorted_ = true;
  }
}

String TStringList::Get(int Index) {
  CheckIndex(Index);
  return items_[Index].string;
}

TObject* TStringList::GetObject(int Index) {
  CheckIndex(Index);
  return items_[Index].object;
}

void TStringList::Put(int Index, const String& S) {
  // A new string in place could break the order; PutObject has no such limit, since objects play
  // no part in it.
  if (sorted_) Error(u"Operation not allowed on sorted list", 0);
  CheckIndex(Index);
  Changing();
  items_[Index].string = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  items_[Index].object = AObject;
  Changed();
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

int TStringList::CompareStrings(const String& S1, const String& S2) {
  // The case-sensitive order follows the character codes, so Z comes before a.
  return caseSensitive_ ? S1.compare(S2) : CompareText(S1, S2);
}

void TStringList::Changed() {
  // Silent while an update is open; EndUpdate makes up for it with one call.
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

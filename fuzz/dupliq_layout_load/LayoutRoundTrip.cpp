/*
 * Writes the input to a layout file, loads it and digests the values the layout gives for the
 * session and track indices passed in. Writes outside the tables must leave that digest unchanged,
 * and the layout must save even after a failed load. If the load succeeded, the saved file must
 * load into a second layout with the same digest. Any failed expectation aborts, which the fuzzer
 * sees as a crash.
 */
#include "fuzz/dupliq_layout_load/LayoutRoundTrip.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dupliq/DataLayout.h"
#include "platform/win/Windows.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/dupliq-layout-fuzz-XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  return folder;
}

// The outcome is the layout's last error, 0 for success; the method's own result is not used.
LONG Call(CDataLayout* layout, HRESULT (CDataLayout::*method)(BSTR*), const std::string& path) {
  Bstr name(Utf8ToString(path));
  BSTR raw = name.Get();
  (layout->*method)(&raw);
  LONG error = 0;
  layout->get_lastError(&error);
  return error;
}

// A 64-bit digest of the values read in order: keeping 41,722 values per read, under ASan, cost
// more than the reads themselves.
class Digest {
 public:
  // Each value is mixed into the hash so far, so the order counts as well as the values.
  void push_back(long long value) { hash_ = (hash_ ^ static_cast<std::uint64_t>(value)) * 0x100000001B3u; }
  bool operator==(const Digest&) const = default;

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325u;
};

// Everything a layout holds, read through its members, for the session and track indices given.
Digest Tables(CDataLayout* layout, const std::vector<LONG>& indices) {
  // For 102 indices this reads 4 + 102 * (1 + 102 * 4) = 41,722 values.
  Digest values;
  LONG value = 0;
  layout->get_sessionCount(&value);
  values.push_back(value);
  layout->get_discCloseType(&value);
  values.push_back(value);
  layout->get_discCopyMode(&value);
  values.push_back(value);
  layout->get_discSizeSectors(&value);
  values.push_back(value);
  for (LONG s : indices) {
    // The members read the selected session and track, so both must be set before the reads.
    layout->put_sessionNum(s);
    layout->get_trackCount(&value);
    values.push_back(value);
    for (LONG t : indices) {
      layout->put_trackNum(t);
      SHORT small = 0;
      layout->get_trackBeginSector(&value);
      values.push_back(value);
      layout->get_trackEndSector(&value);
      values.push_back(value);
      layout->get_trackCtrl(&small);
      values.push_back(small);
      layout->get_trackType(&small);
      values.push_back(small);
    }
  }
  return values;
}

void PutOutside(CDataLayout* layout) {
  for (LONG s : {-1, 99, 100}) {
    layout->put_sessionNum(s);
    layout->put_trackCount(5);
    // A valid track, so that only the session is out of range.
    layout->put_trackNum(0);
    layout->put_trackBeginSector(1);
    layout->put_trackType(1);
  }
  // Now the session is valid and only the track is out of range.
  layout->put_sessionNum(0);
  for (LONG t : {-1, 99, 100}) {
    layout->put_trackNum(t);
    layout->put_trackEndSector(1);
    layout->put_trackCtrl(1);
  }
  // Counts beyond either end must be refused too, leaving the old count.
  layout->put_sessionCount(100);
  layout->put_sessionCount(-1);
}

}  // namespace

void LayoutRoundTrip(const unsigned char* data, size_t size, const std::vector<LONG>& indices) {
  const std::string input = Folder() + "/input.icd";
  const std::string saved = Folder() + "/saved.icd";
  FILE* file = std::fopen(input.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  ComPtr<CDataLayout> layout;
  if (FAILED(CDataLayout::Create(layout))) std::abort();
  const LONG loaded = Call(layout.Get(), &CDataLayout::LoadLayout, input);
  const Digest before = Tables(layout.Get(), indices);
  PutOutside(layout.Get());
  if (Tables(layout.Get(), indices) != before) std::abort();
  if (Call(layout.Get(), &CDataLayout::SaveLayout, saved) != 0) std::abort();
  // After a failed load it is enough that the layout saved; its file is not read back.
  if (loaded != 0) return;

  ComPtr<CDataLayout> again;
  if (FAILED(CDataLayout::Create(again))) std::abort();
  if (Call(again.Get(), &CDataLayout::LoadLayout, saved) != 0) std::abort();
  if (Tables(again.Get(), indices) != before) std::abort();
}

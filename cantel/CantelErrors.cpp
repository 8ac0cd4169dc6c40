/*
 * Turns result codes into English texts and keeps the current code with its text. The public
 * setters look a code up in one of two tables and hand both to ErrorState::Set. That method turns
 * an unknown code into 512, stores the pair under one lock and then tells the hook.
 */
#include "cantel/CantelErrors.h"


namespace cantel {

namespace {

struct CodeText {
  LONG code;
  const char16_t* text;
};

constexpr CodeText kWriterTable[] = {
    {257, u"No errors."},
    {258, u"ZorbAnvik.DLL not registred."},
    {259, u"ZorbSabrel3.DLL not registred."},
    {260, u"ZorbTamsel3.DLL not registred."},
    {261, u"Initialization error."},
    {262, u"Operation execution error."},
    {263, u"Operation timeout."},
    {264, u"Drive busy."},
    {266, u"Internal buffer empty."},
    {267, u"Open audio file failed."},
    {268, u"Read audio file failed."},
    {269, u"Init audio file converter failed."},
    {270, u"Convert audio array failed."},
    {512, u"Unexpected error."},
};

// Every code here is below 257, which lets Reapply pick the table by the number alone.
constexpr CodeText kCoreTable[] = {
    {0, u"No errors."},
    {1, u"Initialization error."},
    {2, u"Operation execution error."},
    {16, u"No CD\\DVD-drives found."},
    {17, u"Drive open error"},
    {18, u"Drive busy."},
    {21, u"Invalid handle."},
    {22, u"Exceeded available memory."},
    {33, u"Invalid parameter(argument)."},
    {34, u"Operation timeout."},
    {48, u"Disc surface damaged."},
    {50, u"Track access error."},
    {51, u"Track open error."},
    {52, u"Track read error."},
    {54, u"CD\\DVD drive can't write the disc in current mode."},
    {55, u"Operation can not be performed with current disc type."},
    {56, u"Disc next writable sector error."},
    {57, u"Disc structure error."},
    {58, u"Write method undefined."},
    {59, u"Error write buffer sectors."},
    {60, u"Error on close CD\\DVD session."},
};

template <std::size_t N>
const char16_t* Find(const CodeText (&table)[N], LONG code) {
  for (const CodeText& entry : table)
    if (entry.code == code) return entry.text;
  return nullptr;
}

}  // namespace

const char16_t* WriterErrorMessage(LONG code) { return Find(kWriterTable, code); }
const char16_t* CoreErrorMessage(LONG code) { return Find(kCoreTable, code); }

void ErrorState::WriterErrorText(LONG code) { Set(code, WriterErrorMessage(code)); }

void ErrorState::CoreErrorText(LONG code) { Set(code, CoreErrorMessage(code)); }

// A remembered 33 goes to the core table and reads `Invalid parameter(argument).`, a 263 to the
// writer table.
void ErrorState::Reapply(LONG code) {
  if (code >= kNoErrors)
    WriterErrorText(code);
  else
    CoreErrorText(code);
}

String ErrorState::Text() const {
  std::lock_guard guard(mutex_);
  return text_;
}

void ErrorState::Set(LONG code, const char16_t* text) {
  if (text == nullptr) {
    // CoreErrorText(263), for example, ends here as 512, as the core table has no 263. The 512 row
    // of the writer table must stay, or the text would still be null.
    code = kUnexpected;
    text = WriterErrorMessage(kUnexpected);
  }
  {
    std::lock_guard guard(mutex_);
    code_.store(code);
    text_ = text;
  }
  // Called after the lock is released, so the hook may call Text() without deadlock. With several
  // threads setting codes, hook calls may come in another order than the stores.
  if (hook_) hook_(code, text);
}

}  // namespace cantel

// The two error tables, the re-application of a remembered code, and setters on many threads.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "cantel/CantelErrors.h"

namespace cantel {
namespace {

// One call to an error table: the code passed in, and the code and text expected afterwards. The
// two codes differ when the table does not know the one it was given.
struct Case {
  bool own;  // WriterErrorText, else CoreErrorText
  LONG code;
  LONG stored;
  const char16_t* text;
};

TEST(Errors, EachTableKnowsItsOwnCodesOnly) {
  // A code the chosen table lacks is stored as 512, not as itself. This holds for gaps inside a
  // range (265 in the writer's table, 3 in the core's) and for codes of the other table: 0 is
  // unknown to the writer's and 257 to the core's.
  const Case cases[] = {
      {true, 257, 257, u"No errors."},
      {true, 258, 258, u"ZorbAnvik.DLL not registred."},
      {true, 259, 259, u"ZorbSabrel3.DLL not registred."},
      {true, 260, 260, u"ZorbTamsel3.DLL not registred."},
      {true, 263, 263, u"Operation timeout."},
      {true, 265, 512, u"Unexpected error."},
      {true, 269, 269, u"Init audio file converter failed."},
      {true, 270, 270, u"Convert audio array failed."},
      {true, 300, 512, u"Unexpected error."},
      {true, 0, 512, u"Unexpected error."},
      {false, 0, 0, u"No errors."},
      {false, 3, 512, u"Unexpected error."},
      {false, 16, 16, u"No CD\\DVD-drives found."},
      {false, 17, 17, u"Drive open error"},
      {false, 54, 54, u"CD\\DVD drive can't write the disc in current mode."},
      {false, 60, 60, u"Error on close CD\\DVD session."},
      {false, 61, 512, u"Unexpected error."},
      {false, 257, 512, u"Unexpected error."},
  };
  for (const Case& c : cases) {
    ErrorState errors;
    if (c.own)
      errors.WriterErrorText(c.code);
    else
      errors.CoreErrorText(c.code);
    EXPECT_EQ(errors.Code(), c.stored) << c.code;
    EXPECT_EQ(errors.Text(), c.text) << c.code;
  }
}

TEST(Errors, ReapplyKeepsOwnAndEngineCodes) {
  // Reapply takes codes from both tables, here 257 to 270 and 0 to 59, while 2400 belongs to
  // neither and becomes 512.
  const LONG kept[] = {257, 263, 264, 266, 267, 268, 269, 270, 0, 18, 59};
  for (LONG code : kept) {
    ErrorState errors;
    errors.Reapply(code);
    EXPECT_EQ(errors.Code(), code);
  }
  ErrorState unknown;
  unknown.Reapply(2400);
  EXPECT_EQ(unknown.Code(), 512);
}

TEST(Errors, SettersOnManyThreadsKeepCodeAndTextTogether) {
  ErrorState errors;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&errors, t] {
      // The even threads walk through 257 to 270 and the odd ones through 0 to 60, so known and
      // unknown codes of both tables mix.
      for (int i = 0; i < 2000; ++i) {
        if (t % 2 == 0)
          errors.WriterErrorText(257 + i % 14);
        else
          errors.CoreErrorText(i % 61);
        EXPECT_FALSE(errors.Text().empty());
      }
    });
  for (std::thread& thread : threads) thread.join();
  // With the threads joined, the last setter to land was some thread's final one, i = 1999: 257 +
  // 11 = 268 or 47. A replaced code of 512 is also at least 257, so its text is looked up in the
  // writer's table.
  const LONG last = errors.Code();
  const char16_t* text = last >= 257 ? WriterErrorMessage(last) : CoreErrorMessage(last);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(errors.Text(), text);
}

}  // namespace
}  // namespace cantel

// What the file dialog makes of a typed name: the full paths in the shown folder, quoted lists,
// the default extension, absolute names and dot segments, and when a text names nothing.

#include <gtest/gtest.h>

#include <vector>

#include "kyt/base/FileDialogNames.h"

TEST(KytFileDialogNames, ResolvesTypedTextInTheShownFolder) {
  const struct {
    const char16_t* folder;
    const char16_t* typed;
    const char16_t* defaultExt;
    std::vector<String> names;
  } cases[] = {
      {u"/tmp/Docs", u"report", u".txt", {u"/tmp/Docs/report.txt"}},
      {u"/tmp/Docs", u"report.doc", u".txt", {u"/tmp/Docs/report.doc"}},
      {u"/tmp/Docs", u"report", u"", {u"/tmp/Docs/report"}},
      {u"/tmp/Docs/", u"report", u"", {u"/tmp/Docs/report"}},
      {u"/", u"report", u".txt", {u"/report.txt"}},
      // Quoted names in typed order; what stands outside the quotes means nothing.
      {u"/tmp/Docs", u"\"b.txt\" \"a.txt\" ", u".txt", {u"/tmp/Docs/b.txt", u"/tmp/Docs/a.txt"}},
      {u"/tmp/Docs", u"x\"one\"y\"two\"z", u".md", {u"/tmp/Docs/one.md", u"/tmp/Docs/two.md"}},
      {u"/tmp/Docs", u"\"one\" \"two", u"", {u"/tmp/Docs/one"}},
      // An unclosed quote alone leaves no name: the text is taken as typed.
      {u"/tmp/Docs", u"\"two", u"", {u"/tmp/Docs/\"two"}},
      // At the desktop root a relative name stays relative.
      {u"", u"report", u"", {u"report"}},
      {u"", u"report", u".txt", {u"report.txt"}},
      // A leading "/" names a path of its own; dot segments resolve by text.
      {u"/tmp/Docs", u"/etc/x.txt", u".txt", {u"/etc/x.txt"}},
      {u"", u"/etc/x", u".txt", {u"/etc/x.txt"}},
      {u"/tmp/Docs", u"a/../b.txt", u"", {u"/tmp/Docs/b.txt"}},
      {u"/tmp/Docs", u"./a//b", u".txt", {u"/tmp/Docs/a/b.txt"}},
      {u"/tmp/Docs", u"../../../../x", u"", {u"/x"}},
      {u"/", u"..", u".txt", {u"/"}},
      {u"", u"../a", u"", {u"a"}},
      // The extension is looked for in the last part only, and a leading dot is one.
      {u"/tmp/Docs", u"dir.d/file", u".txt", {u"/tmp/Docs/dir.d/file.txt"}},
      {u"/tmp/Docs", u".profile", u".txt", {u"/tmp/Docs/.profile"}},
      // A name that ends as a folder gets no extension.
      {u"/tmp/Docs", u"sub/", u".txt", {u"/tmp/Docs/sub/"}},
      {u"/tmp/Docs", u"sub/..", u".txt", {u"/tmp/Docs/"}},
      // Backslashes, drive letters and wildcards are parts of a Linux name.
      {u"/tmp/Docs", u"C:\\x*.txt", u"", {u"/tmp/Docs/C:\\x*.txt"}},
      {u"/tmp/Доки", u"\"отчёт\" \"b\"", u".txt", {u"/tmp/Доки/отчёт.txt", u"/tmp/Доки/b.txt"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveNames(c.folder, c.typed, c.defaultExt), c.names) << "case " << (&c - cases);
}

TEST(KytFileDialogNames, NameTextIsAnythingButBlanksAndSlashes) {
  const struct {
    const char16_t* text;
    bool has;
  } cases[] = {{u"", false},  {u"   ", false}, {u" \\ / \\\\", false},
               {u"a", true},  {u" \\x", true}, {u"\"\"", true},
               {u"\t", true}, {u".", true},    {u"ё", true}};
  for (const auto& c : cases) EXPECT_EQ(HasNameText(c.text), c.has) << (&c - cases);
}

// The paper stock file: the code of each check a file can fail, which stocks a disc size keeps,
// and the numbers read the same under every decimal separator.

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <string>

#include "faltis/PrintcovdlgStocks.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/tests/TempFolder.h"

namespace {

// A valid place, used wherever a case is not about places.
const std::string kPlace = "<place><x>1</x><y>2</y></place>";

// A stock with seven attributes; Extra goes inside the element.
std::string Stock(int DiskType, const std::string& Extra = kPlace, const std::string& Ext = "58.5") {
  // The defaults pass each check, so a case built on this helper fails only through the part it
  // replaces.
  return "<stock disk_type=\"" + std::to_string(DiskType) +
         "\" name=\"Two up\" int_radius=\"20.5\" ext_radius=\"" + Ext +
         "\" paper_width=\"210\" paper_height=\"297\" is_device=\"0\">" + Extra + "</stock>";
}

std::string Root(const std::string& Children) { return "<zorb_stocks version=\"1\">" + Children + "</zorb_stocks>"; }

class Stocks : public ::testing::Test {
 protected:
  // The code of reading Text for disc size 0, the stocks in stocks_.
  int Read(const std::string& Text, int DiscSize = 0) {
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file before ReadStockFile opens it. Each call overwrites the file of the one
    // before.
    std::ofstream(folder_.Native("Stocks.xml"), std::ios::binary) << Text;
    return ReadStockFile(folder_ / "Stocks.xml", DiscSize, stocks_);
  }
  TempFolder folder_;
  std::vector<TStockInfo> stocks_;
};

TEST_F(Stocks, EachFailedCheckRejectsTheWholeFile) {
  struct Case {
    int code;
    std::string text;
  };
  // The checks run from the outside in, so a text must pass the earlier ones to reach its code.
  // For the root: 3 is a first node other than zorb_stocks, even a declaration or comment; 5 a
  // wrong number of attributes; 7 a wrong name; 8 a version that is no decimal integer; 9 a
  // version other than 1. Codes 14 to 17 concern a stock's attributes, 18 and 19 its children and
  // the number of nodes in a place, 21 and 22 the first coordinate, 24 and 25 the second.
  const Case cases[] = {
      {1, ""},
      {1, "<zorb_stocks version=\"1\">"},
      {3, "<?xml version=\"1.0\"?>" + Root(Stock(0))},
      {3, "<!-- stocks -->" + Root(Stock(0))},
      {3, "<stocks version=\"1\"/>"},
      {5, "<zorb_stocks/>"},
      {5, "<zorb_stocks version=\"1\" kind=\"a\"/>"},
      {7, "<zorb_stocks release=\"1\"/>"},
      {8, "<zorb_stocks version=\"one\"/>"},
      {8, "<zorb_stocks version=\"0x1\"/>"},
      {9, "<zorb_stocks version=\"2\"/>"},
      {12, Root(Stock(0) + "<sheet/>")},
      {12, Root(Stock(0) + "<!-- more -->")},
      {12, Root("text" + Stock(0))},
      {14, Root("<stock disk_type=\"0\" name=\"a\"/>")},
      {14, Root("<stock disk_type=\"0\" name=\"a\" int_radius=\"1\" ext_radius=\"1\" paper_width=\"1\" "
                "paper_height=\"1\" device=\"0\"/>")},
      {15, Root("<stock type=\"0\" name=\"a\" int_radius=\"1\" ext_radius=\"1\" paper_width=\"1\" "
                "paper_height=\"1\" is_device=\"0\"/>")},
      {15, Root(Stock(0, kPlace, "wide"))},
      {15, Root(Stock(0, kPlace, "1e39"))},  // beyond a 32-bit real
      {16, Root("<stock disk_type=\"zero\" name=\"a\" int_radius=\"1\" ext_radius=\"1\" paper_width=\"1\" "
                "paper_height=\"1\" is_device=\"0\"/>")},
      {17, Root("<stock disk_type=\"0\" title=\"a\" int_radius=\"1\" ext_radius=\"1\" paper_width=\"1\" "
                "paper_height=\"1\" is_device=\"0\"/>")},
      {18, Root(Stock(0, "<spot><x>1</x><y>2</y></spot>"))},
      {18, Root(Stock(0, kPlace + "<!-- c -->"))},
      {19, Root(Stock(0, "<place><x>1</x></place>"))},
      {19, Root(Stock(0, "<place><x>1</x><y>2</y><!-- c --></place>"))},
      {21, Root(Stock(0, "<place><y>2</y><x>1</x></place>"))},
      {22, Root(Stock(0, "<place><x>1.2.3</x><y>2</y></place>"))},
      {22, Root(Stock(0, "<place><x>1 000</x><y>2</y></place>"))},
      {24, Root(Stock(0, "<place><x>1</x><z>2</z></place>"))},
      {25, Root(Stock(0, "<place><x>1</x><y></y></place>"))},
      // A good stock before the fault is dropped too.
      {25, Root(Stock(0) + Stock(0, "<place><x>1</x><y>1,2.5</y></place>"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Read(c.text), c.code);
    EXPECT_TRUE(stocks_.empty());
  }
  // A file that does not exist gives the same code as one that is not well-formed XML.
  EXPECT_EQ(ReadStockFile(folder_ / "missing.xml", 0, stocks_), 1);
}

TEST_F(Stocks, OnlyTheStocksOfTheDiscSizeAreKept) {
  // All of the other size: read, and nothing kept.
  EXPECT_EQ(Read(Root(Stock(1) + Stock(1))), -1);
  EXPECT_TRUE(stocks_.empty());
  // The other size's places are not looked at; this size's are.
  const std::string text = Root(Stock(1, "<spot/>") + Stock(0) + Stock(0, kPlace + kPlace));
  EXPECT_EQ(Read(text, 0), -1);
  ASSERT_EQ(stocks_.size(), 2u);
  EXPECT_EQ(stocks_[1].placeCount, 2);
  // The same text now fails, because the stock with the spot element belongs to the requested
  // size.
  EXPECT_EQ(Read(text, 1), 18);
  // Whitespace between elements is no node.
  EXPECT_EQ(Read("<zorb_stocks version=\"1\">\n  " + Stock(0, "\n    " + kPlace + "\n  ") + "\n</zorb_stocks>\n"),
            -1);
  ASSERT_EQ(stocks_.size(), 1u);
  EXPECT_EQ(stocks_[0].placeCount, 1);
}

TEST_F(Stocks, AttributesAndPlacesAsRead) {
  // The attributes stand in reverse order and are found by name. Point and comma occur side by
  // side, a leading plus is accepted, and the entity in the name is resolved.
  const std::string text = Root(
      "<stock is_device=\"1\" paper_height=\"120\" paper_width=\"121,5\" ext_radius=\"59\" int_radius=\"7.5\" "
      "name=\"Tray &amp; more\" disk_type=\"0\"><place><x>-1.25</x><y>+3</y></place><place><x>4</x><y>5</y></place>"
      "</stock>" +
      Stock(0, ""));
  // The indexing below needs both stocks, so a failure here ends the test.
  ASSERT_EQ(Read(text), -1);
  ASSERT_EQ(stocks_.size(), 2u);
  const TStockInfo& tray = stocks_[0];
  EXPECT_EQ(tray.name, u"Tray & more");
  EXPECT_FLOAT_EQ(tray.innerRadius, 7.5f);
  EXPECT_FLOAT_EQ(tray.outerRadius, 59);
  EXPECT_FLOAT_EQ(tray.paperWidth, 121.5f);
  EXPECT_FLOAT_EQ(tray.paperHeight, 120);
  EXPECT_TRUE(tray.isDevice);
  ASSERT_EQ(tray.placeCount, 2);
  EXPECT_FLOAT_EQ(tray.places[0].x, -1.25f);
  EXPECT_FLOAT_EQ(tray.places[0].y, 3);
  EXPECT_FLOAT_EQ(tray.places[1].y, 5);
  EXPECT_EQ(stocks_[1].placeCount, 0);
  EXPECT_TRUE(stocks_[1].places.empty());
  EXPECT_FALSE(stocks_[1].isDevice);
}

TEST_F(Stocks, OnlyAZeroMarksPaper) {
  // The attribute is compared as text, not as a number or a truth value: "00" and an empty value
  // also mark a device.
  for (const auto& [text, device] : std::initializer_list<std::pair<std::string, bool>>{
           {"0", false}, {"1", true}, {"true", true}, {"00", true}, {"", true}}) {
    std::string stock = Stock(0);
    // 13 is the length of the replaced text: nine characters for the name, one for the equals sign
    // and three for the quoted zero.
    stock.replace(stock.find("is_device=\"0\""), 13, "is_device=\"" + text + "\"");
    ASSERT_EQ(Read(Root(stock)), -1) << text;
    // One stock after each round also shows that a read replaces the list instead of adding to it.
    ASSERT_EQ(stocks_.size(), 1u);
    EXPECT_EQ(stocks_[0].isDevice, device) << text;
  }
}

TEST_F(Stocks, RealsReadWithPointOrCommaUnderEveryLocale) {
  // The result is null where this locale is not installed; the test then runs under the current
  // one, and the separator loop still counts.
  const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
  const char16_t separator = DecimalSeparator();
  // Two user separators times two spellings make four reads, each of which must give 58.5.
  for (char16_t user : {u'.', u','}) {
    SetDecimalSeparator(user);
    for (const char* ext : {"58.5", "58,5"}) {
      ASSERT_EQ(Read(Root(Stock(0, kPlace, ext))), -1) << ext;
      EXPECT_FLOAT_EQ(stocks_.at(0).outerRadius, 58.5f);
    }
  }
  // The separator is global to the process, so later tests would otherwise inherit the last one
  // set.
  SetDecimalSeparator(separator);
  if (german) std::setlocale(LC_ALL, "C");
}

}  // namespace

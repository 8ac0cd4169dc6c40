// The paper stocks that ship beside the program.

#include <gtest/gtest.h>

#include "faltis/General.h"
#include "faltis/PrintcovdlgStocks.h"
#include "faltis/tests/program/FaltisTesting.h"

namespace {

using ShippedStocks = FaltisTest;

// Reads the shipped stock file once for each disc type and checks that every type 0 label fits its
// sheet.
TEST_F(ShippedStocks, HoldStocksForBothDiscSizes) {
  ReadProgramSettings();
  const String path = ProgramFolder + u"/" + StockFileName;
  std::vector<TStockInfo> stocks;
  // ReadStockFile returns -1 when the whole file was read.
  ASSERT_EQ(ReadStockFile(path, 0, stocks), -1);
  ASSERT_GE(stocks.size(), 2u);
  int devices = 0;
  for (const TStockInfo& stock : stocks) {
    SCOPED_TRACE(StringToUtf8(stock.name));
    EXPECT_GT(stock.placeCount, 0);
    devices += stock.isDevice;
    // Every label lies on its sheet.
    for (const TStockPlace& place : stock.places) {
      EXPECT_GE(place.x, 0);
      // A place is the label's top left corner, so its far edge lies one diameter further: a
      // radius of 39 adds 78.
      EXPECT_LE(place.x + 2 * stock.outerRadius, stock.paperWidth);
      EXPECT_LE(place.y + 2 * stock.outerRadius, stock.paperHeight);
    }
    if (!stock.isDevice) {
      EXPECT_FLOAT_EQ(stock.paperWidth, 210);
      EXPECT_FLOAT_EQ(stock.paperHeight, 297);
    }
  }
  EXPECT_EQ(devices, 1);
  ASSERT_EQ(ReadStockFile(path, 1, stocks), -1);
  // The second read replaces the stocks of the first instead of adding to them.
  ASSERT_EQ(stocks.size(), 1u);
  EXPECT_EQ(stocks[0].placeCount, 6);
  EXPECT_FLOAT_EQ(stocks[0].outerRadius, 39);
}

}  // namespace

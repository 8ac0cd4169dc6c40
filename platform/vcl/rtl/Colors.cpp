/*
 * Answers colour and metric queries from two process-wide tables of atomics, filled from constant
 * tables on first use and changed entry by entry through the setters. ColorToRGB and
 * OleTranslateColor both read through GetSysColor, so a replaced entry shows in the next
 * translation. A reset is a series of separate stores, so a concurrent reader can see old and new
 * entries mixed.
 */
#include "platform/vcl/rtl/Colors.h"

#include <array>
#include <atomic>

namespace {

constexpr int kSysColorCount = 31;
// The position is the COLOR_ index: entry 5, COLOR_WINDOW, is white. Index 25 has no COLOR_ name
// but must keep its slot, or 26 and up would shift.
constexpr std::array<COLORREF, kSysColorCount> kClassicColors = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
    RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
    RGB(192, 192, 192), RGB(10, 36, 106),   RGB(212, 208, 200)};

std::array<std::atomic<COLORREF>, kSysColorCount>& Colors() {
  static std::array<std::atomic<COLORREF>, kSysColorCount> colors;
  // The initializer of a local static runs once, even when several threads arrive together, so the
  // table is filled before a caller gets the reference.
  static const bool filled = [] {
    for (int i = 0; i < kSysColorCount; ++i) colors[i] = kClassicColors[i];
    return true;
  }();
  (void)filled;
  return colors;
}

struct Metric {
  int index;
  int value;
};
constexpr Metric kClassicMetrics[] = {
    {SM_CXSCREEN, 1024},      {SM_CYSCREEN, 768},      {SM_CXVSCROLL, 17},
    {SM_CYHSCROLL, 17},       {SM_CYCAPTION, 19},      {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},         {SM_CXDLGFRAME, 3},      {SM_CYDLGFRAME, 3},
    {SM_CYVTHUMB, 17},        {SM_CXHTHUMB, 17},       {SM_CXICON, 32},
    {SM_CYICON, 32},          {SM_CXCURSOR, 32},       {SM_CYCURSOR, 32},
    {SM_CYMENU, 19},          {SM_CXFULLSCREEN, 1024}, {SM_CYFULLSCREEN, 749},
    {SM_MOUSEPRESENT, 1},     {SM_CYVSCROLL, 17},      {SM_CXHSCROLL, 17},
    {SM_CXMIN, 112},          {SM_CYMIN, 27},          {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},          {SM_CXFRAME, 4},         {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},     {SM_CYMINTRACK, 27},     {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},      {SM_CXEDGE, 2},          {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},        {SM_CYSMICON, 16},       {SM_CYSMCAPTION, 15},
    {SM_CXSMSIZE, 12},        {SM_CYSMSIZE, 14},       {SM_CXMENUSIZE, 18},
    {SM_CYMENUSIZE, 18},      {SM_CXDRAG, 4},          {SM_CYDRAG, 4},
    {SM_CXMENUCHECK, 13},     {SM_CYMENUCHECK, 13},    {SM_CXVIRTUALSCREEN, 1024},
    {SM_CYVIRTUALSCREEN, 768}, {SM_CMONITORS, 1},      {SM_CXFOCUSBORDER, 1},
    {SM_CYFOCUSBORDER, 1}};

// Metric indices in kClassicMetrics must stay below this, because the fill and the reset index the
// table without a check.
constexpr int kMetricCount = 100;

std::array<std::atomic<int>, kMetricCount>& Metrics() {
  static std::array<std::atomic<int>, kMetricCount> metrics;
  static const bool filled = [] {
    // Metrics that kClassicMetrics does not list, such as SM_SWAPBUTTON, read as 0.
    for (auto& entry : metrics) entry = 0;
    for (const Metric& metric : kClassicMetrics) metrics[metric.index] = metric.value;
    return true;
  }();
  (void)filled;
  return metrics;
}

}  // namespace

DWORD GetSysColor(int index) {
  return index >= 0 && index < kSysColorCount ? Colors()[index].load() : 0;
}

void SetSysColor(int index, COLORREF value) {
  if (index >= 0 && index < kSysColorCount) Colors()[index] = value;
}

void ResetSysColors() {
  for (int i = 0; i < kSysColorCount; ++i) Colors()[i] = kClassicColors[i];
}

COLORREF ColorToRGB(TColor color) {
  // A system colour has its top bit set and so is negative; the low byte is the index. clBtnFace,
  // 0xFF00000F, gives 15. An index beyond the table comes back as 0, which is black.
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color);
}

HRESULT OleTranslateColor(OLE_COLOR value, HPALETTE, COLORREF* color) {
  const DWORD kind = value & 0xFF000000u;
  const DWORD index = value & 0x00FFFFFFu;
  // 0x8000000F reads entry 15. Index 31 fails this test and is then refused below, because its
  // high byte is not zero.
  if (kind == 0x80000000u && index < static_cast<DWORD>(kSysColorCount)) {
    // With a null color the call still reports whether the value is valid.
    if (color != nullptr) *color = GetSysColor(static_cast<int>(index));
    return S_OK;
  }
  if (kind != 0) return E_INVALIDARG;
  if (color != nullptr) *color = value;
  return S_OK;
}

int GetSystemMetrics(int index) {
  return index >= 0 && index < kMetricCount ? Metrics()[index].load() : 0;
}

void SetSystemMetric(int index, int value) {
  if (index >= 0 && index < kMetricCount) Metrics()[index] = value;
}

void ResetSystemMetrics() {
  // Zeroing first also undoes values set for metrics that have no classic entry.
  for (auto& entry : Metrics()) entry = 0;
  for (const Metric& metric : kClassicMetrics) Metrics()[metric.index] = metric.value;
}

/*
 * Pairs scoped enumerations with TSet types and with constants of the same names, so that code can
 * write a plain cdsSelected or htOnItem while each set accepts flags of its own kind.
 */
#pragma once
// What the tree and list views share: custom-draw states and stages, hit-test results, and the
// update bracket.

#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/vcl/rtl/Sets.h"

enum class TCustomDrawStateFlag {
  cdsSelected,
  cdsGrayed,
  cdsDisabled,
  cdsChecked,
  cdsFocused,
  cdsDefault,
  cdsHot
};
using TCustomDrawState = TSet<TCustomDrawStateFlag>;
// Repeats the enumerators one for one; a new flag needs an entry here too before it can be used
// without its scope.
constexpr auto cdsSelected = TCustomDrawStateFlag::cdsSelected,
               cdsGrayed = TCustomDrawStateFlag::cdsGrayed,
               cdsDisabled = TCustomDrawStateFlag::cdsDisabled,
               cdsChecked = TCustomDrawStateFlag::cdsChecked,
               cdsFocused = TCustomDrawStateFlag::cdsFocused,
               cdsDefault = TCustomDrawStateFlag::cdsDefault, cdsHot = TCustomDrawStateFlag::cdsHot;
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };

// Where a point lies. htOnItem is reported together with htOnIcon or htOnLabel.
enum class THitTest {
  // The list view combines the outside results, so a point can be both htAbove and htToLeft.
  htAbove,
  htBelow,
  htNowhere,
  htOnItem,
  htOnButton,
  htOnIcon,
  htOnIndent,
  htOnLabel,
  htOnRight,
  htOnStateIcon,
  htToLeft,
  htToRight
};
using THitTests = TSet<THitTest>;
constexpr auto htAbove = THitTest::htAbove, htBelow = THitTest::htBelow,
               htNowhere = THitTest::htNowhere, htOnItem = THitTest::htOnItem,
               htOnButton = THitTest::htOnButton, htOnIcon = THitTest::htOnIcon,
               htOnIndent = THitTest::htOnIndent, htOnLabel = THitTest::htOnLabel,
               htOnRight = THitTest::htOnRight, htOnStateIcon = THitTest::htOnStateIcon,
               htToLeft = THitTest::htToLeft, htToRight = THitTest::htToRight;

// In the list view stText and stBoth sort again when a caption changes, stData and stBoth when an
// item's data does.
enum TSortType { stNone, stData, stText, stBoth };

// The check list's items under recording callbacks: flags, the order of the notifications, and
// sorted lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kyt/Kytchecklistbox.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

// Holds a list without a box and writes its three callbacks to one log, so that their order can be
// compared. In an "items" entry, -1 means a string was appended, -2 that the whole list changed,
// and any other number is the place of an insertion or deletion. The callbacks capture this
// object, so a copy would go on writing to the original's log.
struct Recorded {
  TCheckListItems items;
  std::vector<std::string> log;

  Recorded() {
    items.OnItemsChange = [this](int Index) { log.push_back("items " + std::to_string(Index)); };
    items.OnSelectChange = [this](int Index, bool Selected) {
      log.push_back("select " + std::to_string(Index) + (Selected ? " on" : " off"));
    };
    items.OnCheckChange = [this](int Index) { log.push_back("check " + std::to_string(Index)); };
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  std::vector<bool> Selected() {
    std::vector<bool> flags;
    for (int i = 0; i < items.Count(); ++i) flags.push_back(items.GetSelected(i));
    return flags;
  }
};

}  // namespace

// Only an Add to an empty list selects. The two later ones leave the selection alone, and
// AddObject selects nothing even as the first call, so the Add after it finds a filled list.
// LastChanged gives the real index, 2, where the callback just says -1.
TEST(CheckListItems, TheFirstAddSelectsTheFirstItemBeforeReportingIt) {
  Recorded r;
  for (const char16_t* s : {u"a", u"b", u"c"}) r.items.Add(s);
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"select 0 on", "items -1", "items -1", "items -1"}));
  EXPECT_EQ(r.Selected(), (std::vector<bool>{true, false, false}));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.items.GetChecked(i));
  EXPECT_EQ(r.items.LastChanged, 2);

  Recorded o;
  TObject object;
  o.items.AddObject(u"x", &object);
  o.items.Add(u"y");
  EXPECT_EQ(o.Take(), (std::vector<std::string>{"items -1", "items -1"}));
  EXPECT_EQ(o.Selected(), (std::vector<bool>{false, false}));
  EXPECT_EQ(o.items.Objects(0), &object);
  EXPECT_EQ(o.items.Objects(1), nullptr);
}

TEST(CheckListItems, ChangesReportTheirIndexAndOutOfRangeIndexesAreIgnored) {
  Recorded r;
  r.items.SetText(u"a\r\nb\r\nc\r\nd\r\n");  // through Add: the first item is selected
  EXPECT_EQ(r.Selected(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"items -2", "select 0 on", "items -1", "items -1", "items -1",
                                                "items -1"}));
  r.items.SetSelected(0, false);
  r.items.SetSelected(1, true);
  r.items.SetSelected(1, true);  // unchanged: nothing
  r.items.SetSelected(3, true);
  r.items.ToggleChecked(2);
  // Indexes out of range are dropped without a callback or an exception, and reading a flag there
  // gives false, although a new item is ticked.
  r.items.ToggleChecked(-1);
  r.items.ToggleSelected(9);
  r.items.Delete(5);
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"select 0 off", "select 1 on", "select 3 on", "check 2"}));
  EXPECT_FALSE(r.items.GetChecked(2));
  EXPECT_FALSE(r.items.GetChecked(7));

  r.items.Insert(7, u"x");  // out of range: appended
  r.items.Insert(1, u"y");
  // The insertion at 1 has moved "b" from 1 to 2 and "d" from 3 to 4, their flags with them. A
  // selected item is reported off before its deletion is, while the index still names it;
  // afterwards "d" is at 3.
  r.items.Delete(2);        // "b", selected
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"items -1", "items 1", "select 2 off", "items 2"}));
  EXPECT_EQ(r.items.LastChanged, 2);

  r.items.Clear();  // "d" at 3 is the only selected one left
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"select 3 off", "items -2"}));
  EXPECT_EQ(r.items.LastChanged, 0);
  EXPECT_EQ(r.items.Count(), 0);
}

TEST(CheckListItems, ClearReportsEverySelectedItemFirst) {
  Recorded r;
  for (const char16_t* s : {u"a", u"b", u"c", u"d"}) r.items.Add(s);
  // The first Add selected item 0. It is deselected here to show that the reports follow the
  // flags, in ascending order, and come before the list is emptied.
  r.items.SetSelected(0, false);
  r.items.SetSelected(1, true);
  r.items.SetSelected(3, true);
  r.Take();
  r.items.Clear();
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"select 1 off", "select 3 off", "items -2"}));
}

TEST(CheckListItems, AssignKeepsOnlyTheStrings) {
  Recorded from, to;
  TObject object;
  from.items.AddObject(u"a", &object);
  from.items.Add(u"b");
  from.items.ToggleChecked(0);
  from.items.SetSelected(1, true);
  to.items.Add(u"old");
  to.Take();
  to.items.Assign(&from.items);
  // The selected "old" goes without a "select 0 off", unlike in Clear: a listener learns of the
  // lost selection from the -2 alone. The new items start with fresh flags, ticked and not
  // selected, whatever the source had.
  EXPECT_EQ(to.Take(), (std::vector<std::string>{"items -2"}));
  ASSERT_EQ(to.items.Count(), 2);
  EXPECT_EQ(to.items[0], u"a");
  EXPECT_TRUE(to.items.GetChecked(0));
  EXPECT_EQ(to.Selected(), (std::vector<bool>{false, false}));
  EXPECT_EQ(to.items.Objects(0), nullptr);
  EXPECT_EQ(to.items.LastChanged, 1);
  TPersistent other;
  EXPECT_THROW(to.items.Assign(&other), EConvertError);
  EXPECT_EQ(to.items.Count(), 2);  // refused before anything changed

  // AddStrings adds with AddObject: the objects come along and nothing is selected.
  Recorded added;
  added.items.AddStrings(&from.items);
  EXPECT_EQ(added.items.Objects(0), &object);
  EXPECT_EQ(added.Selected(), (std::vector<bool>{false, false}));
}

// The callback depends on where the string lands. "m" and "x" end up last and give -1, while "c"
// goes before "m" and gives 0. Add returns the real index in each case, and for an ignored
// duplicate the index of the string already there.
TEST(CheckListItems, ASortedListReportsWhereAStringLandedAndRefusesPlaces) {
  Recorded r;
  r.items.SetSorted(true);
  EXPECT_EQ(r.items.Add(u"m"), 0);
  EXPECT_EQ(r.items.Add(u"c"), 0);
  EXPECT_EQ(r.items.Add(u"x"), 2);
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"select 0 on", "items -1", "items 0", "items -1"}));
  EXPECT_EQ(r.items.LastChanged, 2);
  EXPECT_TRUE(r.items.GetSelected(1));  // "m" kept its record when "c" went before it

  EXPECT_EQ(r.items.Add(u"c"), 0);  // a duplicate is ignored
  EXPECT_TRUE(r.Take().empty());
  EXPECT_EQ(r.items.Count(), 3);
  r.items.SetDuplicates(dupError);
  EXPECT_THROW(r.items.Add(u"c"), EStringListError);
  EXPECT_EQ(r.items.Count(), 3);

  // A sorted list chooses the places itself, so inserting at an index and replacing a string both
  // throw. They do so before anything changes: strings, flags and log are as they were.
  EXPECT_THROW(r.items.Insert(1, u"d"), EStringListError);
  EXPECT_THROW(r.items.SetStrings(1, u"n"), EStringListError);
  EXPECT_EQ(r.items[1], u"m");
  EXPECT_TRUE(r.items.GetSelected(1));
  EXPECT_TRUE(r.Take().empty());
}

// Item 1 is unticked first, so finding it ticked after the replacement shows that its flags were
// reset. An index out of range throws here, unlike in the flag setters and Delete.
TEST(CheckListItems, ReplacingAStringKeepsItsObjectButNotItsFlags) {
  Recorded r;
  TObject object;
  r.items.Add(u"a");
  r.items.AddObject(u"b", &object);
  r.items.ToggleChecked(1);
  r.items.SetStrings(1, u"B");
  EXPECT_EQ(r.items[1], u"B");
  EXPECT_EQ(r.items.Objects(1), &object);
  EXPECT_TRUE(r.items.GetChecked(1));
  EXPECT_THROW(r.items.SetStrings(5, u"z"), EStringListError);
}

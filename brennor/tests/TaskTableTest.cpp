/*
 * Checks the fixed table of tasks: which category shows which task, how text keys are built from
 * task numbers, and a few texts and picture numbers picked as samples.
 */
#include "brennor/TaskTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(TaskTable, EveryTaskButFiveHasAPlaceAndNoCategoryNamesAnUnknownTask) {
  std::set<TaskNumber> placed;
  for (int category = 1; category <= CategoryCount; ++category) {
    for (TaskNumber task : Category(category).Positions) {
      EXPECT_GE(task, 0);
      EXPECT_LE(task, TaskCount);
      // A 0 in the positions is an empty place. The set lets a task appear in several categories
      // and still count once.
      if (task > 0) placed.insert(task);
    }
  }
  for (TaskNumber task = 1; task <= TaskCount; ++task) {
    const bool unplaced = task == 15 || task == 18 || task == 21 || task == 22 || task == 29;
    EXPECT_EQ(placed.count(task), unplaced ? 0u : 1u) << task;
  }
  EXPECT_EQ(DefaultFavorites, Category(1).Positions);
}

TEST(TaskTable, KeysAndTheTextsThatDiffer) {
  EXPECT_EQ(TaskNameKey(25), u"Task25");
  EXPECT_EQ(TaskDescriptionKey(3), u"cptTask3");
  EXPECT_EQ(TaskCaptionKey(36), u"cptTaskCapt36");
  EXPECT_EQ(String(DefaultTexts(20).Name), u"Erase Disc");
  EXPECT_EQ(String(DefaultTexts(20).Caption), u"Erase CD");
  EXPECT_EQ(String(DefaultTexts(35).Description), u"Burn Disc Image to Blu-Ray");
  EXPECT_EQ(String(DefaultTexts(35).Caption), u"Burn ISO to Blu-Ray");
  EXPECT_EQ(String(DefaultTexts(1).Caption), u"Create Data CD");
  EXPECT_EQ(String(Category(3).Title), u"VIDEO && PHOTO TASKS");
  EXPECT_EQ(NormalPicture(1), 0);
  // The two picture numbers fit a pair per task: task 1 starts at 0, and the second picture of
  // task 36 is 35 * 2 + 1 = 71.
  EXPECT_EQ(PointedPicture(36), 71);
}

}  // namespace

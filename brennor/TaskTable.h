#pragma once
// The 36 tasks the start window offers and the task window and frames test by number: the keys
// and English defaults of each task's name, description and caption, the positions of the six
// categories, and the task's two pictures in the start window's image list.

#include <array>

#include "platform/win/WinTypes.h"

using TaskNumber = int;  // 1 to 36

constexpr int TaskCount = 36;
constexpr int CategoryCount = 6;
constexpr int TasksPerCategory = 9;

struct TaskDefaults {
  const char16_t* Name;         // key "Task" + n; the task window's title
  const char16_t* Description;  // key "cptTask" + n
  const char16_t* Caption;      // key "cptTaskCapt" + n; the task window's caption
};
// Task 1 to 36.
const TaskDefaults& DefaultTexts(TaskNumber Task);
String TaskNameKey(TaskNumber Task);
String TaskDescriptionKey(TaskNumber Task);
String TaskCaptionKey(TaskNumber Task);

struct TaskCategory {
  const char16_t* TitleKey;
  const char16_t* Title;  // "&&" stands for "&"
  const char16_t* ButtonKey;
  const char16_t* ButtonCaption;
  // Row by row (1 to 3 the top row from the left); 0 an empty position.
  std::array<TaskNumber, TasksPerCategory> Positions;
};
// Category 0 is the favourites (its positions come from the favourites), 1 to 6 the others.
const TaskCategory& Category(int Index);

// The favourites a missing registry value falls back to: the DATA category's entries.
constexpr std::array<TaskNumber, TasksPerCategory> DefaultFavorites = {1, 2, 3, 25, 26, 35, 13, 14, 0};

constexpr int NormalPicture(TaskNumber Task) { return 2 * Task - 2; }
constexpr int PointedPicture(TaskNumber Task) { return 2 * Task - 1; }

/*
 * Holds the fixed tables behind the task numbers and answers lookups by number. A task's texts
 * come straight from an array, while its translation keys are built on each call from a prefix and
 * the number. Categories refer to tasks by number only, so a number taken from a category's
 * positions must be tested for 0 before it goes to the task lookups. Nothing here changes at run
 * time.
 */
#include "brennor/TaskTable.h"

#include <string>

namespace {

// The row order is the task number: row 0 is task 1, so inserting or moving a row would shift the
// texts away from the numbers used in the categories and in the keys. That is why the MP3 Blu-Ray
// task is 30, far from its CD and DVD forms at 5 and 6. A missing row would still compile and
// leave null texts at the end.
constexpr TaskDefaults kTasks[TaskCount] = {
    {u"Create Data CD", u"Create Data CD", u"Create Data CD"},
    {u"Create Data DVD", u"Create Data DVD", u"Create Data DVD"},
    {u"Create Data Blu-Ray", u"Create Data Blu-Ray", u"Create Data Blu-Ray"},
    {u"Create Audio CD", u"Create Audio CD", u"Create Audio CD"},
    {u"Create MP3 CD", u"Create MP3 CD", u"Create MP3 CD"},
    {u"Create MP3 DVD", u"Create MP3 DVD", u"Create MP3 DVD"},
    {u"Create WMA CD", u"Create WMA CD", u"Create WMA CD"},
    {u"Create WMA DVD", u"Create WMA DVD", u"Create WMA DVD"},
    {u"Burn DVD-Video Files", u"Burn DVD-Video Files", u"Burn DVD-Video Files"},
    {u"Create MiniDVD", u"Create MiniDVD", u"Create MiniDVD"},
    {u"Create Photo CD", u"Create Photo CD", u"Create Photo CD"},
    {u"Create Photo DVD", u"Create Photo DVD", u"Create Photo DVD"},
    {u"Create Boot CD", u"Create Boot CD", u"Create Boot CD"},
    {u"Create Boot DVD", u"Create Boot DVD", u"Create Boot DVD"},
    {u"Create Boot Blu-Ray", u"Create Boot Blu-Ray", u"Create Boot Blu-Ray"},
    {u"Copy CD", u"Copy CD", u"Copy CD"},
    {u"Copy DVD", u"Copy DVD", u"Copy DVD"},
    {u"Copy DVD-Video", u"Copy DVD-Video", u"Copy DVD-Video"},
    {u"Copy Blu-Ray", u"Copy Blu-Ray", u"Copy Blu-Ray"},
    {u"Erase Disc", u"Erase CD", u"Erase CD"},
    {u"Erase DVD", u"Erase DVD", u"Erase DVD"},
    {u"Erase Blu-Ray", u"Erase Blu-Ray", u"Erase Blu-Ray"},
    {u"Create ISO from CD", u"Create ISO from CD", u"Create ISO from CD"},
    {u"Create ISO from DVD", u"Create ISO from DVD", u"Create ISO from DVD"},
    {u"Burn Disc Image to CD", u"Burn Disc Image to CD", u"Burn ISO to CD"},
    {u"Burn Disc Image to DVD", u"Burn Disc Image to DVD", u"Burn ISO to DVD"},
    {u"Edit ISO", u"Edit ISO", u"Edit ISO"},
    {u"Get Drive Info", u"Get Drive Info", u"Get Drive Info"},
    {u"About", u"Display About Zorb Brennor box", u"About Zorb Brennor"},
    {u"Create MP3 Blu-Ray", u"Create MP3 Blu-Ray", u"Create MP3 Blu-Ray"},
    {u"Create WMA Blu-Ray", u"Create WMA Blu-Ray", u"Create WMA Blu-Ray"},
    {u"Burn Blu-Ray-Video Files", u"Burn Blu-Ray-Video Files", u"Burn Blu-Ray-Video Files"},
    {u"Create Photo Blu-Ray", u"Create Photo Blu-Ray", u"Create Photo Blu-Ray"},
    {u"Create ISO from Blu-Ray", u"Create ISO from Blu-Ray", u"Create ISO from Blu-Ray"},
    {u"Burn Disc Image to BD", u"Burn Disc Image to Blu-Ray", u"Burn ISO to Blu-Ray"},
    {u"Faltis", u"Launch Zorb Faltis Application", u"Start Faltis"},
};

// The extra row is the favourites at index 0, whose empty braces set all nine positions to 0. A
// task may stand in several categories, as 25 does in three, and some, such as 15 and 29, stand in
// none, so these rows can't serve as a list of all tasks.
const TaskCategory kCategories[CategoryCount + 1] = {
    {u"cptFavoriteTasks", u"FAVORITE TASKS", u"", u"", {}},
    {u"cptDataTasks", u"DATA TASKS", u"cptCat1", u"DATA", {1, 2, 3, 25, 26, 35, 13, 14, 0}},
    {u"cptAudioTasks", u"AUDIO TASKS", u"cptCat2", u"AUDIO", {5, 6, 30, 7, 8, 31, 4, 16, 0}},
    {u"cptVideoPhotoTasks", u"VIDEO && PHOTO TASKS", u"cptCat3", u"VIDEO && PHOTO", {9, 32, 10, 11, 12, 33, 0, 0, 0}},
    {u"cptCopyTasks", u"COPY TASKS", u"cptCat4", u"COPY", {16, 17, 19, 25, 26, 35, 0, 0, 0}},
    {u"cptImagesTasks", u"DISC IMAGES TASKS", u"cptCat5", u"DISC IMAGES", {25, 26, 35, 23, 24, 34, 27, 0, 0}},
    {u"cptToolsTasks", u"TOOLS TASKS", u"cptCat6", u"TOOLS", {20, 28, 36, 0, 0, 0, 0, 0, 0}},
};

// Appends the number in decimal without padding, so "cptTask" and 5 give "cptTask5". The digits
// are plain ASCII, so copying them one by one into the wide string is enough.
String Numbered(const char16_t* key, TaskNumber task) {
  const std::string digits = std::to_string(task);
  return key + String(digits.begin(), digits.end());
}

}  // namespace

// Task 36 reads index 35. The range is not checked, so the caller must pass 1 to 36. The reference
// stays valid for the whole run.
const TaskDefaults& DefaultTexts(TaskNumber Task) { return kTasks[Task - 1]; }
String TaskNameKey(TaskNumber Task) { return Numbered(u"Task", Task); }
String TaskDescriptionKey(TaskNumber Task) { return Numbered(u"cptTask", Task); }
String TaskCaptionKey(TaskNumber Task) { return Numbered(u"cptTaskCapt", Task); }
// Unlike task numbers, the index is used unshifted, because 0 is a real row; valid values are 0 to
// 6.
const TaskCategory& Category(int Index) { return kCategories[Index]; }

#pragma once
// The system image lists: two lists of 16 and 32 pixels shared by the whole process. An icon's
// index is given at its first request, names the same picture in both lists and never changes;
// 0 is the generic file.

#include <string>

#include "platform/vcl/ImgList.h"

namespace shell {

// The desktop icon theme's name of a picture and the more generic name it falls back to.
struct IconName {
  std::string name;
  std::string generic;
};

int SystemIconIndex(const IconName& icon);
HIMAGELIST SystemImageList(bool small);

}  // namespace shell

// The "tinctor" sample of vclshot: the painter's sheet of primitives, gradients, hatches and
// texts, saved as a PNG for a person to look at.

#include <cstdio>
#include <string>

#include "platform/engines/picra/ImageFile.h"
#include "platform/engines/tinctor3/testing/TinctorSheet.h"
#include "platform/vcl/VclTesting.h"

int SaveTinctorSample(const std::string& file) {
  InitVclTesting();
  if (!picra::SavePictureFile(tinctor3::DrawTinctorSheet(true), file, picra::EncodePng)) {
    std::fprintf(stderr, "vclshot: cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}

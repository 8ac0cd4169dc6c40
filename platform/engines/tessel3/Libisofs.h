#pragma once
// libisofs' header, with the system headers it expects to be included before it.

#include <stdint.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

// We read its generator directly and do not link libburn.
#define LIBISOFS_WITHOUT_LIBBURN

#include <libisofs.h>

#pragma once
// libisofs streams that report each file as its reading begins: one over a file of the computer,
// one over another stream (a file of an imported session or image); and one over content that
// the caller reads (a file of an imported UDF medium).
// Written in C because libisofs' stream structure has a member named "class".

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

struct iso_stream;

// Called on the image generator's thread when a file is opened for reading.
typedef void (*SourceStreamOpened)(void* context, const char* reportedPath);

// A stream reading `readPath` (exactly `size` bytes: a shorter file is padded with zeros, a longer
// one cut), reporting `reportedPath`. `device` and `inode` identify the content, so the same file
// added twice is stored once. Returns NULL when out of memory; the caller owns one reference.
struct iso_stream* SourceStreamNew(const char* readPath, const char* reportedPath, off_t size,
                                   dev_t device, ino_t inode, SourceStreamOpened opened,
                                   void* context);

// A stream delivering `inner` (which it references) and reporting `reportedPath` when opened; it
// identifies its content as `inner` does. Returns NULL when out of memory.
struct iso_stream* ReportingStreamNew(struct iso_stream* inner, const char* reportedPath,
                                      SourceStreamOpened opened, void* context);

// Reads `count` bytes at `offset` of a content into `buffer`; returns the bytes read or < 0.
typedef int (*ContentStreamRead)(void* context, off_t offset, void* buffer, size_t count);
typedef void (*ContentStreamRelease)(void* context);

// A stream of `size` bytes from `read`, identified by `inode` among content streams: the same
// inode is the same content, stored once. `release` frees `context` with the stream. Returns NULL
// (and releases the context) when out of memory.
struct iso_stream* ContentStreamNew(off_t size, ino_t inode, ContentStreamRead read,
                                    ContentStreamRelease release, void* context);

#ifdef __cplusplus
}
#endif

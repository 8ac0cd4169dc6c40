/*
 * Implements three kinds of libisofs stream: one reads a file, one wraps another stream to report
 * when it is opened, and one draws its bytes from a callback. Each constructor pairs an IsoStream
 * with private data and a function table, through which libisofs opens, reads, closes and finally
 * frees it. Reads run forward from the start, and opening a file or callback stream again starts
 * over at byte 0.
 */
#include "platform/engines/tessel3/SourceStream.h"

#include <errno.h>
#include <fcntl.h>
#include "platform/engines/tessel3/Libisofs.h"
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Our own file-system id, apart from the small ids libisofs gives its own sources.
enum { kSourceStreamFsId = 0x74533301 };
// libisofs asks for a sector at a time; the file is read in larger pieces.
enum { kReadAhead = 256 * 1024 };

// The stream is open exactly while fd is not negative. The file is opened by readPath, while the
// callback is told reportedPath, so a cached copy can be read under its source's name. The size is
// fixed at creation and does not follow the file.
typedef struct {
  char* readPath;
  char* reportedPath;
  off_t size;
  off_t delivered;
  dev_t device;
  ino_t inode;
  int fd;
  char* ahead;  // read from the file, not yet delivered: [aheadAt, aheadEnd)
  size_t aheadAt;
  size_t aheadEnd;
  SourceStreamOpened opened;
  void* context;
} SourceStreamData;

// The callback runs before the file is opened, so it also names a file that then fails to open.
// Resetting the counters lets a closed stream be read again from its beginning.
static int StreamOpen(IsoStream* stream) {
  SourceStreamData* data = stream->data;
  if (data->fd >= 0) return ISO_FILE_ALREADY_OPENED;
  if (data->opened) data->opened(data->context, data->reportedPath);
  data->fd = open(data->readPath, O_RDONLY | O_CLOEXEC);
  data->delivered = 0;
  data->aheadAt = data->aheadEnd = 0;
  return data->fd < 0 ? ISO_FILE_ERROR : 1;
}

// Releases the read-ahead buffer along with the descriptor. The NULL makes the next StreamRead
// allocate a new one and keeps StreamFree from freeing it twice.
static int StreamClose(IsoStream* stream) {
  SourceStreamData* data = stream->data;
  if (data->fd < 0) return ISO_FILE_NOT_OPENED;
  close(data->fd);
  data->fd = -1;
  free(data->ahead);
  data->ahead = NULL;
  return 1;
}

static off_t StreamSize(IsoStream* stream) { return ((SourceStreamData*)stream->data)->size; }

// Delivers exactly the size promised by StreamSize: bytes a file has gained are cut off, and bytes
// it has lost are replaced by zeros. After the last byte it returns 0.
static int StreamRead(IsoStream* stream, void* buffer, size_t count) {
  SourceStreamData* data = stream->data;
  if (data->fd < 0) return ISO_FILE_NOT_OPENED;
  off_t left = data->size - data->delivered;
  // With size 5000 and 4096 delivered, a request for 2048 is cut to 904.
  if ((off_t)count > left) count = (size_t)left;
  // Taken at the first read, not at open: libisofs may hold many files open at once.
  if (!data->ahead && count > 0 && !(data->ahead = malloc(kReadAhead))) return ISO_OUT_OF_MEM;
  size_t done = 0;
  while (done < count) {
    // Refilled only when used up, so one full buffer serves 128 requests of 2048 bytes.
    if (data->aheadAt == data->aheadEnd) {
      ssize_t got = read(data->fd, data->ahead, kReadAhead);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return ISO_FILE_READ_ERROR;
      if (got == 0) {  // the file shrank since it was added
        memset((char*)buffer + done, 0, count - done);
        done = count;
        break;
      }
      data->aheadAt = 0;
      data->aheadEnd = (size_t)got;
    }
    size_t piece = data->aheadEnd - data->aheadAt;
    if (piece > count - done) piece = count - done;
    memcpy((char*)buffer + done, data->ahead + data->aheadAt, piece);
    data->aheadAt += piece;
    done += piece;
  }
  data->delivered += (off_t)done;
  return (int)done;
}

// Promises libisofs that the stream can be opened and read again with the same result. The
// callback streams use it in their table too.
static int StreamRepeatable(IsoStream* stream) {
  (void)stream;
  return 1;
}

// libisofs takes streams with equal ids for the same content, so the device and inode given at
// creation must identify the file.
static void StreamId(IsoStream* stream, unsigned int* fsId, dev_t* deviceId, ino_t* inodeId) {
  SourceStreamData* data = stream->data;
  *fsId = kSourceStreamFsId;
  *deviceId = data->device;
  *inodeId = data->inode;
}

// Frees only the private data; libisofs frees the IsoStream itself after this call.
static void StreamFree(IsoStream* stream) {
  SourceStreamData* data = stream->data;
  if (data->fd >= 0) close(data->fd);
  free(data->ahead);
  free(data->readPath);
  free(data->reportedPath);
  free(data);
}

// The type is four characters without a terminating zero. Version 0 tells libisofs not to look for
// functions that later versions of the interface added.
static IsoStreamIface kSourceStreamClass = {
    .version = 0,
    .type = {'u', 's', 'e', 'r'},
    .open = StreamOpen,
    .close = StreamClose,
    .get_size = StreamSize,
    .read = StreamRead,
    .is_repeatable = StreamRepeatable,
    .get_id = StreamId,
    .free = StreamFree,
};

IsoStream* SourceStreamNew(const char* readPath, const char* reportedPath, off_t size,
                           dev_t device, ino_t inode, SourceStreamOpened opened, void* context) {
  // calloc leaves every pointer NULL, so the failure path can free whatever was or was not
  // allocated.
  IsoStream* stream = calloc(1, sizeof(IsoStream));
  SourceStreamData* data = calloc(1, sizeof(SourceStreamData));
  if (!stream || !data) goto failed;
  data->readPath = strdup(readPath);
  data->reportedPath = strdup(reportedPath);
  if (!data->readPath || !data->reportedPath) goto failed;
  data->size = size;
  data->device = device;
  data->inode = inode;
  // Needed because calloc left 0 here, which is a valid descriptor and would make the stream look
  // open.
  data->fd = -1;
  data->opened = opened;
  data->context = context;
  stream->class = &kSourceStreamClass;
  // This one reference belongs to the caller. The context is not owned and must stay valid as long
  // as the stream may be opened.
  stream->refcount = 1;
  stream->data = data;
  return stream;
failed:
  if (data) {
    free(data->readPath);
    free(data->reportedPath);
  }
  free(data);
  free(stream);
  return NULL;
}

// Holds a reference to the inner stream, to which everything except the report is forwarded.
typedef struct {
  IsoStream* inner;
  char* reportedPath;
  SourceStreamOpened opened;
  void* context;
} ReportingStreamData;

// Reports first, then returns whatever the inner open returns, so the path is reported even when
// that open fails.
static int ReportingOpen(IsoStream* stream) {
  ReportingStreamData* data = stream->data;
  if (data->opened) data->opened(data->context, data->reportedPath);
  return iso_stream_open(data->inner);
}

static int ReportingClose(IsoStream* stream) {
  return iso_stream_close(((ReportingStreamData*)stream->data)->inner);
}

static off_t ReportingSize(IsoStream* stream) {
  return iso_stream_get_size(((ReportingStreamData*)stream->data)->inner);
}

static int ReportingRead(IsoStream* stream, void* buffer, size_t count) {
  return iso_stream_read(((ReportingStreamData*)stream->data)->inner, buffer, count);
}

static int ReportingRepeatable(IsoStream* stream) {
  return iso_stream_is_repeatable(((ReportingStreamData*)stream->data)->inner);
}

// Passes on the inner stream's identity, so wrapping does not make the same content look different
// to libisofs.
static void ReportingId(IsoStream* stream, unsigned int* fsId, dev_t* deviceId, ino_t* inodeId) {
  iso_stream_get_id(((ReportingStreamData*)stream->data)->inner, fsId, deviceId, inodeId);
}

// Gives back the reference taken in ReportingStreamNew; the inner stream lives on if others hold
// it.
static void ReportingFree(IsoStream* stream) {
  ReportingStreamData* data = stream->data;
  iso_stream_unref(data->inner);
  free(data->reportedPath);
  free(data);
}

static IsoStreamIface kReportingStreamClass = {
    .version = 0,
    .type = {'u', 's', 'e', 'r'},
    .open = ReportingOpen,
    .close = ReportingClose,
    .get_size = ReportingSize,
    .read = ReportingRead,
    .is_repeatable = ReportingRepeatable,
    .get_id = ReportingId,
    .free = ReportingFree,
};

IsoStream* ReportingStreamNew(IsoStream* inner, const char* reportedPath,
                              SourceStreamOpened opened, void* context) {
  IsoStream* stream = calloc(1, sizeof(IsoStream));
  ReportingStreamData* data = calloc(1, sizeof(ReportingStreamData));
  // The order matters: strdup runs only once both allocations have succeeded.
  if (!stream || !data || !(data->reportedPath = strdup(reportedPath))) {
    if (data) free(data->reportedPath);
    free(data);
    free(stream);
    return NULL;
  }
  // Taken only after nothing more can fail, so a NULL return leaves the inner stream's count
  // unchanged. The caller keeps its own reference in either case.
  iso_stream_ref(inner);
  data->inner = inner;
  data->opened = opened;
  data->context = context;
  stream->class = &kReportingStreamClass;
  stream->refcount = 1;
  stream->data = data;
  return stream;
}

// Differs from kSourceStreamFsId so that a callback stream's inode cannot match that of a real
// file.
enum { kContentStreamFsId = 0x74533302 };

// There is no descriptor here, so `open` alone records the state. `delivered` is also the offset
// handed to the read callback.
typedef struct {
  off_t size;
  off_t delivered;
  ino_t inode;
  int open;
  ContentStreamRead read;
  ContentStreamRelease release;
  void* context;
} ContentStreamData;

static int ContentOpen(IsoStream* stream) {
  ContentStreamData* data = stream->data;
  if (data->open) return ISO_FILE_ALREADY_OPENED;
  data->open = 1;
  data->delivered = 0;
  return 1;
}

static int ContentClose(IsoStream* stream) {
  ContentStreamData* data = stream->data;
  if (!data->open) return ISO_FILE_NOT_OPENED;
  data->open = 0;
  return 1;
}

static off_t ContentSize(IsoStream* stream) { return ((ContentStreamData*)stream->data)->size; }

// The callback gets the absolute offset and may return fewer bytes than asked; the next call goes
// on from there. A negative result becomes a read error and leaves the offset where it was.
static int ContentRead(IsoStream* stream, void* buffer, size_t count) {
  ContentStreamData* data = stream->data;
  if (!data->open) return ISO_FILE_NOT_OPENED;
  off_t left = data->size - data->delivered;
  if ((off_t)count > left) count = (size_t)left;
  // Spares the callback an empty request at the end of the content.
  if (count == 0) return 0;
  int got = data->read(data->context, data->delivered, buffer, count);
  if (got < 0) return ISO_FILE_READ_ERROR;
  data->delivered += got;
  return got;
}

// The device is always 0, so the inode alone tells these streams apart, and different contents
// need different numbers.
static void ContentId(IsoStream* stream, unsigned int* fsId, dev_t* deviceId, ino_t* inodeId) {
  *fsId = kContentStreamFsId;
  *deviceId = 0;
  *inodeId = ((ContentStreamData*)stream->data)->inode;
}

static void ContentFree(IsoStream* stream) {
  ContentStreamData* data = stream->data;
  data->release(data->context);
  free(data);
}

static IsoStreamIface kContentStreamClass = {
    .version = 0,
    .type = {'u', 's', 'e', 'r'},
    .open = ContentOpen,
    .close = ContentClose,
    .get_size = ContentSize,
    .read = ContentRead,
    .is_repeatable = StreamRepeatable,
    .get_id = ContentId,
    .free = ContentFree,
};

// Takes over the context in every case: on failure it is released here, otherwise in ContentFree.
// The caller must not release it after a NULL return.
IsoStream* ContentStreamNew(off_t size, ino_t inode, ContentStreamRead read,
                            ContentStreamRelease release, void* context) {
  IsoStream* stream = calloc(1, sizeof(IsoStream));
  ContentStreamData* data = calloc(1, sizeof(ContentStreamData));
  if (!stream || !data) {
    free(data);
    free(stream);
    release(context);
    return NULL;
  }
  data->size = size;
  data->inode = inode;
  data->read = read;
  data->release = release;
  data->context = context;
  stream->class = &kContentStreamClass;
  stream->refcount = 1;
  stream->data = data;
  return stream;
}

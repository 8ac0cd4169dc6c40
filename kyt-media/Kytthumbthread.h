#pragma once
// The shell browsers' thumbnail thread: it takes list positions from two queues (items being
// drawn first), reads each picture or video file through the image and video file readers, fits
// it into the thumbnail size and hands it to the GUI thread, which adds it to the browser's
// thumbnail image list and points the list item at it.
//
// Suspension is cooperative: a suspended thread takes no new position and parks before its next
// hand-over. The queues and the lookup of a record share the folder item list's lock, so the
// browser may push, remove and clear while the thread runs.

#include <atomic>
#include <condition_variable>
#include <memory>

#include "kyt-media/KytBrowserFrame.h"
#include "kyt-media/ShellItems.h"
#include "kyt-media/Shellbrowsercore.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/vcl/rtl/Thread.h"

class TCustomImageList;
class TImageFile;
class TKytListView;

// The picture and video extensions the thread reads, lower case with the dot.
bool IsThumbImageExtension(const String& Ext);
bool IsThumbVideoExtension(const String& Ext);

template <class TIndexStack>
class TShellThumbThread : public TThread {
 public:
  // The thread draws W x H pictures (the image list's size when it starts) on the list's
  // background colour, from the records of FolderItems. All three outlive the thread.
  TShellThumbThread(bool CreateSuspended, TKytListView* ListView, TCustomImageList* ThumbImages,
                    TShellItemListCore* FolderItems);
  // Stops for good: terminates, wakes the thread wherever it waits and waits for its end,
  // serving its last hand-over; the hooks it was put behind are emptied.
  ~TShellThumbThread() override;

  // Puts the thread behind a browser's thumbnail hooks and the folder item list's reload hooks
  // (a removed position leaves the queues, a new one joins the others).
  void Attach(TShellThumbnailHooks& Hooks);

  // Also wakes a thread waiting for work.
  void Terminate();

  // An item being drawn goes first; the others are pushed from the last to the first, so that
  // the first comes out first.
  void PushVisible(int Index);
  void PushAll(int Index);
  // An item that left the list: its position out of both queues.
  void RemoveIndex(int Index);
  // Drops the work in hand: the stop flag set, both queues emptied.
  void StopAndClear();
  // Drops the picture in hand only (a reload keeps the queues).
  void SetStopFlag();
  bool StopFlag() const { return FStop; }
  bool ImageSwitch() const { return FImageSwitch; }
  void SetImageSwitch(bool Value) { FImageSwitch = Value; }
  bool VideoSwitch() const { return FVideoSwitch; }
  void SetVideoSwitch(bool Value) { FVideoSwitch = Value; }
  // The desktop folder, which names the records' files (the folder item list's at first).
  void SetFolder(IShellFolder* Folder);
  int QueuedCount() const;

 protected:
  void Execute() override;

 private:
  struct Work;
  // Waits for a position and looks its record up; false when ending or when the position names
  // no record.
  bool TakeNext(Work& Next);
  void MakeThumbnail(const String& Path, int Width, int Height);
  void MakePicture(SAFEARRAY* Source, int Width, int Height);
  // On the GUI thread.
  void HandOver(SAFEARRAY* Picture, int Width, int Height);
  static int Pop(TStack& Stack);
  static void RemoveFirst(TStack& Stack, int Index);

  std::atomic<bool> FStop{true};
  std::atomic<bool> FImageSwitch{true};
  std::atomic<bool> FVideoSwitch{true};
  TIndexStack FVisibleItems;
  TIndexStack FAllItems;
  TKytListView* FListView;
  TCustomImageList* FThumbImages;
  TShellItemListCore* FFolderItems;
  ComPtr<IShellFolder> FFolder;
  int FCurrentIndex = -1;
  std::unique_ptr<TImageFile> FImageReader;
  TShellThumbnailHooks* FHooks = nullptr;
  std::condition_variable FWorkChanged;
  bool FEnding = false;
};

// The viewer's and the explorer's.
class TKytThumbTread final : public TShellThumbThread<TKytFWStack> {
 public:
  using TShellThumbThread::TShellThumbThread;
};
class TKytThumbTreadExp final : public TShellThumbThread<TTStackExp> {
 public:
  using TShellThumbThread::TShellThumbThread;
};

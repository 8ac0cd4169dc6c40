/*
 * Turns list positions into thumbnail pictures on a worker thread. The push methods put positions
 * into two stacks under the item list's lock and wake the worker. Execute then loops: TakeNext
 * pops a position and copies what names its file, MakeThumbnail reads the file, MakePicture scales
 * it, and HandOver runs through Synchronize to store the picture and link the list item to it.
 * FStop ties both sides together: the browser sets it to discard the picture in hand, and TakeNext
 * clears it when a new position starts.
 */
#include "kyt-media/Kytthumbthread.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "interfaces/ZorbMovraLib.h"
#include "interfaces/ZorbPicraLib.h"
#include "kyt-media/Kytresizemanager.h"
#include "kyt-media/ShellItemIds.h"
#include "kyt/Kytlistview.h"
#include "platform/com/Apartment.h"
#include "platform/com/Bstr.h"
#include "platform/shell/ShlObj.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/WinCase.h"

using Kytresizemanager::TImageArray;

namespace {

constexpr std::array<std::u16string_view, 14> kImageExtensions = {
    u".bmp", u".jpg", u".jpeg", u".gif", u".ico", u".wmf", u".emf",
    u".j2k", u".png", u".tif", u".tiff", u".pcx", u".tga", u".ras"};
constexpr std::array<std::u16string_view, 18> kVideoExtensions = {
    u".ifo", u".avi", u".div", u".divx", u".ivf", u".mpg", u".mp2", u".mpeg", u".wmv",
    u".dat", u".mov", u".mp4", u".3gp2", u".3gpp", u".3gp", u".3g2", u".rm", u".rmvb"};

// The pause after each file, which leaves the GUI thread room to run.
constexpr DWORD kPauseMs = 25;
// The video reader's place of the frame it reads.
constexpr LONG kInterleavingRate = 7373;

// The stacks hold pointers, so the position itself is stored as the pointer's value and must not
// be dereferenced. Position 0 becomes a null entry, which is a valid one; Pop converts back.
void* AsEntry(int index) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(index)); }

struct PidlFree {
  void operator()(ITEMIDLIST* list) const { DisposePIDL(list); }
};

}  // namespace

// The match is exact, so ".JPG" is not found; MakeThumbnail lowers the extension before asking.
bool IsThumbImageExtension(const String& Ext) {
  return std::find(kImageExtensions.begin(), kImageExtensions.end(), Ext) != kImageExtensions.end();
}

bool IsThumbVideoExtension(const String& Ext) {
  return std::find(kVideoExtensions.begin(), kVideoExtensions.end(), Ext) != kVideoExtensions.end();
}

// What one round owns: its own copy of the item's ID list and a reference to the folder. With
// these the file can be named after the lock is released, even if the record has gone by then.
template <class TIndexStack>
struct TShellThumbThread<TIndexStack>::Work {
  std::unique_ptr<ITEMIDLIST, PidlFree> item;
  ComPtr<IShellFolder> folder;
};

template <class TIndexStack>
TShellThumbThread<TIndexStack>::TShellThumbThread(bool CreateSuspended, TKytListView* ListView,
                                                  TCustomImageList* ThumbImages,
                                                  TShellItemListCore* FolderItems)
    : TThread(CreateSuspended),
      FListView(ListView),
      FThumbImages(ThumbImages),
      FFolderItems(FolderItems),
      FFolder(FolderItems->DesktopFolder()),
      FImageReader(std::make_unique<TImageFile>()) {}

// The hooks are emptied first because their lambdas hold a bare pointer to this object, so the
// attached hooks object must still exist here. The wait belongs in this destructor, while the
// queues and the condition variable that Execute uses are still alive.
template <class TIndexStack>
TShellThumbThread<TIndexStack>::~TShellThumbThread() {
  if (FHooks) {
    *FHooks = TShellThumbnailHooks();
    FFolderItems->OnThumbnailRemoved = nullptr;
    FFolderItems->OnThumbnailAdded = nullptr;
  }
  Terminate();
  WaitFor();
}

template <class TIndexStack>
void TShellThumbThread<TIndexStack>::Attach(TShellThumbnailHooks& Hooks) {
  FHooks = &Hooks;
  Hooks.SetKinds = [this](bool images, bool videos) {
    SetImageSwitch(images);
    SetVideoSwitch(videos);
  };
  Hooks.Resume = [this] {
    if (Suspended()) Resume();
  };
  Hooks.Suspend = [this] { Suspend(); };
  Hooks.StopAndClear = [this] { StopAndClear(); };
  Hooks.Stop = [this] { SetStopFlag(); };
  Hooks.PushAll = [this](int position) { PushAll(position); };
  Hooks.PushVisible = [this](int position) { PushVisible(position); };
  FFolderItems->OnThumbnailRemoved = [this](int position) { RemoveIndex(position); };
  FFolderItems->OnThumbnailAdded = [this](int position) { PushAll(position); };
}

// FEnding is set under the lock that TakeNext holds while it tests its wait condition. Without the
// lock the notification could fall between that test and the sleep, and the thread would not wake.
template <class TIndexStack>
void TShellThumbThread<TIndexStack>::Terminate() {
  TThread::Terminate();
  {
    std::lock_guard guard(FFolderItems->ItemsLock());
    FEnding = true;
  }
  FWorkChanged.notify_all();
}

// The same position may also stand in FAllItems; TakeNext removes that entry when it takes this
// one.
template <class TIndexStack>
void TShellThumbThread<TIndexStack>::PushVisible(int Index) {
  {
    std::lock_guard guard(FFolderItems->ItemsLock());
    FVisibleItems.Push(AsEntry(Index));
  }
  FWorkChanged.notify_all();
}

template <class TIndexStack>
void TShellThumbThread<TIndexStack>::PushAll(int Index) {
  {
    std::lock_guard guard(FFolderItems->ItemsLock());
    FAllItems.Push(AsEntry(Index));
  }
  FWorkChanged.notify_all();
}

// Takes the lock itself, and the lock is a plain mutex, so a caller must not already hold it. A
// position that is not queued is ignored.
template <class TIndexStack>
void TShellThumbThread<TIndexStack>::RemoveIndex(int Index) {
  std::lock_guard guard(FFolderItems->ItemsLock());
  RemoveFirst(FVisibleItems, Index);
  RemoveFirst(FAllItems, Index);
}

// Flag and queues change under one lock, and TakeNext clears the flag under the same lock. So a
// position is either taken before this call, and its picture dropped in HandOver, or not found at
// all.
template <class TIndexStack>
void TShellThumbThread<TIndexStack>::StopAndClear() {
  std::lock_guard guard(FFolderItems->ItemsLock());
  FStop = true;
  FVisibleItems.List().Clear();
  FAllItems.List().Clear();
}

template <class TIndexStack>
void TShellThumbThread<TIndexStack>::SetStopFlag() {
  std::lock_guard guard(FFolderItems->ItemsLock());
  FStop = true;
}

template <class TIndexStack>
void TShellThumbThread<TIndexStack>::SetFolder(IShellFolder* Folder) {
  std::lock_guard guard(FFolderItems->ItemsLock());
  FFolder = Folder;
}

template <class TIndexStack>
int TShellThumbThread<TIndexStack>::QueuedCount() const {
  std::lock_guard guard(FFolderItems->ItemsLock());
  return FVisibleItems.Count() + FAllItems.Count();
}

// The caller holds the lock and has checked that the stack is not empty.
template <class TIndexStack>
int TShellThumbThread<TIndexStack>::Pop(TStack& Stack) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(Stack.Pop()));
}

template <class TIndexStack>
void TShellThumbThread<TIndexStack>::RemoveFirst(TStack& Stack, int Index) {
  const int at = Stack.List().IndexOf(AsEntry(Index));
  if (at >= 0) Stack.List().Delete(at);
}

template <class TIndexStack>
void TShellThumbThread<TIndexStack>::Execute() {
  CoInitialize(nullptr);
  // Read once: every thumbnail of this run has the size the image list had at the start.
  const int width = FThumbImages->Width(), height = FThumbImages->Height();
  while (!Terminated()) {
    Work next;
    // Going round again passes through Terminated, where a suspended thread parks and an ending
    // one leaves the loop.
    if (!TakeNext(next)) continue;
    // A file that breaks a reader leaves the next file its thumbnail.
    try {
      MakeThumbnail(GetShellDisplayName(next.folder.Get(), next.item.get(), true, SHGDN_NORMAL), width, height);
    } catch (...) {
    }
    // Frees the ID list and the folder reference before the pause instead of holding them through
    // it.
    next = Work();
    Sleep(kPauseMs);
  }
  FImageReader->Disconnect();  // the reader goes on the thread that made it
  CoUninitialize();
}

template <class TIndexStack>
bool TShellThumbThread<TIndexStack>::TakeNext(Work& Next) {
  std::unique_lock lock(FFolderItems->ItemsLock());
  // The wait releases the lock while asleep, so the browser can push; a wake-up that finds both
  // queues empty goes back to sleep.
  FWorkChanged.wait(lock, [&] { return FEnding || FVisibleItems.Count() > 0 || FAllItems.Count() > 0; });
  // A suspended thread parks (in Terminated) before it takes anything.
  if (FEnding || Suspended()) return false;
  FStop = false;
  int index;
  if (FVisibleItems.Count() > 0) {
    index = Pop(FVisibleItems);
    // Keeps a file from being read twice: with 5 in both queues, taking it as a visible item also
    // removes it from the others.
    RemoveFirst(FAllItems, index);
  } else {
    index = Pop(FAllItems);
  }
  // The list may have shrunk since the push: position 12 with 10 records left is dropped, having
  // already been popped.
  if (index < 0 || index >= FFolderItems->Count()) return false;
  FCurrentIndex = index;
  Next.item.reset(CopyPidl(FFolderItems->GetShellItem(index)->FullPidl));
  Next.folder = FFolder;
  return Next.item != nullptr;
}

template <class TIndexStack>
void TShellThumbThread<TIndexStack>::MakeThumbnail(const String& Path, int Width, int Height) {
  String ext = ExtractFileExt(Path);
  for (char16_t& unit : ext) unit = ToLowerCase(unit);
  if (FImageSwitch && IsThumbImageExtension(ext)) {
    SAFEARRAY* loaded = nullptr;
    const bool read = FImageReader->LoadImage(Path, &loaded);
    // Owns the array even when the reader reports failure, so whatever it returned is freed.
    TImageArray source(loaded);
    if (read && source) MakePicture(source.get(), Width, Height);
  } else if (FVideoSwitch && IsThumbVideoExtension(ext)) {
    TVideoFile reader;
    reader.SetInterleavingRate(kInterleavingRate);
    Bstr name(Path);
    // Starts at -1 so that only a reader that really writes 0 counts as having opened the file;
    // the read result below works the same way.
    LONG opened = -1;
    if (SUCCEEDED(reader->OpenFile(name.Get(), &opened)) && opened == 0) {
      SAFEARRAY* frame = nullptr;
      LONG read = -1;
      const HRESULT hr = reader->ReadVideo(&frame, &read);
      TImageArray source(frame);
      if (SUCCEEDED(hr) && read == 0 && source) MakePicture(source.get(), Width, Height);
      source.reset();
      reader.CloseFile();
    }
  }
}

template <class TIndexStack>
void TShellThumbThread<TIndexStack>::MakePicture(SAFEARRAY* Source, int Width, int Height) {
  TImageArray picture(Kytresizemanager::CreateImageArray(4, Width, Height));
  TKytResizeManager resizer;
  // rmFit alone leaves interpolation 0x100 - 0x100 = 0, which samples the nearest pixel.
  if (!resizer.Resize(Source, picture.get(), ColorToRGB(FListView->ColorBack()), rmFit)) return;
  // The bitmap is made on the GUI thread: drawing objects belong to it.
  Synchronize([&] { HandOver(picture.get(), Width, Height); });
}

// Reading FCurrentIndex needs no lock: the worker, which writes it in TakeNext, is waiting in
// Synchronize meanwhile. Exceptions end here, so a failed drawing costs one thumbnail only.
template <class TIndexStack>
void TShellThumbThread<TIndexStack>::HandOver(SAFEARRAY* Picture, int Width, int Height) {
  try {
    if (FStop) return;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(Width, Height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = Height;  // rows bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows of 4-byte pixels need no padding: 96 x 96 takes 96 * 4 * 96 = 36864 bytes.
    info.bmiHeader.biSizeImage = DWORD(Width) * 4 * Height;
    SetDIBitsToDevice(bitmap.Canvas()->Handle(), 0, 0, Width, Height, 0, 0, 0, Height, Picture->pvData, &info,
                      DIB_RGB_COLORS);
    FThumbImages->Add(&bitmap, nullptr);
    TKytListItems* items = FListView->Items();
    if (FCurrentIndex >= 0 && FCurrentIndex < items->Count()) {
      // Add appends, so the new picture has the last index.
      items->GetItem(FCurrentIndex)->SetImage(2, FThumbImages->Count() - 1);
      // The item has its picture: a request made meanwhile (by the listing queueing every row
      // after the item was drawn, or by this first reading of an owner-data item) is dropped.
      RemoveIndex(FCurrentIndex);
    }
  } catch (...) {
  }
}

// The member bodies are visible only in this file, so each stack type used elsewhere needs its
// instantiation here.
template class TShellThumbThread<TKytFWStack>;
template class TShellThumbThread<TTStackExp>;

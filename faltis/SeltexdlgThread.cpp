/*
 * Runs the loading thread: it lists the textures folder mask by mask, starts the workers on that
 * list and passes their thumbnails to the dialog in the same order. Leaving Execute destroys the
 * workers object, which stops and joins its threads.
 */
#include "faltis/Myutils.h"
#include "faltis/Seltexdlg.h"
#include "faltis/SeltexdlgWorkers.h"
#include "platform/win/FindFiles.h"

const char16_t* const TextureMasks[12] = {u"*.bmp", u"*.jpg", u"*.ico", u"*.wmf", u"*.emf", u"*.j2k",
                                          u"*.gif", u"*.png", u"*.tiff", u"*.pcx", u"*.tga", u"*.ras"};

bool DrawThumbnail(IImagePaint3* Painter, SAFEARRAY* Picture, SAFEARRAY* Thumbnail) {
  Myutils::FillImage(Thumbnail, 0xFFFFFFFF);
  if (FAILED(Painter->Start(Thumbnail))) return false;
  Painter->put_brushType(0);
  Painter->put_brushAlpha1(255);
  Painter->put_brushColor1(0xFFFFFF);
  Painter->put_settingsAlphMode(0);
  // Kept in a variable so that Stop follows a failed draw too.
  const bool drawn = SUCCEEDED(Painter->DrawImageScale(0, 0, ThumbnailSize, ThumbnailSize, Picture));
  Painter->Stop();
  return drawn;
}

TLoadImagesThread::TLoadImagesThread(TSelectTextureDlg* Dialog, const String& Folder)
    : TThread(true), FDialog(Dialog), FFolder(Folder + u"/") {}

std::vector<String> TLoadImagesThread::ListFiles() {
  std::vector<String> files;
  for (const char16_t* mask : TextureMasks) {
    if (Terminated()) break;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(FFolder + mask, &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  return files;
}

void TLoadImagesThread::Execute() {
  SetPriority(tpLower);
  const std::vector<String> files = ListFiles();
  if (files.empty() || Terminated()) return;
  TThumbnailWorkers workers(FFolder, files);
  for (std::size_t next = 0; next < files.size() && !Terminated();) {
    for (OwnedArray& thumbnail : workers.Take(next, MostPerHandOver)) {
      // next also moves past a missing thumbnail, which keeps files[next] paired with its picture.
      // If Take returns three with the second null, two are handed over and next rises by 3.
      if (thumbnail) FHandOver.emplace_back(files[next], std::move(thumbnail));
      ++next;
    }
    // Synchronize returns after the GUI thread has run the call, so FHandOver can go by reference
    // and be cleared afterwards.
    if (!FHandOver.empty()) Synchronize([this] { FDialog->AddThumbnails(FHandOver); });
    FHandOver.clear();
  }
}

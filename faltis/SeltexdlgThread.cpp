#include "faltis/Myutils.h"
#include "faltis/Seltexdlg.h"
#include "interfaces/ZorbPicraLib.h"
#include "platform/com/Apartment.h"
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
  const bool drawn = SUCCEEDED(Painter->DrawImageScale(0, 0, ThumbnailSize, ThumbnailSize, Picture));
  Painter->Stop();
  return drawn;
}

TLoadImagesThread::TLoadImagesThread(TSelectTextureDlg* Dialog, const String& Folder)
    : TThread(true), FDialog(Dialog), FFolder(Folder + u"/") {}

void TLoadImagesThread::Execute() {
  SetPriority(tpLower);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    // The reader and painter of this thread alone: the dialog's are used on the GUI thread.
    TImageFile reader;
    TImagePaint3 painter;
    OwnedArray thumbnail(Myutils::CreateImageArray(ThumbnailSize, ThumbnailSize));
    FThumbnail = thumbnail.get();
    for (const char16_t* mask : TextureMasks) {
      WIN32_FIND_DATAW found{};
      const HANDLE search = FindFirstFileW(FFolder + mask, &found);
      if (search == INVALID_HANDLE_VALUE) continue;
      do {
        if (Terminated()) break;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        try {
          SAFEARRAY* loaded = nullptr;
          const bool read = reader.LoadImageReduced(FFolder + found.cFileName, ThumbnailSize, ThumbnailSize, &loaded);
          OwnedArray picture(loaded);
          if (!read || !picture || !DrawThumbnail(painter.DefaultInterface(), picture.get(), FThumbnail)) continue;
          FFileName = found.cFileName;
          Synchronize([this] { AddThumbnail(); });
        } catch (const std::exception&) {
          // A file that breaks the reader is left out like one it refuses.
        }
      } while (FindNextFileW(search, &found));
      FindClose(search);
      if (Terminated()) break;
    }
    FThumbnail = nullptr;
  }
  CoUninitialize();
}

void TLoadImagesThread::AddThumbnail() {
  FDialog->AddThumbnail(FFileName, FThumbnail);
}

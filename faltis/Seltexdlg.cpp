/*
 * Lets the user pick a texture from thumbnails that arrive while the dialog is open. The first
 * Execute starts a thread that passes finished thumbnails to AddThumbnails; "Load other" copies an
 * outside picture into the textures folder and adds its item at once. An item's caption is the
 * bare file name, and its image index points into IlThumbnails, which the custom drawing reads.
 * SetFileName and GetFileName convert between captions and full paths, so captions must stay exact
 * file names. The thread calls back into the dialog and therefore has to end before the controls
 * do.
 */
#include "faltis/Seltexdlg.h"

#include "faltis/Dialogcontrols.h"
#include "faltis/General.h"
#include "faltis/Myutils.h"
#include "faltis/Zorbglossa.h"
#include "interfaces/ZorbPicraLib.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskinform.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/FileCopy.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbshell.h"

TSelectTextureDlg* SelectTextureDlg = nullptr;

namespace {

// Pairs of description and masks, split by |, with ; between the masks of one pair. The first
// entry repeats the extensions of the formats below it, so a new format belongs in both places.
const char16_t kFilter[] =
    u"All Supported Images|*.bmp;*.ico;*.wmf;*.emf;*.jpg;*.jpeg;*.j2k;*.gif;*.png;*.tif;*.tiff;*.pcx;*.tga;*.ras|"
    u"BMP (standard Windows Bitmap file format)|*.bmp|ICO (standard Windows Icon file format)|*.ico|"
    u"WMF (standard Windows Metafile format)|*.wmf|EMF (Enhanced Windows Metafile format)|*.emf|"
    u"JPEG (Joint Photographic Expert Group file format)|*.jpg;*.jpeg|J2K (Jpeg 2000 File Format)|*.j2k|"
    u"GIF (Graphics Interchange file Format)|*.gif|PNG (Portable Network Graphics file format)|*.png|"
    u"TIFF (Tagged-Image File Format)|*.tif;*.tiff|PCX (ZSoft Paintbrush File Format)|*.pcx|"
    u"TGA (Truevision Targa File Format)|*.tga|RAS (Sun Raster Image File Format)|*.ras|All Files|*.*";

}  // namespace

TSelectTextureDlg::TSelectTextureDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"SelectTextureDlg");
  SetCaption(u"Select Texture");
  SetBorderIcons({biSystemMenu});
  SetPosition(poMainFormCenter);
  SetClientWidth(460);
  SetClientHeight(362);
  SetKeyPreview(true);
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");

  IlThumbnails = new TImageList(this);
  IlThumbnails->SetName(u"IlThumbnails");
  IlThumbnails->SetSize(ThumbnailSize, ThumbnailSize);
  IlThumbnails->SetMasked(false);
  // Gets no pictures here: it gives the list view an icon size to lay out by, while the thumbnails
  // themselves are painted from IlThumbnails.
  IlFictive = new TImageList(this);
  IlFictive->SetName(u"IlFictive");
  IlFictive->SetSize(60, 60);

  TexturesView = PlaceControl<TKytListView>(this, this, u"TexturesView", 8, 8, 444, 304);
  TexturesView->SetAnchors({akLeft, akTop, akRight, akBottom});
  TexturesView->SetViewStyle(vsIcon);
  TexturesView->SetOwnerDraw(true);
  TexturesView->SetReadOnly(true);
  TexturesView->SetRowSelect(true);
  TexturesView->SetShowColumnHeaders(false);
  TKytListColumn* column = TexturesView->Columns()->Add();
  column->SetCaption(u"Main");
  column->SetWidth(440);
  TexturesView->SetLargeImages(IlFictive);
  TexturesView->OnCustomDrawItem = [this](TObject*, long Index, TRect& Rect, TCanvas* Canvas, bool& DefaultDraw) {
    TexturesViewCustomDrawItem(Index, Rect, Canvas, DefaultDraw);
  };
  TexturesView->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
    TexturesViewMouseDown(X, Y);
  };
  TexturesView->OnDblClick = [this](TObject* Sender) { OKBtnClick(Sender); };
  TexturesView->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState) {
    if (Key == VK_RETURN) OKBtnClick(Sender);
  };

  Splitter = PlaceControl<TKytPanel>(this, this, u"Splitter", 0, 320, 460, 2);
  Splitter->SetAnchors({akLeft, akRight, akBottom});
  Splitter->SetCaption(u"");
  LoadBtn = PlaceCaptioned<TKytButton>(this, this, u"LoadBtn", u"Load other", 8, 330, 90, 25);
  LoadBtn->SetAnchors({akLeft, akBottom});
  LoadBtn->OnClick = [this](TObject* Sender) { LoadBtnClick(Sender); };
  OKBtn = PlaceCaptioned<TKytButton>(this, this, u"OKBtn", u"OK", 286, 330, 77, 25);
  OKBtn->SetAnchors({akRight, akBottom});
  OKBtn->OnClick = [this](TObject* Sender) { OKBtnClick(Sender); };
  CancelBtn = PlaceCaptioned<TKytButton>(this, this, u"CancelBtn", u"Cancel", 375, 330, 77, 25);
  CancelBtn->SetAnchors({akRight, akBottom});
  CancelBtn->OnClick = [this](TObject* Sender) { CancelBtnClick(Sender); };
  OnShortCut = [](TWMKey& Key, bool&) {
    if (Key.CharCode() == VK_F1) ShowHelpTopic(u"::/Working/Editing/filling.htm#texture");
  };

  ImageLoadDlg = new TOpenDialog(this);
  ImageLoadDlg->SetName(u"ImageLoadDlg");
  ImageLoadDlg->SetTitle(u"Open");
  ImageLoadDlg->SetFilter(kFilter);
  ImageLoader = std::make_unique<TImageFile>();
  Loaded();
  TranslateForm(this);
}

TSelectTextureDlg::~TSelectTextureDlg() {
  // FThread is null when Execute was never called. Terminate has to come before WaitFor, or the
  // wait would last until the whole folder is done.
  if (FThread) {
    FThread->Terminate();
    FThread->WaitFor();
    FThread.reset();
  }
}

String TSelectTextureDlg::TexturesPath() { return ProgramFolder + TexturesFolder; }

void TSelectTextureDlg::SetSkinContainer(TKytSkinContainer* Value) {
  OKBtn->SetSkinContainer(Value);
  CancelBtn->SetSkinContainer(Value);
  LoadBtn->SetSkinContainer(Value);
  SkinForm->SetSkinContainer(Value);
  TexturesView->SetSkinContainer(Value);
  Splitter->SetSkinContainer(Value);
}

bool TSelectTextureDlg::Execute() {
  // The thread is created suspended and starts at Resume. The list it fills outlives the modal
  // run, so later calls show the same items without a new scan.
  if (FFirstRun) {
    FFirstRun = false;
    FThread = std::make_unique<TLoadImagesThread>(this, TexturesPath());
    FThread->Resume();
  }
  FAccepted = false;
  ShowModal();
  return FAccepted;
}

// Touches controls, so it has to run on the GUI thread. Returns null and adds nothing when the
// array gives no bitmap. While no item has the focus the first one is selected, so OK has
// something to accept as soon as one thumbnail is in.
TKytListItem* TSelectTextureDlg::AddThumbnail(const String& Caption, SAFEARRAY* Thumbnail) {
  std::unique_ptr<TBitmap> bitmap(Myutils::ImageArrayToBitmap(Thumbnail));
  if (!bitmap) return nullptr;
  TexturesView->Items()->BeginUpdate();
  TKytListItem* item = TexturesView->Items()->Add();
  item->SetCaption(Caption);
  item->SetImageIndex(IlThumbnails->Add(bitmap.get(), nullptr));
  if (!TexturesView->GetFocusItem()) TexturesView->SetSelected(TexturesView->Items()->GetItem(0));
  TexturesView->Items()->EndUpdate();
  return item;
}

void TSelectTextureDlg::AddThumbnails(const std::vector<std::pair<String, OwnedArray>>& Thumbnails) {
  // Each layout places every item: one per item would cost a folder's worth squared.
  TexturesView->Items()->BeginUpdate();
  for (const auto& [name, thumbnail] : Thumbnails) AddThumbnail(name, thumbnail.get());
  TexturesView->Items()->EndUpdate();
}

// Compares captions exactly, letter case included, and searches just the items the list holds at
// this moment. Without a match the old selection stays.
bool TSelectTextureDlg::SelectCaption(const String& Caption) {
  for (int i = 0; i < TexturesView->Items()->Count(); ++i) {
    TKytListItem* item = TexturesView->Items()->GetItem(i);
    if (item->Caption() == Caption) {
      TexturesView->SetSelected(item);
      return true;
    }
  }
  return false;
}

void TSelectTextureDlg::SetFileName(const String& Path) {
  // ExtractFilePath keeps the trailing separator, hence the added slash. A file in a subfolder
  // does not match.
  if (ExtractFilePath(Path) == TexturesPath() + u"/") SelectCaption(ExtractFileName(Path));
}

String TSelectTextureDlg::GetFileName() {
  TKytListItem* item = TexturesView->GetSelected();
  return item ? TexturesPath() + u"/" + item->Caption() : String();
}

String TSelectTextureDlg::MakeUniqueFileName(const String& Path) {
  const String folder = ExtractFilePath(Path);
  const String extension = ExtractFileExt(Path);
  const String name = ExtractFileName(Path);
  const String base = name.substr(0, name.size() - extension.size());
  String candidate = Path;
  // The number goes after the original base each time. With wood.png and wood_0.png present, base
  // is "wood" (8 characters less 4), n = 0 gives a taken name, and n = 1 gives wood_1.png, not
  // wood_0_1.png.
  for (int n = 0; ZorbUTILS::FileExists(candidate); ++n) candidate = folder + base + u"_" + IntToStr(n) + extension;
  return candidate;
}

void TSelectTextureDlg::OKBtnClick(TObject*) {
  // Without a selection there is nothing to accept.
  if (!TexturesView->GetSelected()) return;
  FAccepted = true;
  SetModalResult(mrOk);
}

void TSelectTextureDlg::CancelBtnClick(TObject*) {
  SetModalResult(mrCancel);
}

// An absolute DefImageFolder that exists wins. Otherwise it is joined to the program folder, so an
// empty setting means the program folder itself; the textures folder is the last resort. The test
// for empty has to come first, as front() on an empty string is undefined.
String TSelectTextureDlg::LoadFolder() const {
  if (!DefImageFolder.empty() && DefImageFolder.front() == u'/' && ZorbUTILS::DirectoryExists(DefImageFolder))
    return DefImageFolder;
  const String joined = ProgramFolder + DefImageFolder;
  return ZorbUTILS::DirectoryExists(joined) ? joined : TexturesPath();
}

void TSelectTextureDlg::LoadBtnClick(TObject*) {
  ImageLoadDlg->SetInitialDir(LoadFolder() + u"/");
  if (!ImageLoadDlg->Execute()) return;
  const String chosen = ImageLoadDlg->FileName();
  String name = ExtractFileName(chosen);
  if (ExtractFilePath(chosen) == TexturesPath() + u"/") {
    SelectCaption(name);
    return;
  }
  const String target = MakeUniqueFileName(TexturesPath() + u"/" + name);
  // TRUE makes the copy fail rather than overwrite, should the name have been taken since
  // MakeUniqueFileName tested it.
  CopyFileW(chosen.c_str(), target.c_str(), TRUE);
  // The copy may have a numbered name, and the caption has to be that name for GetFileName to
  // build the right path.
  name = ExtractFileName(target);
  TImagePaint3 painter;
  OwnedArray thumbnail(Myutils::CreateImageArray(ThumbnailSize, ThumbnailSize));
  SAFEARRAY* loaded = nullptr;
  try {
    const bool read = ImageLoader->LoadImageReduced(target, ThumbnailSize, ThumbnailSize, &loaded);
    // Takes ownership before read is tested, so an array that came with a refusal is destroyed as
    // well.
    OwnedArray picture(loaded);
    if (read && picture && DrawThumbnail(painter.DefaultInterface(), picture.get(), thumbnail.get()))
      TexturesView->SetSelected(AddThumbnail(name, thumbnail.get()));
  } catch (const std::exception&) {
    // An unreadable picture gets no item, as in the thread.
  }
}

void TSelectTextureDlg::TexturesViewMouseDown(int X, int Y) {
  if (TKytListItem* item = TexturesView->GetItemAt(X, Y)) TexturesView->SetSelected(item);
}

void TSelectTextureDlg::TexturesViewCustomDrawItem(long Index, TRect& Rect, TCanvas* Canvas, bool& DefaultDraw) {
  DefaultDraw = false;
  TKytListItem* item = TexturesView->Items()->GetItem(int(Index));
  if (!item) return;
  // Centres the thumbnail in the cell: in a cell from 0 to 100, 50 less half of 70 puts its left
  // edge at 15.
  IlThumbnails->Draw(Canvas, Rect.Left + Rect.Width() / 2 - IlThumbnails->Width() / 2,
                     Rect.Top + Rect.Height() / 2 - IlThumbnails->Height() / 2, item->ImageIndex());
  // With a clear brush Rectangle draws just the outline; a solid one would paint over the
  // thumbnail.
  Canvas->Brush()->SetStyle(bsClear);
  if (item->Selected()) {
    // TColor holds blue in the high byte, so this is pure blue, not red.
    Canvas->Pen()->SetColor(TColor(0xFF0000));
    Canvas->Pen()->SetWidth(TexturesView->Focused() ? 3 : 2);
  } else {
    Canvas->Pen()->SetColor(clBtnShadow);
    Canvas->Pen()->SetWidth(1);
  }
  Canvas->Rectangle(Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2);
}

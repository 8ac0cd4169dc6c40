/*
 * Shows the program's version texts and one scrolling document at a time. SetDocuments stores the
 * paths beforehand; FormShow then fills the texts, enables the buttons whose files exist and loads
 * the credits, or failing them the licence. The buttons switch documents through Load, and closing
 * stops the view. A language change runs UpdateTexts again without touching the document.
 */
#include "brennor/Formabout.h"

#include "brennor/Common.h"
#include "brennor/FormHead.h"
#include "brennor/Placing.h"
#include "kyt-media/KytDocumentView.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/FileNames.h"
#include "platform/win/Modules.h"
#include "shared/Zorbshell.h"

TFormAbout* FormAbout = nullptr;

namespace {

// The program file, whose version record the box shows.
String ProgramFile() {
  // Zero-filled, so a failed call gives an empty path. A null module handle stands for the running
  // program's own file.
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

}  // namespace

TFormAbout::TFormAbout(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"FormAbout");
  SetCaption(u"About");
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetPosition(poMainFormCenter);
  Font()->SetName(u"Tahoma");
  Font()->SetSize(8);
  SetClientWidth(448);
  SetClientHeight(255);
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  DynamicSkinForm = new TspDynamicSkinForm(this);
  DynamicSkinForm->SetName(u"DynamicSkinForm");
  DynamicSkinForm->SetSizeable(false);
  DynamicSkinForm->SetBorderIcons({});
  // Without dmCommon the window keeps its unskinned look instead of failing.
  if (skin) DynamicSkinForm->SetSkinData(skin);
  KytFormShadow = FormShadow(this);
  Lang = new TsiLang(this);
  Lang->SetName(u"Lang");
  if (dmCommon) Lang->SetLangDispatcher(dmCommon->siLangDispatcher1);
  // Set before the texts are first filled; FormShow does that, so a later language change just
  // repeats it.
  Lang->OnChangeLanguage = [this](TObject* Sender) { LangChangeLanguage(Sender); };

  Panel = Made(new TspSkinPanel(this), u"Panel", this);
  Panel->SetSkinData(skin);
  Panel->SetBounds(5, 5, 438, 164);
  Panel->SetAnchors({akLeft, akTop, akRight, akBottom});
  KytDocumentView = Made(new TKytDocumentView(this), u"KytDocumentView", Panel);
  KytDocumentView->SetAlign(alClient);
  KytDocumentView->Font()->SetName(u"Arial");
  KytDocumentView->Font()->SetSize(9);
  KytDocumentView->SetMaxStep(30);
  KytDocumentView->SetScrollSpeed(16);
  KytDocumentView->SetTabStop(true);
  if (const String back = ResourceFile(u"brennor/aboutback", u"png"); !back.empty())
    KytDocumentView->PictureBack()->LoadFromFile(back);
  // The left positions are provisional: UpdateTexts centres both labels once their captions are
  // known. Anchored to the bottom alone, they keep to neither side.
  const auto label = [&](const char16_t* name, int left, int top) {
    auto* made = Made(new TLabel(this), name, this);
    made->SetTransparent(true);
    made->SetAutoSize(true);
    made->SetBounds(left, top, 60, 13);
    made->SetAnchors({akBottom});
    return made;
  };
  labVersion = label(u"labVersion", 193, 173);
  labCopyright = label(u"labCopyright", 189, 189);
  Bevel = Made(new TspSkinBevel(this), u"Bevel", this);
  Bevel->SetSkinData(skin);
  Bevel->SetShape(bsTopLine);
  Bevel->SetBounds(5, 209, 438, 2);
  Bevel->SetAnchors({akLeft, akRight, akBottom});
  const auto button = [&](const char16_t* name, const char16_t* caption, int left) {
    auto* made = Made(new TspSkinButton(this), name, this);
    made->SetSkinData(skin);
    made->SetBounds(left, 222, 80, 23);
    made->SetAnchors({akRight, akBottom});
    made->SetCaption(caption);
    return made;
  };
  btnLicense = button(u"btnLicense", u"License", 184);
  btnCredits = button(u"btnCredits", u"Credits", 271);
  btnClose = button(u"btnClose", u"Close", 358);
  // Makes Escape press Close.
  btnClose->SetCancel(true);
  btnLicense->OnClick = [this](TObject* Sender) { btnLicenseClick(Sender); };
  btnCredits->OnClick = [this](TObject* Sender) { btnCreditsClick(Sender); };
  btnClose->OnClick = [this](TObject* Sender) { btnCloseClick(Sender); };

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  Loaded();
}

// A path that fails the test leaves the stored one in place, so an earlier valid document is not
// lost. The view and buttons are not updated here; FormShow or UpdateButtons does that.
void TFormAbout::SetDocuments(const String& CreditsPath, const String& LicencePath) {
  if (CreditsPath != creditsPath && ZorbUTILS::FileExists(CreditsPath) == 1)
    creditsPath = CreditsPath;
  if (LicencePath != licencePath && ZorbUTILS::FileExists(LicencePath) == 1)
    licencePath = LicencePath;
}

// Rebuilds the captions from scratch, so it can be called any number of times.
void TFormAbout::UpdateTexts() {
  const String program = ProgramFile();
  const auto text = [this](const char16_t* Key, const char16_t* English) {
    return LoadLangText(Lang, Key, English);
  };
  // IDS_3 and IDS_4 frame the copyright; English leaves both empty.
  labCopyright->SetCaption(text(u"IDS_3", u"") + u" " +
                           ZorbUTILS::GetVersionInfo(program, u"LegalCopyright") +
                           text(u"IDS_4", u""));
  labVersion->SetCaption(text(u"IDS_7", u"Version ") + u" " +
                         ZorbUTILS::GetVersionInfo(program, u"FileVersion"));
  // Must follow the captions, since the labels size themselves to their text. A label 100 wide in
  // the 448 wide window gets left 224 - 50 = 174.
  for (TLabel* label : {labCopyright, labVersion})
    label->SetLeft(ClientWidth() / 2 - label->Width() / 2);
  SetCaption(text(u"IDS_12", u"About ") + ZorbUTILS::GetVersionInfo(program, u"ProductName"));
}

// Looks at the disk again instead of trusting SetDocuments, because a file may have gone since its
// path was taken.
void TFormAbout::UpdateButtons() {
  btnCredits->SetEnabled(ZorbUTILS::FileExists(creditsPath) == 1);
  btnLicense->SetEnabled(ZorbUTILS::FileExists(licencePath) == 1);
}

// Expects a stopped view; callers that switch documents call Stop first.
void TFormAbout::Load(const String& Path) {
  KytDocumentView->SetFileName(Path);
  KytDocumentView->Execute();
}

// The button states decide what is loaded, so UpdateButtons must run before the choice. With
// neither file present the view is disabled, which btnLicenseClick checks later.
void TFormAbout::FormShow(TObject*) {
  UpdateTexts();
  UpdateButtons();
  if (btnCredits->Enabled())
    Load(creditsPath);
  else if (btnLicense->Enabled())
    Load(licencePath);
  else
    KytDocumentView->SetEnabled(false);
}

// Stopped, not paused: a pause of a stopped view would run it, and the document would then not
// start again from its beginning.
void TFormAbout::btnCreditsClick(TObject*) {
  // Stopping comes before the new file name is set, so the credits start from their beginning.
  KytDocumentView->Stop();
  Load(creditsPath);
}

void TFormAbout::btnLicenseClick(TObject*) {
  // A disabled view was never started by FormShow, so it is enabled rather than stopped; an
  // enabled one may be scrolling and is stopped first.
  if (!KytDocumentView->Enabled() && !licencePath.empty())
    KytDocumentView->SetEnabled(true);
  else
    KytDocumentView->Stop();
  Load(licencePath);
}

void TFormAbout::FormMouseWheel(int WheelDelta) {
  KytDocumentView->UpdateScrollSpeedOnMouseWheel(WheelDelta);
}

bool TFormAbout::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  FormMouseWheel(WheelDelta);
  // Reports the wheel as handled, so it changes the scroll speed wherever the pointer is over the
  // form.
  return true;
}

// Ends the scrolling, so the view does not run on behind a closed window and the next show loads
// afresh.
void TFormAbout::FormClose(TObject*, TCloseAction&) { KytDocumentView->Stop(); }

void TFormAbout::LangChangeLanguage(TObject*) { UpdateTexts(); }

void TFormAbout::btnCloseClick(TObject*) { Close(); }

/*
 * Shows the burning options for an audio disc: write speed, disc-at-once or track-at-once, and the
 * cache folder. The constructor builds the controls in code; each show loads the settings,
 * remembers them for a cancel and starts a timer that reads the drive's speeds. A chosen speed
 * goes to the writer at once, while the other settings reach the registry when the window closes.
 * The burn options window must exist first, because the default cache folder and the folder check
 * come from it, and the writer belongs to the audio disc frame.
 */
#include "brennor/Audiooptions.h"

#include <initializer_list>
#include <utility>

#include "brennor/Burnoptions.h"
#include "brennor/Common.h"
#include "brennor/Createcda.h"
#include "brennor/FormHead.h"
#include "brennor/Main.h"
#include "brennor/OptionsForm.h"
#include "brennor/Placing.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Timer.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbheader.h"
#include "shared/Zorbshell.h"

TfrmAudioOptions* frmAudioOptions = nullptr;

namespace {

ICantel3* Writer() { return frameCreateCDA->writer->DefaultInterface(); }

SHORT WriterDriveNum() {
  // Stays -1 if the call stores nothing, the same value speedListDrive has before any list was
  // read.
  SHORT driveNum = -1;
  Writer()->get_driveNum(&driveNum);
  return driveNum;
}

}  // namespace

TfrmAudioOptions::TfrmAudioOptions(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmAudioOptions");
  SetCaption(u"Burning options");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetClientWidth(392);
  SetClientHeight(215);
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  spDynamicSkinForm1 = FixedSkinForm(this, skin);
  spDynamicSkinForm1->OnShortCut = [this](TWMKey& Msg, bool& Handled) {
    FormShortCut(Msg, Handled);
  };
  siLang1 = FormLang(this);
  KytFormShadow = FormShadow(this);

  const auto panel = [&](const char16_t* name, int t, int h) {
    auto* made = Made(new TspSkinPanel(this), name, this);
    made->SetSkinData(skin);
    made->SetBounds(0, t, 392, h);
    return made;
  };
  // The label, box and bevel helpers place their controls on pnlMain, so that panel has to be made
  // before they are called.
  const auto label = [&](const char16_t* name, const char16_t* caption, int l, int t) {
    auto* made = Made(new TLabel(this), name, pnlMain);
    made->SetTransparent(true);
    made->SetAutoSize(true);
    made->SetBounds(l, t, 100, 14);
    made->SetCaption(caption);
    return made;
  };
  const auto box = [&](const char16_t* name, const char16_t* caption, int t, int w, bool radio) {
    auto* made = Made(new TspSkinCheckRadioBox(this), name, pnlMain);
    made->SetSkinData(skin);
    made->SetRadio(radio);
    made->SetBounds(12, t, w, 18);
    made->SetCaption(caption);
    return made;
  };
  const auto bevel = [&](const char16_t* name, int t) {
    auto* made = Made(new TspSkinBevel(this), name, pnlMain);
    made->SetSkinData(skin);
    made->SetShape(bsTopLine);
    made->SetBounds(8, t, 376, 2);
    return made;
  };
  pnlMain = panel(u"pnlMain", 0, 175);
  lblSpeedCaption = label(u"lblSpeedCaption", u"Speed:", 12, 14);
  cmbSpeed = Made(new TspSkinComboBox(this), u"cmbSpeed", pnlMain);
  cmbSpeed->SetSkinData(skin);
  cmbSpeed->SetStyle(spcbFixedStyle);
  cmbSpeed->SetBounds(60, 10, 90, 22);
  cmbSpeed->OnChange = [this](TObject* Sender) { cmbSpeedClick(Sender); };
  lblSpeed = label(u"lblSpeed", u"( CD 1x = 176 400 bytes/sec )", 160, 14);
  spSkinBevel1 = bevel(u"spSkinBevel1", 40);
  rbDAO = box(u"rbDAO", u"Disc-at-once", 48, 110, true);
  lblDAO = label(u"lblDAO", u"( the best mode for high quality Audio CDs burning )", 124, 50);
  rbTAO = box(u"rbTAO", u"Track-at-once", 72, 110, true);
  rbTAO->SetChecked(true);
  lblTAO = label(u"lblTAO", u"( it can be useful for burning multisession discs )", 124, 74);
  FitHint(lblDAO, pnlMain->Width() - 4);
  FitHint(lblTAO, pnlMain->Width() - 4);
  spSkinBevel2 = bevel(u"spSkinBevel2", 100);
  chbCache = box(u"chbCache", u"Cache data from network, flash cards, CD / DVD", 108, 368, false);
  chbCache->SetChecked(true);
  chbCache->OnClick = [this](TObject* Sender) { chbCacheClick(Sender); };
  lblCache = label(u"lblCache", u"Folder for cache:", 12, 140);
  // Fills in edCache and btnCache, so the click handler can be attached only afterwards.
  MakeCacheRow(this, pnlMain, 136, edCache, btnCache);
  btnCache->OnClick = [this](TObject* Sender) { btnCacheClick(Sender); };

  spSkinPanel1 = panel(u"spSkinPanel1", 175, 40);
  spSkinPanel1->SetBorderStyle(bvNone);
  MakeOptionsButtons(this, spSkinPanel1, btnBurn, btnClose);
  btnBurn->OnClick = [this](TObject* Sender) { btnBurnClick(Sender); };
  btnClose->OnClick = [this](TObject* Sender) { btnCloseClick(Sender); };

  Timer1 = StoppedTimer(this, u"Timer1", 50, [this](TObject* Sender) { Timer1Timer(Sender); });
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  Loaded();

  msgDetect = LoadLangText(siLang1, u"msgDetect", u"Detect");
  // The caption the button was made with is kept before OK replaces it.
  confirmText = btnBurn->Caption();
  btnBurn->SetCaption(u"OK");
  // The main window's language texts are preferred; the form's own serve when there is no main
  // window.
  btnClose->SetCaption(LoadLangText(frmMainB ? frmMainB->siLang1 : siLang1, u"msgCancel", u"Cancel"));
  // No drive has been read yet, so the first show with a real drive number fills the speed list.
  speedListDrive = -1;
  registry = std::make_unique<MyRegistry>(BurningOptionsKey, HKEY_CURRENT_USER);
  // The burn options' default: both windows share "CachePath".
  defaultCacheFolder = frmBurnOptions->defaultCacheFolder;
}

TfrmAudioOptions::~TfrmAudioOptions() = default;

String TfrmAudioOptions::UsableCacheFolder(const String& Folder) const {
  return frmBurnOptions->UsableCacheFolder(Folder);
}

void TfrmAudioOptions::FormShow(TObject*) {
  SetClientWidth(392);
  SetClientHeight(215);
  edCache->SetHeight(22);
  // Centres the 22 pixel edit on the button: for a button 26 high it sits 2 below the button's
  // top.
  edCache->SetTop(btnCache->Top() + (btnCache->Height() - 22) / 2);
  CentreOptionsButtons(spSkinPanel1, btnBurn, btnClose);
  // The captions size themselves to their text, so the fields are placed from the measured widths
  // at every show. A caption at 12 that is 80 wide puts its field at 96.
  cmbSpeed->SetLeft(lblSpeedCaption->Left() + lblSpeedCaption->Width() + 4);
  edCache->SetLeft(lblCache->Left() + lblCache->Width() + 4);
  edCache->SetWidth(btnCache->Left() - 4 - edCache->Left());
  LoadSettings();
  // Taken after loading, so a cancel returns to what the user first saw and not to the state
  // before the load.
  shown = {edCache->Text(), chbCache->Checked(), rbDAO->Checked()};
  // Reading the speeds can take a while, so it is left to the timer and the window can appear
  // first.
  Timer1->SetEnabled(true);
}

void TfrmAudioOptions::LoadSettings() {
  // 1.
  chbCache->SetChecked(registry->ReadBool(u"ACache", true));
  // Called directly so that the folder row matches the box whether or not setting the box raised
  // its click.
  chbCacheClick(chbCache);
  // 2.
  edCache->SetText(UsableCacheFolder(registry->ReadString(u"CachePath", defaultCacheFolder)));
  // 3.
  const bool dao = registry->ReadBool(u"AMode", false);
  rbDAO->SetChecked(dao);
  rbTAO->SetChecked(!dao);
  // 4.
  if (WriterDriveNum() != speedListDrive) {
    // The list belongs to another drive, so a single "Detect..." entry stands in until the timer
    // calls RefreshSpeeds. Processing messages lets it be painted.
    cmbSpeed->Items()->Clear();
    cmbSpeed->Items()->Add(msgDetect + u"...");
    cmbSpeed->SetItemIndex(0);
    Application->ProcessMessages();
  }
}

void TfrmAudioOptions::Timer1Timer(TObject*) {
  // Switched off first, so it fires once per show, even if messages are processed during the
  // detection.
  Timer1->SetEnabled(false);
  RefreshSpeeds();
}

void TfrmAudioOptions::RefreshSpeeds() {
  // 1.
  const SHORT driveNum = WriterDriveNum();
  // The list already belongs to this drive, so the slow detection is skipped and the user's choice
  // stays.
  if (driveNum == speedListDrive) return;
  // 2.
  ICantel3* writer = Writer();
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // The detection runs as an operation of the writer; the speeds are read only after WaitOperation
  // returns. The cursor in use before is put back afterwards.
  writer->DetectWriteSpeedsSet();
  frameCreateCDA->WaitOperation();
  Screen->SetCursor(cursor);
  // 3. The list's change handler would apply each entry as it is chosen: it is quiet meanwhile.
  const TNotifyEvent change = std::exchange(cmbSpeed->OnChange, nullptr);
  cmbSpeed->Items()->Clear();
  SHORT count = 0;
  writer->get_writeSpeedCount(&count);
  const double unit = frmMainB->speedUnit;
  int chosen = -1;
  double chosenRatio = 0;
  // Speeds are added from the highest number down, so with 5 speeds the first list entry is number
  // 4 and the last is number 0.
  for (SHORT n = static_cast<SHORT>(count - 1); n >= 0; --n) {
    // The value getter reports on the currently selected number, so each speed is selected before
    // it is read. This leaves number 0 selected in the writer when the loop ends.
    writer->put_writeSpeedNum(n);
    LONG value = 0;
    writer->get_writeSpeedValue(&value);
    const double ratio = value / unit;
    // Picks the fastest speed of at most 16x: from 48, 16 and 8 it takes 16. If all are faster,
    // chosen stays -1 and the first entry is used.
    if (ratio > 0 && ratio <= 16 && (chosen < 0 || ratio > chosenRatio)) {
      chosen = cmbSpeed->Items()->Count();
      chosenRatio = ratio;
    }
    cmbSpeed->Items()->Add(SpeedText(value, unit));
    Application->ProcessMessages();
  }
  // 4.
  cmbSpeed->SetItemIndex(chosen < 0 ? 0 : chosen);
  cmbSpeed->OnChange = change;
  // The handler was detached while the index was set, so it is run by hand. This puts the chosen
  // speed into the writer in place of the last one read.
  cmbSpeedClick(cmbSpeed);
  // Recorded last, once the list is complete for this drive.
  speedListDrive = driveNum;
}

void TfrmAudioOptions::cmbSpeedClick(TObject*) {
  SHORT count = 0;
  Writer()->get_writeSpeedCount(&count);
  const int number = ChosenSpeedNum(cmbSpeed, count);
  // A negative number means that no entry maps to a speed, and the writer keeps its setting.
  if (number >= 0) Writer()->put_writeSpeedNum(static_cast<SHORT>(number));
}

void TfrmAudioOptions::chbCacheClick(TObject*) { FollowCacheCheck(chbCache, lblCache, edCache, btnCache); }

void TfrmAudioOptions::btnCacheClick(TObject*) {
  // The check is passed along, so a browsed folder goes through the same test as one loaded from
  // the registry.
  BrowseCacheFolder(u"", edCache, Handle(),
                    [this](const String& Folder) { return UsableCacheFolder(Folder); });
}

// Setting the modal result is what ends the dialog; saving happens in FormClose.
void TfrmAudioOptions::btnBurnClick(TObject*) { SetModalResult(mrOk); }

void TfrmAudioOptions::btnCloseClick(TObject*) { SetModalResult(mrCancel); }

void TfrmAudioOptions::FormClose(TObject*, TCloseAction&) {
  // The window may close before the timer has fired, and the detection must not start after that.
  Timer1->SetEnabled(false);
  if (ModalResult() == mrCancel) {
    // A cancel puts the remembered values back into the controls first, so the writes below store
    // what was loaded. The speed is not part of this, as it already went to the writer.
    chbCache->SetChecked(shown.cache);
    edCache->SetText(shown.cacheFolder);
    rbDAO->SetChecked(shown.dao);
    rbTAO->SetChecked(!shown.dao);
    chbCacheClick(chbCache);
  }
  registry->WriteBool(u"ACache", chbCache->Checked());
  registry->WriteBool(u"AMode", rbDAO->Checked());
  // A folder that does not exist is not stored; the default takes its place.
  registry->WriteString(u"CachePath", ZorbUTILS::DirectoryExists(edCache->Text())
                                          ? edCache->Text()
                                          : defaultCacheFolder);
}

void TfrmAudioOptions::FormShortCut(TWMKey& Msg, bool& Handled) {
  if (Msg.CharCode() == VK_ESCAPE) {
    // Escape takes the same path as the Cancel button, so the shown values are restored. Handled
    // tells the skin form that the key is used up.
    btnCloseClick(this);
    Handled = true;
  } else if (Msg.CharCode() == VK_F1) {
    frmMainB->ShowHelpTopic(u"::/Working/settings.htm");
    Handled = true;
  }
}

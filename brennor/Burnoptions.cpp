/*
 * Gathers the options for writing a disc and keeps them in the registry between shows. FormShow
 * calls LoadSettings, takes a snapshot and starts a short timer, which then fills the speed list,
 * since that has to wait for the drive. The buttons set the modal result, and FormClose does the
 * restoring and storing. A chosen speed goes straight to the main form's writer and is in neither
 * the registry nor the snapshot. The current task and the disc type override stored choices.
 */
#include "brennor/Burnoptions.h"

#include <cstdio>
#include <initializer_list>

#include "brennor/Common.h"
#include "brennor/FormHead.h"
#include "brennor/DiscTypes.h"
#include "brennor/Main.h"
#include "brennor/Multisession.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/OptionsForm.h"
#include "brennor/Placing.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/Drives.h"
#include "platform/win/TempPaths.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbheader.h"
#include "shared/Zorbshell.h"

TfrmBurnOptions* frmBurnOptions = nullptr;

namespace {

IDataWriter3* Writer() { return frmMainB->writer->DefaultInterface(); }

// The type stays 0 when the writer supplies none, and 0 is not among the values IsCDOrDVD accepts.
LONG WriterDiscType() {
  LONG type = 0;
  Writer()->get_discType(&type);
  return type;
}

bool IsBluRay(LONG Type) {
  return Type == dtBDROM || Type == dtBDR || Type == dtBDRE || Type == dtBDRDL || Type == dtBDREDL;
}

// Whole values are compared, each a single bit: 2 and 4 pass, but 6, which combines them, does
// not.
bool IsCDOrDVD(LONG Type) {
  switch (Type) {
    case 2: case 4: case 8: case 16: case 32: case 64: case 128: case 256: case 512: case 1024:
    case 0x10000: case 0x1000000: return true;
    default: return false;
  }
}

// The user's temporary folder, long and without its trailing separator.
String TempFolder() {
  WCHAR buffer[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, buffer);
  WCHAR longPath[MAX_PATH] = {};
  // GetLongPathNameW returns 0 on failure; the path is then used as GetTempPathW gave it.
  String folder = GetLongPathNameW(buffer, longPath, MAX_PATH) ? longPath : buffer;
  while (folder.size() > 1 && (folder.back() == u'/' || folder.back() == u'\\')) folder.pop_back();
  return folder;
}

// The root's text doubles as the disc label: LoadSettings reads it and FormClose writes it back.
// An empty tree gives null, so callers test the result.
TTreeNode* RootNode() { return frmMainB->tvFolders->Items()->GetFirstNode(); }

}  // namespace

// The caption must be set first, since the label's own width decides whether it fits. For a label
// at 136 and a Right of 372, up to 236 pixels leave it unchanged; anything wider is wrapped to
// 236.
void FitHint(TLabel* Hint, int Right) {
  if (Hint->Left() + Hint->Width() <= Right) return;
  Hint->SetWordWrap(true);
  Hint->SetWidth(Right - Hint->Left());
  Hint->Font()->SetSize(Hint->Font()->Size() - 1);
}

// With a unit of 1350, 3240 gives "2.4 x". With other units 0.5 is added before the fraction is
// cut, so a unit of 100 turns 250 into "3 x" and 249 into "2 x".
String SpeedText(long Value, double SpeedUnit) {
  char text[32];
  if (SpeedUnit == 1350)
    std::snprintf(text, sizeof text, "%.1f", Value / SpeedUnit);
  else
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(Value / SpeedUnit + 0.5));
  return String(text, text + std::char_traits<char>::length(text)) + u" x";
}

TfrmBurnOptions::TfrmBurnOptions(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmBurnOptions");
  SetCaption(u"Burning options");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetClientWidth(392);
  SetClientHeight(264);
  // Without the common data module the form is still built, only with no skin data.
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  spDynamicSkinForm1 = FixedSkinForm(this, skin);
  spDynamicSkinForm1->OnShortCut = [this](TWMKey& Msg, bool& Handled) {
    FormShortCut(Msg, Handled);
  };
  siLang1 = FormLang(this);
  KytFormShadow = FormShadow(this);

  const auto panel = [&](const char16_t* name, TWinControl* parent, int l, int t, int w, int h) {
    auto* made = Made(new TspSkinPanel(this), name, parent);
    made->SetSkinData(skin);
    made->SetBounds(l, t, w, h);
    return made;
  };
  const auto label = [&](const char16_t* name, TWinControl* parent, const char16_t* caption,
                         int l, int t) {
    auto* made = Made(new TLabel(this), name, parent);
    made->SetTransparent(true);
    made->SetAutoSize(true);
    made->SetBounds(l, t, 100, 14);
    made->SetCaption(caption);
    return made;
  };
  const auto box = [&](const char16_t* name, TWinControl* parent, const char16_t* caption,
                       int l, int t, int w, bool radio) {
    auto* made = Made(new TspSkinCheckRadioBox(this), name, parent);
    made->SetSkinData(skin);
    made->SetRadio(radio);
    made->SetBounds(l, t, w, 18);
    made->SetCaption(caption);
    return made;
  };
  pnlMain = panel(u"pnlMain", this, 0, 0, 392, 224);
  lblLabelCaption = label(u"lblLabelCaption", pnlMain, u"Disc label:", 12, 14);
  edLabel = Made(new TspSkinEdit(this), u"edLabel", pnlMain);
  edLabel->SetSkinData(skin);
  edLabel->SetBounds(100, 10, 280, 22);
  lblSpeedCaption = label(u"lblSpeedCaption", pnlMain, u"Speed:", 12, 42);
  cmbSpeed = Made(new TspSkinComboBox(this), u"cmbSpeed", pnlMain);
  cmbSpeed->SetSkinData(skin);
  cmbSpeed->SetStyle(spcbFixedStyle);
  cmbSpeed->SetBounds(100, 38, 90, 22);
  cmbSpeed->OnChange = [this](TObject* Sender) { cmbSpeedClick(Sender); };
  lblSpeed = label(u"lblSpeed", pnlMain, u"( CD 1x = 176 400 bytes/sec )", 198, 42);
  chVerify = box(u"chVerify", pnlMain, u"Verify disc", 12, 68, 180, false);
  chbFinalize = box(u"chbFinalize", pnlMain, u"Finalize disc", 200, 68, 180, false);
  spSkinBevel1 = Made(new TspSkinBevel(this), u"spSkinBevel1", pnlMain);
  spSkinBevel1->SetSkinData(skin);
  spSkinBevel1->SetShape(bsTopLine);
  spSkinBevel1->SetBounds(8, 92, 376, 2);
  pnlFileSystem = panel(u"pnlFileSystem", pnlMain, 8, 96, 376, 54);
  pnlFileSystem->SetBorderStyle(bvNone);
  rbJoliet = box(u"rbJoliet", pnlFileSystem, u"JOLIET structure", 4, 4, 130, true);
  rbJoliet->SetChecked(true);
  lblJoliet = label(u"lblJoliet", pnlFileSystem,
                    u"( long file names, unicode multilanguage support )", 136, 6);
  rbUDF = box(u"rbUDF", pnlFileSystem, u"UDF structure", 4, 28, 130, true);
  lblUDF = label(u"lblUDF", pnlFileSystem, u"( modern format for recording data onto a disc )",
                 136, 30);
  // Done after the captions and the panel's bounds are set, as both enter the measurement: 376 - 4
  // leaves the hints a right edge of 372.
  FitHint(lblJoliet, pnlFileSystem->Width() - 4);
  FitHint(lblUDF, pnlFileSystem->Width() - 4);
  rbJoliet->OnClick = [this](TObject* Sender) { rbJolietClick(Sender); };
  rbUDF->OnClick = [this](TObject* Sender) { rbUDFClick(Sender); };
  spSkinBevel2 = Made(new TspSkinBevel(this), u"spSkinBevel2", pnlMain);
  spSkinBevel2->SetSkinData(skin);
  spSkinBevel2->SetShape(bsTopLine);
  spSkinBevel2->SetBounds(8, 152, 376, 2);
  chbCache = box(u"chbCache", pnlMain, u"Cache data from network, flash cards, CD / DVD", 12, 160,
                 368, false);
  chbCache->SetChecked(true);
  chbCache->OnClick = [this](TObject* Sender) { chbCacheClick(Sender); };
  lblCache = label(u"lblCache", pnlMain, u"Folder for cache:", 12, 192);
  MakeCacheRow(this, pnlMain, 188, edCache, btnCache);
  btnCache->OnClick = [this](TObject* Sender) { btnCacheClick(Sender); };
  chbBootable = box(u"chbBootable", pnlMain, u"Bootable disc", 200, 42, 150, false);
  chbBootable->SetVisible(false);

  spSkinPanel1 = panel(u"spSkinPanel1", this, 0, 224, 392, 40);
  spSkinPanel1->SetBorderStyle(bvNone);
  MakeOptionsButtons(this, spSkinPanel1, btnBurn, btnClose);
  btnBurn->OnClick = [this](TObject* Sender) { btnBurnClick(Sender); };
  btnClose->OnClick = [this](TObject* Sender) { btnCloseClick(Sender); };

  Timer1 = StoppedTimer(this, u"Timer1", 50, [this](TObject* Sender) { Timer1Timer(Sender); });
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  Loaded();

  msgDVDSettings = LoadLangText(siLang1, u"msgDVDSettings", u"Settings for DVD-video burning");
  msgBDSettings = LoadLangText(siLang1, u"msgBDSettings", u"Settings for BD-video burning");
  msgDataSettings = LoadLangText(siLang1, u"msgDataSettings", u"Settings for data burning");
  msgISOSettings = LoadLangText(siLang1, u"msgISOSettings", u"Settings for ISO-image burning");
  msgSelectCachePath = LoadLangText(siLang1, u"msgSelectCachePath", u"Select Cache Path");
  msgDetect = LoadLangText(siLang1, u"msgDetect", u"Detect");
  msgUDFWarning = LoadLangText(siLang1, u"msgUDFWarning",
                               u"The disc recorded with UDF file system might be unreadable on "
                               u"some players. Change the file system from UDF to Joliet?");
  msgUDFOnly = LoadLangText(siLang1, u"msgUDFOnly",
                            u"The recording is possible using the UDF file system only.");
  // Saved before the caption is replaced. btnBurnClick and FormClose recognise the pre-burn role
  // by comparing the button's caption with this text, so whoever shows the form before a burn has
  // to put exactly this text on the button.
  confirmText = btnBurn->Caption();
  btnBurn->SetCaption(u"OK");
  btnClose->SetCaption(LoadLangText(siLang1, u"msgCancel", u"Cancel"));
  speedListDrive = -1;
  registry = std::make_unique<MyRegistry>(BurningOptionsKey, HKEY_CURRENT_USER);
  defaultCacheFolder = TempFolder();
}

TfrmBurnOptions::~TfrmBurnOptions() = default;

// Fixed, removable, network and RAM drives pass. The default is returned as it is, without the
// same checks.
String TfrmBurnOptions::UsableCacheFolder(const String& Folder) const {
  if (Folder.empty() || !ZorbUTILS::DirectoryExists(Folder)) return defaultCacheFolder;
  const UINT type = GetDriveTypeW(Folder.c_str());
  if (type == DRIVE_CDROM || type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
    return defaultCacheFolder;
  return Folder;
}

void TfrmBurnOptions::FormShow(TObject*) {
  // 1.
  edLabel->SetHeight(22);
  edCache->SetHeight(22);
  // Centres the 22-pixel edit on its label: a label 14 high at 14 gives 14 + (14 - 22) / 2 = 10.
  edLabel->SetTop(lblLabelCaption->Top() + (lblLabelCaption->Height() - 22) / 2);
  edCache->SetTop(btnCache->Top() + (btnCache->Height() - 22) / 2);
  // 2.
  Variant joliet;
  Writer()->GetAdditionalParam(Bstr(u"Support Joliet").Get(), joliet.ReleaseAndGetAddressOf());
  Variant word;
  // A value that cannot be converted to a number leaves this false. It has to be settled before
  // LoadSettings, which calls rbJolietClick, where it is tested.
  udfOnly = SUCCEEDED(VariantChangeType(&word, &joliet, 0, VT_I4)) && word.lVal != 0;
  // 3.
  CentreOptionsButtons(spSkinPanel1, btnBurn, btnClose);
  // The label's width depends on its translated text, so the edit starts 4 pixels after it and
  // fills the room up to 4 pixels before the button.
  edCache->SetLeft(lblCache->Left() + lblCache->Width() + 4);
  edCache->SetWidth(btnCache->Left() - 4 - edCache->Left());
  // 4. and 5.
  LoadSettings();
  // Taken after LoadSettings, so Cancel returns to the values as adjusted for this task and disc,
  // not to the raw registry values. The order must match the fields of Snapshot.
  shown = {edLabel->Text(), edCache->Text(), chVerify->Checked(), chbFinalize->Checked(),
           chbCache->Checked(), rbJoliet->Checked()};
  // Reading the speeds is left to the timer, so that the form can appear before the wait for the
  // drive.
  Timer1->SetEnabled(true);
}

// The order matters: stored values come first, then what may be changed, then what the task, the
// image target and the disc type force. A later step overwrites an earlier one.
void TfrmBurnOptions::LoadSettings() {
  TfrmMainB& main = *frmMainB;
  // 1.
  if (TTreeNode* root = RootNode()) edLabel->SetText(root->Text());
  // 2.
  const LONG discType = WriterDiscType();
  const bool video = main.mode == 2;
  const bool image = main.mode == 4;
  // With an imported session or a named image file the file system is already decided, so the
  // stored choice is not applied.
  const bool keepFileSystem = main.sessionImported || (image && !main.imageFileName.empty());
  const bool bluRay = IsBluRay(discType);
  const bool boot = IsBootTask(main.taskNumber);
  // 3.
  chbFinalize->SetChecked(registry->ReadBool(u"Finalize", false));
  chVerify->SetChecked(registry->ReadBool(u"Verify", false));
  // 4.
  if (bluRay) {
    rbJoliet->SetChecked(false);
    rbUDF->SetChecked(true);
    // Joliet was just cleared, so this call returns at its first test and shows no message.
    rbJolietClick(rbJoliet);
  } else if (!keepFileSystem) {
    // True stands for Joliet, also the choice when nothing is stored. If only UDF is possible, the
    // rbJolietClick call below switches to UDF and tells the user, even while the form is opening.
    const bool joliet = registry->ReadBool(u"Structure", true);
    rbJoliet->SetChecked(joliet);
    rbUDF->SetChecked(!joliet);
    rbJolietClick(rbJoliet);
  }
  // 5.
  chbCache->SetChecked(registry->ReadBool(u"Cache", true));
  chbCacheClick(chbCache);
  // The stored folder may have vanished or its drive may have changed since the last close, so it
  // is checked again at each load.
  edCache->SetText(UsableCacheFolder(registry->ReadString(u"CachePath", defaultCacheFolder)));
  // 6.
  if (video)
    SetCaption(main.taskNumber == 32 ? msgBDSettings : msgDVDSettings);
  else if (main.mode == 3)
    SetCaption(msgDataSettings);
  else if (image)
    SetCaption(msgISOSettings);
  // 7.
  for (TControl* control : std::initializer_list<TControl*>{edLabel, lblLabelCaption})
    control->SetEnabled(!image);
  // A boot task rules out UDF but not Joliet, which is why only this condition includes it.
  const bool udf = !(video || image || keepFileSystem || bluRay || boot);
  rbUDF->SetEnabled(udf);
  lblUDF->SetEnabled(udf);
  const bool joliet = !(video || image || keepFileSystem || bluRay);
  rbJoliet->SetEnabled(joliet);
  lblJoliet->SetEnabled(joliet);
  // Replaces the state rbJolietClick may have set above, so this line has to follow that call.
  chbFinalize->SetEnabled(!(video || image));
  for (TControl* control : std::initializer_list<TControl*>{lblSpeedCaption, cmbSpeed, lblSpeed})
    control->SetEnabled(!main.toImageFile);
  // 8.
  if (image) {
    chbFinalize->SetChecked(true);
  } else if (video) {
    // Video needs UDF whatever step 4 restored, so both radio boxes are set here along with
    // finalizing.
    rbUDF->SetChecked(true);
    rbJoliet->SetChecked(false);
    chbFinalize->SetChecked(true);
    chbFinalize->SetEnabled(false);
  } else if (boot && !bluRay) {
    // Boot tasks get Joliet even where an imported session had disabled it in step 7. Blu-ray
    // discs are left out and keep the UDF set in step 4.
    rbUDF->SetChecked(false);
    rbJoliet->SetChecked(true);
    rbUDF->SetEnabled(false);
    lblUDF->SetEnabled(false);
    rbJoliet->SetEnabled(true);
    lblJoliet->SetEnabled(true);
  }
  // 9.
  chVerify->SetVisible(!main.toImageFile);
  if (main.toImageFile) {
    // Follows step 8 because that step may just have checked finalizing for a video or an image.
    chbFinalize->SetChecked(false);
    chbFinalize->SetEnabled(false);
  }
  // 10.
  SHORT driveNum = 0;
  Writer()->get_driveNum(&driveNum);
  if (driveNum != speedListDrive) {
    // The old list belongs to another drive, so a placeholder stands in until the timer runs
    // RefreshSpeeds. When the drive is unchanged, the list and its selection stay.
    cmbSpeed->Items()->Clear();
    cmbSpeed->Items()->Add(msgDetect + u"...");
    cmbSpeed->SetItemIndex(0);
    Application->ProcessMessages();
  }
  // 11.
  if (discType == dtBDR || discType == dtBDRDL) {
    // Placed last, so for these two types finalizing ends up checked and locked whatever the steps
    // above chose.
    chbFinalize->SetChecked(true);
    chbFinalize->SetEnabled(false);
  }
}

void TfrmBurnOptions::Timer1Timer(TObject*) {
  // Stopped first to make this a single shot: RefreshSpeeds processes messages, and another tick
  // could otherwise start it again halfway through.
  Timer1->SetEnabled(false);
  RefreshSpeeds();
}

void TfrmBurnOptions::RefreshSpeeds() {
  IDataWriter3* writer = Writer();
  SHORT driveNum = 0;
  writer->get_driveNum(&driveNum);
  if (driveNum == speedListDrive) return;
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  writer->DetectWriteSpeedsSet();
  frmMainB->WaitWriterOperation();
  Screen->SetCursor(cursor);
  // The list's change handler would apply each entry as it is chosen: it is quiet meanwhile.
  const TNotifyEvent change = std::exchange(cmbSpeed->OnChange, nullptr);
  cmbSpeed->Items()->Clear();
  SHORT count = 0;
  writer->get_writeSpeedCount(&count);
  // The list runs from the highest speed number down: with three speeds, entry 0 is number 2 and
  // entry 2 is number 0. With a count of 0 the loop starts at -1 and adds nothing.
  for (SHORT n = static_cast<SHORT>(count - 1); n >= 0; --n) {
    writer->put_writeSpeedNum(n);
    LONG value = 0;
    writer->get_writeSpeedValue(&value);
    cmbSpeed->Items()->Add(SpeedText(value, frmMainB->speedUnit));
    Application->ProcessMessages();
  }
  cmbSpeed->SetItemIndex(0);
  cmbSpeed->OnChange = change;
  // Reading each value meant selecting it on the writer, which leaves number 0 selected. This call
  // puts the writer back in step with the entry the list shows.
  cmbSpeedClick(cmbSpeed);
  speedListDrive = driveNum;
}

void TfrmBurnOptions::cmbSpeedClick(TObject*) {
  SHORT count = 0;
  Writer()->get_writeSpeedCount(&count);
  // A negative number means no usable choice, and the writer then keeps its current speed.
  const int number = ChosenSpeedNum(cmbSpeed, count);
  if (number >= 0) Writer()->put_writeSpeedNum(static_cast<SHORT>(number));
}

void TfrmBurnOptions::rbJolietClick(TObject*) {
  if (!rbJoliet->Checked()) return;
  // The boxes are corrected before the message appears, so the form already shows UDF behind it.
  if (udfOnly) {
    rbUDF->SetChecked(true);
    rbJoliet->SetChecked(false);
    ShowMessageBox(Application->Title(), msgUDFOnly, 4, 4, 0, u"");
  } else {
    chbFinalize->SetEnabled(frmMainB->mode == 3);
  }
}

void TfrmBurnOptions::chbCacheClick(TObject*) { FollowCacheCheck(chbCache, lblCache, edCache, btnCache); }

void TfrmBurnOptions::btnCacheClick(TObject*) {
  BrowseCacheFolder(msgSelectCachePath, edCache, Handle(),
                    [this](const String& Folder) { return UsableCacheFolder(Folder); });
}

void TfrmBurnOptions::btnBurnClick(TObject*) {
  const LONG discType = WriterDiscType();
  const bool multisessionType = discType == dtCDRW || discType == dtDVDPlusR ||
                                discType == dtDVDMinusR || discType == dtDVDPlusRDL ||
                                discType == dtDVDMinusRDL;
  if (btnBurn->Caption() == confirmText && !chbFinalize->Checked() && frmMainB->mode == 3 &&
      rbUDF->Checked() && multisessionType) {
    // Asked only before a burn, for an unfinalized UDF data disc of these types. Cancel gives up
    // the whole form, No turns finalizing on, and any other answer goes on with the options as
    // they are.
    const int answer = ShowMultisessionNotice(discType, this);
    if (answer == mrCancel) {
      SetModalResult(mrCancel);
      return;
    }
    if (answer == mrNo) chbFinalize->SetChecked(true);
  }
  SetModalResult(mrOk);
}

void TfrmBurnOptions::btnCloseClick(TObject*) { SetModalResult(mrCancel); }

void TfrmBurnOptions::FormClose(TObject*, TCloseAction&) {
  // The form can close before the timer fires. The speeds are then not read, and speedListDrive
  // keeps its old value, so the next show tries again.
  Timer1->SetEnabled(false);
  // 1.
  if (ModalResult() == mrCancel) {
    // The controls are put back because step 3 stores them on Cancel too; the values shown at
    // opening are then what gets written.
    edLabel->SetText(shown.label);
    chVerify->SetChecked(shown.verify);
    chbFinalize->SetChecked(shown.finalize);
    chbCache->SetChecked(shown.cache);
    edCache->SetText(shown.cacheFolder);
    rbJoliet->SetChecked(shown.joliet);
    rbUDF->SetChecked(!shown.joliet);
    rbUDFClick(rbUDF);
    rbJolietClick(rbJoliet);
    chbCacheClick(chbCache);
  } else if (btnBurn->Caption() == confirmText && rbUDF->Checked() &&
             IsMusicOrPhotoTask(frmMainB->taskNumber) && IsCDOrDVD(WriterDiscType())) {
    // 2.
    if (ShowMessageBox(Application->Title(), msgUDFWarning, 4, 2, 0, u"") == mrYes) {
      // The swap comes before storing, so Joliet is also what the next show loads. If only UDF is
      // possible, rbJolietClick switches back to it.
      rbUDF->SetChecked(false);
      rbJoliet->SetChecked(true);
      rbUDFClick(rbUDF);
      rbJolietClick(rbJoliet);
    }
  }
  // 3.
  registry->WriteBool(u"Finalize", chbFinalize->Checked());
  registry->WriteBool(u"Verify", chVerify->Checked());
  registry->WriteBool(u"Structure", rbJoliet->Checked());
  registry->WriteBool(u"Cache", chbCache->Checked());
  // Only existence is tested here, so a mistyped folder is replaced by the default; the kind of
  // drive is checked at the next load.
  registry->WriteString(u"CachePath", ZorbUTILS::DirectoryExists(edCache->Text())
                                          ? edCache->Text()
                                          : defaultCacheFolder);
  // 4.
  if (TTreeNode* root = RootNode()) root->SetText(edLabel->Text());
}

void TfrmBurnOptions::FormShortCut(TWMKey& Msg, bool& Handled) {
  // Escape takes the same path as the Cancel button, so FormClose restores the snapshot.
  if (Msg.CharCode() == VK_ESCAPE) {
    btnCloseClick(this);
    Handled = true;
  } else if (Msg.CharCode() == VK_F1) {
    frmMainB->ShowHelpTopic(u"::/Working/settings.htm");
    Handled = true;
  }
}

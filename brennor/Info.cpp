/*
 * Shows what the selected drive is and which discs and speeds it handles. FormShow clears the
 * fields and starts a one-shot timer, whose tick runs ShowDriveInfo: it detects the drives if
 * needed, points the core drive at the selection, fills the texts and ticks the boxes from two bit
 * masks. ShowSpeeds then asks the burn options for the disc's speeds or, with no disc, builds the
 * drive's own through DriveSpeedsText. That last step reads the write boxes, so they must be set
 * first.
 */
#include "brennor/Info.h"

#include <cstdio>

#include "brennor/Burnoptions.h"
#include "brennor/Common.h"
#include "brennor/DiscDriveItem.h"
#include "brennor/FlagScope.h"
#include "brennor/FormHead.h"
#include "brennor/Main.h"
#include "brennor/Manager.h"
#include "brennor/Placing.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/StringList.h"

TfrmInfo* frmInfo = nullptr;

namespace {

// One disc type: where its box stands and the bit that ticks it. The same row serves the read box
// and the write box.
struct BoxRow {
  const char16_t* name;
  const char16_t* caption;
  int column;  // 0 CD, 1 DVD, 2 BD
  int row;
  LONG bit;
};

// The position in this table is also the index into readBoxes and writeBoxes. The array size is
// fixed by InfoDiscTypeCount: too many rows do not compile, while too few would leave zeroed rows
// with null names.
constexpr BoxRow kBoxes[InfoDiscTypeCount] = {
    {u"CDROM", u"CD-ROM", 0, 0, 2},
    {u"CDR", u"CD-R", 0, 1, 4},
    {u"CDRW", u"CD-RW", 0, 2, 8},
    {u"DVDROM", u"DVD-ROM", 1, 0, 16},
    {u"DVDRAM", u"DVD-RAM", 1, 1, 32},
    {u"DVDRm", u"DVD-R", 1, 2, 256},
    {u"DVDRp", u"DVD+R", 1, 3, 64},
    {u"DVDRWm", u"DVD-RW", 1, 4, 512},
    {u"DVDRWp", u"DVD+RW", 1, 5, 128},
    {u"DVDR2Lm", u"DVD-R 2Layer", 1, 6, 0x1000000},
    {u"DVDR2Lp", u"DVD+R 2Layer", 1, 7, 1024},
    {u"DVDRW2Lp", u"DVD+RW 2Layer", 1, 8, 0x10000},
    {u"BDROM", u"BD-ROM", 2, 0, 2048},
    {u"BDR", u"BD-R", 2, 1, 4096},
    {u"BDRE", u"BD-RE", 2, 2, 8192},
    {u"BDR2L", u"BD-R 2Layer", 2, 3, 0x4000},
    {u"BDRE2L", u"BD-RE 2Layer", 2, 4, 0x8000},
};
// Indexed by BoxRow::column.
constexpr int kColumnLeft[] = {4, 126, 249};

struct Family {
  const char16_t* prefix;
  // The writer's speed value divided by this gives the multiple shown before the "x".
  double unit;
};
// In column order, because DriveSpeedsText uses one index for the family and for BoxRow::column.
constexpr Family kFamilies[] = {{u"CD - ", 176.4}, {u"; DVD - ", 1350}, {u"; BD - ", 4495}};

// Restores the screen cursor when it goes.
class HourGlass {
 public:
  // Being tied to a scope, the cursor comes back on ShowDriveInfo's early returns too.
  HourGlass() : old_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  ~HourGlass() { Screen->SetCursor(old_); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;

 private:
  TCursor old_;
};

// Widens char by char, which is right for plain ASCII such as the digits SpeedOf prints.
String Ascii(const char* Text) { return String(Text, Text + std::char_traits<char>::length(Text)); }

// DVD and BD units get one decimal, the smaller CD unit a rounded whole number. A value of 5400
// with unit 1350 gives "4.0"; 7056 with unit 176.4 gives 40 + 0.5, cut to "40".
String SpeedOf(LONG Value, double Unit) {
  char text[32];
  if (Unit >= 1350)
    std::snprintf(text, sizeof text, "%.1f", Value / Unit);
  else
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(Value / Unit + 0.5));
  return Ascii(text);
}

}  // namespace

TfrmInfo::TfrmInfo(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmInfo");
  SetCaption(u"Drive Info");
  SetBorderStyle(bsSingle);
  SetPosition(poMainFormCenter);
  SetClientWidth(492);
  SetClientHeight(568);
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  spDynamicSkinForm1 = FixedSkinForm(this, skin);
  spDynamicSkinForm1->SetBorderIcons({biSystemMenu, biMinimize});
  spDynamicSkinForm1->OnShortCut = [this](TWMKey& Msg, bool& Handled) {
    spDynamicSkinForm1ShortCut(Msg, Handled);
  };
  siLang1 = FormLang(this);
  KytFormShadow = FormShadow(this);

  const auto label = [&](const char16_t* name, const char16_t* caption, int top) {
    auto* made = Made(new TLabel(this), name, this);
    made->SetTransparent(true);
    made->SetAutoSize(true);
    made->SetBounds(8, top, 100, 14);
    made->SetCaption(caption);
    return made;
  };
  const auto panel = [&](const char16_t* name, int top, int height) {
    auto* made = Made(new TspSkinPanel(this), name, this);
    made->SetSkinData(skin);
    made->SetBounds(116, top, 368, height);
    return made;
  };
  // Sets a fixed-size label in its own panel. The panel starts 4 pixels above the given top, so
  // that the value lines up with the caption label made with the same number.
  const auto value = [&](const char16_t* name, int top) {
    TspSkinPanel* holder = panel((String(name) + u"Panel").c_str(), top - 4, 21);
    auto* made = Made(new TLabel(this), name, holder);
    made->SetTransparent(true);
    made->SetAutoSize(false);
    made->SetBounds(4, 3, 360, 14);
    return made;
  };
  lblDrive = label(u"lblDrive", u"Drive:", 12);
  cmbDrive = Made(new TspSkinComboBox(this), u"cmbDrive", this);
  cmbDrive->SetSkinData(skin);
  cmbDrive->SetStyle(spcbFixedStyle);
  cmbDrive->SetBounds(116, 8, 368, 22);
  cmbDrive->OnChange = [this](TObject* Sender) { cmbDriveClick(Sender); };
  cmbDrive->OnComboBoxDrawItem = [this](TCanvas* Canvas, int Index, TSize Size, TOwnerDrawState) {
    cmbDriveComboBoxDrawItem(Canvas, Index, TRect(0, 0, Size.cx, Size.cy));
  };
  lblDriveModel = label(u"lblDriveModel", u"Model:", 42);
  lblDriveModelVal = value(u"lblDriveModelVal", 42);
  lblDriveVendor = label(u"lblDriveVendor", u"Vendor:", 71);
  lblDriveVendorVal = value(u"lblDriveVendorVal", 71);
  lblDriveFirmware = label(u"lblDriveFirmware", u"Firmware Version:", 100);
  lblDriveFirmwareVal = value(u"lblDriveFirmwareVal", 100);
  lblDriveRead = label(u"lblDriveRead", u"Reads discs:", 129);
  pnlRead = panel(u"pnlRead", 125, 168);
  lblDriveBurn = label(u"lblDriveBurn", u"Burns discs:", 304);
  pnlWrite = panel(u"pnlWrite", 301, 168);
  // The boxes just fit the panels: row 8 starts at 5 + 18 * 8 = 149 and ends at 167 of 168 pixels,
  // and the last column ends at 249 + 118 = 367 of 368. Another row in the DVD column would need
  // taller panels.
  for (int i = 0; i < InfoDiscTypeCount; ++i) {
    const BoxRow& row = kBoxes[i];
    const auto box = [&](const char16_t* prefix, TspSkinPanel* parent) {
      auto* made = Made(new TspSkinCheckRadioBox(this), prefix + String(row.name), parent);
      made->SetSkinData(skin);
      made->SetBounds(kColumnLeft[row.column], 5 + 18 * row.row, 118, 18);
      made->SetCaption(row.caption);
      return made;
    };
    readBoxes[i] = box(u"chbR_", pnlRead);
    writeBoxes[i] = box(u"chbW_", pnlWrite);
  }
  // Disabled as a whole because the boxes only display; the code still sets their ticks.
  pnlRead->SetEnabled(false);
  pnlWrite->SetEnabled(false);
  lblDiscSpeeds = label(u"lblDiscSpeeds", u"Burn Speeds:", 481);
  lblDiscSpeedsVal = value(u"lblDiscSpeedsVal", 481);
  lblDriveSpeeds = label(u"lblDriveSpeeds", u"Available Speeds:", 510);
  lblDriveSpeedsVal = value(u"lblDriveSpeedsVal", 510);
  lblDriveSpeedsVal->SetShowHint(true);
  btnOk = Made(new TspSkinButton(this), u"btnOk", this);
  btnOk->SetSkinData(skin);
  btnOk->SetBounds(185, 535, 121, 25);
  btnOk->SetCaption(u"OK");
  btnOk->OnClick = [this](TObject* Sender) { btnOkClick(Sender); };
  // The short delay lets the window appear before ShowDriveInfo starts its waits.
  Timer1 = StoppedTimer(this, u"Timer1", 100, [this](TObject* Sender) { Timer1Timer(Sender); });

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  Loaded();

  cptEject = LoadLangText(siLang1, u"cptEject", u"Eject disc");
  cptInsert = LoadLangText(siLang1, u"cptInsert", u"Insert disc");
}

void TfrmInfo::FormShow(TObject*) {
  // Opened from the start window: the listed drive is selected first, then that window gives way
  // until FormHide brings it back.
  if (frmManager && frmManager->Visible()) {
    cmbDriveClick(cmbDrive);
    frmManager->Hide();
  }
  // Needed also when the branch above was skipped, so no values of an earlier drive show until the
  // timer fires.
  ClearDriveInfo();
  Timer1->SetEnabled(true);
}

void TfrmInfo::FormHide(TObject*) {
  if (!Application->Terminated() && frmManager) frmManager->Show();
}

void TfrmInfo::Timer1Timer(TObject*) {
  // Stopped before the work, so one show gives one run and a further tick cannot start a second
  // during the first.
  Timer1->SetEnabled(false);
  ShowDriveInfo();
}

void TfrmInfo::btnOkClick(TObject*) { SetModalResult(mrOk); }

void TfrmInfo::spDynamicSkinForm1ShortCut(TWMKey& Msg, bool& Handled) {
  if (Msg.CharCode() != VK_ESCAPE) return;
  Handled = true;
  // Escape ends the window with the same result as the OK button.
  btnOkClick(this);
}

void TfrmInfo::cmbDriveClick(TObject*) {
  // Ignores change events raised while a drive selection is already running, from this window or
  // the erase window.
  if (driveListsBusy) return;
  FlagScope guard(driveListsBusy, true);
  // The old drive's values go before the selection changes; this handler does not fill in new ones
  // itself.
  ClearDriveInfo();
  frmMainB->SelectDrive(cmbDrive->ItemIndex());
}

void TfrmInfo::cmbDriveComboBoxDrawItem(TCanvas* Canvas, int Index, const TRect& Rect) {
  if (Index < 0 || Index >= cmbDrive->Items()->Count()) return;
  DrawDiscDriveItem(Canvas, Rect, cmbDrive->Items()->Strings(Index), u"    ");
}

// Empties the hint along with its label, since the hint repeats the speeds and would otherwise
// keep the old drive's.
void TfrmInfo::ClearDriveInfo() {
  for (TLabel* label : {lblDriveModelVal, lblDriveVendorVal, lblDriveFirmwareVal,
                        lblDiscSpeedsVal, lblDriveSpeedsVal})
    label->SetCaption(String());
  lblDriveSpeedsVal->SetHint(String());
  for (int i = 0; i < InfoDiscTypeCount; ++i) {
    readBoxes[i]->SetChecked(false);
    writeBoxes[i]->SetChecked(false);
  }
}

// Each early return leaves the fields as they are, which after ClearDriveInfo means empty rather
// than half filled.
void TfrmInfo::ShowDriveInfo() {
  // 1.
  if (!Visible()) return;
  HourGlass cursor;
  TfrmMainB& main = *frmMainB;
  IAnvikDrive* drive = main.drive->DefaultInterface();
  // 2. One detection per run: a failed one is tried again next time.
  if (!main.imageDrivesDetected) {
    drive->DetectDrives();
    // The outcome is kept in the main window, so a successful detection is not repeated at the
    // next show.
    main.imageDrivesDetected = main.WaitDriveOperation();
  }
  // 3.
  const int index = cmbDrive->ItemIndex();
  if (!main.imageDrivesDetected || index < 0) return;
  SHORT count = 0;
  drive->get_driveCount(&count);
  // A selection past the core drive's count falls back to its last drive: index 3 with 2 drives
  // gives number 1.
  drive->put_driveNum(static_cast<SHORT>(index < count ? index : count - 1));
  drive->Refresh();
  // After a failed refresh the properties below are not read.
  if (!main.WaitDriveOperation()) return;
  // 4. From the core drive: it stands on the drive shown, also for a selection past the count.
  const auto text = [](HRESULT (IAnvikDrive::*Get)(BSTR*), IAnvikDrive* Drive) {
    Bstr value;
    (Drive->*Get)(value.ReleaseAndGetAddressOf());
    return value.ToString();
  };
  lblDriveModelVal->SetCaption(text(&IAnvikDrive::get_driveModel, drive));
  lblDriveVendorVal->SetCaption(text(&IAnvikDrive::get_driveVendor, drive));
  lblDriveFirmwareVal->SetCaption(text(&IAnvikDrive::get_driveFirmwareVersion, drive));
  // 5.
  LONG readMask = 0;
  LONG writeMask = 0;
  drive->get_discTypeReadingEnabledMask(&readMask);
  drive->get_discTypeWritingEnabledMask(&writeMask);
  // A mask of 12, which is 4 + 8, ticks CD-R and CD-RW and clears the rest. The write boxes must
  // be right before ShowSpeeds, which picks the speed families from them.
  for (int i = 0; i < InfoDiscTypeCount; ++i) {
    readBoxes[i]->SetChecked((readMask & kBoxes[i].bit) != 0);
    writeBoxes[i]->SetChecked((writeMask & kBoxes[i].bit) != 0);
  }
  // 6.
  ShowSpeeds();
}

// A loaded disc and an empty drive give different answers: with a disc just its burn speeds are
// listed and the other field asks to eject it; without one the fields swap roles.
void TfrmInfo::ShowSpeeds() {
  if (!Visible()) return;
  IDataWriter3* writer = frmMainB->writer->DefaultInterface();
  // Needs frmBurnOptions to exist, as does the refresh of its speed list below.
  const String detecting = frmBurnOptions->msgDetect + u"...";
  LONG discType = 0;
  writer->get_discType(&discType);
  if (discType != 0) {
    lblDiscSpeedsVal->SetCaption(detecting);
    lblDriveSpeedsVal->SetCaption(cptEject);
    // Must come before the items are read, because the list shown is the burn options' own.
    frmBurnOptions->RefreshSpeeds();
    TStrings* speeds = frmBurnOptions->cmbSpeed->Items();
    String list;
    // The separator goes before each entry but the first, so an empty list gives an empty caption.
    for (int i = 0; i < speeds->Count(); ++i) list += (i > 0 ? u", " : u"") + speeds->Strings(i);
    lblDiscSpeedsVal->SetCaption(list);
    return;
  }
  lblDiscSpeedsVal->SetCaption(cptInsert);
  lblDriveSpeedsVal->SetCaption(detecting);
  // Runs before DriveSpeedsText, which reads the speed count from the writer.
  frmBurnOptions->RefreshSpeeds();
  const String speeds = DriveSpeedsText();
  lblDriveSpeedsVal->SetCaption(speeds);
  // The label has a fixed width, so the hint carries the full text when it is too long to fit.
  lblDriveSpeedsVal->SetHint(speeds);
}

String TfrmInfo::DriveSpeedsText() {
  IDataWriter3* writer = frmMainB->writer->DefaultInterface();
  SHORT count = 0;
  writer->get_writeSpeedCount(&count);
  // Reading the values moves the writer's speed; the burn options' choice is put back after.
  SHORT chosen = 0;
  writer->get_writeSpeedNum(&chosen);
  // The destructor puts the speed back on both ways out, the "Unknown" return included. It must
  // stand before the first valueOf call, which already changes the number.
  struct Restore {
    IDataWriter3* writer;
    SHORT number;
    ~Restore() { writer->put_writeSpeedNum(number); }
  } restore{writer, chosen};
  // A value can be read only for the current speed number, so this moves the writer as a side
  // effect.
  const auto valueOf = [writer](SHORT Number) {
    writer->put_writeSpeedNum(Number);
    LONG value = 0;
    writer->get_writeSpeedValue(&value);
    return value;
  };
  bool usable = false;
  // Stops at the first positive value. With a count of 0 the loop does not run and the result is
  // "Unknown".
  for (SHORT n = static_cast<SHORT>(count - 1); n >= 0 && !usable; --n) usable = valueOf(n) > 0;
  if (!usable) return u"Unknown";
  // The families in the box order: CD, DVD, BD.
  String text;
  for (int family = 0; family < 3; ++family) {
    // A family appears when at least one of its write boxes is ticked, so a drive that burns no BD
    // gets no BD part.
    bool writes = false;
    for (int i = 0; i < InfoDiscTypeCount; ++i)
      writes |= kBoxes[i].column == family && writeBoxes[i]->Checked();
    if (!writes) continue;
    text += kFamilies[family].prefix;
    // Runs from the highest number down to 0 and converts the same values for each family. With
    // 7056 at number 1 and 2822 at number 0, CD gives "CD - 40 x, 16 x, ".
    for (SHORT n = static_cast<SHORT>(count - 1); n >= 0; --n)
      text += SpeedOf(valueOf(n), kFamilies[family].unit) + u" x, ";
    // Drops the last ", ". At least one speed was added, because a usable value means the count is
    // 1 or more.
    text.resize(text.size() - 2);
  }
  return text;
}

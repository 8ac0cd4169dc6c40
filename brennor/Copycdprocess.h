#pragma once
// The window in which a copy runs: it reads a disc or an image through the copier's reader and
// writes a disc or an image through its writer, pumping the data from one to the other on the
// GUI thread, shows both halves' progress and closes itself when the job is over. The copy frame
// hands it one job at a time and reads `failed` afterwards.

#include <map>
#include <memory>

#include "interfaces/ZorbAnvikLib.h"
#include "interfaces/ZorbDupliq3Lib.h"
#include "platform/vcl/Forms.h"

class TLabel;
class TTimer;
class TKytFormShadow;
class TsiLang;
class TspDynamicSkinForm;
class TspKytBoundlessSlider;
class TspSkinBevel;
class TspSkinButton;
class TspSkinGauge;
class TspSkinPanel;

class TfrmCopyCDProcess : public TForm {
 public:
  explicit TfrmCopyCDProcess(TComponent* AOwner);
  ~TfrmCopyCDProcess() override;

  TspDynamicSkinForm* spDynamicSkinForm1;
  TsiLang* siLang1;
  TKytFormShadow* KytFormShadow;
  TspSkinButton* btnCancel;
  TspSkinPanel* pnlMain;
  TLabel* Label13;
  TLabel* txtSourceOp;
  TLabel* txtReadingInfo;
  TspSkinGauge* prSource;
  TLabel* Label18;
  TspSkinGauge* prSourceBuffer;
  TspSkinBevel* Bevel1;
  TLabel* Label14;
  TLabel* txtDestinationOp;
  TLabel* lblErase;
  TLabel* txtWritingInfo;
  TspSkinGauge* prDestination;
  TspKytBoundlessSlider* bsErase;
  TLabel* Label19;
  TspSkinGauge* prDestinationBuffer;
  TLabel* lblElapsed;
  TTimer* Timer1;
  std::unique_ptr<TDataLayout> dataLayout;
  std::unique_ptr<TDiscCopyReader3> copyReader;
  std::unique_ptr<TDiscCopyWriter3> copyWriter;

  // The job.
  int mode = 0;
  String sourcePath;
  String destinationPath;
  String tempImagePath;
  bool ignoreReadErrors = false;
  bool sourceIsDrive = false;
  bool destinationIsDrive = false;
  bool onTheFly = true;
  // State.
  bool drivesReady = false;
  bool readerShown = false;
  bool writerShown = false;
  bool cancelled = false;
  bool running = false;
  bool done = false;
  bool failed = false;
  LONG destinationDiscType = 0;
  int sourceSizeMB = 0;
  int destinationCapacityMB = 0;
  ComPtr<IAnvikDrive> sourceDrive;
  ComPtr<IAnvikDrive> destinationDrive;

  void LoadTexts();
  void SetJob(int Mode, const String& SourcePath, const String& DestinationPath,
              const String& TempImagePath, bool IgnoreReadErrors, bool SourceIsDrive,
              bool DestinationIsDrive, bool OnTheFly);
  void Execute();
  void InitDrives();
  // Whether the copier's objects exist (the library is registered); false after InitDrives
  // failed to make them.
  bool CopierReady() const { return copierReady; }

  void FormShow(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnCancelClick(TObject* Sender);
  bool StartCopy();
  void RequestCancel();
  void CancelCopy();

  // Roads.
  bool RunCopy();
  bool CopyDiscToImage(const String& LayoutPath);
  bool CopyImageToDisc(const String& LayoutPath);
  bool CopyViaTempImage(const String& LayoutPath);
  bool CopyDiscOnTheFly();
  int SourceSizeMB(IDataLayout* Layout);
  static bool FitsOnDisc(LONG DiscType, double SizeMB);

  // Checks.
  bool CheckSource();
  bool CheckDestination();

  // Waits, the pump and the display.
  bool WaitDriveIdle(IAnvikDrive* Drive);
  bool WaitReaderIdle();
  bool WaitWriterIdle();
  bool PumpData();
  void WaitReaderBuffer();
  void ShowBuffers();
  void ShowReadingInfo();
  void ShowWritingInfo();
  void ShowReaderOperation(LONG Code);
  void ShowWriterOperation(LONG Code);
  void ShowWritePhase(LONG Phase);
  void ShowErasing(bool On);
  void ResetGauges();
  void SetSourceText(const String& Text);
  void SetDestinationText(const String& Text);

  // Texts.
  // The loaded text of a key (or of "key.second" for the keys that serve two texts).
  const String& Text(const String& Key) const;
  static String UpperText(String Text);
  String ReaderOperationText(LONG Code) const;
  String WriterOperationText(LONG Code) const;
  String PositionText(LONG Session, LONG Sessions, LONG Track, LONG Tracks, LONG Sector) const;
  bool ReaderErrorText(LONG Code);
  bool WriterErrorText(LONG Code);
  bool LayoutErrorText(LONG Code, bool SourceSide);

 private:
  IDiscCopyReader3* Reader() { return copyReader->DefaultInterface(); }
  IDiscCopyWriter3* Writer() { return copyWriter->DefaultInterface(); }
  int ShowBox(const String& Text, int IconKind, int ButtonSet = 4, const String& Caption = {});
  bool BindLayout();
  bool AnalyzeSourceDisc();
  bool SourceTooLarge();
  void EndWriterSession();
  bool WriteDisc(const String& Letter, bool& Wrote);
  bool WriteImageFiles(const String& LayoutPath, const String& DataPath,
                       const String& ShownDataPath);
  String DriveLetter(IAnvikDrive* Drive);
  bool CdOntoDvdAllowed(IAnvikReaderCD* SourceReader);
  bool DestinationEmpty(IAnvikReaderCD* DestinationReader, IAnvikWriterCD* DestinationWriter);

  bool copierReady = false;
  std::map<String, String> texts;
};

extern TfrmCopyCDProcess* frmCopyCDProcess;

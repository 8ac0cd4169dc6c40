#pragma once
// The cover program's service unit: the folder settings read at start, the shared texts, the
// file format versions, help, the support mail and the fatal error report; the products with
// their views, sizes and masks, and the empty project of each product.

#include "faltis/LayersMask.h"
#include "platform/win/WinTypes.h"

// The program's settings key under HKEY_CURRENT_USER, and its recent files.
extern const String ProgramKey;
extern const String RecentPathsKey;

// The folder of the program, without a trailing delimiter, and the settings as read (folder
// values begin with a delimiter and follow ProgramFolder; file values are bare names).
extern String ProgramFolder;
extern String PresetFolder;
extern String TxtPresetFile;
extern String TexturesFolder;
extern String TemplatesFolder;
extern String StockFileName;
extern String DefImageFolder;
// The folder of the picture dialogs: ProgramFolder + DefImageFolder, or the documents folder
// when that does not exist.
String ImageFolderPath();
// The user's documents folder (its current value), empty when there is none.
String DocumentsFolder();

// Reads and tests the settings in their order; the first missing path raises an Exception that
// names it. A missing image folder falls back to the documents folder.
void ReadProgramSettings();

// The project versions the reader takes; a supported one becomes the version written.
extern int ProjectFileVersion;
constexpr int PresetFileVersion = 1;
constexpr int StockFileVersion = 1;
bool IsSupportedProjectVersion(int Version);

// Topics are "::/" and a page path. The page below HelpPath goes to the desktop's opener; only
// the viewer started here is ever ended.
void ShowHelpTopic(const String& Topic);
void ShutdownGeneral();

// Kind 0 an error report, 2 a question. The name, subject and body are percent-encoded.
String BuildSupportMailTo(int Kind, const String& Body);
// "ESupport" of the machine's settings, or the build's default.
String SupportAddress();
// The fatal error box and the prepared support mail; then the process ends with exit code 1.
[[noreturn]] void ReportFatalError(const String& Message);
// The box and the mail alone.
void ShowFatalError(const String& Message);

String ReadUserRegString(const String& Key, const String& Name, const String& Default);
void WriteUserRegString(const String& Key, const String& Name, const String& Value);

// Shared texts with their English defaults; the main window replaces them from the language file.
extern String GenDefaultText, GenDefaultImageText;
extern String GenLayerLine, GenLayerPolyline, GenLayerRectangle, GenLayerTriangle, GenLayerPentagon,
    GenLayerHexagon, GenLayerPolygone, GenLayerCircle, GenLayerEllipse, GenLayerSector, GenLayerPie,
    GenLayerText, GenLayerTextAround, GenLayerImage;
extern String GenUndoActionCreateLayer, GenUndoActionMoveLayer, GenUndoActionEnableLayer,
    GenUndoActionDisableLayer, GenUndoActionPenWidthChange, GenUndoActionRemoveLayer,
    GenUndoActionPenTranspChange, GenUndoActionBrushTranspChange, GenUndoActionLayersOrderChange,
    GenUndoActionPenStyleChange, GenUndoActionPenColorChange, GenUndoActionImageTranspChange,
    GenUndoActionFontChange, GenUndoActionFontSizeChange, GenUndoActionBoldChange, GenUndoActionItalicChange,
    GenUndoActionUnderlineChange, GenUndoActionFillStyleChange, GenUndoActionBrushColorChange,
    GenUndoActionTextChange, GenUndoActionLayerNameChange, GenUndoActionTextPropChange,
    GenUndoActionApplyingTxtPreset, GenUndoActionPasteLayer, GenUndoActionCutLayer, GenUndoActionApplyingPreset,
    GenUndoActionTextAlignChange, GenUndoActionImageLoaded;
extern String GenMsgSaveProjectQuest, GenMsgConfirmPresetRemove, GenMsgErrorLoadingFile, GenMsgErrorSavingFile, GenMsgFileAlreadyExist, GenProjectFiles,
    GenAllFiles, GenPresetFiles, GenBrushEdDlgGradientCapt, GenBrushEdDlgHatchCapt, GenTextEdDlgSampleText,
    GenViewNameDisk, GenViewNameFront, GenViewNameBack, GenViewNameCover, GenUntitled;
// The name of the layer a view without layers starts with.
extern String GenNameBackground;
extern const String ProjectTypeText;

// Products 0..15 and their views: type 0 the disc, 1 the front insert or cover, 2 the back.
bool IsValidProduct(int Product);
int GetProductGroup(int Product);
bool IsSmallDiscProduct(int Product);
// Product must be valid.
String GetProductName(int Product);
int GetViewFormat(int Product, int ViewType);
bool IsSameViewFormat(int ProductA, int ViewTypeA, int ProductB, int ViewTypeB);
bool IsDiskView(int Product, int ViewType);
bool IsViewTypeAllowed(int Product, int ViewType);
// Pixels at the design resolution; 100 x 100 for a view the product does not have.
void GetViewSize(int Product, int ViewType, int& Width, int& Height);
String GetViewName(int Product, int ViewType);
// A new mask (one reference, the caller's) or none.
TLayersMask* CreateProductMask(int Product, int ViewType);
// The project text a new design of the product starts from: its views with no layers.
String EmptyProjectText(int Product);

long double MmToPixels(float Millimetres, unsigned Resolution);
long double PixelsToMm(float Pixels, unsigned Resolution);

// The disc label: shaded outside the disc and inside the centre hole. Printing fixes the radii.
class TDiskMask : public TLayersMask {
 public:
  TDiskMask();
  float InnerRadius;
  float OuterRadius;
  bool FixedRadii = false;

 protected:
  void DrawOutside(IImagePaint3* Painter, int Width, int Height) override;
};

// Two vertical fold lines; they draw the same in clip mode.
class TSpineMask : public TLayersMask {
 protected:
  bool ShadesOnly() const override { return true; }
  void DrawOutside(IImagePaint3* Painter, int Width, int Height) override;
  // The two columns of the lines on a canvas of that width.
  virtual void LinesAt(int Width, double& First, double& Second) const = 0;
};

class TCDBackMask : public TSpineMask {
  void LinesAt(int Width, double& First, double& Second) const override;
};
class TDoubleVCD9Mask : public TSpineMask {
  void LinesAt(int Width, double& First, double& Second) const override;
};
// Lines Half millimetres either side of the centre.
class TDVDCoverMask : public TSpineMask {
 public:
  explicit TDVDCoverMask(float Half) : FHalf(Half) {}

 private:
  void LinesAt(int Width, double& First, double& Second) const override;
  float FHalf;
};
class TDVDCover14Mask : public TDVDCoverMask {
 public:
  TDVDCover14Mask() : TDVDCoverMask(7) {}
};
class TDVDCover9Mask : public TDVDCoverMask {
 public:
  TDVDCover9Mask() : TDVDCoverMask(4.5f) {}
};
class TDVDCover7Mask : public TDVDCoverMask {
 public:
  TDVDCover7Mask() : TDVDCoverMask(3.5f) {}
};

// The back insert of the clear DVD case: shaded corners and fold lines.
class TDVDCoverClearMask : public TLayersMask {
 protected:
  void DrawOutside(IImagePaint3* Painter, int Width, int Height) override;
};
// The two corner polygons of the clear case mask, six points each; made by the settings' reading,
// rewritten by every drawing of that mask.
extern SAFEARRAY* ClearCaseTopCorner;
extern SAFEARRAY* ClearCaseBottomCorner;
void CreateClearCaseCorners();
void FreeClearCaseCorners();

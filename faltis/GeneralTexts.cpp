/*
 * Holds the program's registry key names, its English interface texts and the project file version
 * it accepts. Texts declared without const can be replaced while the program runs, so code should
 * read them when it needs them and not keep early copies. They are globals with constructors, so
 * the initialiser of a global in another source file cannot count on them being set.
 */
#include "faltis/General.h"

// This key ends with a backslash and the next one does not, which matters when a subkey name is
// appended.
const String ProgramKey = u"Software\\Quenta\\Faltis\\";
const String RecentPathsKey = u"SOFTWARE\\Quenta\\Faltis\\RecentPaths";

// Layers::DefaultText and Layers::EmptyImageText start with the same words but are separate
// variables; assigning one pair does not alter the other.
String GenDefaultText = u"Text", GenDefaultImageText = u"Image";
// Triangle, pentagon and hexagon have names of their own, although the content kinds have a single
// code, 4, for polygons.
String GenLayerLine = u"Line", GenLayerPolyline = u"Polyline", GenLayerRectangle = u"Rectangle",
       GenLayerTriangle = u"Triangle", GenLayerPentagon = u"Pentagon", GenLayerHexagon = u"Hexagon",
       GenLayerPolygone = u"Polygone", GenLayerCircle = u"Circle", GenLayerEllipse = u"Ellipse",
       GenLayerSector = u"Sector", GenLayerPie = u"Pie", GenLayerText = u"Text",
       GenLayerTextAround = u"Text around", GenLayerImage = u"Image";
String GenUndoActionCreateLayer = u"Layer created", GenUndoActionMoveLayer = u"Layer moved",
       GenUndoActionEnableLayer = u"Layer enabled", GenUndoActionDisableLayer = u"Layer disabled",
       GenUndoActionPenWidthChange = u"Pen width changed", GenUndoActionRemoveLayer = u"Layer removed",
       GenUndoActionPenTranspChange = u"Pen transparency changed",
       GenUndoActionBrushTranspChange = u"Brush transparency changed",
       GenUndoActionLayersOrderChange = u"Layers order changed", GenUndoActionPenStyleChange = u"Pen style changed",
       GenUndoActionPenColorChange = u"Pen color changed",
       GenUndoActionImageTranspChange = u"Image transparency changed", GenUndoActionFontChange = u"Font changed",
       GenUndoActionFontSizeChange = u"Font size changed", GenUndoActionBoldChange = u"Bold changed",
       GenUndoActionItalicChange = u"Italic changed", GenUndoActionUnderlineChange = u"Underline changed",
       GenUndoActionFillStyleChange = u"Fill style changed", GenUndoActionBrushColorChange = u"Brush color changed",
       GenUndoActionTextChange = u"Text changed", GenUndoActionLayerNameChange = u"Layer name changed",
       GenUndoActionTextPropChange = u"Text properies changed",
       GenUndoActionApplyingTxtPreset = u"Text preset applied", GenUndoActionPasteLayer = u"Paste layer",
       GenUndoActionCutLayer = u"Cut layer", GenUndoActionApplyingPreset = u"Applying preset",
       GenUndoActionTextAlignChange = u"Text align changed", GenUndoActionImageLoaded = u"Image loaded";
// The "(*.cov)" and "(*.*)" here are part of the visible text, so a replacement text should keep
// them.
String GenMsgSaveProjectQuest = u"Do you want to save current project?",
       GenMsgConfirmPresetRemove = u"Do you really want to remove preset. This is unrecoverable operation",
       GenMsgErrorLoadingFile = u"Project file corrupt or has an invalid format",
       GenMsgErrorSavingFile = u"Project file could not be saved",
       GenMsgFileAlreadyExist = u"File already exist. Overwrite?", GenProjectFiles = u"Project Files (*.cov)",
       GenAllFiles = u"All Files (*.*)", GenPresetFiles = u"Preset Files", GenBrushEdDlgGradientCapt = u"Edit gradient",
       GenBrushEdDlgHatchCapt = u"Edit hatch", GenTextEdDlgSampleText = u"Text", GenViewNameDisk = u"Disk",
       GenViewNameFront = u"Front", GenViewNameBack = u"Back", GenViewNameCover = u"Cover",
       GenUntitled = u"Untitled";
String GenNameBackground = u"Background";
const String ProjectTypeText = u"Project type";

int ProjectFileVersion = 1;

// Also records the version it accepts. A refused version, such as 0 or 2, leaves
// ProjectFileVersion as it was.
bool IsSupportedProjectVersion(int Version) {
  if (Version != 1) return false;
  ProjectFileVersion = Version;
  return true;
}

#pragma once
// Control data of a skin: one object per entry of "SKINCONTROLS", reading and writing the keys of
// the section named by its identifier. Each class lists its keys once (DefineKeys, parent first),
// which serves reading, writing and the defaults for missing keys alike.
//
// Keys every class chain starts with:
//   TspDataSkinControl        "pictureindex", "maskpictureindex", "cursorindex" (-1 each), "skinrect"
//   TspDataSkinCustomControl  "lefttoppoint", "righttoppoint", "leftbottompoint", "rightbottompoint",
//                             "clientrect", "leftstretch", "topstretch", "rightstretch",
//                             "bottomstretch", "stretcheffect" ("1"/"0"), "stretchtype"
//   TspDataSkinTrackBarControl  "activeskinrect", "disableskinrect", "trackarea", "buttonrect",
//                             "activebuttonrect", "disablebuttonrect", "vertical",
//                             "buttontransparent" ("1"/"0"), "buttontransparentcolor"
//   TspDataSkinEditControl    "activeskinrect", "fontname", "fontheight", "fontstyle", "fontcolor",
//                             "disabledfontcolor", "activefontcolor", "buttonrect",
//                             "activebuttonrect", "downbuttonrect", "unenabledbuttonrect"
//   TspDataSkinTreeView       "fontname", "fontheight", "fontstyle", "fontcolor", "bgcolor"
// Rectangles are in the coordinates of picture "pictureindex"; the corner points and "clientrect"
// are relative to the top-left of "skinrect". The four corner points cut "skinrect" into nine
// pieces (left-top point = where the left-top corner ends, right-bottom point = where the
// right-bottom corner starts): corners drawn as they are, edges stretched when their
// "...stretch" flag is set and tiled otherwise, the middle stretched ("stretchtype" 0) or tiled
// (1). "clientrect" is where a control's content goes. "stretcheffect" is kept for the skin's
// author and drawing does not read it.

#include <optional>

#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/rtl/Colors.h"
#include "platform/vcl/rtl/SysObject.h"
#include "platform/vcl/rtl/Types.h"

class TCustomIniFile;

// Visits the keys of one section in their order; a reader or a writer stands behind it.
class TspSkinKeys {
 public:
  virtual ~TspSkinKeys() = default;
  // Missing: the value a reader gives for a missing key; without it a missing key keeps the
  // constructor's value. Rectangles and points read as zero when missing.
  virtual void Int(const char16_t* Key, int& Value, std::optional<int> Missing = std::nullopt) = 0;
  virtual void Text(const char16_t* Key, String& Value, std::optional<String> Missing = std::nullopt) = 0;
  virtual void Rect(const char16_t* Key, TRect& Value) = 0;
  virtual void Point(const char16_t* Key, TPoint& Value) = 0;
  virtual void Flag(const char16_t* Key, bool& Value) = 0;
  virtual void Styles(const char16_t* Key, TFontStyles& Value) = 0;
};

// A font as skins give it: keys Prefix+"fontname", "fontheight", "fontstyle", "fontcolor".
struct TspSkinFont {
  String Name;  // empty: the control's own font
  TFontStyles Style;
  int Height = 0;  // 0: the control's own font height
  TColor Color = 0;
  void DefineKeys(TspSkinKeys& K, const String& Prefix);
};

enum TspStretchType { spstStretch = 0, spstTile = 1 };

class TspDataSkinControl : public TObject {
 public:
  explicit TspDataSkinControl(const String& AIDName) : IDName(AIDName) {}
  // Reads this object's keys from the section IDName; missing keys give their defaults.
  virtual void LoadFromFile(TCustomIniFile* IniFile);
  // Erases the section IDName, then writes every key of the class chain.
  virtual void SaveToFile(TCustomIniFile* IniFile);

  String IDName;
  int PictureIndex = -1;
  int MaskPictureIndex = -1;
  int CursorIndex = -1;
  TRect SkinRect;

 protected:
  virtual void DefineKeys(TspSkinKeys& K);
};

class TspDataSkinCustomControl : public TspDataSkinControl {
 public:
  using TspDataSkinControl::TspDataSkinControl;
  TPoint LTPoint, RTPoint, LBPoint, RBPoint;
  TRect ClRect;
  bool LeftStretch = false, TopStretch = false, RightStretch = false, BottomStretch = false;
  bool StretchEffect = false;
  int StretchType = spstStretch;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

class TspDataSkinTrackBarControl : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TRect ActiveSkinRect, DisableSkinRect;
  TRect TrackArea;  // where the thumb moves, relative to skinrect
  TRect ButtonRect, ActiveButtonRect, DisableButtonRect;  // the thumb
  bool Vertical = false;
  bool ButtonTransparent = false;
  TColor ButtonTransparentColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

class TspDataSkinEditControl : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TRect ActiveSkinRect;
  TspSkinFont Font;
  TColor DisabledFontColor = 0, ActiveFontColor = 0;
  TRect ButtonRect, ActiveButtonRect, DownButtonRect, UnEnabledButtonRect;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

class TspDataSkinTreeView : public TspDataSkinControl {
 public:
  using TspDataSkinControl::TspDataSkinControl;
  TspSkinFont Font;
  TColor BGColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// The pack's own types. Each adds the keys its control draws with, after its parent's.

// "form": the frame of a skinned form. skinrect is the whole window; the distances of
// clientrect from its edges are the frame's borders and caption. Caption buttons are drawn from
// their three rectangles (normal, hot, pressed), right to left from "buttonsrightoffset" at
// "buttonstopoffset", "buttonsspacing" apart; the caption text starts at "captionleftoffset".
//   "captionfontname"..."captionfontcolor", "inactivecaptionfontcolor", "inactiveskinrect",
//   "captionleftoffset", "buttonstopoffset", "buttonsrightoffset", "buttonsspacing",
//   "closebuttonrect", "closebuttonactiverect", "closebuttondownrect", the same for
//   "maxbutton", "restorebutton" and "minbutton".
class TspDataSkinFormControl : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  struct ButtonRects {
    TRect Normal, Active, Down;
  };
  TspSkinFont CaptionFont;
  TColor InactiveCaptionFontColor = 0x808080;
  TRect InactiveSkinRect;
  int CaptionLeftOffset = 0, ButtonsTopOffset = 0, ButtonsRightOffset = 0, ButtonsSpacing = 0;
  ButtonRects CloseButton, MaxButton, RestoreButton, MinButton;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "button", "speedbutton": skinrect for the normal state and one rectangle per other state
// (an empty one falls back to skinrect), each nine-sliced with the same points.
//   "fontname"..."fontcolor", "activefontcolor", "downfontcolor", "disabledfontcolor",
//   "activeskinrect", "downskinrect", "disabledskinrect"
class TspDataSkinButtonLook : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TspSkinFont Font;
  TColor ActiveFontColor = 0, DownFontColor = 0, DisabledFontColor = 0x808080;
  TRect ActiveSkinRect, DownSkinRect, DisabledSkinRect;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

class TspDataSkinButtonControl : public TspDataSkinButtonLook {
 public:
  using TspDataSkinButtonLook::TspDataSkinButtonLook;
};

class TspDataSkinSpeedButtonControl : public TspDataSkinButtonLook {
 public:
  using TspDataSkinButtonLook::TspDataSkinButtonLook;
};

// "checkradio" (sections "checkbox" and "radiobox"): skinrect is the background; the mark is
// one of six rectangles, drawn at the left of clientrect, the caption after it.
//   "fontname"..."fontcolor", "activefontcolor", "disabledfontcolor", "checkimagerect",
//   "uncheckimagerect", "activecheckimagerect", "activeuncheckimagerect",
//   "disabledcheckimagerect", "disableduncheckimagerect"
class TspDataSkinCheckRadioControl : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TspSkinFont Font;
  TColor ActiveFontColor = 0, DisabledFontColor = 0x808080;
  TRect CheckImageRect, UnCheckImageRect, ActiveCheckImageRect, ActiveUnCheckImageRect;
  TRect DisabledCheckImageRect, DisabledUnCheckImageRect;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "stdlabel": text only. "fontname"..."fontcolor", "activefontcolor" (a link under the mouse),
// "disabledfontcolor"
class TspDataSkinStdLabelControl : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TspSkinFont Font;
  TColor ActiveFontColor = 0xFF0000, DisabledFontColor = 0x808080;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "panel": the nine-sliced frame, the caption centred in clientrect. "fontname"..."fontcolor"
class TspDataSkinPanelControl : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TspSkinFont Font;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "bevel": lines in two colours. "lightcolor", "darkcolor"
class TspDataSkinBevel : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TColor LightColor = 0xFFFFFF, DarkColor = 0x808080;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "splitter" (sections "hsplitter", "vsplitter"): the nine-sliced bar with "gripperrect"
// centred on it.
class TspDataSkinSplitterControl : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TRect GripperRect;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "combobox": the edit's keys (its button is the drop-down arrow), then the drop-down list's
// look: "listcolor", "selectioncolor", "selectionfontcolor", "itemheight"
class TspDataSkinComboBox : public TspDataSkinEditControl {
 public:
  using TspDataSkinEditControl::TspDataSkinEditControl;
  TColor ListColor = 0xFFFFFF, SelectionColor = 0x800000, SelectionFontColor = 0xFFFFFF;
  int ItemHeight = 0;  // 0: the font's height plus 4

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "gauge": skinrect the empty bar; "progressrect" (picture) nine-sliced with the same stretch
// flags over the filled part of "progressarea" (relative to the control), "vertical".
class TspDataSkinGaugeControl : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TRect ProgressRect, ProgressArea;
  bool Vertical = false;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "popupmenu": skinrect nine-sliced behind the items; "activeitemrect" stretched behind the
// hot item, "dividerrect" stretched across a separator line, "itemheight".
//   "fontname"..."fontcolor", "activefontcolor", "disabledfontcolor"
class TspDataSkinPopupMenu : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TspSkinFont Font;
  TColor ActiveFontColor = 0xFFFFFF, DisabledFontColor = 0x808080;
  TRect ActiveItemRect, DividerRect;
  int ItemHeight = 20;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "scrollbar" (sections "vscrollbar", "hscrollbar"): skinrect the track; the arrow buttons at
// the start and the end and the thumb each in three states. The thumb is nine-sliced along its
// axis with the same stretch flags.
//   "firstbuttonrect", "activefirstbuttonrect", "downfirstbuttonrect", "lastbuttonrect",
//   "activelastbuttonrect", "downlastbuttonrect", "thumbrect", "activethumbrect", "downthumbrect",
//   "thumboffset1", "thumboffset2" (the thumb's ends kept unstretched)
class TspDataSkinScrollBarControl : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TRect FirstButtonRect, ActiveFirstButtonRect, DownFirstButtonRect;
  TRect LastButtonRect, ActiveLastButtonRect, DownLastButtonRect;
  TRect ThumbRect, ActiveThumbRect, DownThumbRect;
  int ThumbOffset1 = 0, ThumbOffset2 = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "scrollbox": the nine-sliced frame; no keys of its own.
class TspDataSkinScrollBoxControl : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
};

// "listview": as the tree view's keys, then "headername" (the section of its column buttons,
// default "resizebutton").
class TspDataSkinListView : public TspDataSkinControl {
 public:
  using TspDataSkinControl::TspDataSkinControl;
  TspSkinFont Font;
  TColor BGColor = 0xFFFFFF;
  String HeaderName = u"resizebutton";

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "richedit": "fontname"..."fontcolor", "bgcolor"
class TspDataSkinRichEdit : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TspSkinFont Font;
  TColor BGColor = 0xFFFFFF;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

#pragma once
// Skin data of the Kyt control types. A skin lists them under their type strings; they are read
// and written back with the skin. Only the form shadow's data is read by a control
// (TKytFormShadow); the others travel with the skin.

#include "kyt-media/SkinDataKeys.h"

// "formshadow": picture "pictureindex"'s "skinrect" is the shadow's alpha, "FormImageIndex" its
// colour picture; the spacings are how far the shadow sticks out beyond the form.
class TKytFormShadowSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  int FormImageIndex = -1;
  int LeftSpacing = 0, TopSpacing = 0, RightSpacing = 0, BottomSpacing = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "maskspin": an edit, so it serves where edit data is expected.
class TKytMaskSpinSkinData : public TspDataSkinEditControl {
 public:
  using TspDataSkinEditControl::TspDataSkinEditControl;
  String SkinUpDownName = u"vupdown";
  String SkinButtonName = u"resizebutton";

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "diskinfo": lower-case font keys; the font height is 12 when built and 14 when read without
// its key.
class TKytDiskInfoSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TspSkinFont Font{u"Arial", {}, 12, 0};
  TRect UsedLRect, UsedMRect, UsedRRect;
  TRect FreeLRect, FreeMRect, FreeRRect;
  TRect RemainingLRect, RemainingMRect, RemainingRRect;
  TRect LegendUsedRect, LegendFreeRect, LegendRemainingRect;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "diskinfoview"
class TKytDiskInfoViewSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TRect FreeRect, UsedRect;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "multytrim": a track bar, so it serves where track-bar data is expected.
class TKytMultyTrimSkinData : public TspDataSkinTrackBarControl {
 public:
  using TspDataSkinTrackBarControl::TspDataSkinTrackBarControl;
  TRect SmallButtonRect;
  int YForThumb = 0;
  TRect ActiveSmallButtonRect, ResizeBorderRect;
  TKytSkinFrame Selection, Fade;
  TRect LeftBoundaryRect, RightBoundaryRect;
  TRect ZoomRectLeft, ZoomRectRight, ZoomMoveRect;
  int YForChangeZoomArea = 0;
  TRect ClZMRect;
  TPoint LTZMPoint, RTZMPoint, LBZMPoint, RBZMPoint;
  TRect MarkerRect, ActiveMarkerRect, FixedMarkerRect;
  int YForMarker = 0;
  TColor TriangleColor = 0, TriangleBorderColor = 0, TransparentColor = 0;
  int YBetweenScale = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "videodevice"
class TKytDeviceSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TRect DeviceRect, ScreenRect;
  int AspectX = 0, AspectY = 0;
  TColor TransparentColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "traffgraphic": its font group comes first, the style before the height.
class TKytTraffGraphicSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TColor AxisColor = 0x008000;
  int AxisWidth = 1;
  TColor GridColor = 0x808080;
  int GridWidth = 1;
  TspSkinFont Font{u"Arial", {}, 14, 0};

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "simplediagram"
class TKytSimpleDiagramSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TspSkinFont Font{u"Arial", {}, 12, 0xFFFFFF};
  TColor BGColor = 0, GridColor = 0x808080, AxisColor = 0x00FFFF, ActiveSectionColor = 0x323232,
         LineSectionColor = 0xC0C0C0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "boundlessslider"
class TKytBoundlessSliderSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TRect ThumbRect;
  TPoint ThumbLT, ThumbRB;
  TRect ProgressArea;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "storyboard": frame, transition and caption pieces in four states (plain, active, selected,
// disabled).
class TKytStoryBoardSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TRect EmptyTransImage;
  TKytSkinPiece Frame, Trans, Caption, ActFrame, ActTrans, ActCaption, SelFrame, SelTrans,
      SelCaption, DisFrame, DisTrans, DisCaption;
  TspSkinFont TextFont{u"Arial", {}, 14, 0};
  TspSkinFont CaptionFont{u"Arial", {}, 14, 0};
  TColor TransparentColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "thumbnailbrowser": item and text pieces of the picture sets "PT" and "PL", items only of "PWI".
class TKytThumbnailBrowserData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  struct PictureSet {
    TKytSkinPiece Item, SelectItem, ActiveItem, Text, SelectText, ActiveText;
  };
  PictureSet PT, PL, PWI;  // PWI's text pieces are neither read nor written
  TspSkinFont PTFont{u"Arial", {}, 14, 0};
  TspSkinFont PLFont{u"Arial", {}, 14, 0};
  TspSkinFont PLFont1{u"Arial", {}, 14, 0};
  int FirstTextInterval = 0, SecondTextInterval = 0;
  String ButtonSkinDataName = u"button";

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "relationTV" (with capitals): one frame per side and a foot.
class TKytRelationTVSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TKytSkinFrame Left, Top, Right, Bottom;
  TRect FootRect;
  TColor TransparentColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "exttreeview": a tree view, so it serves where tree-view data is expected.
class TKytTreeViewSkinData : public TspDataSkinTreeView {
 public:
  using TspDataSkinTreeView::TspDataSkinTreeView;
  String SkinHeaderName = u"resizebutton", SkinVScrollName = u"vscrollbar",
         SkinHScrollName = u"hscrollbar";
  TColor LineColor = 0x808080, ActiveLineColor = static_cast<TColor>(0xFF000013), GridColor = 0,
         LevelDrawColor = 0, Transparent = 0xFF00FF, FontActiveColor = 0xFF0000,
         FontSelectedColor = 0;
  TRect Expand, NotExpand, SelectExpand, SelectNotExpand;
  TRect NotChecked, AllChecked, Checked;
  TRect ClickNotChecked, ClickAllChecked, ClickChecked;
  TRect ActiveNotChecked, ActiveAllChecked, ActiveChecked;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "kyttreeview": only the root keys before its own.
class TKytExtTreeViewSkinData : public TspDataSkinControl {
 public:
  using TspDataSkinControl::TspDataSkinControl;
  TspSkinFont Font{u"Arial", {}, 12, 0};
  TspSkinFont RootItemFont{u"Arial", {}, 12, 0};
  String SkinHeaderName = u"resizebutton", SkinCheckBoxName = u"checkbox",
         SkinVScrollName = u"vscrollbar", SkinHScrollName = u"hscrollbar";
  TColor ItemColor = 0xFFFFFF, ItemSecondColor = 0x808080,
         ItemActiveColor = static_cast<TColor>(0xFF000013), GridColor = 0, LevelDrawColor = 0,
         TransparentColor = 0xFF00FF, FontActiveColor = 0xFF0000, FontSelectedColor = 0;
  TRect Expand, NotExpand;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "panellistview"
class TKytPanelListViewSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  String SkinHeaderName = u"resizebutton", SkinCheckBoxName = u"checkbox",
         SkinVScrollName = u"vscrollbar";
  TspSkinFont Font{u"Arial", {}, 12, 0};
  TColor ItemColor = 0xFFFFFF, ItemSecondColor = 0x808080, GridColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

#pragma once
// Skin data of the Zorb control types: the timeline, the envelope, the two scale sliders, the
// selection family and the slider. A skin lists them under their type strings; they are read
// and written back with the skin, and no control draws with them.

#include "kyt-media/SkinDataKeys.h"

// "timeline"
class TZorbTimelineSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TColor CursorColor = 0, MoveCursorColor = 0, FullLineColor = 0, MarkerColor = 0,
         ActivedMarkerColor = 0, FixedMarkerColor = 0, MoveRectColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "envelope"
class TZorbEnvelopeSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TColor LineColor = 0, DisabledLineColor = 0, SelectedLineColor = 0, PointColor = 0,
         DisabledPointColor = 0, SelectedPointColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "scaleslider3": the selection area in three looks (normal "SA", big "BS", critical "CS").
class TZorbScaleSliderSkinData3 : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TKytSkinFrame SelectArea, BigSelectArea, CriticalSelectArea;
  TRect CriticalLabelRect, CursorRect, SmallCursorRect;
  int YForSmallCursor = 0;
  TRect MoveCursorRect, SmallMoveCursorRect;
  int YForMoveCursor = 0;
  TRect MarkerRect, ActivedMarkerRect, FixedMarkerRect;
  int YForMarker = 0;
  TColor TransparentColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "scaleslider"
class TZorbScaleSliderSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  TKytSkinFrame SelectArea;
  TRect CursorRect, MoveCursorRect, MarkerRect, ActivedMarkerRect, FixedMarkerRect;
  TColor TransparentColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "selection", and the base of "audioselection", "line" and "groupline".
class TZorbSelectionSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  void SaveToFile(TCustomIniFile* IniFile) override;
  // Any data is accepted; a section is written only when this holds.
  bool CheckDataCorrect() const { return true; }

  TRect ActivedRect, DisabledRect;
  TColor FadeColor = 0, SelectFadeColor = 0, DisabledFadeColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "audioselection": a selection open to the left, closed, or open to the right.
class TZorbAudioSelectionSkinData : public TZorbSelectionSkinData {
 public:
  using TZorbSelectionSkinData::TZorbSelectionSkinData;
  TRect LeftOpenRect, LeftOpenClientRect, LeftOpenSelectedRect, LeftOpenDisabledRect;
  TRect ClosedRect, ClosedClientRect, ClosedSelectedRect, ClosedDisabledRect;
  TRect RightOpenRect, RightOpenClientRect, RightOpenSelectedRect, RightOpenDisabledRect;
  TPoint LTLOPoint, RTLOPoint, LBLOPoint, RBLOPoint;
  TPoint LTCPoint, RTCPoint, LBCPoint, RBCPoint;
  TPoint LTROPoint, RTROPoint, LBROPoint, RBROPoint;
  TColor WaveColor = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "line"
class TZorbLineSkinData : public TZorbSelectionSkinData {
 public:
  using TZorbSelectionSkinData::TZorbSelectionSkinData;
  TRect HeaderRect, HeaderClientRect, HeaderSelectedRect, HeaderDisabledRect;
  TPoint LTHPoint, RTHPoint, LBHPoint, RBHPoint;
  TRect LeftLineRect;
  TPoint LLLTPoint, LLRBPoint;
  TRect DisLeftLineRect, SelLeftLineRect, RightLineRect;
  TPoint RLLTPoint, RLRBPoint;
  TRect DisRightLineRect, SelRightLineRect;
  int TopSelectionOffset = 0, BottomSelectionOffset = 0, DrawOffset = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "groupline"
class TZorbGroupLineSkinData : public TZorbSelectionSkinData {
 public:
  using TZorbSelectionSkinData::TZorbSelectionSkinData;
  TRect HeaderRect, HeaderSelectedRect, HeaderDisabledRect;
  TRect OpenHeaderRect, OpenHeaderSelectedRect, OpenHeaderDisabledRect;
  int DrawOffset = 0;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

// "zorbslider"
class TZorbSliderSkinData : public TspDataSkinCustomControl {
 public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  int MaskButtonPicture = -1;
  TRect LeftTrackFrame, RightTrackFrame, ButtonRect;
  TRect DisabledLeftTrackFrame, DisabledRightTrackFrame, DisabledButtonRect;
  int FrameSize = 0;
  int OrientationType = -1;

 protected:
  void DefineKeys(TspSkinKeys& K) override;
};

/*
 * Binds the fields of each skin data class to the key names under which a skin stores them. A
 * DefineKeys runs its base's first, then hands over its own fields, so a line or group line
 * section carries the control's keys, the selection's keys and its own, in that order. Because the
 * lists set the order of the keys in a written skin, fields are grouped by that order even where
 * it splits one kind into several lists.
 */
#include "kyt-media/ZorbSkinData.h"

void TZorbTimelineSkinData::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  // The fields are passed by address, so reading can fill them and writing can take their values
  // through the same list. The string is the stored name: a field may be renamed freely, but a
  // changed string no longer finds the value in existing skins.
  DefineInts(K, {{u"CursorColor", &CursorColor},
                 {u"MoveCursorColor", &MoveCursorColor},
                 {u"FullLineColor", &FullLineColor},
                 {u"MarkerColor", &MarkerColor},
                 {u"ActivedMarkerColor", &ActivedMarkerColor},
                 {u"FixedMarkerColor", &FixedMarkerColor},
                 {u"MoveRectColor", &MoveRectColor}});
}

void TZorbEnvelopeSkinData::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  DefineInts(K, {{u"LineColor", &LineColor},
                 {u"DisabledLineColor", &DisabledLineColor},
                 {u"SelectedLineColor", &SelectedLineColor},
                 {u"PointColor", &PointColor},
                 {u"DisabledPointColor", &DisabledPointColor},
                 {u"SelectedPointColor", &SelectedPointColor}});
}

// The keys in the order they are written; reading takes them by name, so one list serves both.
void TZorbScaleSliderSkinData3::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  // The three frames are of the same type and share one section, so each needs its own three
  // names; a repeated one would make two frames use the same key.
  SelectArea.DefineKeys(K, u"SelectAreaRect", u"ClSARect", u"SA");
  DefineRects(K, {{u"CursorRect", &CursorRect}, {u"SmallCursorRect", &SmallCursorRect}});
  // Stands between the two rect lists to keep its place in the written order.
  K.Int(u"YForSmallCursor", YForSmallCursor, 0);
  BigSelectArea.DefineKeys(K, u"BigSelectAreaRect", u"ClBSRect", u"BS");
  CriticalSelectArea.DefineKeys(K, u"CriticalSelectAreaRect", u"ClCSRect", u"CS");
  DefineRects(K, {{u"CriticalLabelRect", &CriticalLabelRect},
                  {u"MoveCursorRect", &MoveCursorRect},
                  {u"SmallMoveCursorRect", &SmallMoveCursorRect}});
  K.Int(u"YForMoveCursor", YForMoveCursor, 0);
  DefineRects(K, {{u"MarkerRect", &MarkerRect},
                  {u"ActivedMarkerRect", &ActivedMarkerRect},
                  {u"FixedMarkerRect", &FixedMarkerRect}});
  // One list takes the int and the TColor alike, so both fields must keep a type DefineInts
  // accepts.
  DefineInts(K, {{u"YForMarker", &YForMarker}, {u"TransparentColor", &TransparentColor}});
}

void TZorbScaleSliderSkinData::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  // The names match those of TZorbScaleSliderSkinData3, but here there is one frame, and
  // MoveCursorRect directly follows CursorRect.
  SelectArea.DefineKeys(K, u"SelectAreaRect", u"ClSARect", u"SA");
  DefineRects(K, {{u"CursorRect", &CursorRect},
                  {u"MoveCursorRect", &MoveCursorRect},
                  {u"MarkerRect", &MarkerRect},
                  {u"ActivedMarkerRect", &ActivedMarkerRect},
                  {u"FixedMarkerRect", &FixedMarkerRect}});
  K.Int(u"TransparentColor", TransparentColor, 0);
}

void TZorbSelectionSkinData::SaveToFile(TCustomIniFile* IniFile) {
  // Audio selection, line and group line data are saved through this override too.
  // CheckDataCorrect is not virtual, so redefining it in a derived class would not change this
  // test.
  if (CheckDataCorrect()) TspDataSkinCustomControl::SaveToFile(IniFile);
}

void TZorbSelectionSkinData::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  DefineRects(K, {{u"ActivedRect", &ActivedRect}, {u"DisabledRect", &DisabledRect}});
  DefineInts(K, {{u"FadeColor", &FadeColor},
                 {u"SelectFadeColor", &SelectFadeColor},
                 {u"DisabledFadeColor", &DisabledFadeColor}});
}

void TZorbAudioSelectionSkinData::DefineKeys(TspSkinKeys& K) {
  // Calls the selection's list, which already includes that of TspDataSkinCustomControl. Going
  // straight to the latter would drop five keys, ActivedRect to DisabledFadeColor; calling both
  // would define the control's keys twice.
  TZorbSelectionSkinData::DefineKeys(K);
  DefineRects(K, {{u"LeftOpenRect", &LeftOpenRect},
                  {u"LeftOpenClientRect", &LeftOpenClientRect},
                  {u"LeftOpenSelectedRect", &LeftOpenSelectedRect},
                  {u"LeftOpenDisabledRect", &LeftOpenDisabledRect},
                  {u"ClosedRect", &ClosedRect},
                  {u"ClosedClientRect", &ClosedClientRect},
                  {u"ClosedSelectedRect", &ClosedSelectedRect},
                  {u"ClosedDisabledRect", &ClosedDisabledRect},
                  {u"RightOpenRect", &RightOpenRect},
                  {u"RightOpenClientRect", &RightOpenClientRect},
                  {u"RightOpenSelectedRect", &RightOpenSelectedRect},
                  {u"RightOpenDisabledRect", &RightOpenDisabledRect}});
  DefinePoints(K, {{u"LTLOPoint", &LTLOPoint},
                   {u"RTLOPoint", &RTLOPoint},
                   {u"LBLOPoint", &LBLOPoint},
                   {u"RBLOPoint", &RBLOPoint},
                   {u"LTCPoint", &LTCPoint},
                   {u"RTCPoint", &RTCPoint},
                   {u"LBCPoint", &LBCPoint},
                   {u"RBCPoint", &RBCPoint},
                   {u"LTROPoint", &LTROPoint},
                   {u"RTROPoint", &RTROPoint},
                   {u"LBROPoint", &LBROPoint},
                   {u"RBROPoint", &RBROPoint}});
  K.Int(u"WaveColor", WaveColor, 0);
}

void TZorbLineSkinData::DefineKeys(TspSkinKeys& K) {
  TZorbSelectionSkinData::DefineKeys(K);
  DefineRects(K, {{u"HeaderRect", &HeaderRect},
                  {u"HeaderClientRect", &HeaderClientRect},
                  {u"HeaderSelectedRect", &HeaderSelectedRect},
                  {u"HeaderDisabledRect", &HeaderDisabledRect}});
  DefinePoints(K, {{u"LTHPoint", &LTHPoint},
                   {u"RTHPoint", &RTHPoint},
                   {u"LBHPoint", &LBHPoint},
                   {u"RBHPoint", &RBHPoint}});
  // LeftLineRect comes alone because its two points follow it before the next rects; RightLineRect
  // likewise closes its list so that its points come next.
  K.Rect(u"LeftLineRect", LeftLineRect);
  DefinePoints(K, {{u"LLLTPoint", &LLLTPoint}, {u"LLRBPoint", &LLRBPoint}});
  DefineRects(K, {{u"DisLeftLineRect", &DisLeftLineRect},
                  {u"SelLeftLineRect", &SelLeftLineRect},
                  {u"RightLineRect", &RightLineRect}});
  DefinePoints(K, {{u"RLLTPoint", &RLLTPoint}, {u"RLRBPoint", &RLRBPoint}});
  DefineRects(K,
              {{u"DisRightLineRect", &DisRightLineRect}, {u"SelRightLineRect", &SelRightLineRect}});
  DefineInts(K, {{u"TopSelectionOffset", &TopSelectionOffset},
                 {u"BottomSelectionOffset", &BottomSelectionOffset},
                 {u"DrawOffset", &DrawOffset}});
}

void TZorbGroupLineSkinData::DefineKeys(TspSkinKeys& K) {
  TZorbSelectionSkinData::DefineKeys(K);
  DefineRects(K, {{u"HeaderRect", &HeaderRect},
                  {u"HeaderSelectedRect", &HeaderSelectedRect},
                  {u"HeaderDisabledRect", &HeaderDisabledRect},
                  {u"OpenHeaderRect", &OpenHeaderRect},
                  {u"OpenHeaderSelectedRect", &OpenHeaderSelectedRect},
                  {u"OpenHeaderDisabledRect", &OpenHeaderDisabledRect}});
  K.Int(u"DrawOffset", DrawOffset, 0);
}

void TZorbSliderSkinData::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  // The last argument equals the field's initial value in the class, -1 here and for
  // OrientationType but 0 for FrameSize; change the two together.
  K.Int(u"MaskButtonPicture", MaskButtonPicture, -1);
  DefineRects(K, {{u"LeftTrackFrame", &LeftTrackFrame},
                  {u"RightTrackFrame", &RightTrackFrame},
                  {u"ButtonRect", &ButtonRect},
                  {u"DisabledLeftTrackFrame", &DisabledLeftTrackFrame},
                  {u"DisabledRightTrackFrame", &DisabledRightTrackFrame},
                  {u"DisabledButtonRect", &DisabledButtonRect}});
  K.Int(u"FrameSize", FrameSize, 0);
  K.Int(u"OrientationType", OrientationType, -1);
}

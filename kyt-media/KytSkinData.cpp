/*
 * Ties the fields of each skin data type to their key names in a skin, one DefineKeys per type. An
 * override first calls its base class, so inherited keys come before its own, and then hands its
 * fields to K singly or through the group helpers for ints, rects, points and fonts. Pieces and
 * frames name their own keys from the strings they are given. The key names are the skin format,
 * so changing one makes existing skins lose that value. Defaults come either from a literal or
 * from D, and must agree with the header's initialisers unless a difference is intended.
 */
#include "kyt-media/KytSkinData.h"

// A missing key reads as the value a new object holds (D, built once per class), except where a
// class says otherwise.

void TKytFormShadowSkinData::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  // Without the key the index is -1, which names no picture, whereas 0 would be a usable index.
  K.Int(u"FormImageIndex", FormImageIndex, -1);
  // No defaults are passed, which suits fields that start at zero, as these four do.
  DefineInts(K, {{u"LeftSpacing", &LeftSpacing},
                 {u"TopSpacing", &TopSpacing},
                 {u"RightSpacing", &RightSpacing},
                 {u"BottomSpacing", &BottomSpacing}});
}

void TKytMaskSpinSkinData::DefineKeys(TspSkinKeys& K) {
  // Defaults are taken from D rather than from this object, whose fields may already have been
  // changed when the keys are defined. D keeps the header's initialisers, so a new default needs
  // changing only there.
  static const TKytMaskSpinSkinData D{String()};
  TspDataSkinEditControl::DefineKeys(K);
  K.Text(u"SkinUpDownName", SkinUpDownName, D.SkinUpDownName);
  K.Text(u"SkinButtonName", SkinButtonName, D.SkinButtonName);
}

void TKytDiskInfoSkinData::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  // The default font is written out because a D would supply the header's height of 12, while a
  // skin without "fontheight" has to read as 14.
  DefineFontGroup(K, Font, {u"fontname", u"fontheight", u"fontstyle", u"fontcolor"},
                  {u"Arial", {}, 14, 0});
  DefineRects(K, {{u"UsedLRect", &UsedLRect},
                  {u"UsedMRect", &UsedMRect},
                  {u"UsedRRect", &UsedRRect},
                  {u"FreeLRect", &FreeLRect},
                  {u"FreeMRect", &FreeMRect},
                  {u"FreeRRect", &FreeRRect},
                  {u"RemainingLRect", &RemainingLRect},
                  {u"RemainingMRect", &RemainingMRect},
                  {u"RemainingRRect", &RemainingRRect},
                  {u"LegendUsedRect", &LegendUsedRect},
                  {u"LegendFreeRect", &LegendFreeRect},
                  {u"LegendRemainingRect", &LegendRemainingRect}});
}

void TKytDiskInfoViewSkinData::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  DefineRects(K, {{u"FreeRect", &FreeRect}, {u"UsedRect", &UsedRect}});
}

void TKytMultyTrimSkinData::DefineKeys(TspSkinKeys& K) {
  // This call covers the inherited track-bar fields. Without it, code that takes this object as
  // track-bar data would find them at their initial values.
  TspDataSkinTrackBarControl::DefineKeys(K);
  DefineRects(K, {{u"SmallButtonRect", &SmallButtonRect},
                  {u"ActiveSmallButtonRect", &ActiveSmallButtonRect}});
  // The literal 0 repeats the header's initialiser; this class has no D, so changing one means
  // changing the other.
  K.Int(u"YForThumb", YForThumb, 0);
  K.Rect(u"ResizeBorderRect", ResizeBorderRect);
  // Selection and Fade are the same type and differ only in the names handed over, so a change to
  // the keys of TKytSkinFrame affects both, and the four sides of TKytRelationTVSkinData as well.
  Selection.DefineKeys(K, u"SelectionRect", u"ClSelRect", u"Sel");
  Fade.DefineKeys(K, u"FadeRect", u"ClFadeRect", u"Fade");
  DefineRects(K, {{u"LeftBoundaryRect", &LeftBoundaryRect},
                  {u"RightBoundaryRect", &RightBoundaryRect},
                  {u"ZoomRectLeft", &ZoomRectLeft},
                  {u"ZoomRectRight", &ZoomRectRight},
                  {u"ZoomMoveRect", &ZoomMoveRect}});
  K.Int(u"YForChangeZoomArea", YForChangeZoomArea, 0);
  K.Rect(u"ClZMRect", ClZMRect);
  DefinePoints(K, {{u"LTZMPoint", &LTZMPoint},
                   {u"RTZMPoint", &RTZMPoint},
                   {u"LBZMPoint", &LBZMPoint},
                   {u"RBZMPoint", &RBZMPoint}});
  DefineRects(K, {{u"MarkerRect", &MarkerRect},
                  {u"ActiveMarkerRect", &ActiveMarkerRect},
                  {u"FixedMarkerRect", &FixedMarkerRect}});
  // Colours can share this list with the plain numbers because TColor is the same integer type.
  DefineInts(K, {{u"YForMarker", &YForMarker},
                 {u"TriangleColor", &TriangleColor},
                 {u"TriangleBorderColor", &TriangleBorderColor},
                 {u"TransparentColor", &TransparentColor},
                 {u"YBetweenScale", &YBetweenScale}});
}

void TKytDeviceSkinData::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  DefineRects(K, {{u"DeviceRect", &DeviceRect}, {u"ScreenRect", &ScreenRect}});
  // The aspects stay 0 when a skin leaves them out, so code that divides by one has to test it
  // first.
  DefineInts(
      K,
      {{u"AspectX", &AspectX}, {u"AspectY", &AspectY}, {u"TransparentColor", &TransparentColor}});
}

void TKytTraffGraphicSkinData::DefineKeys(TspSkinKeys& K) {
  static const TKytTraffGraphicSkinData D{String()};
  TspDataSkinCustomControl::DefineKeys(K);
  // The last argument selects the key order with the style before the height; the other font
  // groups leave it out.
  DefineFontGroup(K, Font, FontKeys(String()), D.Font, true);
  K.Int(u"AxisColor", AxisColor, D.AxisColor);
  // A skin that gives only the axis colour still gets a line of width 1, as D supplies it.
  K.Int(u"AxisWidth", AxisWidth, D.AxisWidth);
  K.Int(u"GridColor", GridColor, D.GridColor);
  K.Int(u"GridWidth", GridWidth, D.GridWidth);
}

void TKytSimpleDiagramSkinData::DefineKeys(TspSkinKeys& K) {
  static const TKytSimpleDiagramSkinData D{String()};
  TspDataSkinCustomControl::DefineKeys(K);
  DefineFontGroup(K, Font, FontKeys(String()), D.Font);
  K.Int(u"BGColor", BGColor, D.BGColor);
  K.Int(u"GridColor", GridColor, D.GridColor);
  // TColor holds red in its low byte, so the default 0x00FFFF is yellow, not cyan.
  K.Int(u"AxisColor", AxisColor, D.AxisColor);
  K.Int(u"ActiveSectionColor", ActiveSectionColor, D.ActiveSectionColor);
  K.Int(u"LineSectionColor", LineSectionColor, D.LineSectionColor);
}

void TKytBoundlessSliderSkinData::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  // Rects and points take no default, unlike the ints and texts, so a class made only of them
  // needs no D.
  K.Rect(u"ThumbRect", ThumbRect);
  DefinePoints(K, {{u"ThumbLT", &ThumbLT}, {u"ThumbRB", &ThumbRB}});
  K.Rect(u"ProgressArea", ProgressArea);
}

void TKytStoryBoardSkinData::DefineKeys(TspSkinKeys& K) {
  static const TKytStoryBoardSkinData D{String()};
  TspDataSkinCustomControl::DefineKeys(K);
  K.Rect(u"EmptyTransImage", EmptyTransImage);
  // This table holds addresses of this object's own pieces, so it can't be static: a static one
  // would go on pointing into the first object.
  const std::pair<const char16_t*, TKytSkinPiece*> pieces[] = {
      {u"Frame", &Frame},       {u"Trans", &Trans},       {u"Caption", &Caption},
      {u"ActFrame", &ActFrame}, {u"ActTrans", &ActTrans}, {u"ActCaption", &ActCaption},
      {u"SelFrame", &SelFrame}, {u"SelTrans", &SelTrans}, {u"SelCaption", &SelCaption},
      {u"DisFrame", &DisFrame}, {u"DisTrans", &DisTrans}, {u"DisCaption", &DisCaption}};
  // Each name grows into three keys: "ActTrans" gives "ActTransRect", "ActTransLTPoint" and
  // "ActTransRBPoint". The table's order is the order in which the pieces are defined.
  for (const auto& [name, piece] : pieces)
    piece->DefineKeys(K, String(name) + u"Rect", String(name) + u"LTPoint",
                      String(name) + u"RBPoint");
  DefineFontGroup(K, TextFont, FontKeys(u"Text"), D.TextFont);
  DefineFontGroup(K, CaptionFont, FontKeys(u"Caption"), D.CaptionFont);
  K.Int(u"TransparentColor", TransparentColor, D.TransparentColor);
}

void TKytThumbnailBrowserData::DefineKeys(TspSkinKeys& K) {
  static const TKytThumbnailBrowserData D{String()};
  TspDataSkinCustomControl::DefineKeys(K);
  // Piece name and the letters that tag its points ("PTLTSIPoint" for PT's selected item).
  struct Part {
    // A member pointer rather than an address, so one static table serves different picture sets
    // in different objects.
    TKytSkinPiece PictureSet::*piece;
    const char16_t* name;
    const char16_t* tag;
  };
  static const Part items[] = {{&PictureSet::Item, u"ItemRect", u"I"},
                               {&PictureSet::SelectItem, u"SelectItemRect", u"SI"},
                               {&PictureSet::ActiveItem, u"ActiveItemRect", u"SA"}};
  // Tags are listed, not derived from the names, because they follow no single pattern: the active
  // item is "SA" but the active text "AT".
  static const Part texts[] = {{&PictureSet::Text, u"TextRect", u"T"},
                               {&PictureSet::SelectText, u"SelectTextRect", u"ST"},
                               {&PictureSet::ActiveText, u"ActiveTextRect", u"AT"}};
  // The table arrives as a bare pointer without its length, so the 3 in the loop must match the
  // rows of both tables. With prefix "PL", the selected text row gives "PLSelectTextRect",
  // "PLLTSTPoint" and "PLRBSTPoint".
  auto define = [&K](PictureSet& set, const String& prefix, const Part* parts) {
    for (int i = 0; i < 3; ++i)
      (set.*parts[i].piece)
          .DefineKeys(K, prefix + parts[i].name, prefix + u"LT" + parts[i].tag + u"Point",
                      prefix + u"RB" + parts[i].tag + u"Point");
  };
  define(PT, u"PT", items);
  define(PT, u"PT", texts);
  define(PL, u"PL", items);
  define(PL, u"PL", texts);
  define(PWI, u"PWI", items);
  DefineFontGroup(K, PTFont, FontKeys(u"PT"), D.PTFont);
  DefineFontGroup(K, PLFont, FontKeys(u"PL"), D.PLFont);
  // The extra "1" sets these keys apart from those of PLFont; without it both fonts would read the
  // same values.
  DefineFontGroup(K, PLFont1, FontKeys(u"PL", u"1"), D.PLFont1);
  DefineInts(K, {{u"FirstTextInterval", &FirstTextInterval},
                 {u"SecondTextInterval", &SecondTextInterval}});
  K.Text(u"ButtonSkinDataName", ButtonSkinDataName, D.ButtonSkinDataName);
}

void TKytRelationTVSkinData::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  // The sides share one type, so only the strings tell them apart; a name used twice would make
  // two sides read the same key.
  Left.DefineKeys(K, u"LeftRect", u"LeftClRect", u"L");
  Top.DefineKeys(K, u"TopRect", u"TopClRect", u"T");
  Right.DefineKeys(K, u"RightRect", u"RightClRect", u"R");
  Bottom.DefineKeys(K, u"BottomRect", u"BottomClRect", u"B");
  K.Rect(u"FootRect", FootRect);
  K.Int(u"TransparentColor", TransparentColor, 0);
}

void TKytTreeViewSkinData::DefineKeys(TspSkinKeys& K) {
  static const TKytTreeViewSkinData D{String()};
  TspDataSkinTreeView::DefineKeys(K);
  K.Text(u"SkinHeaderName", SkinHeaderName, D.SkinHeaderName);
  K.Text(u"SkinVScrollName", SkinVScrollName, D.SkinVScrollName);
  K.Text(u"SkinHScrollName", SkinHScrollName, D.SkinHScrollName);
  K.Int(u"LineColor", LineColor, D.LineColor);
  // The default has its top byte set, the VCL's mark for a system colour, so it needs ColorToRGB
  // before its bytes can be used as red, green and blue.
  K.Int(u"ActiveLineColor", ActiveLineColor, D.ActiveLineColor);
  K.Int(u"GridColor", GridColor, D.GridColor);
  K.Int(u"LevelDrawColor", LevelDrawColor, D.LevelDrawColor);
  // Despite its name this is a colour, not a switch, and its key lacks the "Color" ending that
  // other types use.
  K.Int(u"Transparent", Transparent, D.Transparent);
  K.Int(u"FontActiveColor", FontActiveColor, D.FontActiveColor);
  K.Int(u"FontSelectedColor", FontSelectedColor, D.FontSelectedColor);
  // A rect missing from the skin isn't replaced by that of another state: without "ActiveChecked"
  // that field doesn't fall back to Checked.
  DefineRects(K, {{u"Expand", &Expand},
                  {u"NotExpand", &NotExpand},
                  {u"SelectExpand", &SelectExpand},
                  {u"SelectNotExpand", &SelectNotExpand},
                  {u"NotChecked", &NotChecked},
                  {u"AllChecked", &AllChecked},
                  {u"Checked", &Checked},
                  {u"ClickNotChecked", &ClickNotChecked},
                  {u"ClickAllChecked", &ClickAllChecked},
                  {u"ClickChecked", &ClickChecked},
                  {u"ActiveNotChecked", &ActiveNotChecked},
                  {u"ActiveAllChecked", &ActiveAllChecked},
                  {u"ActiveChecked", &ActiveChecked}});
}

void TKytExtTreeViewSkinData::DefineKeys(TspSkinKeys& K) {
  static const TKytExtTreeViewSkinData D{String()};
  TspDataSkinControl::DefineKeys(K);
  DefineFontGroup(K, Font, FontKeys(String()), D.Font);
  // The fallback is D's font, not the Font read just above, so a skin that sets only the main font
  // leaves root items at Arial 12.
  DefineFontGroup(K, RootItemFont, FontKeys(u"RootItem"), D.RootItemFont);
  K.Text(u"SkinHeaderName", SkinHeaderName, D.SkinHeaderName);
  K.Text(u"SkinCheckBoxName", SkinCheckBoxName, D.SkinCheckBoxName);
  K.Text(u"SkinVScrollName", SkinVScrollName, D.SkinVScrollName);
  K.Text(u"SkinHScrollName", SkinHScrollName, D.SkinHScrollName);
  K.Int(u"ItemColor", ItemColor, D.ItemColor);
  K.Int(u"ItemSecondColor", ItemSecondColor, D.ItemSecondColor);
  K.Int(u"ItemActiveColor", ItemActiveColor, D.ItemActiveColor);
  K.Int(u"GridColor", GridColor, D.GridColor);
  K.Int(u"LevelDrawColor", LevelDrawColor, D.LevelDrawColor);
  K.Int(u"TransparentColor", TransparentColor, D.TransparentColor);
  K.Int(u"FontActiveColor", FontActiveColor, D.FontActiveColor);
  K.Int(u"FontSelectedColor", FontSelectedColor, D.FontSelectedColor);
  DefineRects(K, {{u"Expand", &Expand}, {u"NotExpand", &NotExpand}});
}

void TKytPanelListViewSkinData::DefineKeys(TspSkinKeys& K) {
  static const TKytPanelListViewSkinData D{String()};
  TspDataSkinCustomControl::DefineKeys(K);
  K.Text(u"SkinHeaderName", SkinHeaderName, D.SkinHeaderName);
  K.Text(u"SkinCheckBoxName", SkinCheckBoxName, D.SkinCheckBoxName);
  K.Text(u"SkinVScrollName", SkinVScrollName, D.SkinVScrollName);
  // The font group follows the names here but precedes them in TKytExtTreeViewSkinData, so sharing
  // one helper between the two would reorder the keys of one.
  DefineFontGroup(K, Font, FontKeys(String()), D.Font);
  K.Int(u"ItemColor", ItemColor, D.ItemColor);
  // Falls back by itself to grey 0x808080, even when the skin sets ItemColor.
  K.Int(u"ItemSecondColor", ItemSecondColor, D.ItemSecondColor);
  K.Int(u"GridColor", GridColor, D.GridColor);
}

/*
 * Builds skin key names at run time and passes each one to a TspSkinKeys object together with the
 * field it belongs to. The helpers walk their lists from first to last, so the caller's order is
 * the order in which K meets the keys. The piece and frame types use the same calls for their own
 * fields.
 */
#include "kyt-media/SkinDataKeys.h"

TKytFontKeys FontKeys(const String& Prefix, const String& Suffix) {
  // Prefix "Tab" and suffix "2" give "TabFontName2", "TabFontHeight2" and so on; the order here
  // must match the fields of TKytFontKeys.
  return {Prefix + u"FontName" + Suffix, Prefix + u"FontHeight" + Suffix,
          Prefix + u"FontStyle" + Suffix, Prefix + u"FontColor" + Suffix};
}

void DefineFontGroup(TspSkinKeys& K, TspSkinFont& Font, const TKytFontKeys& Keys,
                     const TspSkinFont& Missing, bool StyleFirst) {
  K.Text(Keys.Name.c_str(), Font.Name, Missing.Name);
  // One flag guards both Styles calls, so the style key is defined once, before or after the
  // height.
  if (StyleFirst) K.Styles(Keys.Style.c_str(), Font.Style);
  K.Int(Keys.Height.c_str(), Font.Height, Missing.Height);
  if (!StyleFirst) K.Styles(Keys.Style.c_str(), Font.Style);
  K.Int(Keys.Color.c_str(), Font.Color, Missing.Color);
}

void DefineInts(TspSkinKeys& K, std::initializer_list<std::pair<const char16_t*, int*>> Keys,
                int Missing) {
  for (const auto& [key, value] : Keys) K.Int(key, *value, Missing);
}

void DefineRects(TspSkinKeys& K, std::initializer_list<std::pair<const char16_t*, TRect*>> Keys) {
  for (const auto& [key, value] : Keys) K.Rect(key, *value);
}

void DefinePoints(TspSkinKeys& K, std::initializer_list<std::pair<const char16_t*, TPoint*>> Keys) {
  for (const auto& [key, value] : Keys) K.Point(key, *value);
}

void TKytSkinPiece::DefineKeys(TspSkinKeys& K, const String& RectKey, const String& LTKey,
                               const String& RBKey) {
  K.Rect(RectKey.c_str(), Rect);
  K.Point(LTKey.c_str(), LT);
  K.Point(RBKey.c_str(), RB);
}

void TKytSkinFrame::DefineKeys(TspSkinKeys& K, const String& RectKey, const String& ClRectKey,
                               const String& Tag) {
  K.Rect(RectKey.c_str(), Rect);
  K.Rect(ClRectKey.c_str(), ClRect);
  // The strings need names of their own: the list below holds bare c_str() pointers, which are
  // valid only while these locals live. Tag "Ex" gives "LTExPoint".
  const String lt = u"LT" + Tag + u"Point", rt = u"RT" + Tag + u"Point",
               lb = u"LB" + Tag + u"Point", rb = u"RB" + Tag + u"Point";
  DefinePoints(K, {{lt.c_str(), &LT}, {rt.c_str(), &RT}, {lb.c_str(), &LB}, {rb.c_str(), &RB}});
}

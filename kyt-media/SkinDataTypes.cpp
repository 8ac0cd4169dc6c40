/*
 * Fills the skinning pack's type table with the added control types, pairing each skin data class
 * with the type name it is registered under. Position in the table matters, so two groups and one
 * single type are inserted relative to names that must already be there: "form", "scrollbox" and
 * "richedit".
 */
#include "kyt-media/SkinDataTypes.h"

#include "kyt-media/KytSkinData.h"
#include "kyt-media/ZorbSkinData.h"
#include "platform/skinpack/SkinTypes.h"

void RegisterKytMediaSkinDataTypes() {
  TspSkinDataTypes& types = SkinDataTypes();
  // Before the pack's own, in this order; a derived class stands before its parent ("maskspin"
  // before "edit", "multytrim" before "trackbar", the selection family before "selection").
  const TspSkinDataType first[] = {
      MakeSkinDataType<TZorbTimelineSkinData>(u"timeline"),
      MakeSkinDataType<TZorbEnvelopeSkinData>(u"envelope"),
      MakeSkinDataType<TKytMaskSpinSkinData>(u"maskspin"),
      MakeSkinDataType<TKytTraffGraphicSkinData>(u"traffgraphic"),
      MakeSkinDataType<TKytStoryBoardSkinData>(u"storyboard"),
      MakeSkinDataType<TKytDeviceSkinData>(u"videodevice"),
      MakeSkinDataType<TKytRelationTVSkinData>(u"relationTV"),
      MakeSkinDataType<TKytDiskInfoViewSkinData>(u"diskinfoview"),
      MakeSkinDataType<TKytThumbnailBrowserData>(u"thumbnailbrowser"),
      MakeSkinDataType<TKytMultyTrimSkinData>(u"multytrim"),
      MakeSkinDataType<TKytDiskInfoSkinData>(u"diskinfo"),
      MakeSkinDataType<TZorbScaleSliderSkinData3>(u"scaleslider3"),
      MakeSkinDataType<TZorbScaleSliderSkinData>(u"scaleslider"),
      MakeSkinDataType<TZorbAudioSelectionSkinData>(u"audioselection"),
      MakeSkinDataType<TZorbGroupLineSkinData>(u"groupline"),
      MakeSkinDataType<TKytFormShadowSkinData>(u"formshadow"),
      MakeSkinDataType<TZorbLineSkinData>(u"line"),
      MakeSkinDataType<TZorbSelectionSkinData>(u"selection"),
  };
  // The anchor stays the same here: each insertion lands just before "form", behind the ones made
  // earlier, so the table keeps the array's order. "timeline" goes in first and ends up furthest
  // from "form", "selection" last and next to it.
  for (const TspSkinDataType& type : first) types.InsertBefore(u"form", type);
  // The extended tree view before the pack's "treeview"; the rest after "richedit".
  types.InsertAfter(u"scrollbox", MakeSkinDataType<TKytTreeViewSkinData>(u"exttreeview"));
  const TspSkinDataType last[] = {
      MakeSkinDataType<TKytBoundlessSliderSkinData>(u"boundlessslider"),
      MakeSkinDataType<TZorbSliderSkinData>(u"zorbslider"),
      MakeSkinDataType<TKytPanelListViewSkinData>(u"panellistview"),
      MakeSkinDataType<TKytSimpleDiagramSkinData>(u"simplediagram"),
      MakeSkinDataType<TKytExtTreeViewSkinData>(u"kyttreeview"),
  };
  String anchor = u"richedit";
  // Here the anchor has to move. Inserting each type after "richedit" itself would reverse the
  // array; following the type just added gives "richedit", "boundlessslider", "zorbslider" and so
  // on to "kyttreeview".
  for (const TspSkinDataType& type : last) {
    types.InsertAfter(anchor, type);
    anchor = type.TypeName;
  }
}

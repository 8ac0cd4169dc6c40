/*
 * Moves control data between objects and the sections of an ini file. LoadFromFile and SaveToFile
 * each put a visitor, Reader or Writer, in front of the same virtual DefineKeys, so one list of
 * keys per class serves both directions and they cannot drift apart. Each override calls its
 * parent first and then adds its own keys. The key strings are the file format: after a rename,
 * the value in an existing skin reads as missing.
 */
#include "platform/skinpack/Skindata.h"

#include "platform/skinpack/Sputils.h"
#include "platform/vcl/rtl/IniFiles.h"

namespace {

// Fills the members it is handed from one section. It holds the section name by reference, so the
// name must outlive it; LoadFromFile passes the object's own IDName and keeps the reader on its
// stack.
class Reader : public TspSkinKeys {
 public:
  Reader(TCustomIniFile* ini, const String& section) : ini_(ini), section_(section) {}
  void Int(const char16_t* Key, int& Value, std::optional<int> Missing) override {
    // Without Missing, the member's present value is the fallback: in a newly built object a
    // missing "pictureindex" leaves PictureIndex at -1.
    Value = ini_->ReadInteger(section_, Key, Missing.value_or(Value));
  }
  void Text(const char16_t* Key, String& Value, std::optional<String> Missing) override {
    Value = ini_->ReadString(section_, Key, Missing ? *Missing : Value);
  }
  void Rect(const char16_t* Key, TRect& Value) override { Value = ReadRect(ini_, section_, Key); }
  void Point(const char16_t* Key, TPoint& Value) override { Value = ReadPoint(ini_, section_, Key); }
  // A missing flag reads as false whatever the member held, unlike numbers and texts. A new flag
  // that should default to true would not get that default from its member initialiser.
  void Flag(const char16_t* Key, bool& Value) override { Value = ini_->ReadBool(section_, Key, false); }
  void Styles(const char16_t* Key, TFontStyles& Value) override { Value = ReadFontStyles(ini_, section_, Key); }

 private:
  TCustomIniFile* ini_;
  const String& section_;
};

// Stores each member under its key. It ignores Missing and writes values that equal the defaults
// too, so a saved section is complete. The references are non-const just because the interface is
// shared with Reader; nothing is changed through them.
class Writer : public TspSkinKeys {
 public:
  Writer(TCustomIniFile* ini, const String& section) : ini_(ini), section_(section) {}
  void Int(const char16_t* Key, int& Value, std::optional<int>) override { ini_->WriteInteger(section_, Key, Value); }
  void Text(const char16_t* Key, String& Value, std::optional<String>) override { ini_->WriteString(section_, Key, Value); }
  void Rect(const char16_t* Key, TRect& Value) override { WriteRect(ini_, section_, Key, Value); }
  void Point(const char16_t* Key, TPoint& Value) override { WritePoint(ini_, section_, Key, Value); }
  void Flag(const char16_t* Key, bool& Value) override { ini_->WriteBool(section_, Key, Value); }
  void Styles(const char16_t* Key, TFontStyles& Value) override { WriteFontStyles(ini_, section_, Key, Value); }

 private:
  TCustomIniFile* ini_;
  const String& section_;
};

}  // namespace

// Prefix goes in front of all four keys: u"caption" gives "captionfontname", an empty one gives
// plain "fontname". The joined strings are named variables because c_str() must stay valid during
// the calls.
void TspSkinFont::DefineKeys(TspSkinKeys& K, const String& Prefix) {
  const String name = Prefix + u"fontname", height = Prefix + u"fontheight", style = Prefix + u"fontstyle",
               color = Prefix + u"fontcolor";
  K.Text(name.c_str(), Name);
  K.Int(height.c_str(), Height);
  K.Styles(style.c_str(), Style);
  K.Int(color.c_str(), Color);
}

// DefineKeys is virtual, so this one body reads the keys of the whole class chain and derived
// classes need no load of their own.
void TspDataSkinControl::LoadFromFile(TCustomIniFile* IniFile) {
  Reader reader(IniFile, IDName);
  DefineKeys(reader);
}

void TspDataSkinControl::SaveToFile(TCustomIniFile* IniFile) {
  // Clears keys that this class does not write, such as those left by an object of another type
  // under the same name; without it they would survive the save.
  IniFile->EraseSection(IDName);
  Writer writer(IniFile, IDName);
  DefineKeys(writer);
}

// Root of each chain. An override that left out the call to its parent would lose these keys, the
// picture index and "skinrect" among them, in both reading and writing.
void TspDataSkinControl::DefineKeys(TspSkinKeys& K) {
  K.Int(u"pictureindex", PictureIndex);
  K.Int(u"maskpictureindex", MaskPictureIndex);
  K.Int(u"cursorindex", CursorIndex);
  K.Rect(u"skinrect", SkinRect);
}

void TspDataSkinCustomControl::DefineKeys(TspSkinKeys& K) {
  TspDataSkinControl::DefineKeys(K);
  K.Point(u"lefttoppoint", LTPoint);
  K.Point(u"righttoppoint", RTPoint);
  K.Point(u"leftbottompoint", LBPoint);
  K.Point(u"rightbottompoint", RBPoint);
  K.Rect(u"clientrect", ClRect);
  K.Flag(u"leftstretch", LeftStretch);
  K.Flag(u"topstretch", TopStretch);
  K.Flag(u"rightstretch", RightStretch);
  K.Flag(u"bottomstretch", BottomStretch);
  K.Flag(u"stretcheffect", StretchEffect);
  // Kept as a plain int, so a number outside TspStretchType is read and written back unchanged.
  K.Int(u"stretchtype", StretchType);
}

// The thumb has a rectangle for each of three states: normal, active and disabled. A missing
// "vertical" makes the bar horizontal.
void TspDataSkinTrackBarControl::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  K.Rect(u"activeskinrect", ActiveSkinRect);
  K.Rect(u"disableskinrect", DisableSkinRect);
  K.Rect(u"trackarea", TrackArea);
  K.Rect(u"buttonrect", ButtonRect);
  K.Rect(u"activebuttonrect", ActiveButtonRect);
  K.Rect(u"disablebuttonrect", DisableButtonRect);
  K.Flag(u"vertical", Vertical);
  K.Flag(u"buttontransparent", ButtonTransparent);
  K.Int(u"buttontransparentcolor", ButtonTransparentColor);
}

// TspDataSkinComboBox calls this too, so a key added here also enters combo box sections.
void TspDataSkinEditControl::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  K.Rect(u"activeskinrect", ActiveSkinRect);
  Font.DefineKeys(K, String());
  K.Int(u"disabledfontcolor", DisabledFontColor);
  K.Int(u"activefontcolor", ActiveFontColor);
  K.Rect(u"buttonrect", ButtonRect);
  K.Rect(u"activebuttonrect", ActiveButtonRect);
  K.Rect(u"downbuttonrect", DownButtonRect);
  K.Rect(u"unenabledbuttonrect", UnEnabledButtonRect);
}

// Builds on TspDataSkinControl directly, so a tree view section has no corner points, "clientrect"
// or stretch flags.
void TspDataSkinTreeView::DefineKeys(TspSkinKeys& K) {
  TspDataSkinControl::DefineKeys(K);
  Font.DefineKeys(K, String());
  K.Int(u"bgcolor", BGColor);
}

void TspDataSkinFormControl::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  CaptionFont.DefineKeys(K, u"caption");
  K.Int(u"inactivecaptionfontcolor", InactiveCaptionFontColor);
  K.Rect(u"inactiveskinrect", InactiveSkinRect);
  K.Int(u"captionleftoffset", CaptionLeftOffset);
  K.Int(u"buttonstopoffset", ButtonsTopOffset);
  K.Int(u"buttonsrightoffset", ButtonsRightOffset);
  K.Int(u"buttonsspacing", ButtonsSpacing);
  // The pointers lead to this object's own members, so the loop reads into them or writes from
  // them like the calls above. Four buttons with three states make twelve keys; "closebutton" with
  // "activerect" gives "closebuttonactiverect".
  const std::pair<const char16_t*, ButtonRects*> buttons[] = {
      {u"closebutton", &CloseButton}, {u"maxbutton", &MaxButton}, {u"restorebutton", &RestoreButton}, {u"minbutton", &MinButton}};
  for (const auto& [name, rects] : buttons) {
    const String normal = String(name) + u"rect", active = String(name) + u"activerect", down = String(name) + u"downrect";
    K.Rect(normal.c_str(), rects->Normal);
    K.Rect(active.c_str(), rects->Active);
    K.Rect(down.c_str(), rects->Down);
  }
}

// Shared by buttons and speed buttons. Neither class adds keys, so their sections look alike and
// just the type string tells them apart.
void TspDataSkinButtonLook::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  Font.DefineKeys(K, String());
  K.Int(u"activefontcolor", ActiveFontColor);
  K.Int(u"downfontcolor", DownFontColor);
  K.Int(u"disabledfontcolor", DisabledFontColor);
  K.Rect(u"activeskinrect", ActiveSkinRect);
  K.Rect(u"downskinrect", DownSkinRect);
  K.Rect(u"disabledskinrect", DisabledSkinRect);
}

void TspDataSkinCheckRadioControl::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  Font.DefineKeys(K, String());
  // These two colours stand beside the font because TspSkinFont holds just one, that of the normal
  // state.
  K.Int(u"activefontcolor", ActiveFontColor);
  K.Int(u"disabledfontcolor", DisabledFontColor);
  // Checked and unchecked, each in normal, active and disabled state, make six marks. One left out
  // of the file reads as a zero rectangle.
  K.Rect(u"checkimagerect", CheckImageRect);
  K.Rect(u"uncheckimagerect", UnCheckImageRect);
  K.Rect(u"activecheckimagerect", ActiveCheckImageRect);
  K.Rect(u"activeuncheckimagerect", ActiveUnCheckImageRect);
  K.Rect(u"disabledcheckimagerect", DisabledCheckImageRect);
  K.Rect(u"disableduncheckimagerect", DisabledUnCheckImageRect);
}

void TspDataSkinStdLabelControl::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  Font.DefineKeys(K, String());
  K.Int(u"activefontcolor", ActiveFontColor);
  K.Int(u"disabledfontcolor", DisabledFontColor);
}

void TspDataSkinPanelControl::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  Font.DefineKeys(K, String());
}

// A section without these colours keeps the constructor's white (0xFFFFFF) and grey (0x808080).
void TspDataSkinBevel::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  K.Int(u"lightcolor", LightColor);
  K.Int(u"darkcolor", DarkColor);
}

void TspDataSkinSplitterControl::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  K.Rect(u"gripperrect", GripperRect);
}

// The edit's keys come first, its four button rectangles included, which here describe the
// drop-down arrow. A missing "itemheight" stays 0, which stands for a height derived from the
// font.
void TspDataSkinComboBox::DefineKeys(TspSkinKeys& K) {
  TspDataSkinEditControl::DefineKeys(K);
  K.Int(u"listcolor", ListColor);
  K.Int(u"selectioncolor", SelectionColor);
  K.Int(u"selectionfontcolor", SelectionFontColor);
  K.Int(u"itemheight", ItemHeight);
}

void TspDataSkinGaugeControl::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  K.Rect(u"progressrect", ProgressRect);
  K.Rect(u"progressarea", ProgressArea);
  K.Flag(u"vertical", Vertical);
}

// A missing "itemheight" keeps the constructor's 20, while a 0 written in the file is taken as 0.
void TspDataSkinPopupMenu::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  Font.DefineKeys(K, String());
  K.Int(u"activefontcolor", ActiveFontColor);
  K.Int(u"disabledfontcolor", DisabledFontColor);
  K.Rect(u"activeitemrect", ActiveItemRect);
  K.Rect(u"dividerrect", DividerRect);
  K.Int(u"itemheight", ItemHeight);
}

// Has no "vertical" key, unlike the gauge and the track bar: each direction has a section of its
// own.
void TspDataSkinScrollBarControl::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  K.Rect(u"firstbuttonrect", FirstButtonRect);
  K.Rect(u"activefirstbuttonrect", ActiveFirstButtonRect);
  K.Rect(u"downfirstbuttonrect", DownFirstButtonRect);
  K.Rect(u"lastbuttonrect", LastButtonRect);
  K.Rect(u"activelastbuttonrect", ActiveLastButtonRect);
  K.Rect(u"downlastbuttonrect", DownLastButtonRect);
  K.Rect(u"thumbrect", ThumbRect);
  K.Rect(u"activethumbrect", ActiveThumbRect);
  K.Rect(u"downthumbrect", DownThumbRect);
  K.Int(u"thumboffset1", ThumbOffset1);
  K.Int(u"thumboffset2", ThumbOffset2);
}

void TspDataSkinListView::DefineKeys(TspSkinKeys& K) {
  TspDataSkinControl::DefineKeys(K);
  Font.DefineKeys(K, String());
  K.Int(u"bgcolor", BGColor);
  // A section without this key keeps "resizebutton", set by the member's initialiser.
  K.Text(u"headername", HeaderName);
}

// Unlike the tree and list views, this class builds on TspDataSkinCustomControl, so its section
// also carries the corner points, "clientrect" and stretch settings.
void TspDataSkinRichEdit::DefineKeys(TspSkinKeys& K) {
  TspDataSkinCustomControl::DefineKeys(K);
  Font.DefineKeys(K, String());
  K.Int(u"bgcolor", BGColor);
}

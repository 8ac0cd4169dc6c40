#pragma once
// Tree and list views in the skin's font and background colour ("treeview" section "treeview",
// "listview" section "listview"; without them, DefaultFont on the window colour), with outside
// skinned scroll bars in place of their own: a bar set as HScrollBar or VScrollBar takes the
// view's range and position, scrolls the view when used (the view takes the bar's OnChange),
// and shows only while the view can scroll that way.

#include "platform/skinpack/SpSkinData.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/TreeView.h"

class TFont;
class TspSkinScrollBar;

template <class TView, class TData>
class TspSkinItemView : public TView, public TspSkinDataClient {
 public:
  TspSkinItemView(TComponent* AOwner, const String& Section);
  ~TspSkinItemView() override;

  TspSkinData* SkinData() const { return FSkinData; }
  virtual void SetSkinData(TspSkinData* Value);
  const String& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const String& Value);
  TFont* DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(TFont* Value);
  bool UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool Value);
  TspSkinScrollBar* HScrollBar() const { return FBars[0]; }
  void SetHScrollBar(TspSkinScrollBar* Value) { SetBar(false, Value); }
  TspSkinScrollBar* VScrollBar() const { return FBars[1]; }
  void SetVScrollBar(TspSkinScrollBar* Value) { SetBar(true, Value); }
  // Brings the outside bars to the view's range and position (the view does so when it scrolls,
  // is resized or its content changes).
  void UpdateScrollBars();

  void ChangeSkinData() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Scrolled() override;

 private:
  void SetBar(bool Vertical, TspSkinScrollBar* Value);
  const TData* Data() const;
  TspSkinData* FSkinData = nullptr;
  String FSkinDataName;
  TFont* FDefaultFont;
  bool FUseSkinFont = true;
  TspSkinScrollBar* FBars[2] = {nullptr, nullptr};
  bool FSyncing = false;
};

extern template class TspSkinItemView<TTreeView, TspDataSkinTreeView>;
extern template class TspSkinItemView<TListView, TspDataSkinListView>;

class TspSkinTreeView : public TspSkinItemView<TTreeView, TspDataSkinTreeView> {
 public:
  explicit TspSkinTreeView(TComponent* AOwner) : TspSkinItemView(AOwner, u"treeview") {}
};

class TspSkinListView : public TspSkinItemView<TListView, TspDataSkinListView> {
 public:
  explicit TspSkinListView(TComponent* AOwner) : TspSkinItemView(AOwner, u"listview") {}
};

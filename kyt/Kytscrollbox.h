#pragma once
// The scroll box: controls placed on it move into a content panel inside a clipping view panel,
// which is shifted to scroll them, either with a vertical and a horizontal Kyt scroll bar or with
// two full-width buttons at the top and bottom that repeat with acceleration while held. It has
// no skin element of its own: container and postfix go to its buttons and bars.

#include "kyt/Kytskincontainer.h"
#include "platform/vcl/Timer.h"

class TKytButton;
class TKytPanel;
class TKytHScrollBar;
class TKytVScrollBar;

enum TKytScrollBoxStyle { sbsScrolls, sbsButtons };
// Where the bars stand: bottom bar allowed with the vertical bar right or left, the vertical bar
// alone right or left, or no bars at all.
enum TKytScrollsSet { sbsBottomRight, sbsBottomLeft, sbsRight, sbsLeft, sbsScrollNone };

class TKytScrollBox : public TCustomControl, public TKytSkinnableComponent {
 public:
  explicit TKytScrollBox(TComponent* AOwner);
  ~TKytScrollBox() override;

  bool ScrollsVisible() const { return FScrollsVisible; }
  void SetScrollsVisible(bool Value);
  int BtnsHeight() const { return FBtnsHeight; }
  void SetBtnsHeight(int Value);
  TKytScrollBoxStyle Style() const { return FStyle; }
  void SetStyle(TKytScrollBoxStyle Value);
  TKytScrollsSet ScrollsSet() const { return FScrollsSet; }
  void SetScrollsSet(TKytScrollsSet Value);
  const String& SkinPostfix() const { return FSkinPostfix; }
  void SetSkinPostfix(const String& Value);
  TKytSkinContainer* SkinContainer() const { return FSkinContainer; }
  void SetSkinContainer(TKytSkinContainer* Value);

  // The scroll offsets: minus the content panel's left and top.
  int GetScrollXPos() const;
  int GetScrollYPos() const;
  // Through the bar's Value, which clamps; a hidden bar ignores the call.
  void SetScrollXPos(int Value);
  void SetScrollYPos(int Value);
  // The view's width (height) minus the content's: zero or negative.
  int GetMaxScrollXPos() const;
  int GetMaxScrollYPos() const;

  // Moves the box's own new children into the content panel, sizes it to them and updates the
  // scrolling parts.
  void ReSize();

  TKytPanel* ContentPanel() const { return FContentPanel; }
  TKytPanel* ViewPanel() const { return FViewPanel; }
  TKytButton* TopButton() const { return FTopButton; }
  TKytButton* BottomButton() const { return FBottomButton; }
  TKytVScrollBar* VertScrollBar() const { return FVertScrollBar; }
  TKytHScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
  TTimer* RepeatTimer() const { return FTimer; }

  TNotifyEvent OnScroll;

  // No element of its own: the container's calls have nothing to do.
  void ChangeThema(bool) override {}
  void RefreshSkin(TKytSkinContainer*) override {}
  void ResetSkinElement() override {}
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  bool IsPart(const TControl* Control) const;
  void SetScrolls();
  void SetBarScrolls();
  void SetButtonScrolls();
  void ScrollChange();
  void BtnClick(TObject* Sender);
  void TimerTimer();
  void BtnMouseDown(TObject* Sender);
  void BtnMouseUp();

  bool FScrollsVisible = true;
  int FBtnsHeight = 16;
  TKytScrollBoxStyle FStyle = sbsScrolls;
  TKytScrollsSet FScrollsSet = sbsBottomRight;
  String FSkinPostfix;
  TKytSkinContainer* FSkinContainer = nullptr;
  int FOverflowWidth = 0;
  int FOverflowHeight = 0;
  int FButtonStep = 3;
  TObject* FPressedButton = nullptr;
  TKytVScrollBar* FVertScrollBar;
  TKytHScrollBar* FHorzScrollBar;
  TKytButton* FTopButton;
  TKytButton* FBottomButton;
  TKytPanel* FViewPanel;
  TKytPanel* FContentPanel;
  TTimer* FTimer;
};

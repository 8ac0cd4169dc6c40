#pragma once
// The page control with its tab strip drawn by itself into a back buffer: flat or 3D tabs in
// plain colours, or skin pictures, and a hot tab that follows the mouse. The mouse is polled
// every 25 ms; the buffer is regenerated when the hot tab changes and drawn at least every
// 100 ms. Hit-testing, page switching and the pages stay the platform page control's.

#include <cstdint>
#include <memory>
#include <vector>

#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Timer.h"

class TKytPageControl : public TKytSkinned<TPageControl> {
 public:
  explicit TKytPageControl(TComponent* AOwner);
  ~TKytPageControl() override;

  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);

  // The owner-draw handler: stores the tab's rectangle and draws the buffer with that tab
  // selected and hot.
  void PageControlDrawTab(TObject* Control, int TabIndex, const TRect& Rect, bool Active);
  // Redraws the whole buffer with page Selected selected and page Hot hot (-1: none).
  void GenerateBitmap(int Selected, int Hot);
  void updTimerTimer();
  // Draws the buffer on the control.
  void PageControlChange(TObject* Sender);

  // The strip as last generated, and the page drawn hot.
  TBitmap* BackBuffer() const { return FBuffer.get(); }
  int HotPage() const { return FHotPage; }
  TTimer* UpdateTimer() const { return FTimer; }

 protected:
  void SkinChanged() override;
  // The 24 tab pictures are read.
  bool FitsSkinElement(const TKytSkinElement& Element) const override;

 private:
  // A tab's rectangle as the owner-draw handler last got it; a page not yet drawn has none.
  struct StoredTab {
    TRect rect{};
    bool set = false;
  };
  const StoredTab* Stored(int Page) const;
  // The rectangle of a page's tab (by its visible index); empty for a hidden page.
  TRect PageTabRect(int Page);
  void DrawSkinnedTabs(TCanvas* Canvas, int Selected, int Hot);
  void DrawPlainTabs(TCanvas* Canvas, int Selected, int Hot, bool Framed);
  void DrawCaption(TCanvas* Canvas, int Page, TRect R, int Lift, bool Skinned);

  std::unique_ptr<TBitmap> FBuffer;
  bool FStoreMade = false;
  std::vector<StoredTab> FStore;
  int FHotPage = -1;
  bool FDirty = false;
  std::uint32_t FLastDrawTick = 0;
  TColor FRememberedColor;
  TTimer* FTimer;
  TKytBorderStyle FBorderStyle = sRect3D;
  TColor FBorderColor = clBtnShadow;
};

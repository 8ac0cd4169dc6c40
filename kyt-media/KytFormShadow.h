#pragma once
// A soft drop shadow behind a skinned form: a borderless, layered, click-through window a
// little larger than the form, kept directly behind it. The picture comes from the skin's
// "formshadow" section named by SkinDataName (nine-sliced from its stretch points); the
// shadow follows the form through two thread-wide window-procedure hooks that all shadows of
// the thread share. The owner must be the form.
//
// Only where the platform lets a program restack its own windows (X11, and the offscreen
// platform of the tests): elsewhere (Wayland) the shadow stays inactive and the form unchanged.

#include <memory>
#include <vector>

#include "kyt-media/ShadowPicture.h"
#include "platform/skinpack/SpSkinData.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Hooks.h"
#include "platform/vcl/Timer.h"

class TspDynamicSkinForm;

enum TUpdateAction { uaResize, uaMove, uaDelay, uaActivate, uaUpdate };

class TKytFormShadow : public TspSkinComponent {
 public:
  explicit TKytFormShadow(TComponent* AOwner);
  ~TKytFormShadow() override;

  const String& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const String& Value);
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  // Clears the shadow where the alpha picture is fully opaque (where the form itself stands).
  bool HideOpaquePixels() const { return FHideOpaquePixels; }
  void SetHideOpaquePixels(bool Value);
  // 0..255, scaling the picture's alpha.
  int Alpha() const { return FAlpha; }
  virtual void SetAlpha(int Value);

  // A picture without a skin: used when both pictures have the same size; otherwise the skin's
  // picture comes back.
  void SetShadowParam(TBitmap* FormImage, TBitmap* AlphaImage, TPoint LeftTop, TPoint RightBottom,
                      int LeftSpacing, int TopSpacing, int RightSpacing, int BottomSpacing);

  void BeforeChangeSkinData() override;
  void ChangeSkinData() override;

  // The shadow's picture for a Target-sized window (the caller frees it); null for an empty
  // target or without a picture.
  virtual TBitmap* RenderShadow(const TRect& Target);
  // The shadow window, once made.
  TForm* ShadowWindow() const { return FShadowWindow; }
  // How far the shadow sticks out on each side.
  TRect Spacing() const { return TRect(FLeftSpacing, FTopSpacing, FRightSpacing, FBottomSpacing); }

  static constexpr const char16_t* ShadowControlPropName = u"PROP_SHADOW_PTR";

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual TForm* GetTargetForm() const;
  virtual void InitializeResources();
  virtual bool Initialize();
  virtual void Deinitialize();
  virtual void HandleForm();
  virtual void UnhandleForm();
  virtual void UpdateShadow(TUpdateAction Action);
  virtual void ProcessFormMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  virtual bool ProcessFormRetMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  virtual void UpdateShadowData();

 private:
  static LRESULT CallWndProcHook(int Code, WPARAM WParam, LPARAM LParam);
  static LRESULT CallWndProcRetHook(int Code, WPARAM WParam, LPARAM LParam);
  static HHOOK WndProcHookHandle;
  static HHOOK WndProcRetHookHandle;
  static int WndProcHookRefCount;
  static std::vector<TKytFormShadow*>* UnhandledForms;

  void OnUpdateTimer(TObject* Sender);
  void FreePictures();
  void SetSpacings(int Left, int Top, int Right, int Bottom);
  void CreateShadowWindow();
  void HideShadowWindow();
  TWindowState FormWindowState() const;

  String FSkinDataName = u"FormShadow";
  bool FEnabled = true;
  bool FHideOpaquePixels = true;
  int FAlpha = 255;

  bool FInitialized = false, FHandled = false, FOwnPictures = false;
  HWND FFormWindow = nullptr;  // the window the property is set on, while handled
  TspDynamicSkinForm* FSkinForm = nullptr;
  TForm* FShadowWindow = nullptr;
  bool FHasPicture = false;       // the shadow window holds a rendered picture
  TBitmap* FFormImage = nullptr;  // the skin's picture, or owned with FOwnPictures
  std::unique_ptr<TBitmap> FAlphaImage;
  int FWidth = 0, FHeight = 0;
  int FLeftSpacing = 0, FTopSpacing = 0, FRightSpacing = 0, FBottomSpacing = 0;
  TPoint FLeftTop;
  int FRightMargin = 0, FTopMargin = 0;
  int FSkinControlIndex = -1;
  TShadowPixels FBuffer;
  TTimer* FTimer;
};

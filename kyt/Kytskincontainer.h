#pragma once
// The skin container: one skin file, the elements loaded from it on demand and shared by
// reference count, and the skinned components registered with it, which it tells when the skin,
// the theme state or the theme manager changes. While they re-bind it can cover the owner form
// with a picture of its old look fading to grey.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kyt/Kytskinelement.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/rtl/Streams.h"

class TZorbThemeManager;
class TForm;

// The Kyt controls' private messages.
constexpr UINT MSG_SHAREIMAGE = 0x8066;     // wParam the TKytShareImage that changed, lParam 0
constexpr UINT WM_GETBKGRND = 0x8078;       // wParam a TCanvas*: paint your background into it
constexpr UINT MSG_REFRESHBKGRND = 0x8079;  // the background behind you changed
constexpr UINT MSG_SKINLINK = 0x807B;       // re-read your pictures through your skin links

// What the container calls on every skinned component, in this order of operations.
class TKytSkinnableComponent {
 public:
  virtual void ChangeThema(bool Flag) = 0;
  virtual void RefreshSkin(TKytSkinContainer* Container) = 0;
  virtual void ResetSkinElement() = 0;
  virtual void Notification(TComponent* AComponent, TOperation Operation) = 0;
  // Whether Element holds every picture, colour and word the component reads. One that does not
  // counts as no element: the component stays listed, holds no reference and draws themed or
  // plain until a later binding finds one that fits.
  virtual bool FitsSkinElement(const TKytSkinElement&) const { return true; }

 protected:
  ~TKytSkinnableComponent() = default;
};

using TKytRefreshItemEvent = std::function<void(TObject* Sender, int Progress, int ProgressMax)>;

class TKytSkinContainer : public TComponent {
 public:
  explicit TKytSkinContainer(TComponent* AOwner);
  ~TKytSkinContainer() override;

  const String& Path() const { return FPath; }
  void SetPath(const String& Value);
  bool GrayscaleChanging() const { return FGrayscaleChanging; }
  void SetGrayscaleChanging(bool Value) { FGrayscaleChanging = Value; }
  bool UseTheme() const { return FUseTheme; }
  void SetUseThema(bool Value);
  int Version() const { return FVersion; }
  int ProductID() const { return FProductID; }
  void SetProductID(int Value);
  TZorbThemeManager* ThemeManager() const { return FThemeManager; }
  void SetThemeManager(TZorbThemeManager* Value);

  // The element of Name (else of DefaultName) with one more reference, or null. A component is
  // listed for notifications (at the front when AtFront) even when no element is found.
  TKytSkinElement* RegisterComponent(const String& Name, const String& DefaultName,
                                     TKytSkinnableComponent* Component, bool AtFront);
  void UnregisterComponent(const String& Name, const String& DefaultName, TKytSkinnableComponent* Component);
  // Takes Component off the list and gives back the reference it holds on Element (may be null).
  void ReleaseComponent(TKytSkinnableComponent* Component, TKytSkinElement* Element);
  TKytSkinElement* FindSkinElement(const String& Name) const;
  // Reads one element from the file: not listed, no reference. Null for a name being loaded,
  // so links that form a cycle end there.
  TKytSkinElement* LoadComponent(const String& Name);
  void DeleteElement(TKytSkinElement* Element);
  void Refresh();
  void NotifyComponents();
  void SendChangeThemaEvent(bool Flag);
  bool IsValid(const String& FileName);
  bool GetValid() const { return !FPath.empty() && Valid; }
  int GetCount() const { return static_cast<int>(Elements.size()); }
  TKytSkinElement* GetSkinElement(int Index) const { return Elements.at(Index); }
  int GetRefreshingCount() const;

  void CreateScreenShot();
  void UpdateScreenShot();
  void DeleteScreenShot();
  void FrmWndMeth(TMessage& Message);

  bool Valid = false;
  std::vector<TKytSkinElement*> Elements;
  std::vector<TKytSkinnableComponent*> Components;
  TColor DefaultColors[16];

  static bool UseDefaultFont;
  static String DefaultFontName;

  TNotifyEvent OnStartRefreshSkin;
  TNotifyEvent OnEndRefreshSkin;
  TKytRefreshItemEvent OnRefreshItem;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool ReadHeader(TStream& Stream);
  TKytSkinElement* BuildElement(const String& Name, const kytskin::RecordHeader& Header,
                                const kytskin::RecordPayload& Payload);
  TKytSkinElement* RegisterLink(const std::string& Name);
  void ReadDefaultColors();
  // Makes the record index current for the open skin file, reading its header and records when
  // the file is not the one indexed; false when its header is not accepted.
  bool IndexRecords(TFileStream& Stream);
  // Where `name`'s record starts in the indexed file, -1 when it has none.
  std::int64_t RecordStart(const std::string& name) const;
  template <class Call>
  void ForEachComponent(Call call);

  bool FGrayscaleChanging = false;
  bool FUseTheme = false;
  int FVersion = -1;
  int FProductID = -1;
  int FFrozenCount = -1;
  int FProgress = -1;
  String FPath;
  TZorbThemeManager* FThemeManager = nullptr;
  TForm* FOverlay = nullptr;
  TControlCanvas* FOverlayCanvas = nullptr;
  TBitmap* FShot = nullptr;
  TWndMethod FOverlayWindowProc;
  std::vector<std::string> FLoading;  // names whose records are being read
  bool FDestroying = false;
  // Where each record starts, for the skin file as it was when it was read through: a file of
  // another identity (replaced, rewritten) is read through again, never looked up here.
  struct RecordIndex {
    TFileIdentity File;
    std::unordered_map<std::string, std::int64_t> Starts;
  };
  std::optional<RecordIndex> FIndex;
};

// The protocol every skinned component follows, kept in one place (kyt/KytSkinned.h wraps it for
// the controls): the component owns one binding, forwards its SkinContainer/SkinPostfix setters and
// the container's calls to it, and after each call that returns true applies the element (or the
// theme, or its plain look) and repaints.
class TKytSkinBinding {
 public:
  // BaseName names the element ("TKytButton"); ThemeClasses the visual-style classes ("BUTTON")
  // the binding opens in the container's theme manager, once per manager. With none it is never
  // themed: the component decides that.
  TKytSkinBinding(TKytSkinnableComponent* Component, String BaseName, std::vector<String> ThemeClasses = {},
                  bool AtFront = false);
  TKytSkinBinding(const TKytSkinBinding&) = delete;
  TKytSkinBinding& operator=(const TKytSkinBinding&) = delete;
  // Unregisters and closes the theme classes.
  ~TKytSkinBinding();

  TKytSkinContainer* SkinContainer() const { return FContainer; }
  const String& SkinPostfix() const { return FPostfix; }
  TKytSkinElement* Element() const { return FElement; }
  // No element, the container uses the theme and every theme class is open: read when asked.
  bool Themed() const;
  String ElementName() const { return FBaseName + FPostfix; }
  const String& DefaultName() const { return FBaseName; }

  // False when unchanged.
  bool SetSkinContainer(TKytSkinContainer* Value);
  // False when unchanged; else the component calls its own RefreshSkin(SkinContainer()).
  bool SetSkinPostfix(const String& Value);
  // False when Container is not this component's container.
  bool RefreshSkin(TKytSkinContainer* Container);
  void ResetSkinElement() { FElement = nullptr; }
  // Flag: the container's theme manager changed, and the classes are opened in the new one.
  void ChangeThema(bool Flag);
  // True when the container went away (the component then has no container).
  bool Notification(TComponent* AComponent, TOperation Operation);
  // The component's kind changed its element name: the element of the new name, when it fits,
  // replaces the old one. The component stays registered. False when unchanged.
  bool SetBaseName(const String& Value);
  // What the component reads changed: the element is taken again when it fits.
  void Rebind();

 private:
  // Registers with the container and takes the element when it fits the component.
  void Bind();
  void Unbind();
  // The container's theme manager, when the binding has theme classes.
  TZorbThemeManager* Manager() const;
  void OpenClasses();
  void CloseClasses();

  TKytSkinnableComponent* FComponent;
  String FBaseName;
  std::vector<String> FThemeClasses;
  bool FAtFront;
  String FPostfix;
  TKytSkinContainer* FContainer = nullptr;
  TKytSkinElement* FElement = nullptr;
  // The manager the classes were opened in, and those it accepted: a manager that went away
  // closed them itself.
  TZorbThemeManager* FOpenedIn = nullptr;
  std::vector<String> FOpened;
};

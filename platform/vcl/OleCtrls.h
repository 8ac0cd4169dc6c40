#pragma once
// TOleControl: the base of the generated wrappers of embeddable controls. It creates the object by
// CLSID, is its client site and in-place site, activates it in place inside its own window, keeps
// the object's extent at its bounds in HIMETRIC and hands the object's events to the wrapper:
//
//   class TLucern2 : public TOleControl {
//    public:
//     explicit TLucern2(TComponent* owner)
//         : TOleControl(owner, CLSID_Lucern2, ILucern2::Iid, DIID__ILucern2Events) {}
//     ILucern2* DefaultInterface() { return Server<ILucern2>(); }
//    protected:
//     void InvokeEvent(DISPID id, const std::vector<Variant>& arguments) override;
//   };

#include "platform/com/OleControls.h"
#include "platform/com/OleServer.h"
#include "platform/vcl/Controls.h"

class TOleControl : public TWinControl, protected OleServer {
 public:
  // Creates the object (EOleSysError when that fails), sets this as its client site and
  // initialises it as new.
  TOleControl(TComponent* AOwner, const CLSID& clsid, const IID& defaultInterface, const IID& events);
  // Deactivates the object, closes it, leaves its site and releases it.
  ~TOleControl() override;

  IOleObject* OleObject() const { return FOleObject.Get(); }
  // The object's in-place object while it is active in place; null otherwise.
  IOleInPlaceObject* InPlaceObject() const { return FInPlaceObject.Get(); }

 protected:
  // The window exists: the object is activated in place inside it.
  void CreateWnd() override;
  void DestroyWnd() override;
  void UpdateBoundsRect(const TRect& R) override;
  // The object placed its window itself (IOleInPlaceSite::OnPosRectChange).
  virtual void PosRectChanged(const RECT&) {}

 private:
  class Site;
  void InPlaceActivate();
  void InPlaceDeactivate();
  void SetExtentAndRects();

  ComPtr<IOleObject> FOleObject;
  ComPtr<IOleInPlaceObject> FInPlaceObject;
  ComPtr<Site> FSite;
};

#pragma once
// Objects that can copy their state from one another: Assign asks the source's AssignTo when the
// destination does not know the source's class.

#include "platform/vcl/rtl/SysObject.h"

class TFiler;

class TPersistent : public TObject {
 public:
  // Copies Source into this object; raises EConvertError when neither side knows the other.
  virtual void Assign(TPersistent* Source);

 protected:
  virtual void AssignTo(TPersistent* Dest);
  virtual void DefineProperties(TFiler*) {}
  virtual TPersistent* GetOwner() { return nullptr; }
  friend class TFiler;  // asks for DefineProperties

 private:
  [[noreturn]] void AssignError(TPersistent* Source);
};

#pragma once
// The root of the class library: every VCL object is a TObject, freed through its virtual
// destructor and never copied.

#include "platform/win/WinTypes.h"

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The class's own name, as the class declares it ("TStringList").
  virtual String ClassName() const;

  template <class T>
  bool InheritsFrom() const {
    return dynamic_cast<const T*>(this) != nullptr;
  }
};

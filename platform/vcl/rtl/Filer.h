#pragma once
// The filer a persistent object describes its extra stored data to (DefineProperties). There is
// no form-file reader: a filer collects the definitions, and whoever stores the object calls the
// read or write procedure of each definition it wants.

#include <functional>
#include <vector>

#include "platform/vcl/rtl/Persistent.h"

class TReader;
class TWriter;
class TStream;

class TFiler : public TObject {
 public:
  using TReaderProc = std::function<void(TReader*)>;
  using TWriterProc = std::function<void(TWriter*)>;
  using TStreamProc = std::function<void(TStream*)>;

  struct Definition {
    String Name;
    bool Binary = false;
    bool HasData = false;
    TReaderProc Read;
    TWriterProc Write;
    TStreamProc ReadData;
    TStreamProc WriteData;
  };

  // Ancestor: the object this one is compared with when only differences are stored.
  explicit TFiler(TPersistent* Ancestor = nullptr) : FAncestor(Ancestor) {}

  TPersistent* Ancestor() const { return FAncestor; }
  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData);
  void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData);

  // Asks Instance for its definitions; they replace any collected before.
  void Collect(TPersistent* Instance);
  const std::vector<Definition>& Definitions() const { return FDefinitions; }
  const Definition* Find(const String& Name) const;

 private:
  TPersistent* FAncestor;
  std::vector<Definition> FDefinitions;
};

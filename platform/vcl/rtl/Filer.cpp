/*
 * Gathers what a persistent object declares about its extra stored data: Collect has the object
 * call back into the Define methods, and these append records that Find searches by name.
 */
#include "platform/vcl/rtl/Filer.h"

void TFiler::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                            bool HasData) {
  Definition definition;
  definition.Name = Name;
  definition.HasData = HasData;
  definition.Read = std::move(ReadData);
  definition.Write = std::move(WriteData);
  FDefinitions.push_back(std::move(definition));
}

void TFiler::DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                                  bool HasData) {
  Definition definition;
  definition.Name = Name;
  definition.Binary = true;
  definition.HasData = HasData;
  definition.ReadData = std::move(ReadData);
  definition.WriteData = std::move(WriteData);
  FDefinitions.push_back(std::move(definition));
}

void TFiler::Collect(TPersistent* Instance) {
  FDefinitions.clear();
  // A null Instance simply leaves the list empty.
  if (Instance) Instance->DefineProperties(this);
}

// The first exact match wins; the pointer is good only until the list is next changed.
const TFiler::Definition* TFiler::Find(const String& Name) const {
  for (const Definition& definition : FDefinitions) {
    if (definition.Name == Name) return &definition;
  }
  return nullptr;
}

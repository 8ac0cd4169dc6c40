#pragma once
// The main window of the cover program made for a benchmark: offscreen, on a recording image
// view, with the painters and a registry of its own.

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "faltis/Layers.h"
#include "faltis/Mainform.h"
#include "platform/com/Apartment.h"
#include "platform/engines/lucern3/testing/FakeLucern2.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/VclTesting.h"

struct BenchMainForm {
  BenchMainForm() {
    const std::string registry = (std::filesystem::temp_directory_path() / "faltis-bench-registry").string();
    std::filesystem::create_directories(registry);
    setenv("ZORB_REGISTRY_DIR", registry.c_str(), 1);
    InitVclTesting();
    CoInitialize(nullptr);
    Layers::CreatePainters();
    lucern = std::make_unique<lucern3test::FakeLucern2Class>();
    form = new TMainFrm(nullptr);
    // What the first show makes: the brush sample, the texts, the tools' state.
    form->FormCreate(form);
  }
  ~BenchMainForm() {
    delete form;
    lucern.reset();
    Layers::DestroyPainters();
  }
  std::unique_ptr<lucern3test::FakeLucern2Class> lucern;
  TMainFrm* form = nullptr;
};

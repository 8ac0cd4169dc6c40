#pragma once
// A fixture for the layer tests: the recording painters in place of the real ones, created as
// start-up creates the painters, and the drawing state put back afterwards.

#include <gtest/gtest.h>

#include <memory>

#include "faltis/Layers.h"
#include "faltis/tests/RecordingPainter.h"
#include "platform/com/Com.h"

namespace faltistest {

struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

class LayersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    RegisterRecordingPainter();
    RegisterRecordingTextPainter();
    Layers::CreatePainters();
    ClearPainterLog();
  }
  void TearDown() override {
    Layers::DestroyPainters();
    Layers::DrawingPass = false;
    Layers::DrawTarget = nullptr;
    Layers::ScaledDrawing = false;
    Layers::DrawScale = 1;
    CoUninitialize();
  }
};

// Counts the change notifications of a content.
template <typename Content>
class Counting : public Content {
 public:
  int changes = 0;
  void Changed() override {
    ++changes;
    Content::Changed();
  }
};

}  // namespace faltistest

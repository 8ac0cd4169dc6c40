// Arrays of arbitrary dimensions, bounds, element types and bytes through the resize manager: the
// source and the target of a fit and of a stretch in every interpolation, and the samplers at
// arbitrary points.

#include <cstdint>
#include <cstring>
#include <vector>

#include "kyt-media/Kytresizemanager.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  template <class T>
  T Take() {
    T value{};
    std::uint8_t bytes[sizeof(T)] = {};
    for (auto& b : bytes) b = Byte();
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// One to four dimensions of up to 40 elements each (at most 40^3 x 5 elements in all), lower
// bounds anywhere, bytes from the input.
Kytresizemanager::TImageArray AnyArray(Input& in) {
  const UINT dims = 1 + in.Byte() % 4;
  const VARTYPE types[] = {VT_UI1, VT_UI1, VT_UI1, VT_I2, VT_I4};
  const VARTYPE type = types[in.Byte() % 5];
  std::vector<SAFEARRAYBOUND> bounds(dims);
  for (UINT d = 0; d < dims; ++d) {
    bounds[d].cElements = d == 0 ? in.Byte() % 6 : in.Byte() % 41;
    bounds[d].lLbound = in.Byte() & 1 ? in.Take<LONG>() : 0;
  }
  Kytresizemanager::TImageArray array(SafeArrayCreate(type, dims, bounds.data()));
  if (array) {
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array.get(), &data))) {
      std::size_t bytes = SafeArrayGetElemsize(array.get());
      for (UINT d = 0; d < dims; ++d) bytes *= bounds[d].cElements;
      auto* out = static_cast<std::uint8_t*>(data);
      for (std::size_t i = 0; i < bytes; ++i) out[i] = in.Byte() ^ std::uint8_t(i * 31);
      SafeArrayUnaccessData(array.get());
    }
  }
  return array;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Kytresizemanager::TImageArray source = AnyArray(in);
  Kytresizemanager::TImageArray target = AnyArray(in);
  int width = 0, height = 0;
  Kytresizemanager::GetImageArraySize(source.get(), width, height);
  TKytResizeManager manager;
  const COLORREF background = in.Take<COLORREF>();
  for (int interpolation = 0; interpolation < 3; ++interpolation) {
    manager.Resize(source.get(), target.get(), background, rmFit + interpolation);
    manager.Resize(source.get(), target.get(), background, interpolation);
  }
  manager.Resize(source.get(), target.get(), background, in.Take<int>());
  if (!manager.Attach(source.get())) return 0;
  for (int i = 0; i < 8; ++i) {
    const double x = in.Take<double>(), y = in.Take<double>();
    const int channel = in.Byte() % 3;
    manager.SampleNearest(x, y, channel, 1);
    manager.SampleBilinear(x, y, channel, 2);
    manager.SampleBicubic(x, y, channel, 3);
  }
  return 0;
}

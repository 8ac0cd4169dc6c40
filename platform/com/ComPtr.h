#pragma once
// ComPtr<T>: holds one reference to a COM interface and releases it when it goes.

#include <cstddef>
#include <utility>

#include "platform/com/Unknown.h"

template <typename T>
class ComPtr {
 public:
  using InterfaceType = T;

  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference: the caller keeps its own. Use Attach to take one over.
  ComPtr(T* pointer) : pointer_(pointer) { AddRefHeld(); }
  ComPtr(const ComPtr& other) : pointer_(other.pointer_) { AddRefHeld(); }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  ComPtr(const ComPtr<U>& other) : pointer_(other.Get()) {
    AddRefHeld();
  }
  ~ComPtr() { Reset(); }

  ComPtr& operator=(const ComPtr& other) {
    ComPtr(other).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr(std::move(other)).Swap(*this);
    return *this;
  }
  ComPtr& operator=(T* pointer) {
    ComPtr(pointer).Swap(*this);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  T* Get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  T& operator*() const { return *pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // The address for an out parameter; what was held is released first.
  T** ReleaseAndGetAddressOf() {
    Reset();
    return &pointer_;
  }
  T** GetAddressOf() { return &pointer_; }
  T* const* GetAddressOf() const { return &pointer_; }

  // Takes over a reference the caller owned.
  void Attach(T* pointer) {
    Reset();
    pointer_ = pointer;
  }
  // Gives up the reference without releasing it.
  T* Detach() { return std::exchange(pointer_, nullptr); }
  void Reset() {
    if (T* old = std::exchange(pointer_, nullptr)) old->Release();
  }
  void Swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

  // QueryInterface for U into `result`.
  template <typename U>
  HRESULT As(ComPtr<U>* result) const {
    if (pointer_ == nullptr) return E_POINTER;
    return pointer_->QueryInterface(UuidOf<U>(),
                                    reinterpret_cast<void**>(result->ReleaseAndGetAddressOf()));
  }
  HRESULT AsIID(REFIID iid, void** result) const {
    if (pointer_ == nullptr) return E_POINTER;
    return pointer_->QueryInterface(iid, result);
  }
  // Hands out one more reference.
  HRESULT CopyTo(T** result) const {
    if (result == nullptr) return E_POINTER;
    *result = pointer_;
    AddRefHeld();
    return S_OK;
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.pointer_ == b.pointer_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.pointer_ == nullptr; }

 private:
  void AddRefHeld() const {
    if (pointer_ != nullptr) pointer_->AddRef();
  }

  T* pointer_ = nullptr;
};

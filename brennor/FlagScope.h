#pragma once
// Sets a flag for the length of a scope, and restores it also when an exception passes.

class FlagScope {
 public:
  FlagScope(bool& Flag, bool Value) : flag_(Flag), old_(Flag) { flag_ = Value; }
  ~FlagScope() { flag_ = old_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

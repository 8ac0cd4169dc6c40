#pragma once
// The optional diagnostic log: UTF-16LE text without byte-order mark, appended entry by entry.

#include <cstdint>
#include <string_view>

#include "platform/win/Windows.h"

class ImageLog {
 public:
  // Stores the name up to its first NUL; an empty name switches the log off.
  void SetFileName(std::u16string_view name);
  bool Enabled() const { return !fileName_.empty() && muted_ == 0; }

  // Keeps the log silent while it lives, for steps the caller did not ask for.
  class Muted {
   public:
    explicit Muted(ImageLog& log) : log_(log) { ++log_.muted_; }
    ~Muted() { --log_.muted_; }
    Muted(const Muted&) = delete;
    Muted& operator=(const Muted&) = delete;

   private:
    ImageLog& log_;
  };

  void Text(std::u16string_view text) const;
  // The label, two TABs and the low 32 bits of `value` as a signed decimal, with no line end.
  void Number(std::u16string_view label, std::int64_t value) const;

 private:
  // Each entry opens the file, appends and closes it again, so other objects and runs can share
  // it; an entry whose open fails is dropped.
  void Append(std::u16string_view text) const;

  String fileName_;
  int muted_ = 0;
};

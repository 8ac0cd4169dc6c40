#pragma once
// A fresh registry for each test, the documents folder and an opener that records the arguments
// it is started with, one line each after a line with their count.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/vcl/VclTesting.h"
#include "platform/win/tests/TempFolder.h"

// A file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& Path) {
  std::ifstream file(Path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// "%xx" sequences as the bytes they stand for.
inline std::string PercentDecode(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

class FaltisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORB_REGISTRY_DIR", folder_.Path().c_str(), 1);
    InitVclTesting();
    const std::string opener = folder_.Native("opener");
    std::ofstream(opener) << "#!/bin/sh\n{ echo $#; for a in \"$@\"; do echo \"$a\"; done; } >> '"
                          << folder_.Native("opened") << "'\n";
    ::chmod(opener.c_str(), 0755);
    setenv("ZORB_OPENER", opener.c_str(), 1);
    std::filesystem::create_directories(folder_.Native("documents"));
    setenv("XDG_DOCUMENTS_DIR", folder_.Native("documents").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZORB_OPENER");
    unsetenv("XDG_DOCUMENTS_DIR");
  }
  // Each start of the opener: its arguments, once `count` starts were recorded.
  std::vector<std::vector<std::string>> Opened(std::size_t count) const {
    std::vector<std::vector<std::string>> opened;
    for (int tries = 0; tries < 500 && opened.size() < count; ++tries) {
      if (tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      opened.clear();
      std::ifstream file(folder_.Native("opened"));
      std::size_t arguments = 0;
      // The opener writes a start's count and its arguments one line at a time: a start whose
      // lines are not all there yet is not counted.
      while (file >> arguments) {
        file.ignore();
        opened.emplace_back(arguments);
        bool whole = true;
        for (std::string& argument : opened.back()) whole = whole && std::getline(file, argument);
        if (!whole) {
          opened.pop_back();
          break;
        }
      }
    }
    return opened;
  }
  TempFolder folder_;
};

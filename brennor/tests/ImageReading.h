#pragma once
// Images the writer made, read back by xorriso: an outside reader, not the writer's own.

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// Every file and folder of an ISO image as "/path", in xorriso's order.
inline std::vector<std::string> ImageListing(const std::string& Image) {
  std::vector<std::string> paths;
  const std::string command = "xorriso -indev '" + Image + "' -find / 2>/dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[4096];
    while (fgets(line, sizeof line, pipe)) {
      std::string path(line);
      while (!path.empty() && (path.back() == '\n' || path.back() == '\'')) path.pop_back();
      if (!path.empty() && path.front() == '\'') path.erase(0, 1);
      if (path.size() > 1 && path.front() == '/') paths.push_back(path);
    }
    pclose(pipe);
  }
  return paths;
}

// The content of one file of an image; "(missing)" when xorriso cannot extract it.
inline std::string ExtractFromImage(const std::string& Image, const std::string& Path) {
  const std::string out = Image + ".extracted";
  std::remove(out.c_str());
  const std::string command = "xorriso -osirrox on -indev '" + Image + "' -extract '" + Path +
                              "' '" + out + "' >/dev/null 2>&1";
  if (system(command.c_str()) != 0) return "(missing)";
  std::ifstream in(out, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(out.c_str());
  return content;
}

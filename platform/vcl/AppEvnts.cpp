/*
 * Keeps one process-wide list of the living TApplicationEvents, which join on construction and
 * leave on destruction.
 */
#include "platform/vcl/AppEvnts.h"

#include <algorithm>

namespace {
std::vector<TApplicationEvents*>& Instances() {
  // Created on first use, so even a component built during static initialisation finds it ready.
  static std::vector<TApplicationEvents*> instances;
  return instances;
}
}  // namespace

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) { Instances().push_back(this); }

TApplicationEvents::~TApplicationEvents() {
  auto& list = Instances();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<TApplicationEvents*>& TApplicationEvents::All() { return Instances(); }

String GetShortHint(const String& Hint) {
  const auto bar = Hint.find(u'|');
  // "Save|Saves the file" gives "Save"; a leading bar gives an empty text.
  return bar == String::npos ? Hint : Hint.substr(0, bar);
}

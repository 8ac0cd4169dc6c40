#pragma once
// The tree behind a DOM document and every node object taken from it. Node objects hold the
// storage, so they keep the document alive. Nodes made but not yet inserted, and nodes removed,
// wait under a hidden element of the same tree, which nothing else shows.

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/com/Com.h"

struct ParseFailure {
  LONG code = 0;  // 0 when the last load succeeded
  String reason;
  LONG line = 0;
  LONG linePosition = 0;
  LONG filePosition = 0;
  String url;
};

class DomStorage {
 public:
  DomStorage();

  pugi::xml_document& Tree() { return tree_; }
  pugi::xml_node Document() { return tree_; }
  // Where nodes outside the tree are kept.
  pugi::xml_node Waiting() { return waiting_; }
  bool IsHidden(pugi::xml_node node) const { return node == waiting_; }
  // Whether `node` is in the document's tree (not waiting).
  bool InTree(pugi::xml_node node) const;

  // Changes on every change of structure, so that live lists know to refresh.
  std::uint64_t Generation() const { return generation_; }
  void Changed() { ++generation_; }

  // Parses `bytes` (UTF-8, UTF-16 with a byte-order mark, or declared ISO-8859-1) in place of the
  // tree; on failure the tree is empty and `Failure()` says why.
  bool Load(std::string bytes, const String& url);
  // The same for a text already in UTF-8 (a document's text handed over as a string).
  bool LoadUtf8(std::string xml, const String& url);
  const ParseFailure& Failure() const { return failure_; }
  // The size of the text the tree was last parsed from (0 after a failure).
  std::size_t SourceSize() const { return source_.size(); }
  bool preserveWhiteSpace = false;
  bool async = true;

 private:
  void AddWaitingArea();

  std::string source_;  // the text the tree was parsed from in place
  pugi::xml_document tree_;
  pugi::xml_node waiting_;
  std::uint64_t generation_ = 0;
  ParseFailure failure_;
};

// The node's markup as saved: no declaration added, no indentation, `<Name/>` for empty elements.
std::string SerialiseNode(pugi::xml_node node, DomStorage& storage);
std::string SerialiseAttribute(pugi::xml_attribute attribute);
// Writes `bytes` to `path` through a temporary file beside it; the old file stays on failure.
HRESULT WriteFileReplacing(const std::string& path, const std::string& bytes);

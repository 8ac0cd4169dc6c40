#pragma once
// Turns the compilation into a libisofs image: ISO 9660 + Joliet + Rock Ridge, El Torito on
// request, and for an imported session or image the nodes that carry their old content.

#include "platform/engines/tessel3/Libisofs.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engines/tessel3/ItemTree.h"

namespace tessel3 {

struct VolumeSettings {
  std::string label;           // UTF-8 as given
  std::int32_t fileSystem = 2;  // kept; the file systems written follow from `udfRevision`
  // 0: ISO 9660 + Joliet + Rock Ridge; else UDF of this revision (0x0102, 0x0201, 0x0250) with
  // the ISO 9660 tree beside it over the same file extents.
  std::uint16_t udfRevision = 0;
  bool udfAlone = false;  // with `udfRevision`: no ISO 9660 descriptors before the UDF ones
  bool fileTimesFromSource = true;  // "CD File Time" 4; else every node gets the write time
  bool bootEnabled = false;
  std::string bootImagePath;
};

class SectorStream;
struct UdfBridge;

// The tree that session and image items were imported from: where to read it again.
class ImportedTree {
 public:
  virtual ~ImportedTree() = default;
  // A new reference to a data source over the medium, or nullptr when it cannot be opened.
  virtual IsoDataSource* openSource() = 0;
  virtual std::uint32_t startBlock() const { return 0; }
  // An image's sectors from the first, to copy it whole; nullptr for a disc's session.
  virtual std::unique_ptr<SectorStream> wholeStream();
};

// Reads a disc image file.
class ImageFileTree : public ImportedTree {
 public:
  explicit ImageFileTree(std::string path) : path_(std::move(path)) {}
  IsoDataSource* openSource() override;
  std::unique_ptr<SectorStream> wholeStream() override;

 private:
  std::string path_;
};

struct IsoImageDeleter {
  void operator()(IsoImage* image) const { iso_image_unref(image); }
};
using IsoImagePtr = std::unique_ptr<IsoImage, IsoImageDeleter>;

struct BurnSourceDeleter {
  void operator()(burn_source* source) const;
};
using BurnSourcePtr = std::unique_ptr<burn_source, BurnSourceDeleter>;

// Called on the generator thread with the source path of each own file as its reading begins.
using FileOpened = std::function<void(const std::string& path)>;

struct ComposeRequest {
  const ItemTree* tree = nullptr;
  VolumeSettings volume;
  ImportedTree* imported = nullptr;  // needed when the tree holds session or image items
  bool appendSession = false;        // write a session that follows the imported one
  std::uint32_t sessionStart = 0;    // its first sector (libisofs' ms block)
  std::time_t writeTime = 0;         // when 0, the current time
  FileOpened fileOpened;             // may be empty
  bool layoutOnly = false;           // only the size is wanted; nothing will be read
  // Where an own file is read from, when not from its source (a cached copy).
  std::function<std::string(const Item&)> readPathOf;
  // What `fileOpened` reports for a file of the imported session or image (else its source).
  std::function<std::string(const Item&)> reportedPathOf;
};

// A composed image, ready to stream. `error` is 0 or the writer's code for why it failed.
struct ComposedImage {
  IsoImagePtr image;
  BurnSourcePtr source;
  std::int64_t sectors = 0;
  int error = 0;
  std::shared_ptr<UdfBridge> udf;  // set for a UDF bridge image; `sectors` counts it whole
};

// Builds the image and starts libisofs' generator. The generator thread calls `fileOpened`;
// `request` must outlive the returned source.
ComposedImage ComposeImage(const ComposeRequest& request);

// Sectors the session would take, without reading any file content.
std::int64_t ComposedSectors(const ComposeRequest& request, int* error = nullptr);

// ISO 9660 and Joliet volume ids for a label.
std::string IsoVolumeId(const std::string& label);
std::string JolietVolumeId(const std::string& label);

// One-time libisofs set-up (UTF-8 names, quiet messages); safe to call often.
void EnsureLibisofs();

}  // namespace tessel3

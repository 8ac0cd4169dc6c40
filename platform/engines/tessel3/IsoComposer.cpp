/*
 * Builds a libisofs node tree from the compilation's items and turns it into a burn source with a
 * known length in sectors. ComposeImage drives the work: Composer makes the tree, NewWriteOpts
 * sets how it is laid out, and for a UDF disc a bridge layout is computed over the same items.
 * When the tree holds session or image items, Composer first loads the old medium and indexes its
 * files by path, so that those items can find their content while the new folders are filled.
 * ComposedSectors takes the same route with only the layout asked for. File streams keep a pointer
 * to the request, which therefore has to outlive the source.
 */
#include "platform/engines/tessel3/IsoComposer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/engines/tessel3/DvdVideo.h"
#include "platform/engines/tessel3/ImageImport.h"
#include "platform/engines/tessel3/SourceStream.h"
#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/UdfBridge.h"
#include "platform/engines/tessel3/UdfImport.h"

namespace tessel3 {

namespace {

// Counts the characters kept in the id, not those read from the label.
constexpr std::size_t kIsoVolumeIdLength = 32;
constexpr int kIsoLevel = 3;  // files over 4 GiB in several extents
// These flags alone would also leave the content out of the image, so addBoot combines them with
// LIBISO_HIDE_BUT_WRITE.
constexpr int kHiddenEverywhere = LIBISO_HIDE_ON_RR | LIBISO_HIDE_ON_JOLIET | LIBISO_HIDE_ON_1999 |
                                  LIBISO_HIDE_ON_HFSPLUS | LIBISO_HIDE_ON_FAT;

struct WriteOptsDeleter {
  void operator()(IsoWriteOpts* opts) const { iso_write_opts_free(opts); }
};

// Holds one libisofs reference of its own: the constructor adds it instead of adopting the
// caller's. A move empties the other object and copying is forbidden, so each reference is
// released once, also when a vector of these grows.
struct NodeRef {
  IsoNode* node = nullptr;
  explicit NodeRef(IsoNode* held) : node(held) { iso_node_ref(node); }
  NodeRef(NodeRef&& other) noexcept : node(other.node) { other.node = nullptr; }
  NodeRef(const NodeRef&) = delete;
  ~NodeRef() {
    if (node) iso_node_unref(node);
  }
};

// The context is the ComposeRequest handed over when the stream was made. Its constness is cast
// away only to fit the void pointer; here it is read as const again.
void SourceOpened(void* context, const char* path) {
  const auto* request = static_cast<const ComposeRequest*>(context);
  if (request->fileOpened) request->fileOpened(path);
}

class Composer {
 public:
  // The time is fixed once, so every node stamped with the write time gets the same one however
  // long composing takes.
  Composer(const ComposeRequest& request, const Item& root) : request_(request), root_(root) {
    now_ = request.writeTime ? request.writeTime : std::time(nullptr);
  }

  // Returns 0 or an error code. `out` owns the image from the moment it exists, so a failure later
  // on leaves a partly filled image there for the caller to drop.
  int build(IsoImagePtr& out) {
    IsoImage* raw = nullptr;
    if (iso_image_new("", &raw) < 0) return kOutOfMemory;
    out.reset(raw);
    image_ = raw;
    if (needsImport(root_)) {
      if (int error = importOld(); error) return error;
    }
    // Set after the import, which brings the old volume's attributes into the image; done earlier,
    // the new label would be overwritten.
    const std::string volumeId = IsoVolumeId(request_.volume.label);
    iso_image_set_volume_id(image_, volumeId.c_str());
    IsoDir* root = iso_image_get_root(image_);
    stampDir(root, root_);
    if (int error = fill(root, root_); error) return error;
    if (request_.volume.fileSystem == kFileSystemDvdVideo) orderVideoFiles(root);
    // Comes after fill, because the boot file and catalogue pick names that the items have not
    // taken in the root.
    if (request_.volume.bootEnabled) return addBoot(root);
    return 0;
  }

 private:
  // Looks through subfolders too and stops at the first hit. Items of origin WholeImage do not
  // count, since add reads them like own files.
  static bool needsImport(const Item& folder) {
    for (const auto& child : folder.children) {
      if (child->origin == ItemOrigin::Session || child->origin == ItemOrigin::Image) return true;
      if (child->folder && needsImport(*child)) return true;
    }
    return false;
  }

  // Loads the old tree into the image, keeps its file nodes by path and empties the root.
  int importOld() {
    if (!request_.imported) return kSourceMissing;
    IsoDataSource* source = request_.imported->openSource();
    if (!source) return kImageOpenError;
    // Must be decided before libisofs is asked to import, as it has no reader for a volume that is
    // UDF only.
    if (ProbeImage(source, request_.imported->startBlock()) == ImageKind::UdfOnly)
      return importUdf(source);
    IsoReadOpts* opts = nullptr;
    iso_read_opts_new(&opts, 0);
    iso_read_opts_set_start_block(opts, request_.imported->startBlock());
    const int result = iso_image_import(image_, source, opts, nullptr);
    iso_read_opts_free(opts);
    iso_data_source_unref(source);
    if (result < 0) return kImageOpenError;
    // libisofs refuses a second boot set-up on an image that already has one, so the imported one
    // goes before addBoot may set its own.
    iso_image_remove_boot_image(image_);
    IsoDir* root = iso_image_get_root(image_);
    // Indexing has to come before the root is emptied, because the walk starts there and the paths
    // are built from the folders passed on the way.
    collect(root, "");
    // The children are listed first and taken out afterwards, so that the folder does not change
    // while it is being iterated.
    std::vector<IsoNode*> tops;
    forEachChild(root, [&](IsoNode* node) { tops.push_back(node); });
    for (IsoNode* node : tops) {
      iso_node_take(node);
      detached_.emplace_back(node);
      iso_node_unref(node);  // detached_ holds the one reference taken over from the parent
    }
    return 0;
  }

  // libisofs cannot read UDF: our reader lists the files and serves their content.
  int importUdf(IsoDataSource* source) {
    udfSource_ = std::make_shared<const OpenDataSource>(source, request_.imported->startBlock());
    if (!udfSource_->ok()) return kImageOpenError;
    udf_ = ReadUdfVolume(*udfSource_);
    if (!udf_.ok) return kImageOpenError;
    collectUdf(udf_.root, "");
    return 0;
  }

  // Keys start with a slash and are looked up by an item's innerPath: `b.txt` in the top folder
  // `A` becomes `/A/b.txt`. Should a path occur twice, emplace keeps the first.
  void collectUdf(const UdfNode& folder, const std::string& path) {
    for (const UdfNode& node : folder.children) {
      const std::string child = path + "/" + node.name;
      if (node.folder) {
        collectUdf(node, child);
      } else {
        udfFiles_.emplace(child, &node);
      }
    }
  }

  // The nodes passed to `visit` are borrowed; a visitor that wants to keep one must take its own
  // reference, as collect does through NodeRef.
  template <typename Visit>
  static void forEachChild(IsoDir* dir, Visit visit) {
    IsoDirIter* iter = nullptr;
    if (iso_dir_get_children(dir, &iter) < 0) return;
    IsoNode* node = nullptr;
    while (iso_dir_iter_next(iter, &node) == 1) visit(node);
    iso_dir_iter_free(iter);
  }

  // Folders are only walked, not indexed, since add makes a new folder for each folder item. Links
  // and special files are passed over, so an item naming one ends in kSourceMissing.
  void collect(IsoDir* dir, const std::string& path) {
    forEachChild(dir, [&](IsoNode* node) {
      const std::string child = path + "/" + iso_node_get_name(node);
      if (iso_node_get_type(node) == LIBISO_DIR) {
        collect(reinterpret_cast<IsoDir*>(node), child);
      } else if (iso_node_get_type(node) == LIBISO_FILE) {
        oldNodes_.emplace(child, NodeRef(node));
      }
    });
  }

  // Folders get read and search permission for everybody and write for nobody. An item without a
  // time of its own falls back to the write time.
  void stampDir(IsoDir* dir, const Item& item) {
    auto* node = reinterpret_cast<IsoNode*>(dir);
    iso_node_set_permissions(node, 0555);
    stampTimes(node, item.mtime ? item.mtime : now_);
  }

  void stampTimes(IsoNode* node, std::time_t sourceTime) {
    const std::time_t time = request_.volume.fileTimesFromSource ? sourceTime : now_;
    iso_node_set_mtime(node, time);
    iso_node_set_atime(node, time);
    iso_node_set_ctime(node, time);
  }

  // libisofs keeps a folder's nodes in a list sorted by name, walked from the front for every node
  // added: fed last name first, each goes in at the front instead of after all the others.
  int fill(IsoDir* dir, const Item& folder) {
    std::vector<const Item*> children;
    children.reserve(folder.children.size());
    for (const auto& child : folder.children) children.push_back(child.get());
    // Sorts pointers, so the item tree keeps its own order. Items `a`, `b`, `c` are added as `c`,
    // `b`, `a`.
    std::sort(children.begin(), children.end(),
              [](const Item* a, const Item* b) { return a->name > b->name; });
    for (const Item* child : children) {
      if (int error = add(dir, *child); error) return error;
    }
    return 0;
  }

  // Recurses with fill through the folders. A folder is made new whatever its origin; the origin
  // matters for files alone.
  int add(IsoDir* dir, const Item& item) {
    if (item.folder) {
      IsoDir* made = nullptr;
      if (iso_image_add_new_dir(image_, dir, item.name.c_str(), &made) < 0) return kOperationError;
      stampDir(made, item);
      return fill(made, item);
    }
    switch (item.origin) {
      case ItemOrigin::Session:
      case ItemOrigin::Image:
        return addOld(dir, item);
      case ItemOrigin::Own:
      case ItemOrigin::WholeImage:
        break;
    }
    return addOwn(dir, item);
  }

  // One import fills either udfFiles_ or oldNodes_, so at most one of the two lookups can succeed.
  // Both are keyed by the path on the old medium, which lets an item be renamed or moved in the
  // compilation and still find its content.
  int addOld(IsoDir* dir, const Item& item) {
    if (const auto udf = udfFiles_.find(item.innerPath); udf != udfFiles_.end()) {
      return addUdfContent(dir, item, *udf->second);
    }
    const auto found = oldNodes_.find(item.innerPath);
    if (found == oldNodes_.end()) return kSourceMissing;
    IsoNode* node = found->second.node;
    // A session appended to the imported one keeps the old file where it is on the disc: the
    // node itself moves and nothing is read. Anything else reads the old content again.
    if (!request_.appendSession || !placed_.insert(node).second) return addOldContent(dir, item, node);
    if (iso_node_get_parent(node)) {
      iso_node_take(node);  // out of its old folder; its reference passes to the new one
    } else {
      iso_node_ref(node);  // a top-level old file, already detached: the new folder needs a reference
    }
    // Renamed while it belongs to no folder: names in the old folder cannot clash with the new
    // one, and the new folder sorts it in under its final name.
    iso_node_set_name(node, item.name.c_str());
    if (iso_dir_add_node(dir, node, ISO_REPLACE_NEVER) < 0) {
      // A failed add, for instance on a name already present, does not take the reference over, so
      // it is given back here. The one in oldNodes_ remains.
      iso_node_unref(node);
      return kOperationError;
    }
    return 0;
  }

  // A new file of `dir` named as the item, over `stream`, whose reference it takes over; nullptr
  // (and the stream released) when it cannot be added.
  IsoNode* addFile(IsoDir* dir, const Item& item, IsoStream* stream) {
    IsoFile* file = nullptr;
    if (iso_image_add_new_file(image_, dir, item.name.c_str(), stream, &file) < 0) {
      iso_stream_unref(stream);
      return nullptr;
    }
    return reinterpret_cast<IsoNode*>(file);
  }

  // A new file sharing an old file's content and attributes, reported as read under the item's
  // source.
  int addOldContent(IsoDir* dir, const Item& item, IsoNode* old) {
    // This stream is borrowed from the old file, so unlike in addUdfContent there is no reference
    // to release after wrapping it.
    IsoStream* oldStream = iso_file_get_stream(reinterpret_cast<IsoFile*>(old));
    const std::string reported = request_.reportedPathOf ? request_.reportedPathOf(item) : item.source;
    IsoStream* stream = ReportingStreamNew(oldStream, reported.c_str(), &SourceOpened,
                                           const_cast<ComposeRequest*>(&request_));
    if (!stream) return kOutOfMemory;
    IsoNode* node = addFile(dir, item, stream);
    if (!node) return kOperationError;
    // Copied from the old node without stampTimes, so an old file keeps its times even when the
    // volume settings ask for the write time.
    iso_node_set_permissions(node, iso_node_get_permissions(old));
    iso_node_set_uid(node, iso_node_get_uid(old));
    iso_node_set_gid(node, iso_node_get_gid(old));
    iso_node_set_mtime(node, iso_node_get_mtime(old));
    iso_node_set_atime(node, iso_node_get_atime(old));
    iso_node_set_ctime(node, iso_node_get_ctime(old));
    return 0;
  }

  int addUdfContent(IsoDir* dir, const Item& item, const UdfNode& file) {
    IsoStream* content = UdfContentStream(udfSource_, file);
    if (!content) return kOutOfMemory;
    const std::string reported =
        request_.reportedPathOf ? request_.reportedPathOf(item) : item.source;
    IsoStream* stream = ReportingStreamNew(content, reported.c_str(), &SourceOpened,
                                           const_cast<ComposeRequest*>(&request_));
    iso_stream_unref(content);  // the reporting stream holds its own reference
    if (!stream) return kOutOfMemory;
    IsoNode* node = addFile(dir, item, stream);
    if (!node) return kOperationError;
    // Mode and times come from the UDF entry, whose modification time serves for all three stamps;
    // here too the file time setting is not consulted.
    iso_node_set_permissions(node, file.mode);
    iso_node_set_mtime(node, file.modified);
    iso_node_set_atime(node, file.modified);
    iso_node_set_ctime(node, file.modified);
    return 0;
  }

  int addOwn(IsoDir* dir, const Item& item) {
    std::string readPath = request_.readPathOf ? request_.readPathOf(item) : item.source;
    struct stat info {};
    // stat follows links, so a link to a regular file is accepted, while a folder, a device or a
    // vanished file gives kSourceMissing. Size and modification time are then taken from the item,
    // but device, inode, mode and owner from the file actually read.
    if (stat(readPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return kSourceMissing;
    IsoStream* stream = SourceStreamNew(readPath.c_str(), item.source.c_str(),
                                        static_cast<off_t>(item.size), info.st_dev, info.st_ino,
                                        &SourceOpened, const_cast<ComposeRequest*>(&request_));
    if (!stream) return kOutOfMemory;
    IsoNode* node = addFile(dir, item, stream);
    if (!node) return kOperationError;
    // The mask drops the file type bits and keeps permissions with set-id and sticky bits: 0100644
    // becomes 0644.
    iso_node_set_permissions(node, info.st_mode & 07777);
    iso_node_set_uid(node, info.st_uid);
    iso_node_set_gid(node, info.st_gid);
    stampTimes(node, item.mtime);
    return 0;
  }

  // The VIDEO_TS files go first on the disc, in the order players read them.
  static void orderVideoFiles(IsoDir* root) {
    IsoNode* video = nullptr;
    if (iso_dir_get_node(root, kVideoTsFolder, &video) != 1 || iso_node_get_type(video) != LIBISO_DIR) {
      return;
    }
    forEachChild(reinterpret_cast<IsoDir*>(video), [](IsoNode* node) {
      if (iso_node_get_type(node) == LIBISO_FILE) {
        // libisofs puts higher weights first, and heeds them only because NewWriteOpts turns file
        // sorting on for the same file system setting.
        iso_node_set_sort_weight(node, DvdVideoWeight(iso_node_get_name(node)));
      }
    });
  }

  // The boot image and its catalogue are written but shown in no directory tree.
  int addBoot(IsoDir* root) {
    const std::string& path = request_.volume.bootImagePath;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return kSourceMissing;
    const std::string imageName = freeRootName(root, "boot.img");
    IsoStream* stream = SourceStreamNew(path.c_str(), path.c_str(), info.st_size, info.st_dev,
                                        info.st_ino, nullptr, nullptr);
    if (!stream) return kOutOfMemory;
    IsoFile* file = nullptr;
    if (iso_image_add_new_file(image_, root, imageName.c_str(), stream, &file) < 0) {
      iso_stream_unref(stream);
      return kOperationError;
    }
    iso_node_set_hidden(reinterpret_cast<IsoNode*>(file), kHiddenEverywhere | LIBISO_HIDE_BUT_WRITE);
    // Floppy emulation needs an exact floppy size: 1440 * 1024 = 1474560 bytes qualifies, one byte
    // more is booted without emulation.
    eltorito_boot_media_type type = ELTORITO_NO_EMUL;
    if (info.st_size == 1200 * 1024 || info.st_size == 1440 * 1024 ||
        info.st_size == 2880 * 1024) {
      type = ELTORITO_FLOPPY_EMUL;
    }
    const std::string catalog = "/" + freeRootName(root, "boot.cat");
    ElToritoBootImage* boot = nullptr;
    if (iso_image_set_boot_image(image_, ("/" + imageName).c_str(), type, catalog.c_str(),
                                 &boot) < 0) {
      return kOperationError;
    }
    // Counted in 512-byte units, so 4 loads 2048 bytes, one CD sector, at boot. It applies only
    // without emulation.
    if (type == ELTORITO_NO_EMUL) el_torito_set_load_size(boot, 4);
    iso_image_set_boot_catalog_hidden(image_, kHiddenEverywhere | LIBISO_HIDE_BUT_WRITE);
    return 0;
  }

  // Hidden nodes still occupy a name in the root, so a free one is sought. With `boot.img` taken
  // it tries `2.boot.img`, then `3.boot.img`; the number goes in front and the extension stays.
  static std::string freeRootName(IsoDir* root, const std::string& name) {
    std::string candidate = name;
    for (int n = 2; iso_dir_get_node(root, candidate.c_str(), nullptr) == 1; ++n) {
      candidate = std::to_string(n) + "." + name;
    }
    return candidate;
  }

  const ComposeRequest& request_;
  const Item& root_;
  std::time_t now_;
  // Borrowed: the caller's pointer passed to build owns the image.
  IsoImage* image_ = nullptr;
  std::map<std::string, NodeRef> oldNodes_;  // old files by path, regular files only
  std::shared_ptr<const OpenDataSource> udfSource_;  // a UDF-only medium's, while streams read it
  UdfVolume udf_;
  // Points into udf_, which must stay unchanged once collectUdf has run.
  std::map<std::string, const UdfNode*> udfFiles_;  // its files by path
  // Old nodes already moved into the new tree. A node can sit in one folder only, so when two
  // items share an innerPath the first gets the node and the second a new file over the same
  // content.
  std::set<IsoNode*> placed_;
  // Keeps the old top-level nodes, and the folders below them, alive while addOld takes files out
  // of them.
  std::vector<NodeRef> detached_;
};

// The caller owns the result; nullptr means it could not be allocated.
IsoWriteOpts* NewWriteOpts(const ComposeRequest& request) {
  IsoWriteOpts* opts = nullptr;
  if (iso_write_opts_new(&opts, 0) < 0) return nullptr;
  // IncrementalLayout predicts directory sizes for images made with these name and tree settings,
  // so a change to them here has to be matched there.
  iso_write_opts_set_iso_level(opts, kIsoLevel);
  iso_write_opts_set_rockridge(opts, 1);
  iso_write_opts_set_joliet(opts, 1);
  iso_write_opts_set_joliet_longer_paths(opts, 1);
  iso_write_opts_set_joliet_long_names(opts, 1);
  iso_write_opts_set_joliet_utf16(opts, 1);
  // Folders may nest deeper than the eight levels ISO 9660 allows, so the compilation's depth is
  // kept as it is.
  iso_write_opts_set_allow_deep_paths(opts, 1);
  iso_write_opts_set_always_gmt(opts, 1);
  iso_write_opts_set_output_charset(opts, "UTF-8");
  // Only the size is wanted: libisofs then lays the image out without starting its generator.
  iso_write_opts_set_will_cancel(opts, request.layoutOnly ? 1 : 0);
  // Attributes and times come from the nodes as composed, not from libisofs' defaults.
  iso_write_opts_set_replace_mode(opts, 0, 0, 0, 0);
  // A DVD-Video disc's files go by sort weight.
  if (request.volume.fileSystem == kFileSystemDvdVideo) iso_write_opts_set_sort_files(opts, 1);
  if (request.appendSession) {
    // In this mode the content of imported nodes is not written again; the new directories point
    // to where it already lies. The block set next makes the new addresses count from the start of
    // the medium.
    iso_write_opts_set_appendable(opts, 1);
    iso_write_opts_set_ms_block(opts, request.sessionStart);
  }
  return opts;
}

}  // namespace

// The order matters: cancel ends the generation while its data still exists, free_data releases
// that data, and the struct itself, allocated by C code, goes last through free.
void BurnSourceDeleter::operator()(burn_source* source) const {
  source->cancel(source);
  source->free_data(source);
  free(source);
}

IsoDataSource* ImageFileTree::openSource() {
  IsoDataSource* source = nullptr;
  return iso_data_source_new_from_file(path_.c_str(), &source) < 0 ? nullptr : source;
}

// Has to run before any other libisofs call. Fixing the local charset makes item names read as
// UTF-8 whatever the process locale is, and call_once makes threads arriving together wait until
// the set-up is complete.
void EnsureLibisofs() {
  static std::once_flag once;
  std::call_once(once, [] {
    iso_init();
    static char utf8[] = "UTF-8";
    iso_set_local_charset(utf8, 0);
    static char never[] = "NEVER";
    static char fatal[] = "FATAL";
    iso_set_msgs_severities(never, fatal, const_cast<char*>("tessel3 : "));
  });
}

// Bytes outside ASCII are dropped, letters are raised and other characters become underscores:
// `Été 2024` gives `T_2024`. A label without ASCII characters gives an empty id.
std::string IsoVolumeId(const std::string& label) {
  std::string id;
  for (unsigned char c : label) {
    if (id.size() == kIsoVolumeIdLength) break;
    if (c >= 0x80) continue;  // d-characters only; multi-byte text lives in the Joliet id
    id.push_back(std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_');
  }
  return id;
}

ComposedImage ComposeImage(const ComposeRequest& request) {
  EnsureLibisofs();
  ComposedImage composed;
  const std::uint16_t udfRevision = request.volume.udfRevision;
  // The UDF structures are written once, at the start of the medium.
  if (udfRevision && (request.appendSession || request.sessionStart != 0)) {
    composed.error = kIncompatibleDiscType;
    return composed;
  }
  // A DVD-Video disc's names and folders; the UDF layout points into this tree.
  std::shared_ptr<const Item> root(&request.tree->root(), [](const Item*) {});
  if (request.volume.fileSystem == kFileSystemDvdVideo) root = DvdVideoRoot(request.tree->root());
  // The Composer lives for this statement only. Its own node references go with it, and the nodes
  // placed in the new tree live on through the image.
  composed.error = Composer(request, *root).build(composed.image);
  if (composed.error) return composed;
  std::unique_ptr<IsoWriteOpts, WriteOptsDeleter> opts(NewWriteOpts(request));
  if (!opts) {
    composed.error = kOutOfMemory;
    return composed;
  }
  if (udfRevision) {
    auto bridge = std::make_shared<UdfBridge>();
    UdfVolumeInfo info;
    info.revision = udfRevision;
    info.label = request.volume.label;
    info.recorded = request.writeTime ? request.writeTime : std::time(nullptr);
    bridge->layout = std::make_unique<UdfLayout>(*root, info);
    // For a DVD-Video disc this keeps the derived tree alive as long as the layout. Otherwise the
    // pointer owns nothing, and the request's own tree has to stay in place.
    bridge->root = root;
    bridge->udfAlone = request.volume.udfAlone;
    // libisofs puts the descriptors meant for the start of the medium here, while the image itself
    // begins at dataStart. It keeps the raw pointer, so the buffer belongs to the bridge and must
    // not be resized afterwards.
    bridge->isoHead.assign(32 * kSectorSize, 0);
    iso_write_opts_set_ms_block(opts.get(), bridge->layout->dataStart());
    iso_write_opts_set_overwrite_buf(opts.get(), bridge->isoHead.data());
    composed.udf = std::move(bridge);
  }
  burn_source* source = nullptr;
  if (iso_image_create_burn_source(composed.image.get(), opts.get(), &source) < 0) {
    composed.error = kOperationError;
    return composed;
  }
  composed.source.reset(source);
  // The source reports bytes. With 1000 sectors from libisofs and a dataStart of 300, a bridge
  // image counts 300 + 1000 + 1 = 1301.
  composed.sectors = source->get_size(source) / kSectorSize;
  // UDF's structures before libisofs' image, and its closing anchor after it.
  if (composed.udf) composed.sectors += composed.udf->layout->dataStart() + 1;
  return composed;
}

// Works on a copy, so the caller's request is left as it was. A failure returns 0, and the reason
// is available only through `error`, which may be null.
std::int64_t ComposedSectors(const ComposeRequest& request, int* error) {
  ComposeRequest layout = request;
  layout.fileOpened = nullptr;
  layout.layoutOnly = true;
  // Declared after `layout` and so destroyed before it, which keeps the request valid for as long
  // as the streams point to it.
  ComposedImage composed = ComposeImage(layout);
  if (error) *error = composed.error;
  return composed.error ? 0 : composed.sectors;
}

}  // namespace tessel3

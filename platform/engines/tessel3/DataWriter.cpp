/*
 * Keeps the tree of items to be recorded and a cursor over it, fills the tree from files, projects
 * and disc images, and turns it into a stream of sectors that can be saved as an image file.
 * Editing methods leave their outcome in lastError_ instead of returning it. Saving and caching
 * run on a single worker thread; tree edits are refused while it is busy, and callers poll
 * progress through shared counters. Generation numbers of the tree and of the settings tell when
 * the computed layout size is out of date.
 */
#include "platform/engines/tessel3/DataWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/engines/tessel3/AtomicFile.h"
#include "platform/engines/tessel3/ImageImport.h"
#include "platform/engines/tessel3/PellamyImage.h"
#include "platform/engines/tessel3/ProjectFile.h"
#include "platform/engines/tessel3/SourceAdder.h"
#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/win/WinStrings.h"

namespace tessel3 {

namespace {

constexpr const char16_t* kDefaultLabel = u"My Disc";
constexpr std::int64_t kChunkSectors = 32;

std::string Utf8(const String& text) { return StringToUtf8(text); }

// Both kinds of slash are refused, since either could be taken for a separator and split one name
// into two levels. The two dot names are refused because they mean folders already there.
bool ValidName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

// Turns an inner path such as /A/B.TXT into \A\B.TXT, the form shown to callers.
std::string InnerPathText(const std::string& innerPath) {
  std::string text = innerPath;
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

}  // namespace

// The cursor starts on the root and is dereferenced unchecked throughout, so an edit that removes
// the item under it must also move it.
DataWriter::DataWriter() : cursor_(&tree_.root()) { EnsureLibisofs(); }

// The worker uses this object's members and so has to end before they are destroyed. Setting
// cancel_ before the join keeps the wait short; otherwise the join could last for a whole image
// save.
DataWriter::~DataWriter() {
  StopReciveMediaChange();
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

// ---- operation frame ----

void DataWriter::startOperation(std::int32_t operation, std::function<int()> work) {
  // A finished worker stays joinable until joined, and assigning a new thread over a joinable one
  // would terminate the process. Callers check for a busy writer first, so this join does not
  // normally wait.
  if (worker_.joinable()) worker_.join();
  cancel_ = false;
  sectorsWritten_ = 0;
  lastError_ = 0;
  // Set before the thread starts, so that a poll right after the call sees the operation, and the
  // worker's closing 0 cannot be overwritten by this line.
  operation_ = operation;
  worker_ = std::thread([this, work = std::move(work)] {
    const int error = work();
    lastError_ = error;
    operation_ = 0;  // last, so a poll that sees 0 finds the final error
  });
}

// On true the caller must return without touching the tree. kBusy stays in lastError_ until
// another call or the finishing worker replaces it.
bool DataWriter::refuseWhileBusy() {
  if (!busy()) return false;
  lastError_ = kBusy;
  return true;
}

// Runs on the worker while sources are opened, as the callback set in composeRequest; the mutex
// guards both fields against a caller polling itemProcessingPath.
void DataWriter::noteProcessed(const std::string& path) {
  std::lock_guard lock(pathsMutex_);
  processedPaths_.push_back(path);
  lastProcessedPath_ = path;
}

String DataWriter::itemProcessingPath() {
  std::lock_guard lock(pathsMutex_);
  // By default the latest path is repeated on each poll. With pathsOnce_ set, paths are handed out
  // once each in the order they were opened, and an empty string means that none is waiting.
  if (!pathsOnce_) return Utf8ToString(lastProcessedPath_);
  if (processedPaths_.empty()) return String();
  const std::string path = processedPaths_.front();
  processedPaths_.pop_front();
  return Utf8ToString(path);
}

std::int64_t DataWriter::sectorsEsitmated() {
  // During an operation this is the figure the operation published, since the tree must not be
  // laid out again under the worker. When idle, a whole image counts its own sectors, or 0 if it
  // cannot be opened, and other trees are laid out.
  if (busy()) return estimate_.load();
  if (wholeImageOnly()) {
    const auto stream = wholeImageStream();
    return stream ? stream->sectors() : 0;
  }
  return volumeImageSizeSectors();
}

// ---- cursor ----

void DataWriter::ItemMoveToRoot() {
  cursor_ = &tree_.root();
  lastError_ = kItemFound;
}

void DataWriter::ItemMoveToChild() {
  if (cursor_->children.empty()) {
    lastError_ = kNoChild;
    return;
  }
  cursor_ = cursor_->children.front().get();
  lastError_ = kItemFound;
}

void DataWriter::ItemMoveToNext() {
  Item* parent = cursor_->parent;
  if (!parent) {
    lastError_ = kNoNext;
    return;
  }
  auto& siblings = parent->children;
  // The loop stops before the last sibling: of three children only indexes 0 and 1 are tried. A
  // cursor on the last one falls through to kNoNext and stays where it is.
  for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
    if (siblings[i].get() == cursor_) {
      cursor_ = siblings[i + 1].get();
      lastError_ = kItemFound;
      return;
    }
  }
  lastError_ = kNoNext;
}

void DataWriter::ItemMoveToParent() {
  // At the root the cursor stays put and the call still reports kItemFound, so the code does not
  // tell a caller that the top was reached.
  if (cursor_->parent) cursor_ = cursor_->parent;
  lastError_ = kItemFound;
}

void DataWriter::ItemMoveToID(std::uint32_t id) {
  Item* item = tree_.find(id);
  if (!item) {
    lastError_ = kUnknownId;
    return;
  }
  cursor_ = item;
  lastError_ = kItemFound;
}

// The root has no source and shows the volume label. Items of an earlier session show that
// session's label, items of an image the path of the image joined to their path inside it, and the
// others their stored source.
String DataWriter::itemSource() const {
  const Item& item = *cursor_;
  if (&item == &tree_.root()) return label_.empty() ? String(kDefaultLabel) : label_;
  switch (item.origin) {
    case ItemOrigin::Session:
      return sessionLabel_.empty() ? String(kDefaultLabel) : Utf8ToString(sessionLabel_);
    case ItemOrigin::Image:
      return Utf8ToString(oldFileText(item));
    case ItemOrigin::Own:
    case ItemOrigin::WholeImage:
      break;
  }
  return Utf8ToString(item.source);
}

// Also the text reported for an item while composing. An item of /x.iso with the inner path
// /A/B.TXT gives /x.iso\A\B.TXT.
std::string DataWriter::oldFileText(const Item& item) const {
  if (item.origin != ItemOrigin::Session) return item.source + InnerPathText(item.innerPath);
  const std::string label = sessionLabel_.empty() ? StringToUtf8(kDefaultLabel) : sessionLabel_;
  return label + InnerPathText(item.innerPath);
}

String DataWriter::itemDestination() const { return Utf8ToString(tree_.discPath(*cursor_)); }

std::int64_t DataWriter::itemSize() const {
  return static_cast<std::int64_t>(tree_.sizeOf(*cursor_));
}

String DataWriter::ExtractFileName(const String& discPath) {
  String path = discPath;
  while (path.size() > 1 && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
  const auto slash = path.find_last_of(u"\\/");
  return slash == String::npos ? path : path.substr(slash + 1);
}

// ---- editing ----

Item* DataWriter::editFolder() {
  // Additions go into the folder under the cursor, or beside the file under it. A null result
  // means the writer is busy and lastError_ is already set.
  if (refuseWhileBusy()) return nullptr;
  return cursor_->folder ? cursor_ : cursor_->parent;
}

void DataWriter::changed() {
  // Only an import has an original state to depart from; without one there is nothing to mark.
  if (imported_) importEdited_ = true;
}

void DataWriter::ItemAdd(const String& path) {
  Item* folder = editFolder();
  if (!folder) return;
  AddOptions options;
  options.mask = addMask_;
  options.merge = mergeOnAdd_;
  // The generation, not the error code, shows whether the tree changed, so a call that adds some
  // items and then reports an error still counts as an edit.
  const auto before = tree_.generation();
  lastError_ = AddSource(tree_, *folder, Utf8(path), options);
  if (tree_.generation() != before) changed();
}

void DataWriter::ItemCreateFolder(const String& name) {
  Item* folder = editFolder();
  if (!folder) return;
  const std::string wanted = Utf8(name);
  if (!ValidName(wanted)) {
    lastError_ = kBadParameter;
    return;
  }
  auto made = std::make_unique<Item>();
  made->folder = true;
  made->madeFolder = true;
  made->name = tree_.freeName(*folder, wanted, false);
  // There is no file behind a folder made here, so its own name serves as the source that
  // itemSource returns.
  made->source = made->name;
  made->mtime = std::time(nullptr);
  // The cursor moves onto the new folder, so that a following ItemAdd goes into it.
  cursor_ = &tree_.add(*folder, std::move(made));
  changed();
  lastError_ = 0;
}

void DataWriter::ItemRename(std::uint32_t id, const String& name) {
  if (refuseWhileBusy()) return;
  // Id 0 stands for the volume: the text becomes the label without the checks made on file names,
  // and the tree is left alone.
  if (id == 0) {
    setVolumeLabel(name);
    lastError_ = 0;
    return;
  }
  // The first failing check decides the error: unknown id, then bad name, then a name in use.
  // Finding the item itself under the wanted name is no conflict, so renaming it to its present
  // name succeeds.
  Item* item = tree_.find(id);
  const std::string wanted = Utf8(name);
  if (!item) {
    lastError_ = kUnknownId;
  } else if (!ValidName(wanted)) {
    lastError_ = kBadParameter;
  } else if (Item* other = tree_.childNamed(*item->parent, wanted); other && other != item) {
    lastError_ = kNameExists;
  } else {
    tree_.rename(*item, wanted);
    changed();
    lastError_ = 0;
  }
}

void DataWriter::ItemDelete() {
  if (refuseWhileBusy()) return;
  if (cursor_ == &tree_.root()) {
    lastError_ = kCannotDeleteItem;
    return;
  }
  // Read before the removal, because the item under the cursor is gone afterwards.
  Item* parent = cursor_->parent;
  tree_.remove(*cursor_);
  cursor_ = parent;
  changed();
  lastError_ = 0;
}

void DataWriter::ItemDeleteAll() {
  if (refuseWhileBusy()) return;
  tree_.clear();
  cursor_ = &tree_.root();
  changed();
  lastError_ = 0;
}

void DataWriter::ItemCopyMove(std::uint32_t id, std::uint32_t folderId, std::int32_t mode) {
  if (refuseWhileBusy()) return;
  Item* item = tree_.find(id);
  Item* folder = tree_.find(folderId);
  if (!item || !folder) {
    lastError_ = kUnknownId;
    return;
  }
  // Putting a folder into itself or into its own subtree would make a loop cut off from the root.
  // The root cannot be moved or copied, and a file cannot take children.
  if (item == &tree_.root() || !folder->folder || tree_.isSameOrBelow(*folder, *item)) {
    lastError_ = kMoveRefused;
    return;
  }
  const bool move = mode == 0;
  // Without this early return the name check below would find the item itself and report a clash.
  // A copy into the same folder does reach that check and is refused.
  if (move && item->parent == folder) {
    lastError_ = 0;
    return;
  }
  if (tree_.childNamed(*folder, item->name)) {
    lastError_ = kMoveNameExists;
    return;
  }
  if (move) {
    tree_.move(*item, *folder);
  } else {
    tree_.copy(*item, *folder);
  }
  changed();
  lastError_ = 0;
}

// ---- volume ----

void DataWriter::setVolumeFileSystem(std::int32_t value) {
  fileSystem_ = value;
  // Makes the next size query lay the volume out again; each setting that can affect the layout
  // has to do the same.
  ++settingsGeneration_;
  lastError_ = 0;
}

void DataWriter::setVolumeLabel(const String& label) {
  label_ = label;
  ++settingsGeneration_;
}

// Other values are ignored without an error, and the earlier setting stays.
void DataWriter::setCdWriteClosed(std::int32_t value) {
  if (value == kWriteClose || value == kWriteLeaveOpen) writeClosed_ = value;
}

VolumeSettings DataWriter::volumeSettings() const {
  // Revisions are written digit by digit in hexadecimal, so 0x0201 is 2.01. With a file system
  // that is neither of the two below, udfRevision keeps its default; for the bridge, any version
  // other than 260 gives 2.01.
  VolumeSettings volume;
  volume.label = Utf8(label_);
  volume.fileSystem = fileSystem_;
  if (fileSystem_ == kFileSystemDvdVideo) volume.udfRevision = 0x0102;  // what players read
  // 2.50, the Blu-ray video revision, for "UDFVersion" 260: 2.60 adds only what rewriting a
  // pseudo-overwritable medium needs, and a whole image is written at once.
  if (fileSystem_ == kFileSystemUdfBridge) volume.udfRevision = udfVersion_ == 260 ? 0x0250 : 0x0201;
  volume.udfAlone = fileSystem_ == kFileSystemUdfBridge && udfOnlyLoaded();
  volume.fileTimesFromSource = fileTimesFromSource_;
  volume.bootEnabled = bootEnabled_;
  volume.bootImagePath = bootImagePath_;
  return volume;
}

ComposeRequest DataWriter::composeRequest() {
  // The request points into this writer, to its tree and its import, and its callbacks capture
  // this. It must not outlive the writer, and the tree must stay unedited while the request is in
  // use.
  ComposeRequest request;
  request.tree = &tree_;
  request.volume = volumeSettings();
  request.imported = imported_.get();
  if (sessionImported_) {
    // The next session refers to the imported one's files; its layout depends on where it starts.
    request.appendSession = true;
    request.sessionStart = static_cast<std::uint32_t>(drive_.core().sectorNextWritable());
  }
  request.fileOpened = [this](const std::string& path) { noteProcessed(path); };
  request.readPathOf = [this](const Item& item) { return cache_.readPathOf(item); };
  request.reportedPathOf = [this](const Item& item) { return oldFileText(item); };
  return request;
}

std::int64_t DataWriter::volumeImageSizeSectors() {
  // The worker may be reading the tree, so the last known size is returned as it is.
  if (busy()) return layoutSectors_;
  // The layout is computed only if the tree or the settings changed since the last one, so ten
  // edits followed by one query cost one layout.
  if (layoutGeneration_ != tree_.generation() || layoutSettingsGeneration_ != settingsGeneration_) {
    const ComposeRequest request = composeRequest();
    // A plain first session of own files is followed edit by edit; anything else is composed.
    const bool plain = !request.imported && !request.appendSession && request.sessionStart == 0 &&
                       request.volume.udfRevision == 0 && !request.volume.bootEnabled &&
                       request.volume.fileSystem != kFileSystemDvdVideo && cache_.empty();
    const std::optional<std::int64_t> followed =
        plain ? incremental_.sectors() : std::optional<std::int64_t>();
    // The incremental count can also have no answer for a plain tree; then the layout is composed
    // in full.
    layoutSectors_ = followed ? *followed : ComposedSectors(request);
    layoutGeneration_ = tree_.generation();
    layoutSettingsGeneration_ = settingsGeneration_;
  }
  return layoutSectors_;
}

// True only while the image is the sole child of the root. Adding anything beside it sends the
// tree through normal composing instead.
bool DataWriter::wholeImageOnly() const {
  const auto& children = tree_.root().children;
  return children.size() == 1 && children.front()->origin == ItemOrigin::WholeImage;
}

std::unique_ptr<SectorStream> DataWriter::wholeImageStream() const {
  // The stream of the import comes first, because it also covers formats whose file is not a flat
  // run of sectors; the file itself is read only when the import offers none.
  if (imported_) {
    if (auto stream = imported_->wholeStream()) return stream;
  }
  return wholeImageOnly() ? FileStream(tree_.root().children.front()->source) : nullptr;
}

// Called on the worker when an image is saved. A null stream comes with a nonzero error, which
// becomes the result of the operation.
std::unique_ptr<SectorStream> DataWriter::sessionStream(int& error) {
  error = 0;
  if (wholeImageOnly()) {
    auto stream = wholeImageStream();
    if (!stream) error = kSourceMissing;
    return stream;
  }
  // Held in a member instead of a local, so that the request is still there while the returned
  // stream is being read.
  activeRequest_ = composeRequest();
  ComposedImage composed = ComposeImage(activeRequest_);
  if (composed.error) {
    error = composed.error;
    return nullptr;
  }
  return ComposedStream(std::move(composed));
}

// ---- disc images ----

void DataWriter::clearImport() {
  // Forgets the import and its flags only; items already added to the tree are not removed.
  imported_.reset();
  sessionImported_ = false;
  importBootable_ = false;
  importEncrypted_ = false;
  importFileSystemType_ = 0;
  importEdited_ = false;
}

// Recognising and reading the image come before clearImport, so a file of unknown format leaves an
// earlier import in place. An error found while reading the folders is reported after it, and then
// no import remains.
void DataWriter::importTaken(const std::string& path, bool parse) {
  std::unique_ptr<ImportedTree> tree = std::make_unique<ImageFileTree>(path);
  ImageKind kind = ProbeTree(*tree);
  std::shared_ptr<PellamyImage> other;
  bool encrypted = false;
  if (kind == ImageKind::Unknown) {
    // Other formats, and protected images: the flat stream the image library makes of them.
    PellamyImage::Opened opened = PellamyImage::Open(path, isoPassword_);
    encrypted = opened.encrypted;
    if (opened.error) {
      // Stored even though the open failed, so that a caller can ask for IsEncryptedImage and
      // learn that a password may be needed.
      importEncrypted_ = encrypted;
      lastError_ = opened.error;
      return;
    }
    other = opened.image;
    tree = std::make_unique<PellamyImageTree>(opened.image);
    kind = ProbeTree(*tree);
  }
  if (kind == ImageKind::Unknown) {
    lastError_ = kUnknownFormat;
    return;
  }
  ImportedImage image;
  if (parse) image = ReadImageTree(*tree, ItemOrigin::Image);
  clearImport();
  importEncrypted_ = encrypted;
  importFileSystemType_ = kind == ImageKind::UdfOnly ? 1 : 0;
  if (parse) {
    // A UDF volume that our reader cannot follow (a virtual or sparable partition) gives no
    // tree: nothing is added, and the caller may take the image whole without parsing.
    if (image.error && kind == ImageKind::UdfOnly) {
      cursor_ = &tree_.root();
      lastError_ = 0;
      return;
    }
    if (image.error) {
      lastError_ = image.error;
      return;
    }
    importBootable_ = image.bootable;
    label_ = Utf8ToString(image.volumeId);
    ++settingsGeneration_;
    for (auto& item : image.items) {
      // Names already in the root win: an imported item with the same name is left out, together
      // with all below it.
      if (tree_.childNamed(tree_.root(), item->name)) continue;
      // Each image item keeps the image path, so that it shows where it came from.
      std::vector<Item*> pending{item.get()};
      while (!pending.empty()) {
        Item* at = pending.back();
        pending.pop_back();
        at->source = path;
        for (auto& child : at->children) pending.push_back(child.get());
      }
      tree_.add(tree_.root(), std::move(item));
    }
    // Kept beyond this call because composeRequest hands it on for the contents of the imported
    // items.
    imported_ = std::move(tree);
  } else {
    struct stat info {};
    stat(path.c_str(), &info);
    auto whole = std::make_unique<Item>();
    whole->origin = ItemOrigin::WholeImage;
    whole->name = std::filesystem::path(path).filename().string();
    whole->source = path;
    // For formats opened through the library, the sectors of its stream are what gets written, and
    // they need not match the size of the file on disk.
    whole->size = other ? static_cast<std::uint64_t>(other->sectors()) * kSectorSize
                        : static_cast<std::uint64_t>(info.st_size);
    whole->mtime = info.st_mtime;
    tree_.add(tree_.root(), std::move(whole));
    imported_ = std::move(tree);
  }
  importEdited_ = false;
  cursor_ = &tree_.root();
  lastError_ = 0;
}

void DataWriter::ISOFileImport(const String& path) {
  if (refuseWhileBusy()) return;
  const std::string file = Utf8(path);
  struct stat info {};
  if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(file.c_str(), R_OK)) {
    lastError_ = kImageOpenError;
  } else {
    importTaken(file, parseImages_);
  }
  // The characters are overwritten before the clear, which alone could leave them in the buffer. A
  // failed import uses up the password too, so it has to be set again before another try.
  isoPassword_.assign(isoPassword_.size(), u'\0');  // never kept beyond the import
  isoPassword_.clear();
}

void DataWriter::ISOFileSaveStart(const String& path) {
  if (refuseWhileBusy()) return;
  isoSaved_ = false;
  phase_ = kPhaseLayout;
  // Has to come before the operation starts, because from then on sectorsEsitmated only returns
  // estimate_ itself.
  estimate_ = sectorsEsitmated();
  {
    std::lock_guard lock(pathsMutex_);
    processedPaths_.clear();
  }
  startOperation(kOperationImageSave, [this, target = Utf8(path)] {
    int error = 0;
    auto stream = sessionStream(error);
    if (!stream) return error;
    // The exact length replaces the estimate once the stream exists.
    estimate_ = stream->sectors();
    // Any return before the commit destroys this object, which removes the temporary file and
    // leaves an earlier target untouched.
    AtomicFile file(target);
    if (!file.ok()) return static_cast<int>(kOperationError);
    phase_ = kPhaseData;
    std::vector<std::uint8_t> buffer(kChunkSectors * kSectorSize);
    // The last chunk may be shorter: 100 sectors are copied as 32, 32, 32 and 4.
    for (std::int64_t done = 0; done < stream->sectors();) {
      // A cancelled save returns 0, as it is not an error; isoSaved_ staying false tells it from a
      // finished one.
      if (cancel_) return 0;
      const std::int64_t count = std::min(kChunkSectors, stream->sectors() - done);
      if (!stream->read(buffer.data(), count)) return static_cast<int>(kSourceMissing);
      if (!file.write(buffer.data(), static_cast<std::size_t>(count * kSectorSize))) {
        return static_cast<int>(kOperationError);
      }
      done += count;
      sectorsWritten_ = done;
    }
    // A cancel that arrives during the last chunk is not seen by the loop, so it is checked once
    // more before the target is replaced.
    if (cancel_) return 0;
    if (!file.commit()) return static_cast<int>(kOperationError);
    isoSaved_ = true;
    phase_ = kPhaseDone;
    return 0;
  });
}

void DataWriter::ISOFileSaveCancel() {
  // Only raises a flag: the worker notices it at its next check, so the operation can still be
  // running when this returns. Other operations are not affected.
  if (operation_ != kOperationImageSave) return;
  cancel_ = true;
  phase_ = kPhaseCancelled;
}

// ---- projects ----

void DataWriter::SaveLayout(const String& path) {
  if (refuseWhileBusy()) return;
  ProjectVolume volume{Utf8(label_), fileSystem_, bootEnabled_, bootImagePath_};
  lastError_ = SaveProject(Utf8(path), tree_, volume);
}

void DataWriter::LoadLayout(const String& path) {
  if (refuseWhileBusy()) return;
  // Loaded into a separate tree, so that a project that cannot be read leaves the present one as
  // it was. Missing sources do not stop the load; that code is passed on at the end.
  ItemTree loaded;
  ProjectVolume volume;
  const int result = LoadProject(Utf8(path), loaded, volume);
  if (result != 0 && result != kSourceMissing) {
    lastError_ = result;
    return;
  }
  // Swap the new tree in item by item, so that ids stay unique across the writer's life.
  tree_.clear();
  clearImport();
  // Each pass copies the first child and removes it from the loaded tree, so the next one moves to
  // the front and the loop ends when none is left.
  while (!loaded.root().children.empty()) {
    Item& first = *loaded.root().children.front();
    tree_.copy(first, tree_.root());
    loaded.remove(first);
  }
  cursor_ = &tree_.root();
  label_ = Utf8ToString(volume.label);
  fileSystem_ = volume.fileSystem;
  bootEnabled_ = volume.bootEnabled;
  bootImagePath_ = volume.bootImagePath;
  ++settingsGeneration_;
  lastError_ = result;
}

// ---- named parameters ----

void DataWriter::SetAdditionalParam(const String& name, const ParamValue& value) {
  // The value is tried as an integer, a flag and a text at once. Where the kind a parameter needs
  // is absent, its setting keeps the old value, and an unknown name is ignored; neither case sets
  // lastError_.
  const std::string key = Utf8(name);
  const auto integer = ParamInteger(value);
  const auto flag = ParamBool(value);
  const auto text = ParamText(value);
  // Null for a value that is no integer, an unknown id or a file, in which case sorting does
  // nothing.
  const auto folderArgument = [&]() -> Item* {
    if (!integer) return nullptr;
    Item* item = tree_.find(static_cast<std::uint32_t>(*integer));
    return item && item->folder ? item : nullptr;
  };
  if (key == "CD File Time") {
    if (integer) fileTimesFromSource_ = *integer == kFileTimeFromSource;
    ++settingsGeneration_;
  } else if (key == "CD File Replace Mode") {
    if (integer) mergeOnAdd_ = *integer == kReplaceMerge;
  } else if (key == "ProcessingPathMode") {
    if (integer) pathsOnce_ = *integer == 1;
  } else if (key == "Sort File Ext") {
    if (text) addMask_ = Utf8(*text);
  } else if (key == "BOOT ENABLED") {
    if (flag) bootEnabled_ = *flag;
    ++settingsGeneration_;
  } else if (key == "BOOT IMAGE FILE NAME") {
    if (text) bootImagePath_ = Utf8(*text);
    ++settingsGeneration_;
  } else if (key == "ParseISOFile") {
    if (flag) parseImages_ = *flag;
  } else if (key == "ISOPassword") {
    if (text) isoPassword_ = *text;
  } else if (key == "Common level") {
    if (refuseWhileBusy()) return;
    tree_.moveOwnFilesToRoot();
    cursor_ = &tree_.root();
    changed();
  } else if (key == "ItemInsertedItem") {
    // First of two steps: this names the item to move, and ItemInsertItemAt then names the item it
    // goes before. The id is looked up only in the second step, so an item deleted in between is
    // simply not found.
    if (integer) insertedItem_ = static_cast<std::uint32_t>(*integer);
  } else if (key == "ItemInsertItemAt") {
    if (refuseWhileBusy()) return;
    Item* item = tree_.find(insertedItem_);
    Item* target = integer ? tree_.find(static_cast<std::uint32_t>(*integer)) : nullptr;
    if (item && target && tree_.insertBefore(*item, *target)) changed();
  } else if (key == "SortByName" || key == "SortBySize" || key == "SortByType" ||
             key == "SortByDate") {
    if (refuseWhileBusy()) return;
    const SortKey sortKey = key == "SortBySize"   ? SortKey::Size
                            : key == "SortByType" ? SortKey::Type
                            : key == "SortByDate" ? SortKey::Date
                                                  : SortKey::Name;
    if (Item* folder = folderArgument()) tree_.sort(*folder, sortKey);
  } else if (key == "UDFVersion") {
    if (integer) udfVersion_ = *integer;
    ++settingsGeneration_;
  } else if (key == "Temp folder") {
    if (text) tempFolder_ = Utf8(*text);
  } else if (key == "Cashing") {
    if (refuseWhileBusy()) return;
    // A value that reads as an integer is not taken for a folder name: 1 starts caching in
    // tempFolder_, while /tmp/x is used as given.
    const std::string folder = text && !ParamInteger(value) ? Utf8(*text) : tempFolder_;
    // The folder is captured by value, as this call has returned by the time the worker uses it.
    startOperation(kOperationCaching, [this, folder] { return cache_.fill(tree_, folder, cancel_); });
  } else if (key == "Stop Cashing") {
    // The operation is checked first, because the same flag would also stop an image save.
    if (operation() == kOperationCaching) cancel_ = true;
  } else if (key == "Clear temp folder") {
    if (refuseWhileBusy()) return;
    cache_.clear(text && !ParamInteger(value) ? Utf8(*text) : tempFolder_);
  } else if (key == "cdVerification") {
    if (flag) verify_ = *flag;
  } else if (key == "Image write mode") {
    if (flag) imageWriteMode_ = *flag;
  }
}

ParamValue DataWriter::GetAdditionalParam(const String& name) {
  const std::string key = Utf8(name);
  if (key == "IsEncryptedImage") return importEncrypted_;
  // Tells whether the imported image is bootable, which is separate from the setting made through
  // BOOT ENABLED.
  if (key == "BootEnabled") return importBootable_;
  if (key == "Record File System Type") return std::int64_t{importFileSystemType_};
  if (key == "ISOSaved") return isoSaved_.load();
  // Not 0: what was loaded has UDF alone, and the UDF file system is what can be written.
  if (key == "Support Joliet") return std::int64_t{udfOnlyLoaded() ? 1 : 0};
  if (key == "volumeImageSizeSectors") {
    // A whole image is not composed, so its size comes from its own stream instead of a layout.
    return wholeImageOnly() ? sectorsEsitmated() : volumeImageSizeSectors();
  }
  if (key == "UDFVersion") return udfVersion_;
  if (key == "cdVerification") return verify_;
  if (key == "Verification ran") return verified_.load();
  // An unknown name gives an empty value, which callers can tell from 0 or false.
  return std::monostate{};
}

}  // namespace tessel3

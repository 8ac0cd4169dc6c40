#pragma once
// The texture thread's helpers: a few threads that read the folder's pictures and draw their
// thumbnails, ahead of the hand-overs to the dialog but not far.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "faltis/Seltexdlg.h"

class TThumbnailWorkers {
 public:
  // Starts one worker per usable core, at most one per file. Each works in an apartment of its
  // own with its own reader and painter.
  TThumbnailWorkers(const String& Folder, std::vector<String> Files);
  // Stops the workers after the file each is on and joins them.
  ~TThumbnailWorkers();
  TThumbnailWorkers(const TThumbnailWorkers&) = delete;
  TThumbnailWorkers& operator=(const TThumbnailWorkers&) = delete;

  // Waits for file First (the files are taken in order), then takes it and the done files right
  // after it, Most in all at most: their thumbnails in file order, null where a file could not be
  // read or drawn.
  std::vector<OwnedArray> Take(std::size_t First, std::size_t Most);

 private:
  void Work();
  void Stop();

  const String FFolder;
  const std::vector<String> FFiles;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<OwnedArray> FThumbnails;  // by file, until taken
  std::vector<bool> FDone;
  std::size_t FNext = 0;   // the next file a worker starts on
  std::size_t FTaken = 0;  // files taken so far
  std::size_t FAhead = 0;  // how far past the taken files the workers may go
  bool FStopping = false;
  std::vector<std::thread> FWorkers;
};

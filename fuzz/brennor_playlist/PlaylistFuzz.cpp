// Playlists come from anywhere (a download, a shared folder): any bytes as ".m3u", ".pls" or
// ".wpl" must read without a crash and in bounded time, whatever count a ".pls" claims. The first
// byte chooses the kind; the rest is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "brennor/Main.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kinds[] = {".m3u", ".pls", ".wpl"};
  const std::string path =
      "/tmp/brennor_playlist_fuzz_" + std::to_string(getpid()) + kinds[data[0] % 3];
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  std::unique_ptr<TStringList> entries(TfrmMainB::ReadPlaylist(Utf8ToString(path)));
  for (int i = 0; i < entries->Count(); ++i)
    if (entries->Strings(i).empty() && data[0] % 3 != 0)
      __builtin_trap();  // only lines may be empty
  unlink(path.c_str());
  return 0;
}

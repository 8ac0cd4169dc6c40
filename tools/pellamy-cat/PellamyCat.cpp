// pellamy-cat: reads a disc image through the ZorbPellamy library as one flat stream of 2048-byte
// sectors and writes it out. The library is loaded beside this program (or where
// HKEY_CLASSES_ROOT registers it) and created by its CLSID, as any outside caller does.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "pellamy/ZorbPellamyLib.h"
#include "platform/com/Com.h"
#include "platform/win/Windows.h"

namespace {

// Copies the stream of a disc image to a file or standard output through a COM object. Parse turns
// the command line into Options or ends the program with an exit code; Run then opens the image,
// checks its type and password, asks for the size and reads block by block until the end. Failures
// pass through Fail, which gives 2 for wrong use of the command line and 1 for the rest. The
// object reports errors through a last-error value, so Run compares that value before and after
// reading instead of trusting results alone.
constexpr const char* kUsage =
    "usage: pellamy-cat [--log FILE] [--block N] [--info] [--password PW | --password-file F] "
    "IMAGE [OUT|-]\n"
    "Writes the volume inside the disc image IMAGE to OUT, or to standard output when OUT is "
    "\"-\"\n"
    "or missing.\n"
    "  --info             print the image type, the last error and the stream size; the stream\n"
    "                     is written only when OUT is given\n"
    "  --log FILE         the library's log (UTF-16) goes to FILE\n"
    "  --block N          read N bytes at a time (default 1048576)\n"
    "  --password PW      the password of a protected image\n"
    "  --password-file F  the first line of F is the password\n";

// What the command line asked for. `outGiven` tells an explicit "-" from the default one, which
// matters with --info, and `password` tells an empty password from none at all.
struct Options {
  std::string image;
  std::string out = "-";
  bool outGiven = false;
  std::string log;
  DWORD block = 1 << 20;
  bool info = false;
  std::optional<std::string> password;
};

// Returns the code it is given, so that a caller can report and leave in one statement.
int Fail(const std::string& message, int code = 1) {
  std::cerr << "pellamy-cat: " << message << "\n";
  return code;
}

// Parses the command line; an empty answer with `exitCode` set when the program ends here.
std::optional<Options> Parse(int argc, char** argv, int& exitCode) {
  Options options;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves `i` past it, so the loop does not see it again. The value
    // is taken as it stands, even with a leading dash: "--log --info" logs to a file named
    // "--info".
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 < argc) return std::string(argv[++i]);
      exitCode = Fail(arg + " needs a value\n" + kUsage, 2);
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      exitCode = 0;
      return std::nullopt;
    } else if (arg == "--info") {
      options.info = true;
    } else if (arg == "--log" || arg == "--block" || arg == "--password" ||
               arg == "--password-file") {
      const auto text = value();
      if (!text) return std::nullopt;
      if (arg == "--log") {
        options.log = *text;
      } else if (arg == "--password") {
        options.password = *text;
      } else if (arg == "--password-file") {
        std::ifstream file(*text);
        std::string line;
        // An empty file fails here, since there is no line to read. A file that starts with a line
        // break passes and gives an empty password.
        if (!file || !std::getline(file, line)) {
          exitCode = Fail("cannot read the password file " + *text);
          return std::nullopt;
        }
        // A file with CR LF line ends would otherwise leave the CR as part of the password.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        options.password = line;
      } else {
        char* end = nullptr;
        // "12x" stops at the x and is refused, and an empty text gives 0 and is refused too. "-1"
        // wraps to a huge number and fails the upper limit, which also keeps the value within a
        // DWORD.
        const unsigned long block = std::strtoul(text->c_str(), &end, 10);
        if (*end != '\0' || block == 0 || block > (64ul << 20)) {
          exitCode = Fail("--block takes a number of bytes from 1 to 67108864", 2);
          return std::nullopt;
        }
        options.block = static_cast<DWORD>(block);
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      exitCode = Fail("unknown option " + arg + "\n" + kUsage, 2);
      return std::nullopt;
    } else {
      // A lone "-" arrives here as well, so it can stand for OUT.
      positional.push_back(arg);
    }
  }
  if (positional.empty() || positional.size() > 2) {
    exitCode = Fail(
        std::string(positional.empty() ? "no image given" : "too many arguments") + "\n" + kUsage,
        2);
    return std::nullopt;
  }
  options.image = positional[0];
  if (positional.size() == 2) {
    options.out = positional[1];
    options.outGiven = true;
  }
  return options;
}

// Makes the library beside the program (in the build tree: ../lib) known by its path.
void RegisterLibraryBesideProgram() {
  const String folder = GetProgramFolder();
  for (const String& candidate :
       {folder + u"/libZorbPellamy.so", folder + u"/../lib/libZorbPellamy.so"}) {
    // The first candidate that exists wins. With neither there, nothing is registered and creating
    // the object depends on the registry.
    if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) {
      RegisterServerModule(candidate);
      return;
    }
  }
}

LONG LastError(IPellamy& pellamy) {
  // Stays 0 if the call sets nothing, which ErrorText words as an unknown error.
  LONG error = 0;
  pellamy.get_lastError(&error);
  return error;
}

// What a `lastError` value means.
std::string ErrorText(LONG error) {
  switch (error) {
    case 103: return "no error recorded";
    case 104: return "not of the format its name says, a variant that is not supported, or damaged";
    case 105: return "a file of the image (the image, a companion or a part) cannot be opened";
    case 106: return "the password does not fit the protected image";
    default: return "unknown error";
  }
}

std::string Described(LONG error) { return std::to_string(error) + ": " + ErrorText(error); }

int Run(const Options& options) {
  RegisterLibraryBesideProgram();
  ComPtr<IPellamy> pellamy;
  const HRESULT created =
      CoCreateInstance(CLSID_Pellamy, nullptr, CLSCTX_INPROC_SERVER, IID_IPellamy,
                       reinterpret_cast<void**>(pellamy.GetAddressOf()));
  if (FAILED(created))
    return Fail("cannot create ZorbPellamy.Pellamy (is libZorbPellamy.so installed?)");
  if (!options.log.empty()) {
    // Set before the image is opened, so that the log can cover the opening too.
    Bstr log(Utf8ToString(options.log));
    pellamy->put_logFileName(log.Get());
  }

  Bstr name(Utf8ToString(options.image));
  // Success is judged by the handle and not by the call's result, so it has to start as invalid.
  HANDLE handle = INVALID_HANDLE_VALUE;
  pellamy->CreateFile(name.Get(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr, &handle);
  if (handle == INVALID_HANDLE_VALUE)
    return Fail("cannot open " + options.image + " (" + Described(LastError(*pellamy)) + ")");
  // Closes the image on every way out.
  struct Closer {
    IPellamy& pellamy;
    HANDLE handle;
    // `closer` is declared after `pellamy` and so destroyed before it: the object still exists
    // when the handle is closed.
    ~Closer() { pellamy.CloseHandle(handle, nullptr); }
  } closer{*pellamy, handle};

  LONG type = 0;
  pellamy->get_imageType(&type);
  if (type == 0)
    return Fail(options.image + " is not a disc image of a known format (" +
                Described(LastError(*pellamy)) + ")");
  VARIANT_BOOL encrypted = VARIANT_FALSE;
  pellamy->IsEncrypted(&encrypted);
  // Asked before the size and the stream, so that a protected image without a password ends with a
  // message and no output file.
  if (encrypted == VARIANT_TRUE) {
    if (!options.password)
      return Fail(options.image + " is protected: give --password or --password-file");
    Bstr password(Utf8ToString(*options.password));
    VARIANT_BOOL right = VARIANT_TRUE;
    pellamy->SetPassword(password.Get(), &right);
    if (right == VARIANT_FALSE) return Fail("wrong password for " + options.image);
  }

  DWORD sizeHigh = 0, sizeLow = 0;
  pellamy->GetFileSize(handle, &sizeHigh, &sizeLow);
  // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. High 1
  // and low 0 give 4294967296.
  const std::uint64_t size = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
  // The baseline for the read loop. Whatever opening left here, only a change from it counts as a
  // failed read.
  const LONG openError = LastError(*pellamy);
  if (options.info) {
    std::cout << "imageType: " << type << "\nlastError: " << Described(openError)
              << "\nsize: " << size << "\n";
    // With OUT given as "-", the facts and then the stream both go to standard output.
    if (!options.outGiven) return 0;
  }

  const bool toStdout = options.out == "-";
  // Opening for writing empties an existing file, so this waits until the image has been accepted.
  std::FILE* out = toStdout ? stdout : std::fopen(options.out.c_str(), "wb");
  if (out == nullptr) return Fail("cannot write " + options.out + ": " + std::strerror(errno));
  LONG high = 0;
  DWORD position = 0;
  pellamy->SetFilePointer(handle, 0, &high, FILE_BEGIN, &position);
  std::vector<std::uint8_t> buffer(options.block);
  bool written = true, readFailed = false;
  std::uint64_t total = 0;
  for (;;) {
    DWORD got = 0;
    const HRESULT read = pellamy->ReadFile(handle, buffer.data(), options.block, &got, nullptr, nullptr);
    // Bytes are written before the error is looked at, so what a failing read still delivered
    // reaches OUT and is counted in `total`.
    if (got > 0 && std::fwrite(buffer.data(), 1, got, out) != got) {
      written = false;
      break;
    }
    total += got;
    // S_FALSE, and for some types a false result, is also the normal end: a read failed when
    // it left an error.
    if (LastError(*pellamy) != openError) {
      readFailed = true;
      break;
    }
    // A last, shorter block may come with S_FALSE; its bytes are already written when the loop
    // ends here.
    if (read != S_OK || got == 0) break;
  }
  // The flush and the close stand first in their conditions so that they run even after a failed
  // write. Buffered data may fail only at this point, for instance on a full disk.
  written = std::fflush(out) == 0 && written;
  if (!toStdout) written = std::fclose(out) == 0 && written;
  if (!written) return Fail("cannot write " + options.out + ": " + std::strerror(errno));
  if (readFailed)
    return Fail("cannot read " + options.image + " after " + std::to_string(total) + " bytes (" +
                Described(LastError(*pellamy)) + ")");
  // Compressed images know their stream's size exactly.
  if ((type == 8 || type == 10) && total != size)
    return Fail(options.image + " gave " + std::to_string(total) + " bytes of a " +
                std::to_string(size) + "-byte stream (" + Described(LastError(*pellamy)) + ")");
  // For types other than 8 and 10 a total that differs from the reported size still counts as
  // success.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const std::optional<Options> options = Parse(argc, argv, exitCode);
  // Help and wrong use end here, before COM is started.
  if (!options) return exitCode;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Run's object pointer is local to it and released on return, which has to happen before
  // CoUninitialize.
  const int code = Run(*options);
  CoUninitialize();
  return code;
}

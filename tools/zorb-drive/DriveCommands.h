#pragma once
// The commands of zorb-drive, each taking its arguments after the command name and writing its
// answer to `out`; the result is the process exit code.

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorbdrive {

using Arguments = std::vector<std::string>;

// A wrong use of the command line (exit 2); other failures throw std::runtime_error (exit 1).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int List(const Arguments& args, std::ostream& out);
int Create(const Arguments& args, std::ostream& out);
int Insert(const Arguments& args, std::ostream& out);
int Eject(const Arguments& args, std::ostream& out);
int Toc(const Arguments& args, std::ostream& out);
int Export(const Arguments& args, std::ostream& out);
int Fault(const Arguments& args, std::ostream& out);

}  // namespace zorbdrive

// cli/src/main.cc: the console program vor.
//
// Exit statuses: 0 success (and --help, --version), 1 a failed operation,
// 2 a usage error.
#include <mimalloc-new-delete.h>  // mimalloc serves operator new and delete too

#include <cstdio>
#include <string>
#include <string_view>

#include "core/version.h"

namespace vorthal::cli {

namespace {

enum ExitStatus : int { EXIT_OK = 0, EXIT_FAILURE_STATUS = 1, EXIT_USAGE = 2 };

struct Subcommand {
  std::string_view name;
  std::string_view about;
};

// The commands below `vor`, in the order of display.
constexpr Subcommand SUBCOMMANDS[] = {
    {"fix", "Manage a FIX dictionary; with no command, work interactively"},
};

constexpr std::string_view ABOUT =
    "The vorthal command line: manage a FIX dictionary from a terminal.";

void print_help(std::FILE* out) {
  std::fprintf(out, "%.*s\n\nUsage: vor <COMMAND>\n\nCommands:\n",
               static_cast<int>(ABOUT.size()), ABOUT.data());
  for (const Subcommand& command : SUBCOMMANDS) {
    std::fprintf(out, "  %-5.*s %.*s\n", static_cast<int>(command.name.size()),
                 command.name.data(), static_cast<int>(command.about.size()),
                 command.about.data());
  }
  std::fprintf(out, "\nOptions:\n  -h, --help     Print help\n  -V, --version  Print version\n");
}

int usage_error(std::string_view message) {
  std::fprintf(stderr, "error: %.*s\n\nUsage: vor <COMMAND>\n\nFor more information, try '--help'.\n",
               static_cast<int>(message.size()), message.data());
  return EXIT_USAGE;
}

int run(int argc, char** argv) {
  if (argc < 2) {
    print_help(stderr);
    return EXIT_USAGE;
  }
  const std::string_view first = argv[1];
  if (first == "-h" || first == "--help") {
    print_help(stdout);
    return EXIT_OK;
  }
  if (first == "-V" || first == "--version") {
    std::printf("vor %s\n", VERSION);
    return EXIT_OK;
  }
  if (first.starts_with("-")) {
    return usage_error("unexpected argument '" + std::string(first) + "' found");
  }
  for (const Subcommand& command : SUBCOMMANDS) {
    if (command.name == first) {
      std::printf("✗ the FIX dictionary commands are not available in this build\n");
      return EXIT_FAILURE_STATUS;
    }
  }
  return usage_error("unrecognized subcommand '" + std::string(first) + "'");
}

}  // namespace

}  // namespace vorthal::cli

int main(int argc, char** argv) { return vorthal::cli::run(argc, argv); }

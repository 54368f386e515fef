#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* kUsage =
    "usage: torusonic-cli COMMAND [options]\n"
    "commands:\n"
    "  help      show this text\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    std::fputs(kUsage, stdout);
    return args.empty() ? 2 : 0;
  }
  std::fprintf(stderr, "torusonic-cli: unknown command \"%s\"\n%s", args[0].c_str(), kUsage);
  return 2;
}

// quillmere-content: checks of the content folder for designers and CI.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/ContentChecker.h"

namespace {

constexpr const char* kUsage =
    "usage: quillmere-content check [--content DIR]\n"
    "  check   read every template, sprite address, language key and table reference of the\n"
    "          content folder (default: the game's own, found as quillmere finds it); exits 1\n"
    "          when anything is wrong; lists the sprites that have no picture (a warning)";

}  // namespace

// Exits 0 when the check passes or help is asked for, 1 when the check fails and 2 on a wrong
// command line.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string content;
  bool check = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // A second "check" fails this test and ends in the unexpected-argument branch, as does
    // "--content" with no value after it.
    if (args[i] == "check" && !check) {
      check = true;
    } else if (args[i] == "--content" && i + 1 < args.size()) {
      // Taking the value here keeps a folder named "check" from being read as the command; the
      // last --content given wins.
      content = args[++i];
    } else if (args[i] == "--help" || args[i] == "-h") {
      std::puts(kUsage);
      return 0;
    } else {
      std::fprintf(stderr, "quillmere-content: unexpected \"%s\"\n%s\n", args[i].c_str(), kUsage);
      return 2;
    }
  }
  // Reached with no arguments at all, or with --content alone.
  if (!check) {
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
  }
  // An empty `content` means no folder was named, which leaves the choice to the lookup.
  const app::ContentChecker::Report report = app::ContentChecker::Check(
      app::AppPaths::ContentDirectory(content, app::AppPaths::Executable(argv[0])));
  for (const std::string& fault : report.faults)
    std::printf("%s\n", fault.c_str());
  // Printed on one line, apart from the faults above.
  if (!report.spritesWithoutArt.empty()) {
    std::printf("warning: %zu sprites have no picture and are drawn as their stand-ins:",
                report.spritesWithoutArt.size());
    for (const std::string& address : report.spritesWithoutArt)
      std::printf(" %s", address.c_str());
    std::printf("\n");
  }
  std::printf(
      "%s: %zu templates, %zu sprite addresses, %zu language keys, %zu table references, "
      "%zu sprite pictures; %zu faults\n",
      report.Passed() ? "content is sound" : "content has faults", report.templates,
      report.spriteAddresses, report.languageKeys, report.tableReferences, report.spritesWithArt,
      report.faults.size());
  // The same test picks the summary's wording, so text and exit status agree.
  return report.Passed() ? 0 : 1;
}

/*
 * Starts the built program through the shell and judges it by its exit status and the files it
 * leaves. Pictures are checked by the size in their PNG header, not by their pixels. Most runs go
 * through RunApp, which gives each a data directory and removes it afterwards; the run from
 * another folder builds its own command, since its working directory is what is tested.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Width and height from a PNG's header chunk, or zeros when it is not a PNG.
std::array<uint32_t, 2> PngSize(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::array<unsigned char, 24> header{};
  // These 24 bytes are the signature (8), the first chunk's length and type (4 each), then width
  // and height (4 each); a shorter or missing file ends here.
  if (!file.read(reinterpret_cast<char*>(header.data()), header.size()))
    return {0, 0};
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(std::begin(kSignature), std::end(kSignature), header.begin()))
    return {0, 0};
  // PNG numbers are big-endian: the bytes 0, 0, 1, 104 give 256 + 104 = 360. Each byte is widened
  // before the shift, as a plain int could overflow at 24 bits.
  auto word = [&](size_t at) {
    return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) |
           (uint32_t{header[at + 2]} << 8) | uint32_t{header[at + 3]};
  };
  return {word(16), word(20)};
}

// Returns what std::system reports: 0 for a clean exit, otherwise a raw status good only for
// comparing with 0.
int RunApp(const std::string& arguments) {
  const auto data =
      std::filesystem::temp_directory_path() / ("qm-app-data-" + std::to_string(::getpid()));
  const std::string command = std::string("\"") + QM_QUILLMERE + "\" --content \"" +
                              QM_CONTENT_DIR + "\" --data-dir \"" + data.string() + "\" " +
                              arguments + " > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  std::filesystem::remove_all(data);
  return status;
}

TEST(AppScreenshotTest, AScreenshotRunWritesAPortraitPngWithoutADisplay) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("qm-app-shot-" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(path);
  ASSERT_EQ(RunApp("--frames 5 --screenshot \"" + path.string() + "\""), 0);
  const auto size = PngSize(path);
  EXPECT_EQ(size[0], 360u);
  EXPECT_EQ(size[1], 640u);
  std::filesystem::remove(path);
}

// Started elsewhere, without --content: content from beside the executable, the player's data
// in --data-dir, a relative screenshot where the command ran.
TEST(AppScreenshotTest, ARunFromAnotherFolderFindsItsContentAndKeepsItsDataWhereTold) {
  namespace fs = std::filesystem;
  const fs::path here = fs::temp_directory_path() / ("qm-app-cwd-" + std::to_string(::getpid()));
  fs::remove_all(here);
  fs::create_directories(here);
  // The cd happens in the child shell, so the test's own working directory stays put.
  const std::string command = "cd \"" + here.string() + "\" && \"" + QM_QUILLMERE +
                              "\" --frames 3 --screenshot rel.png --data-dir data > log.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(PngSize(here / "rel.png")[0], 360u);
  EXPECT_TRUE(fs::exists(here / "data" / "preferences.db"));
  fs::remove_all(here);
}

TEST(AppScreenshotTest, AContactSheetHoldsWholeCellsOfThePagesInEitherLanguage) {
  for (const char* language : {"", "--lang JP"}) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("qm-app-sheet-" + std::to_string(::getpid()) + ".png");
    // Both languages write to one path; without this, the first sheet could pass for the second.
    std::filesystem::remove(path);
    ASSERT_EQ(RunApp("--contact-sheet \"" + path.string() + "\" " + language), 0) << language;
    const auto size = PngSize(path);
    // Columns of 360 + 16 and rows of 32 + 640 + 16 inside a 16 margin; at least the three
    // framework pages.
    EXPECT_EQ((size[0] - 16) % 376, 0u) << size[0];
    EXPECT_EQ((size[1] - 16) % 688, 0u) << size[1];
    // Three columns make 16 + 3 * 376 = 1144 pixels.
    EXPECT_GE(size[0], 16u + 3 * 376u);
    std::filesystem::remove(path);
  }
}

TEST(AppScreenshotTest, AnUnwritableScreenshotFailsTheRun) {
  // The picture's folder does not exist, and with the output discarded the exit status is the one
  // sign of failure.
  EXPECT_NE(RunApp("--frames 1 --screenshot /nonexistent-dir/shot.png"), 0);
}

}  // namespace

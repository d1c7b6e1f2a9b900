#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/CatalogueIndex.h"
#include "platform/assets/SpriteAsset.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/TestRuntime.h"
#include "platform/net/ImageDecoder.h"
#include "tests/support/PngBytes.h"

namespace {

namespace fs = std::filesystem;
using assets::AssetCatalogue;

// Binary mode keeps PNG bytes intact. A file that cannot be opened gives an empty string and no
// error, so callers notice it when parsing or decoding fails.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes can be read back as
  // soon as the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A picture of one colour, its top row red so that row order shows.
std::string Png(int width, int height, uint8_t green) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows are stored one after another at four bytes per pixel: in a picture 6 wide, x = 2, y =
      // 1 starts at byte (1 * 6 + 2) * 4 = 32.
      uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
      p[0] = y == 0 ? 255 : 0;
      p[1] = green;
      p[2] = 0;
      p[3] = 255;
    }
  }
  return testing_png::PngBytes(width, height, pixels);
}

// Works on a copy, so the caller's picture stays whole. The XOR flips one bit, which guarantees a
// different byte; the position must lie inside the string.
std::string ChangedByte(std::string bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
  return bytes;
}

// Gives each test its own content folder with two sprites: panel, which names a picture, and
// plain, which does not. The art folder is left for the tests to fill.
class SpriteArtTest : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("qm-art-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    Write(root / "content/catalogue.json", R"({"version": "shipped", "entries": {
        "panel": {"type": "sprite", "file": "sprites/panel.json", "art": "panel.png"},
        "plain": {"type": "sprite", "file": "sprites/plain.json"}}})");
    // The picture size used by the tests matches this 6 by 4. The border mixes 1 and 2, so a test
    // can tell the left edge from the bottom one.
    Write(root / "content/sprites/panel.json",
          R"({"width": 6, "height": 4, "color": "#0000FF", "border": [1, 2, 1, 2]})");
    Write(root / "content/sprites/plain.json", R"({"width": 3, "height": 3, "color": "#0000FF"})");
  }
  void TearDown() override { fs::remove_all(root); }

  // Builds a new catalogue for each call, so a sprite loaded at one scale cannot be handed out for
  // another. The catalogue is gone on return, and the sprite lives on through its shared pointer.
  // The result is null if the load gave no sprite, so tests check it before use.
  std::shared_ptr<assets::SpriteAsset> Load(const std::string& address, int scale,
                                            std::string artRoot = "") {
    AssetCatalogue::Options options;
    options.contentRoot = (root / "content").string();
    options.artRoot = artRoot.empty() ? (root / "art").string() : artRoot;
    options.artScale = scale;
    AssetCatalogue catalogue(options);
    auto init = catalogue.InitializeAsync();
    EXPECT_TRUE(runtime.RunUntil([&] { return init->IsDone(); }));
    auto op = catalogue.LoadAssetAsync(address);
    EXPECT_TRUE(runtime.RunUntil([&] { return op->IsDone(); }));
    return std::dynamic_pointer_cast<assets::SpriteAsset>(op->Result());
  }

  // Texture rows count from the bottom, so y = 0 is the last row of the file and Height() - 1 the
  // first.
  static render::Color Bottom(const assets::SpriteAsset& sprite) {
    return sprite.Sprite()->texture->GetPixel(0, 0);
  }
  static render::Color Top(const assets::SpriteAsset& sprite) {
    return sprite.Sprite()->texture->GetPixel(0, sprite.Sprite()->texture->Height() - 1);
  }

  engine::TestRuntime runtime;
  fs::path root;
};

TEST_F(SpriteArtTest, APictureTakesThePlaceOfTheStandIn) {
  Write(root / "art/1x/panel.png", Png(6, 4, 200));
  const auto sprite = Load("panel", 1);
  ASSERT_TRUE(sprite && sprite->Sprite());
  EXPECT_EQ(sprite->Sprite()->texture->Width(), 6);
  EXPECT_NEAR(Bottom(*sprite).g, 200 / 255.0f, 0.01f);  // the picture's, not the descriptor's blue
  EXPECT_NEAR(Top(*sprite).r, 1.0f, 0.01f);             // the file's first row is the top
  EXPECT_EQ(sprite->Sprite()->pixelsPerUnit, 1.0f);
  EXPECT_EQ(sprite->Sprite()->border.bottom, 2.0f);  // slicing from the descriptor
}

// Loading reads the file and its size; the pixels are decoded when first drawn or read.
TEST_F(SpriteArtTest, APictureIsDecodedWhenItsPixelsAreFirstUsed) {
  Write(root / "art/1x/panel.png", Png(6, 4, 200));
  const auto sprite = Load("panel", 1);
  ASSERT_TRUE(sprite && sprite->Sprite());
  const render::Texture& texture = *sprite->Sprite()->texture;
  EXPECT_FALSE(texture.HasPixels());
  EXPECT_EQ(texture.Width(), 6);
  EXPECT_EQ(texture.Height(), 4);
  EXPECT_EQ(sprite->Sprite()->rect.width, 6.0f);
  fs::remove_all(root / "art");  // read once: the file is not needed again
  // This read is the first to need pixels. It succeeds with the art folder gone, which shows that
  // the file's bytes were kept from the load.
  EXPECT_NEAR(Top(*sprite).r, 1.0f, 0.01f);
  EXPECT_NEAR(Bottom(*sprite).g, 200 / 255.0f, 0.01f);
  EXPECT_TRUE(texture.HasPixels());
}

// A 2x picture has twice the pixels for the same size on screen: its border doubles with it.
TEST_F(SpriteArtTest, TheScaleAskedForPicksThePicture) {
  Write(root / "art/1x/panel.png", Png(6, 4, 10));
  Write(root / "art/2x/panel.png", Png(12, 8, 20));
  struct Case {
    int scale;
    int width;
    float pixelsPerUnit;
    float left;
  };
  // At 2x, 12 pixels at 2 per unit cover the same 6 units as 6 pixels at 1 per unit. The
  // descriptor's left border of 1 is counted in pixels, so it becomes 2.
  for (const Case& c : {Case{1, 6, 1.0f, 1.0f}, Case{2, 12, 2.0f, 2.0f}}) {
    const auto sprite = Load("panel", c.scale);
    ASSERT_TRUE(sprite && sprite->Sprite()) << c.scale;
    EXPECT_EQ(sprite->Sprite()->texture->Width(), c.width) << c.scale;
    EXPECT_EQ(sprite->Sprite()->pixelsPerUnit, c.pixelsPerUnit) << c.scale;
    EXPECT_EQ(sprite->Sprite()->border.left, c.left) << c.scale;
  }
}

TEST_F(SpriteArtTest, A2xRequestWithoutA2xPictureUsesThe1xOne) {
  Write(root / "art/1x/panel.png", Png(6, 4, 10));
  const auto sprite = Load("panel", 2);
  ASSERT_TRUE(sprite && sprite->Sprite());
  EXPECT_EQ(sprite->Sprite()->texture->Width(), 6);
  // The density follows the picture that was found, not the scale asked for. With 2 here, the 6
  // pixels would cover 3 units and the panel would shrink to half its size.
  EXPECT_EQ(sprite->Sprite()->pixelsPerUnit, 1.0f);
  EXPECT_EQ(sprite->Sprite()->border.left, 1.0f);
}

// Missing or damaged pictures fall back to the stand-in and say which file failed.
TEST_F(SpriteArtTest, AnUnusablePictureFallsBackToTheStandInWithALogLine) {
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    const char* reason;
  };
  const std::string png = Png(6, 4, 10);
  // A PNG ends with a 12-byte IEND chunk, preceded by the 4-byte checksum of the chunk before it.
  // Changing the byte at size - 20 therefore damages that chunk's data while the start of the file
  // still looks right.
  for (const Case& c :
       {Case{"missing", "", "is missing"}, Case{"not a PNG", "GIF89a....", "is no readable PNG"},
        Case{"cut short", png.substr(0, png.size() / 2), "is no readable PNG"},
        Case{"a byte changed", ChangedByte(png, png.size() - 20), "is no readable PNG"}}) {
    // Removes the previous case's picture. The 1x folder is made again even for the missing case,
    // so there the file alone is absent.
    fs::remove_all(root / "art");
    fs::create_directories(root / "art/1x");
    if (!c.bytes.empty())
      Write(root / "art/1x/panel.png", c.bytes);
    // Created inside the loop so that the count of one line below covers this case alone.
    engine::LogCapture log;
    const auto sprite = Load("panel", 1);
    ASSERT_TRUE(sprite && sprite->Sprite()) << c.what;
    // Reads a pixel before the log is examined, so a warning raised as late as decoding would be
    // counted too.
    EXPECT_NEAR(Bottom(*sprite).b, 1.0f, 0.01f) << c.what;  // the descriptor's blue
    EXPECT_EQ(sprite->Sprite()->border.bottom, 2.0f) << c.what;
    ASSERT_EQ(log.Lines().size(), 1u) << c.what;
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    const std::string line = log.Lines()[0].text;
    EXPECT_NE(line.find("picture of panel"), std::string::npos) << line;
    // The reason must follow the file name directly, which ties the message to the right file and
    // the right kind of damage.
    EXPECT_NE(line.find("panel.png " + std::string(c.reason)), std::string::npos) << line;
    EXPECT_NE(line.find("stand-in"), std::string::npos) << line;
  }
}

// Without an art folder every sprite is its stand-in, quietly; so is a sprite with no art.
TEST_F(SpriteArtTest, NoArtFolderOrNoArtEntryMeansTheStandInWithoutAWord) {
  Write(root / "art/1x/plain.png", Png(3, 3, 10));  // named by no entry: never read
  engine::LogCapture log;
  // Built by hand because Load always sets an art folder, and this half of the test needs it
  // unset.
  AssetCatalogue::Options options;
  options.contentRoot = (root / "content").string();
  AssetCatalogue catalogue(options);
  auto init = catalogue.InitializeAsync();
  ASSERT_TRUE(runtime.RunUntil([&] { return init->IsDone(); }));
  auto op = catalogue.LoadAssetAsync("panel");
  ASSERT_TRUE(runtime.RunUntil([&] { return op->IsDone(); }));
  auto panel = std::dynamic_pointer_cast<assets::SpriteAsset>(op->Result());
  ASSERT_TRUE(panel);
  EXPECT_NEAR(Bottom(*panel).b, 1.0f, 0.01f);
  const auto plain = Load("plain", 1);
  ASSERT_TRUE(plain);
  EXPECT_NEAR(Bottom(*plain).b, 1.0f, 0.01f);
  // One capture spans both loads, so a warning from either would show.
  EXPECT_TRUE(log.Lines().empty());
}

// The catalogue names a picture as a file inside the art folder, never a way out of it.
TEST(SpriteArtIndexTest, AnArtNameThatLeavesTheFolderDropsTheEntry) {
  // A step to the parent, an absolute path and a backslash. The four backslashes in the source
  // become two in the JSON text and one in the parsed name.
  for (const char* art : {"../secret.png", "/etc/passwd", "a\\\\b.png"}) {
    engine::LogCapture quiet;
    std::string error;
    const auto index = assets::CatalogueIndex::Parse(
        std::string(R"({"entries": {"x": {"type": "sprite", "file": "sprites/x.json", "art": ")") +
            art + "\"}}}",
        error);
    ASSERT_TRUE(index) << error;
    // A bad name costs just its own entry: the catalogue as a whole still parses, and looking up
    // the address finds nothing.
    EXPECT_EQ(index->Find("x"), nullptr) << art;
  }
}

// What the build made of the shipped art: every picture at its descriptor's size at 1x and
// twice that at 2x, so slicing borders and aspect hold.
TEST(ShippedArtTest, EveryPictureIsRasterisedAtItsSpritesSizeAtBothScales) {
  const fs::path content = QM_CONTENT_DIR;
  std::string error;
  const auto index = assets::CatalogueIndex::Parse(ReadText(content / "catalogue.json"), error);
  ASSERT_TRUE(index) << error;
  size_t pictures = 0;
  for (const assets::CatalogueEntry& entry : index->Entries()) {
    if (entry.type != "sprite" || entry.art.empty())
      continue;
    const auto descriptor = nlohmann::json::parse(ReadText(content / entry.file));
    // A descriptor that omits width or height counts as 64, so its pictures must measure 64 at 1x
    // and 128 at 2x.
    const auto size = [&](const char* key) { return descriptor.value(key, 64); };
    for (int scale : {1, 2}) {
      const std::string bytes =
          ReadText(fs::path(QM_ART_DIR) / (std::to_string(scale) + "x") / entry.art);
      // The decoder is given a view into bytes, which therefore has to stay alive and unchanged
      // during the call.
      const auto image = net::ImageDecoder::DecodePng(
          {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
      // A picture that is absent or unreadable ends the test here, as there is no size to compare.
      // Wrong sizes below are merely recorded, so one run can list several.
      ASSERT_TRUE(image) << entry.art << " at " << scale << "x";
      EXPECT_EQ(image->width, size("width") * scale) << entry.address << " at " << scale << "x";
      EXPECT_EQ(image->height, size("height") * scale) << entry.address << " at " << scale << "x";
    }
    ++pictures;
  }
  // Guards against an empty pass: if the filter above matched nothing, the loop would check
  // nothing and still succeed. The count is per entry, not per scale.
  EXPECT_GT(pictures, 200u);
}

}  // namespace

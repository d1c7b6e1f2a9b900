/*
 * Checks the decoding of PNG and JPEG bytes to RGBA pixels, the test for a whole PNG, and the
 * decoding of a PNG into the caller's buffer with its rows turned over. Two helpers encode
 * pictures in memory, and the tests damage, cut or oversize them. Input that is refused gives an
 * empty result or false.
 */
#include <gtest/gtest.h>
#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <cstdio>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/net/ImageDecoder.h"
#include "tests/support/PngBytes.h"

namespace {

std::vector<uint8_t> EncodePng(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
  // Gives neighbouring bytes different values so that misplaced rows or channels show up; the
  // product wraps at 256, so byte 37 is 259 - 256 = 3.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i * 7);
  const std::string png = testing_png::PngBytes(width, height, pixels);
  return {png.begin(), png.end()};
}

std::vector<uint8_t> EncodeJpeg(int width, int height) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The error handler has to be set before jpeg_create_compress, which may already report through
  // it.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer and zero size, libjpeg allocates the output itself and leaves it to the
  // caller to free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Must follow the input colour space, from which the defaults are derived, and come before
  // compression starts.
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width * 3), 200);
  // jpeg_write_scanlines advances next_scanline, which ends the loop; the same grey row serves for
  // every line.
  while (info.next_scanline < info.image_height) {
    JSAMPROW rowPointer = row.data();
    jpeg_write_scanlines(&info, &rowPointer, 1);
  }
  // Writes out the last bytes and sets the final buffer and size, so both are read only after this
  // call.
  jpeg_finish_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return out;
}

TEST(ImageDecoderTest, DecodesPngAndJpegToRgba) {
  auto png = net::ImageDecoder::Decode(EncodePng(5, 3));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 5);
  EXPECT_EQ(png->height, 3);
  ASSERT_EQ(png->rgba.size(), 5u * 3u * 4u);
  // Byte 7 is the alpha of the second pixel, 49, so a decoder that made every pixel opaque would
  // fail here.
  EXPECT_EQ(png->rgba[7], static_cast<uint8_t>(7 * 7));
  auto jpeg = net::ImageDecoder::Decode(EncodeJpeg(16, 8));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->width, 16);
  EXPECT_EQ(jpeg->height, 8);
  ASSERT_EQ(jpeg->rgba.size(), 16u * 8u * 4u);
  EXPECT_EQ(jpeg->rgba[3], 255) << "opaque alpha";
}

TEST(ImageDecoderTest, DamagedForeignOrHugePicturesGiveNothing) {
  auto png = EncodePng(4, 4);
  auto jpeg = EncodeJpeg(8, 8);
  // The last picture is a sound PNG, refused only because it is one pixel wider than the limit.
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {'G', 'I', 'F', '8', '9', 'a'},
      std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
      std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20),
      EncodePng(net::ImageDecoder::kMaxSide + 1, 1),
  };
  for (const auto& bytes : bad)
    EXPECT_FALSE(net::ImageDecoder::Decode(bytes)) << bytes.size();
}

// The check that lets a picture wait to be decoded: a PNG that is whole down to its last
// chunk gives its size; one cut short or with a changed byte anywhere gives nothing.
TEST(ImageDecoderTest, OnlyAWholePngGivesItsSizeWithoutDecoding) {
  const std::vector<uint8_t> png = EncodePng(5, 3);
  // Flips a single bit, leaving the length and all other bytes as they were.
  auto changed = [&png](size_t at) {
    std::vector<uint8_t> copy = png;
    copy[at] ^= 0x10;
    return copy;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool whole;
  };
  // The end chunk is 12 bytes: length, type and checksum, with no data. Byte 18 belongs to the
  // width, which fills bytes 16 to 19, so the flipped bit turns 5 into 4101 and the header's
  // checksum no longer fits.
  const Case cases[] = {
      {"whole", png, true},
      {"with bytes after its end",
       [&] {
         auto c = png;
         c.push_back(0);
         return c;
       }(),
       true},
      {"without its end chunk", {png.begin(), png.end() - 12}, false},
      {"cut in its data", {png.begin(), png.begin() + static_cast<long>(png.size()) - 20}, false},
      {"a byte of its data changed", changed(png.size() - 20), false},
      {"a byte of its size changed", changed(18), false},
      {"empty", {}, false},
      {"no PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}, false},
      {"too large", EncodePng(net::ImageDecoder::kMaxSide + 1, 1), false},
  };
  for (const Case& c : cases) {
    const auto size = net::ImageDecoder::WholePngSize(c.bytes);
    ASSERT_EQ(size.has_value(), c.whole) << c.what;
    if (size) {
      EXPECT_EQ(size->width, 5) << c.what;
      EXPECT_EQ(size->height, 3) << c.what;
    }
  }
}

TEST(ImageDecoderTest, DecodesAPngBottomRowFirstIntoABufferOfItsSize) {
  const std::vector<uint8_t> png = EncodePng(5, 3);
  const auto topDown = net::ImageDecoder::DecodePng(png);
  ASSERT_TRUE(topDown);
  std::vector<uint8_t> bottomUp(5 * 3 * 4);
  ASSERT_TRUE(net::ImageDecoder::DecodePngBottomUp(png, bottomUp));
  // Row y must equal row 2 - y of the ordinary decode: for y = 0, bytes 0 to 19 against bytes 40
  // to 59.
  const size_t row = 5 * 4;
  for (size_t y = 0; y < 3; ++y) {
    EXPECT_TRUE(std::equal(bottomUp.begin() + static_cast<long>(y * row),
                           bottomUp.begin() + static_cast<long>((y + 1) * row),
                           topDown->rgba.begin() + static_cast<long>((2 - y) * row)))
        << "row " << y;
  }
  // Room for four rows where the picture has three: a buffer that is too large is refused too, so
  // the size must match exactly.
  std::vector<uint8_t> wrongSize(5 * 4 * 4);
  EXPECT_FALSE(net::ImageDecoder::DecodePngBottomUp(png, wrongSize));
  // The signature and header chunk take 33 bytes, so 40 bytes end just inside the chunk that
  // follows.
  EXPECT_FALSE(net::ImageDecoder::DecodePngBottomUp({png.begin(), png.begin() + 40}, bottomUp));
}

}  // namespace

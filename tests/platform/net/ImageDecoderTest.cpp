#include <gtest/gtest.h>
#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <cstdio>

#include <string>
#include <vector>

#include "platform/net/ImageDecoder.h"
#include "tests/support/PngBytes.h"

namespace {

std::vector<uint8_t> EncodePng(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i * 7);
  const std::string png = testing_png::PngBytes(width, height, pixels);
  return {png.begin(), png.end()};
}

std::vector<uint8_t> EncodeJpeg(int width, int height) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width * 3), 200);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rowPointer = row.data();
    jpeg_write_scanlines(&info, &rowPointer, 1);
  }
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

}  // namespace

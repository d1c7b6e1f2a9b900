#include "platform/net/ImageDecoder.h"

#include <png.h>
#include <zlib.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>
#include <string_view>

namespace net {

namespace {

bool SizeAllowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= ImageDecoder::kMaxSide &&
         height <= ImageDecoder::kMaxSide;
}

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

void IgnoreJpegMessage(j_common_ptr) {}

uint32_t BigEndian32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
         static_cast<uint32_t>(at[2]) << 8 | at[3];
}

// Every chunk from the signature to IEND lies inside the bytes and matches its CRC, and
// some image data is among them.
bool ChunksComplete(std::span<const uint8_t> bytes) {
  constexpr size_t kSignature = 8;
  if (bytes.size() < kSignature || png_sig_cmp(bytes.data(), 0, kSignature) != 0)
    return false;
  bool imageData = false;
  for (size_t at = kSignature; bytes.size() - at >= 12;) {
    const uint32_t length = BigEndian32(bytes.data() + at);
    if (length > bytes.size() - at - 12)
      return false;
    const uint8_t* type = bytes.data() + at + 4;
    const uInt checked = static_cast<uInt>(length) + 4;
    if (crc32(crc32(0L, Z_NULL, 0), type, checked) != BigEndian32(type + checked))
      return false;
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    if (name == "IEND")
      return imageData;
    imageData = imageData || name == "IDAT";
    at += static_cast<size_t>(length) + 12;
  }
  return false;
}

// Kept free of objects with destructors between setjmp and the last libjpeg call, so
// the jump back on an error skips nothing that needs cleaning up.
bool DecodeJpegInto(std::span<const uint8_t> bytes, DecodedImage& image) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = &OnJpegError;
  error.manager.output_message = &IgnoreJpegMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      !SizeAllowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  image.width = static_cast<int32_t>(info.output_width);
  image.height = static_cast<int32_t>(info.output_height);
  const size_t stride = static_cast<size_t>(image.width) * 4;
  image.rgba.resize(stride * static_cast<size_t>(image.height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.rgba.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::optional<DecodedImage> ImageDecoder::Decode(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0)
    return DecodePng(bytes);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    return DecodeJpeg(bytes);
  }
  return std::nullopt;
}

std::optional<DecodedImage> ImageDecoder::DecodePng(std::span<const uint8_t> bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    return std::nullopt;
  if (!SizeAllowed(png.width, png.height)) {
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  DecodedImage image;
  image.width = static_cast<int32_t>(png.width);
  image.height = static_cast<int32_t>(png.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

std::optional<ImageDecoder::Size> ImageDecoder::WholePngSize(std::span<const uint8_t> bytes) {
  if (!ChunksComplete(bytes))
    return std::nullopt;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    return std::nullopt;
  png_image_free(&png);
  if (!SizeAllowed(png.width, png.height))
    return std::nullopt;
  return Size{static_cast<int32_t>(png.width), static_cast<int32_t>(png.height)};
}

bool ImageDecoder::DecodePngBottomUp(std::span<const uint8_t> bytes, std::span<uint8_t> rgba) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    return false;
  png.format = PNG_FORMAT_RGBA;
  if (!SizeAllowed(png.width, png.height) || rgba.size() != PNG_IMAGE_SIZE(png)) {
    png_image_free(&png);
    return false;
  }
  // A negative stride has libpng write the bottom row first.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), stride, nullptr)) {
    png_image_free(&png);
    return false;
  }
  return true;
}

std::optional<DecodedImage> ImageDecoder::DecodeJpeg(std::span<const uint8_t> bytes) {
  DecodedImage image;
  if (!DecodeJpegInto(bytes, image))
    return std::nullopt;
  return image;
}

}  // namespace net

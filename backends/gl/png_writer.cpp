/*
 * Validates the pixel buffer, prepares the folder and leaves the encoding to stb_image_write.
 */
#include "backends/gl/png_writer.h"

#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_UNUSED
#include <stb_image_write.h>

namespace engine {

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
  // Widening before multiplying avoids int overflow; a 2 by 2 picture needs 16 bytes, and a longer
  // buffer passes.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "no picture to write";
    return false;
  }
  // Folder errors land here without throwing; the write below then fails.
  std::error_code ec;
  const auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write the PNG file '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace engine

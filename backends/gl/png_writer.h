#pragma once
/// PNG files from RGBA pixels (stb_image_write).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Writes `rgba` (rows from the top, 4 bytes a pixel) as a PNG; false with `error` set when the
/// file cannot be written. Missing folders on the way are made.
bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace engine

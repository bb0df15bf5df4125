/*
 * Turns a clip's mono float samples into three things for inspection: level figures, a 16-bit WAV
 * file and an RGBA picture with the waveform above a spectrogram. The three entry points share no
 * state and can be called in any order; each reads the samples without changing them. Non-finite
 * samples are counted while measuring and treated as silence when written or drawn. Measuring and
 * drawing share one decibel conversion, and the picture runs a windowed Fourier transform per
 * column whose magnitudes become colours.
 */
#include "engine/audio/clip_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

/// In-place radix-2 transform; `a.size()` is a power of two.
void fft(std::vector<std::complex<float>>& a) {
  const size_t n = a.size();
  // Puts the input in bit-reversed order, which the in-place butterflies below rely on. `j` is `i`
  // with its bits mirrored: for n = 8, i = 1 pairs with j = 4. Swapping only when i < j keeps a
  // pair from being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const float angle = -2 * kPi / static_cast<float>(len);
    const std::complex<float> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<float> w(1, 0);
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<float> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

/// Dark blue through red to yellow for 0..1.
std::array<uint8_t, 3> heat(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const auto c = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255); };
  return {c(2.2f * t - 0.4f), c(2.0f * t - 1.0f), c(t < 0.4f ? 0.2f + t : 0.6f - (t - 0.4f) * 1.5f)};
}

// No bounds check: callers must keep `x` and `y` inside the image.
void put(std::vector<uint8_t>& px, int width, int x, int y, std::array<uint8_t, 3> c) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  px[i] = c[0];
  px[i + 1] = c[1];
  px[i + 2] = c[2];
  px[i + 3] = 255;
}
}  // namespace

// The cutoff is exactly -120 dB, so the curve has no jump there and silence never reaches the
// logarithm.
float level_db(float level) { return level > 1e-6f ? 20 * std::log10(level) : -120.0f; }

ClipLevels measure_clip(const std::vector<float>& samples, int sample_rate) {
  ClipLevels r;
  if (samples.empty()) return r;
  double energy = 0;
  std::vector<float> steps;
  steps.reserve(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const float s = samples[i];
    if (!std::isfinite(s)) {
      // Skipped samples still count in the divisor of `rms`, so they act as zeros there.
      ++r.not_finite;
      continue;
    }
    r.peak = std::max(r.peak, std::abs(s));
    if (std::abs(s) >= 1.0f) ++r.clipped;
    energy += static_cast<double>(s) * s;
    if (i > 0 && std::isfinite(samples[i - 1])) steps.push_back(std::abs(s - samples[i - 1]));
  }
  r.rms = static_cast<float>(std::sqrt(energy / static_cast<double>(samples.size())));
  r.peak_db = level_db(r.peak);
  r.rms_db = level_db(r.rms);
  // A twentieth of a second, 2205 samples at 44100 Hz, shortened to the whole clip when that is
  // less.
  const size_t window = std::clamp<size_t>(static_cast<size_t>(sample_rate / 20), 1, samples.size());
  double sum = 0, loudest = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    // A non-finite value must be zeroed both on entering and on leaving the window, or the running
    // sum would stay NaN from then on.
    const double v = std::isfinite(samples[i]) ? samples[i] : 0.0;
    sum += v * v;
    if (i >= window) {
      const double old = std::isfinite(samples[i - window]) ? samples[i - window] : 0.0;
      sum -= old * old;
    }
    if (i + 1 >= window) loudest = std::max(loudest, sum);
  }
  r.loud_db = level_db(static_cast<float>(std::sqrt(std::max(0.0, loudest) / static_cast<double>(window))));
  if (r.peak > 0) {
    r.start_jump = std::abs(samples.front()) / r.peak;
    r.end_jump = std::abs(samples.back()) / r.peak;
  }
  // Against the steepest steps the clip takes anyway (all but the rarest thousandth), so a
  // seam inside noise or a sharp attack is judged by what the clip itself does.
  if (!steps.empty()) {
    // With 2000 steps this is index 1998, so one step ranks above it. `nth_element` settles just
    // that position, without a full sort.
    const size_t at = std::min(steps.size() - 1, steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at), steps.end());
    // The floor avoids dividing by zero in a silent or constant clip.
    const float usual = std::max(steps[at], 1e-4f);
    r.seam_jump = std::abs(samples.front() - samples.back()) / usual;
  }
  return r;
}

bool write_wav(const std::string& path, const std::vector<float>& samples, int sample_rate, std::string& error) {
  std::error_code ec;
  const std::filesystem::path p(path);
  // The error code is not read here; a folder that could not be made shows up as the open failing
  // below.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    error = "cannot write '" + path + "'";
    return false;
  }
  const auto u32 = [&out](uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff), static_cast<char>((v >> 16) & 0xff),
                       static_cast<char>((v >> 24) & 0xff)};
    out.write(b, 4);
  };
  const auto u16 = [&out](uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
    out.write(b, 2);
  };
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(sample_rate));
  u32(static_cast<uint32_t>(sample_rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (float s : samples) {
    const float v = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 maps -1 to -32767 and 1 to 32767, so neither end overflows 16 bits.
    u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
  }
  if (!out) {
    error = "writing '" + path + "' failed";
    return false;
  }
  return true;
}

std::vector<uint8_t> draw_clip(const std::vector<float>& samples, int sample_rate, int width, int height) {
  // The buffer returned follows these raised sizes, so a caller asking for less must apply the
  // same minimums to read it. They also keep the divisors below above zero.
  width = std::max(width, 16);
  height = std::max(height, 48);
  std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  const int wave_h = height / 3;
  const int mid = wave_h / 2;
  const size_t n = samples.size();
  // Positive values go up, so they subtract. At height 300, `mid` is 50 and 0.5 lands on row 26;
  // the clamp keeps overloud samples out of the spectrogram.
  const auto row_of = [&](float v) { return std::clamp(mid - static_cast<int>(v * static_cast<float>(mid - 1)), 0, wave_h - 1); };
  for (float db : {-6.0f, -20.0f}) {
    const float level = std::pow(10.0f, db / 20);
    for (int x = 0; x < width; x += 3) {
      put(px, width, x, row_of(level), {60, 60, 90});
      put(px, width, x, row_of(-level), {60, 60, 90});
    }
  }
  for (int x = 0; x < width && n > 0; ++x) {
    const size_t a = n * static_cast<size_t>(x) / static_cast<size_t>(width);
    // At least one sample per column, so a clip shorter than the picture is wide leaves no gaps.
    const size_t b = std::max(a + 1, n * static_cast<size_t>(x + 1) / static_cast<size_t>(width));
    float lo = 0, hi = 0;
    for (size_t i = a; i < b && i < n; ++i) {
      const float s = std::isfinite(samples[i]) ? samples[i] : 0.0f;
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
    const bool full = hi >= 0.98f || lo <= -0.98f;
    for (int y = row_of(hi); y <= row_of(lo); ++y) put(px, width, x, y, full ? std::array<uint8_t, 3>{230, 40, 40} : std::array<uint8_t, 3>{200, 200, 200});
  }
  // Spectrogram: a 1024-point window per column, magnitudes in dB from -90 to 0.
  constexpr size_t kWindow = 1024;
  const int spec_top = wave_h + 2, spec_h = height - spec_top;
  const float nyquist = static_cast<float>(sample_rate) / 2;
  const float f_low = 30;
  std::vector<std::complex<float>> buf(kWindow);
  for (int x = 0; x < width && n > 0; ++x) {
    const size_t centre = n * static_cast<size_t>(x) / static_cast<size_t>(width);
    for (size_t k = 0; k < kWindow; ++k) {
      // Signed, because the window reaches before the clip's start in the first columns; samples
      // outside the clip read as zero.
      const long long at = static_cast<long long>(centre) + static_cast<long long>(k) - static_cast<long long>(kWindow / 2);
      const float s = at >= 0 && at < static_cast<long long>(n) && std::isfinite(samples[static_cast<size_t>(at)])
                          ? samples[static_cast<size_t>(at)]
                          : 0.0f;
      // Tapers the window to zero at both ends, so cutting the clip there does not smear energy
      // over the spectrum.
      const float hann = 0.5f - 0.5f * std::cos(2 * kPi * static_cast<float>(k) / static_cast<float>(kWindow - 1));
      buf[k] = {s * hann, 0};
    }
    fft(buf);
    for (int y = 0; y < spec_h; ++y) {
      // Row 0 at the top is the highest frequency.
      const float along = 1 - static_cast<float>(y) / static_cast<float>(spec_h - 1);
      // Logarithmic, so every octave gets equal height: at 44100 Hz the middle is near 813 Hz,
      // which falls in bin 18.
      const float f = f_low * std::pow(nyquist / f_low, along);
      const auto bin = std::min(kWindow / 2 - 1, static_cast<size_t>(f / nyquist * static_cast<float>(kWindow / 2)));
      // A full-scale sine peaks near kWindow / 4 (half from the transform, half from the taper),
      // so it reads about 0 dB.
      const float mag = std::abs(buf[bin]) / static_cast<float>(kWindow / 4);
      put(px, width, x, spec_top + y, heat((level_db(mag) + 90) / 90));
    }
  }
  return px;
}

}  // namespace engine

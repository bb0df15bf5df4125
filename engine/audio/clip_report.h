#pragma once
/// Looking at a clip instead of listening to it: its level (peak and RMS in dB below full
/// scale), whether it starts or ends with a click, whether a loop joins without one, a WAV file
/// of it and a picture (waveform above, spectrogram below) for `morwick clip`.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ClipLevels {
  /// Largest magnitude, 0..1.
  float peak = 0;
  /// Root mean square over the whole clip.
  float rms = 0;
  /// The same two in dB below full scale (-120 for silence).
  float peak_db = -120;
  float rms_db = -120;
  /// The RMS of the loudest 50 ms, in dB: how loud the clip sounds at its loudest moment, the
  /// figure the loudness scale sets.
  float loud_db = -120;
  /// How large the first and last samples are beside the peak (0..1): a one-shot that starts or
  /// stops far from silence clicks.
  float start_jump = 0;
  float end_jump = 0;
  /// The step from the last sample back to the first, beside the largest step inside the clip
  /// (1: as large as the clip's own steepest moment; far above 1, a click at the seam).
  float seam_jump = 0;
  /// Samples at or above full scale.
  size_t clipped = 0;
  /// Samples that are not numbers or infinite.
  size_t not_finite = 0;
};

/// Measures `samples` (mono, -1..1, at `sample_rate`).
ClipLevels measure_clip(const std::vector<float>& samples, int sample_rate);

/// dB below full scale of a level (0..1); -120 for silence.
float level_db(float level);

/// Writes `samples` as a 16-bit mono WAV; false with `error` set when the file cannot be written.
bool write_wav(const std::string& path, const std::vector<float>& samples, int sample_rate, std::string& error);

/// A picture of `samples`: `width` × `height` RGBA pixels (rows from the top). The top third is
/// the waveform (grey, red where it touches full scale, with lines at -6 and -20 dB), the rest the
/// spectrogram (0 Hz at the bottom, half the sample rate at the top, on a log scale of
/// frequency; dark blue is quiet, yellow loud).
std::vector<uint8_t> draw_clip(const std::vector<float>& samples, int sample_rate, int width, int height);

}  // namespace engine

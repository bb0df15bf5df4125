/*
 * Writes each requested clip as a WAV and a picture and prints its measured levels, after an
 * optional table of the levels of all clips. Samples come from the engine's clip lookup, and one
 * measuring function supplies the figures for both the table and the per-clip line. Clips are
 * handled in the order given, and the first failure ends the run.
 */
#include "app/clip.h"

#include <cstdio>
#include <filesystem>

#include "backends/gl/png_writer.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_report.h"

namespace app {

namespace {
// The loop flag is held by the recipe, not the clip, so the recipes are searched by name; a clip
// without a recipe counts as not looping.
bool is_loop(const engine::AudioClip& c) {
  for (const engine::SoundRecipe& r : engine::clip_recipes())
    if (r.name == c.name()) return r.loop;
  return false;
}

void print_table() {
  std::printf("| clip | seconds | loop | peak dB | loudest 50 ms dB | RMS dB | start / end / seam |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const std::string& n : engine::AudioClip::names()) {
    const engine::AudioClip& c = *engine::AudioClip::find_asset(n);
    const engine::ClipLevels l = engine::measure_clip(c.samples(), c.sample_rate());
    std::printf("| %s | %.2f | %s | %.1f | %.1f | %.1f | %.2f / %.2f / %.2f |\n", n.c_str(), static_cast<double>(c.length()),
                is_loop(c) ? "yes" : "", static_cast<double>(l.peak_db), static_cast<double>(l.loud_db), static_cast<double>(l.rms_db),
                static_cast<double>(l.start_jump), static_cast<double>(l.end_jump), static_cast<double>(l.seam_jump));
  }
}
}  // namespace

int run_clip(const ClipOptions& o) {
  if (o.table) print_table();
  for (const std::string& n : o.names) {
    const engine::AudioClip* c = engine::AudioClip::find_asset(n);
    // An unknown name stops the run here, but files already written for earlier names stay.
    if (!c) {
      std::fprintf(stderr, "morwick clip: there is no clip '%s' (see `morwick clip --table`)\n", n.c_str());
      return 2;
    }
    const auto& samples = c->samples();
    const std::string base = (std::filesystem::path(o.out) / n).string();
    std::string error;
    // The picture is drawn only once the WAV has been written, since || stops at the first
    // failure; error then holds the message of whichever write failed.
    if (!engine::write_wav(base + ".wav", samples, c->sample_rate(), error) ||
        !engine::write_png(base + ".png", 1200, 480, engine::draw_clip(samples, c->sample_rate(), 1200, 480), error)) {
      std::fprintf(stderr, "morwick clip: %s\n", error.c_str());
      return 1;
    }
    const engine::ClipLevels l = engine::measure_clip(samples, c->sample_rate());
    std::printf("%s: %.2f s, peak %.1f dB, loudest %.1f dB, RMS %.1f dB, first/last sample %.2f/%.2f of the peak, seam %.2f -> %s.wav, %s.png\n",
                n.c_str(), static_cast<double>(c->length()), static_cast<double>(l.peak_db), static_cast<double>(l.loud_db),
                static_cast<double>(l.rms_db),
                static_cast<double>(l.start_jump), static_cast<double>(l.end_jump), static_cast<double>(l.seam_jump),
                base.c_str(), base.c_str());
  }
  return 0;
}

}  // namespace app

/*
 * Renders the chime in two passes. The first adds both notes, faded at the end, into a
 * floating-point stereo buffer; the second scales that buffer so its loudest sample lands on a
 * fixed peak. Levels in the note and partial tables are therefore relative: they change the
 * balance, not the final peak.
 */
#include "chime.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sound {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Note {
    double frequency;  // Hz
    double start;      // seconds
    double left;       // gain per side
    double right;
};
// C6, then G6.
constexpr std::array<Note, 2> kNotes = {{{1046.50, 0.0, 1.0, 0.7}, {1567.98, 0.14, 0.7, 1.0}}};

// Bell-like partials: relative frequency, level, how fast they die away (seconds).
struct Partial {
    double ratio, level, decay;
};
constexpr std::array<Partial, 3> kPartials = {{{1.0, 1.0, 0.20}, {2.0, 0.25, 0.08}, {3.0, 0.08, 0.05}}};

constexpr double kAttack = 0.004;   // seconds, to start without a click
constexpr double kFadeOut = 0.05;   // seconds at the end
constexpr double kPeak = 0.45;      // of full scale: a calm level

double NoteAt(const Note& note, double t) {
    const double local = t - note.start;
    // Silent before its start; a negative time would make the exponentials below grow instead of
    // decay.
    if (local < 0) return 0;
    double value = 0;
    for (const Partial& p : kPartials) {
        value += p.level * std::exp(-local / p.decay) * std::sin(2 * kPi * note.frequency * p.ratio * local);
    }
    return value * std::min(1.0, local / kAttack);
}

}  // namespace

std::vector<std::int16_t> SynthesizeChime(std::size_t frames, int sample_rate) {
    std::vector<double> mixed(frames * 2);
    const double length = static_cast<double>(frames) / sample_rate;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        // Stays at 1 until the last 0.05 s, then falls linearly towards 0.
        const double fade = std::clamp((length - t) / kFadeOut, 0.0, 1.0);
        for (const Note& note : kNotes) {
            const double v = NoteAt(note, t) * fade;
            mixed[2 * i] += v * note.left;
            mixed[2 * i + 1] += v * note.right;
        }
    }
    double peak = 0;
    for (double v : mixed) peak = std::max(peak, std::abs(v));
    // An all-zero or empty mix would divide by zero. Otherwise the loudest sample becomes 0.45 *
    // 32767, about 14745, so the rounded values fit 16 bits.
    const double scale = peak > 0 ? kPeak * 32767 / peak : 0;
    std::vector<std::int16_t> out(mixed.size());
    std::transform(mixed.begin(), mixed.end(), out.begin(),
                   [scale](double v) { return static_cast<std::int16_t>(std::lround(v * scale)); });
    return out;
}

}  // namespace sound

/*
 * Re-pitches and re-times speech in three stages that must run in order on the same samples and
 * rate. trackPitch measures a pitch per frame, pitchMarks walks that track to place a mark on each
 * voiced period or unvoiced step, and overlapAdd copies windowed grains around those marks to new
 * places in the output. Marks are positions in the speech buffer, so they mean nothing for another
 * recording. A pitch of 0 means unvoiced throughout, and the stages keep no state between calls.
 */
#include "voice_psola.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

constexpr double kDipThreshold = 0.2;  // of the difference function's running mean
constexpr double kSilence = 0.03;      // of the loudest frame: quieter frames are unvoiced

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: {100, 200} gives 200.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Linear interpolation: position 2.25 is three quarters of sample 2 plus a quarter of sample 3.
// Both neighbours must exist, so grains reaching past either end of the speech read silence.
double sampleAt(const std::vector<float>& x, double position) {
    const double floor = std::floor(position);
    const long i = static_cast<long>(floor);
    if (i < 0 || i + 1 >= static_cast<long>(x.size())) return 0;
    const double frac = position - floor;
    return x[static_cast<std::size_t>(i)] * (1 - frac) + x[static_cast<std::size_t>(i) + 1] * frac;
}

// Zero-phase low-pass, so peaks are picked on the period's main swing rather than on formant ripple.
std::vector<float> smoothed(const std::vector<float>& x, double cutoffHz, int rate) {
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / rate);
    std::vector<float> y(x.size());
    double state = 0;
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = static_cast<float>(state += a * (x[i] - state));
    state = 0;
    // Running the same filter backwards over its own output cancels the delay of the first pass;
    // without it every peak, and so every mark, would land late.
    for (std::size_t i = x.size(); i-- > 0;) y[i] = static_cast<float>(state += a * (y[i] - state));
    return y;
}

}  // namespace

double PitchTrack::at(double sample) const {
    if (hop <= 0 || sample < 0) return 0;
    const std::size_t frame = static_cast<std::size_t>(std::lround(sample / hop));
    return frame < hz.size() ? hz[frame] : 0;
}

PitchTrack trackPitch(const std::vector<float>& speech, int rate, double minHz, double maxHz) {
    PitchTrack track;
    track.hop = rate / 200;
    const int minLag = static_cast<int>(rate / maxHz);
    const int maxLag = static_cast<int>(rate / minHz) + 1;
    const int window = maxLag;
    const std::size_t frames = speech.size() / static_cast<std::size_t>(track.hop) + 1;
    track.hz.assign(frames, 0.0);
    std::vector<double> level(frames, 0.0);
    for (std::size_t f = 0; f < frames; ++f) {
        const long first = static_cast<long>(f) * track.hop - window / 2;
        double e = 0;
        for (long i = std::max(0L, first); i < std::min<long>(first + window, static_cast<long>(speech.size())); ++i) {
            e += speech[static_cast<std::size_t>(i)] * speech[static_cast<std::size_t>(i)];
        }
        level[f] = std::sqrt(e / window);
    }
    const double loudest = frames ? *std::max_element(level.begin(), level.end()) : 0;
    std::vector<double> d(static_cast<std::size_t>(maxLag) + 2);
    for (std::size_t f = 0; f < frames; ++f) {
        const long first = static_cast<long>(f) * track.hop - window / 2;
        // The comparison reads up to maxLag + 1 samples beyond the window, so frames too near
        // either end stay unvoiced rather than read outside the buffer.
        if (level[f] < kSilence * loudest || first < 0 || first + window + maxLag + 1 >= static_cast<long>(speech.size())) continue;
        const float* s = speech.data() + first;
        double running = 0;
        for (int lag = 1; lag <= maxLag + 1; ++lag) {
            double sum = 0;
            for (int j = 0; j < window; ++j) {
                const double diff = s[j] - s[j + lag];
                sum += diff * diff;
            }
            running += sum;
            // Dividing by the mean of the differences so far makes the threshold independent of
            // loudness. Lag 1 always scores 1, so tiny lags don't pass as periods; pure silence
            // also gets 1, avoiding 0 / 0.
            d[static_cast<std::size_t>(lag)] = running > 0 ? sum * lag / running : 1.0;
        }
        for (int lag = std::max(minLag, 2); lag <= maxLag; ++lag) {
            const std::size_t l = static_cast<std::size_t>(lag);
            if (d[l] < kDipThreshold && d[l] <= d[l - 1] && d[l] <= d[l + 1]) {
                const double a = d[l - 1], b = d[l], c = d[l + 1];
                // The vertex of a parabola through the dip and its neighbours gives a fraction of
                // a sample: 0.3, 0.1, 0.2 at lag 100 shift it by 0.17 to 100.17. This is why d is
                // filled one lag past maxLag.
                const double shift = a - 2 * b + c > 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
                track.hz[f] = rate / (lag + shift);
                break;
            }
        }
    }
    // Octave slips folded back towards the word's median; lone voiced frames are noise.
    std::vector<double> voiced;
    for (const double hz : track.hz) if (hz > 0) voiced.push_back(hz);
    const double typical = median(voiced);
    // With a median of 200 Hz, 390 folds to 195 and stays, while 300 is below the folding limit of
    // 320 but above 290, so it becomes unvoiced.
    for (double& hz : track.hz) {
        while (hz > 0 && hz > typical * 1.6 && hz / 2 >= minHz) hz /= 2;
        while (hz > 0 && hz < typical / 1.6 && hz * 2 <= maxHz) hz *= 2;
        if (hz > typical * 1.45 || hz < typical / 1.45) hz = 0;  // neither the word's pitch nor its octave
    }
    std::vector<double> cleaned = track.hz;
    // Neighbours are read from the uncleaned track, so a pair of voiced frames survives instead of
    // the first removal causing the next.
    for (std::size_t f = 0; f < frames; ++f) {
        const bool before = f > 0 && track.hz[f - 1] > 0, after = f + 1 < frames && track.hz[f + 1] > 0;
        if (!before && !after) cleaned[f] = 0;
    }
    track.hz = cleaned;
    return track;
}

std::vector<PitchMark> pitchMarks(const std::vector<float>& speech, const PitchTrack& pitch, int rate) {
    std::vector<PitchMark> marks;
    const std::vector<float> low = smoothed(speech, 1000, rate);
    const double unvoicedStep = rate * 0.005;
    const double end = static_cast<double>(speech.size());
    double position = 0;
    while (position < end) {
        const double hz = pitch.at(position);
        if (hz <= 0) {
            marks.push_back({position, unvoicedStep, false});
            position += unvoicedStep;
            continue;
        }
        // A voiced run: find its extent and the polarity of its main peaks.
        double runEnd = position;
        while (runEnd < end && pitch.at(runEnd) > 0) runEnd += pitch.hop;
        // Whole hops can overshoot the speech, and runEnd bounds the indexes into low.
        runEnd = std::min(runEnd, end);
        float highest = 0, lowest = 0;
        for (std::size_t i = static_cast<std::size_t>(position); i < static_cast<std::size_t>(runEnd); ++i) {
            highest = std::max(highest, low[i]);
            lowest = std::min(lowest, low[i]);
        }
        const float sign = highest >= -lowest ? 1.0f : -1.0f;
        double period = rate / hz;
        // Picks the highest point within reach of the expected place, in the run's polarity.
        // Distance costs up to 30% of the score, so a slightly taller peak far off does not pull
        // the mark away.
        const auto peakNear = [&](double expected, double reach) {
            const long from = std::max(0L, static_cast<long>(expected - reach));
            const long to = std::min(static_cast<long>(runEnd) - 1, static_cast<long>(expected + reach));
            long best = from;
            double bestScore = -1e30;
            for (long i = from; i <= to; ++i) {
                const double score = sign * low[static_cast<std::size_t>(i)] *
                                     (1.0 - 0.3 * std::fabs(static_cast<double>(i) - expected) / reach);
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                }
            }
            return static_cast<double>(best);
        };
        double mark = peakNear(position + period / 2, period / 2);
        while (mark < runEnd) {
            // Where the nearest frame is unvoiced, the last known period carries on.
            if (const double here = pitch.at(mark); here > 0) period = rate / here;
            marks.push_back({mark, period, true});
            const double next = mark + period;
            if (next >= runEnd) break;
            // The next mark is sought 0.75 to 1.25 periods on; the half-period minimum keeps the
            // loop advancing.
            mark = std::max(mark + 0.5 * period, peakNear(next, 0.25 * period));
        }
        // Resumes a full period after the last mark, so the next one doesn't crowd it. Taking at
        // least runEnd guarantees progress even if the run gave no mark.
        position = marks.empty() ? runEnd : std::max(runEnd, marks.back().position + marks.back().period);
    }
    return marks;
}

std::vector<float> overlapAdd(const std::vector<float>& speech, const std::vector<PitchMark>& marks,
                              const Resynthesis& how, int rate) {
    std::vector<float> out(how.length, 0.0f);
    if (marks.empty()) return out;
    for (double t = 0; t < static_cast<double>(how.length);) {
        const double source = how.sourceAt(t);
        // The binary search needs marks in ascending position, as pitchMarks produces them. The
        // nearest mark wins, the later one on a tie, and a source past the end uses the last.
        // Stretching thus repeats marks and shortening skips some.
        auto next = std::lower_bound(marks.begin(), marks.end(), source,
                                     [](const PitchMark& m, double s) { return m.position < s; });
        if (next == marks.end() || (next != marks.begin() && source - std::prev(next)->position < next->position - source)) {
            --next;
        }
        const PitchMark& m = *next;
        // Unvoiced grains keep their own spacing; windows reaching exactly one step each way add
        // up to 1 where they overlap.
        double half = m.period, step = m.period;
        if (m.voiced) {
            // hzAt must be positive here, since it decides how far t advances.
            step = rate / how.hzAt(t);
            // Offsets are multiplied by formantShift when read, so dividing by it keeps the grain
            // within one source period of its mark: period 200 at shift 1.25 gives 160 output
            // samples reading 200. A step of 100 caps that at 100, so a grain never reaches past
            // its neighbour's centre.
            half = std::min(m.period / how.formantShift, step);
        }
        const long from = std::max(0L, static_cast<long>(std::ceil(t - half)));
        const long to = std::min(static_cast<long>(how.length) - 1, static_cast<long>(std::floor(t + half)));
        for (long n = from; n <= to; ++n) {
            const double offset = static_cast<double>(n) - t;
            const double w = 0.5 + 0.5 * std::cos(std::numbers::pi * offset / half);
            out[static_cast<std::size_t>(n)] +=
                static_cast<float>(w * sampleAt(speech, m.position + offset * how.formantShift));
        }
        t += step;
    }
    return out;
}

}  // namespace assetgen

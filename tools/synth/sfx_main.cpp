// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// glimmer_sfx RECIPE OUTPUT.wav: renders one sound effect from its text recipe (assets/sounds/*.txt).
//
// A recipe starts with "length SECONDS" and may trim its loudness with "level DB"; every other line adds a
// layer:
//   tone    a sine or triangle note, optionally gliding to another pitch
//   strike  a struck body: a sum of decaying partials (glass, bells, wood)
//   pluck   a plucked string
//   noise   filtered noise, its cutoff sweeping from cutoff= to to=; order=2 filters twice for a steeper
//   slope scatter many tiny glass strikes at random times and pitches (shards)
// at=, freq= and gain= take comma lists: one note per entry, a shorter list repeats its last value.
// The result is normalised to a common loudness, faded in and out so that it starts and ends on silence.
#include "dsp.h"
#include "output.h"
#include "recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Loudness every effect is brought to: RMS of its loudest 30 ms, before the recipe's own trim.
constexpr double TargetLoudness = 0.2;
constexpr double PeakCeiling = 0.9;
constexpr double LoudnessWindowSeconds = 0.03;
constexpr double FadeInSeconds = 0.002;
constexpr double FadeOutSeconds = 0.02;

static long ToSample(double seconds) {
    return std::lround(seconds * SampleRate);
}

static double Pick(const std::vector<double>& values, size_t index) {
    return values[std::min(index, values.size() - 1)];
}

// Number of notes a layer plays: the length of its longest note list.
static size_t NoteCount(const std::vector<double>& at, const std::vector<double>& freq,
                        const std::vector<double>& gain) {
    return std::max({at.size(), freq.size(), gain.size()});
}

static void AddTone(std::vector<float>& out, const RecipeLine& line) {
    const auto at = Numbers(line, "at", {0});
    const auto freq = Numbers(line, "freq", {440});
    const auto gain = Numbers(line, "gain", {1});
    const double to = Number(line, "to", 0);
    const double glide = Number(line, "glide", 0.05);
    const double attack = Number(line, "attack", 0.002);
    const double hold = Number(line, "hold", 0);
    const double decay = Number(line, "decay", 0.2);
    const std::string wave = Text(line, "wave", "sine");
    if (wave != "sine" && wave != "triangle") FailAt(line, "wave must be sine or triangle");
    for (size_t n = 0; n < NoteCount(at, freq, gain); ++n) {
        const double from = Pick(freq, n);
        const double target = to > 0 ? to : from;
        const long start = ToSample(Pick(at, n));
        const long length = ToSample(attack + hold + decay);
        double phase = 0;
        for (long i = 0; i < length && start + i < static_cast<long>(out.size()); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            // Exponential glide: equal musical steps per unit of time.
            const double f = from * std::pow(target / from, std::min(1.0, t / glide));
            phase += f / SampleRate;
            phase -= std::floor(phase);
            const double value = wave == "sine" ? std::sin(2 * Pi * phase) : 1 - 4 * std::abs(phase - 0.5);
            out[start + i] += static_cast<float>(Pick(gain, n) * Envelope(t, attack, hold, decay) * value);
        }
    }
}

static void AddStrikes(std::vector<float>& out, const RecipeLine& line) {
    const auto at = Numbers(line, "at", {0});
    const auto freq = Numbers(line, "freq", {440});
    const auto gain = Numbers(line, "gain", {1});
    const auto ratios = Numbers(line, "ratios", {1});
    const auto amps = Numbers(line, "amps", {1});
    const auto decays = Numbers(line, "decays", {1});
    const double attack = Number(line, "attack", 0.001);
    const double decay = Number(line, "decay", 0.5);
    std::vector<Partial> partials;
    for (size_t p = 0; p < ratios.size(); ++p)
        partials.push_back({ratios[p], Pick(amps, p), Pick(decays, p)});
    for (size_t n = 0; n < NoteCount(at, freq, gain); ++n)
        AddStrike(out, ToSample(Pick(at, n)), Pick(freq, n), partials, attack, decay, Pick(gain, n));
}

static void AddPlucks(std::vector<float>& out, const RecipeLine& line, Random& random) {
    const auto at = Numbers(line, "at", {0});
    const auto freq = Numbers(line, "freq", {440});
    const auto gain = Numbers(line, "gain", {1});
    const double decay = Number(line, "decay", 1.0);
    const double brightness = std::clamp(Number(line, "bright", 0.5), 0.01, 1.0);
    for (size_t n = 0; n < NoteCount(at, freq, gain); ++n)
        AddPluck(out, ToSample(Pick(at, n)), Pick(freq, n), decay, brightness, Pick(gain, n), random);
}

static FilterMode ParseFilter(const RecipeLine& line) {
    const std::string name = Text(line, "filter", "lowpass");
    if (name == "lowpass") return FilterMode::Lowpass;
    if (name == "highpass") return FilterMode::Highpass;
    if (name == "bandpass") return FilterMode::Bandpass;
    FailAt(line, "filter must be lowpass, highpass or bandpass");
}

static void AddNoise(std::vector<float>& out, const RecipeLine& line, Random& random) {
    const auto at = Numbers(line, "at", {0});
    const auto gain = Numbers(line, "gain", {1});
    const double attack = Number(line, "attack", 0.002);
    const double hold = Number(line, "hold", 0);
    const double decay = Number(line, "decay", 0.2);
    const FilterMode mode = ParseFilter(line);
    const double cutoff = Number(line, "cutoff", 2000);
    const double to = Number(line, "to", cutoff);
    const double q = Number(line, "q", 0.7);
    const int order = static_cast<int>(Number(line, "order", 1));
    if (order < 1 || order > 4) FailAt(line, "order must be 1 to 4");
    const double sweep = attack + hold + decay;
    for (size_t n = 0; n < std::max(at.size(), gain.size()); ++n) {
        Svf filters[4] = {};
        const long start = ToSample(Pick(at, n));
        for (long i = 0; i < ToSample(sweep) && start + i < static_cast<long>(out.size()); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            const double f = cutoff * std::pow(to / cutoff, t / sweep);
            double value = RandomRange(random, -1, 1);
            for (int stage = 0; stage < order; ++stage) value = SvfStep(filters[stage], mode, value, f, q);
            out[start + i] += static_cast<float>(Pick(gain, n) * Envelope(t, attack, hold, decay) * value);
        }
    }
}

static void AddScatter(std::vector<float>& out, const RecipeLine& line, Random& random) {
    // Partials of a small glass fragment: a thin plate's inharmonic modes.
    static const std::vector<Partial> Shard = {{1, 1, 1}, {2.32, 0.45, 0.6}, {4.25, 0.2, 0.35}};
    const double at = Number(line, "at", 0);
    const double span = Number(line, "span", 0.3);
    const int count = static_cast<int>(Number(line, "count", 20));
    const double low = Number(line, "low", 2000);
    const double high = Number(line, "high", 7000);
    const double decay = Number(line, "decay", 0.15);
    const double gain = Number(line, "gain", 0.2);
    for (int k = 0; k < count; ++k) {
        // Denser at first, thinning out: the shards that fall last are few.
        const double when = at + span * std::pow(RandomUnit(random), 1.8);
        const double f = low * std::pow(high / low, RandomUnit(random));
        const double loudness = gain * RandomRange(random, 0.3, 1.0) * (1 - 0.6 * (when - at) / span);
        AddStrike(out, ToSample(when), f, Shard, 0.0005, decay * RandomRange(random, 0.4, 1.0), loudness);
    }
}

static double LoudestWindowRms(const std::vector<float>& samples) {
    const long window = ToSample(LoudnessWindowSeconds);
    const long hop = window / 4;
    double loudest = 0;
    for (long start = 0; start + window <= static_cast<long>(samples.size()); start += hop) {
        double sum = 0;
        for (long i = start; i < start + window; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        loudest = std::max(loudest, std::sqrt(sum / static_cast<double>(window)));
    }
    return loudest;
}

// Brings the sound to the common loudness (minus its trim), keeps its peaks below full scale and makes it
// start and end on silence with short raised-cosine fades.
static void Finish(std::vector<float>& samples, double levelDb, const std::string& file) {
    const double rms = LoudestWindowRms(samples);
    if (rms <= 0) throw RecipeError(file + ": the recipe makes only silence");
    double scale = TargetLoudness * std::pow(10.0, levelDb / 20) / rms;
    float peak = 0;
    for (const float sample : samples) peak = std::max(peak, std::abs(sample));
    scale = std::min(scale, PeakCeiling / peak);
    const long count = static_cast<long>(samples.size());
    const long fadeIn = ToSample(FadeInSeconds);
    const long fadeOut = ToSample(FadeOutSeconds);
    for (long i = 0; i < count; ++i) {
        double gain = scale;
        if (i < fadeIn) gain *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / fadeIn);
        const long fromEnd = count - 1 - i;
        if (fromEnd < fadeOut) gain *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(fromEnd) / fadeOut);
        samples[i] = static_cast<float>(samples[i] * gain);
    }
}

static std::vector<float> Render(const std::string& path) {
    const std::vector<RecipeLine> lines = ReadRecipe(path);
    if (lines.front().command != "length")
        FailAt(lines.front(), "a sound recipe starts with 'length SECONDS'");
    const double seconds = WordNumber(lines.front(), 0);
    if (seconds <= FadeOutSeconds || seconds > 10)
        FailAt(lines.front(), "length must be above 0.02 and at most 10 s");
    std::vector<float> samples(static_cast<size_t>(ToSample(seconds)), 0.0f);
    double levelDb = 0;
    Random random = {};
    SeedRandom(random, 1);
    for (size_t k = 1; k < lines.size(); ++k) {
        const RecipeLine& line = lines[k];
        if (line.command == "level")
            levelDb = WordNumber(line, 0);
        else if (line.command == "seed")
            SeedRandom(random, static_cast<uint64_t>(WordNumber(line, 0)));
        else if (line.command == "tone")
            AddTone(samples, line);
        else if (line.command == "strike")
            AddStrikes(samples, line);
        else if (line.command == "pluck")
            AddPlucks(samples, line, random);
        else if (line.command == "noise")
            AddNoise(samples, line, random);
        else if (line.command == "scatter")
            AddScatter(samples, line, random);
        else
            FailAt(line, "unknown command '" + line.command + "'");
        CheckAllUsed(line);
    }
    Finish(samples, levelDb, path);
    return samples;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: glimmer_sfx RECIPE OUTPUT.wav\n");
        return 2;
    }
    try {
        const std::vector<float> samples = Render(argv[1]);
        std::string error;
        if (!WriteWav(argv[2], samples, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
    } catch (const RecipeError& failure) {
        std::fprintf(stderr, "error: %s\n", failure.what());
        return 1;
    }
    return 0;
}

// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp.h"

#include <algorithm>
#include <cmath>

// ln(1000): an exponential fall of this many time constants loses 60 dB.
constexpr double SixtyDecibelsInNepers = 6.907755278982137;

// Multiplying by an odd constant and adding another maps different seeds to different states. Seed
// 0 gives the same state as a default Random.
void SeedRandom(Random& random, uint64_t seed) {
    random.state = seed * 0x2545F4914F6CDD1Dull + 0x9E3779B97F4A7C15ull;
    // The shifts and XORs turn zero into zero, so a zero state would return 0 for ever.
    if (random.state == 0) random.state = 1;
}

double RandomUnit(Random& random) {
    // xorshift64*: small, fast and good enough for noise and scattering.
    random.state ^= random.state >> 12;
    random.state ^= random.state << 25;
    random.state ^= random.state >> 27;
    // Only the returned value is multiplied; the state itself stays on the plain xorshift
    // sequence.
    const uint64_t mixed = random.state * 0x2545F4914F6CDD1Dull;
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and never 1.
    return static_cast<double>(mixed >> 11) / static_cast<double>(1ull << 53);
}

double RandomRange(Random& random, double low, double high) {
    return low + (high - low) * RandomUnit(random);
}

// With attack 0.1, hold 0.2 and decay 1, t = 0.05 gives 0.5, t = 0.2 gives 1 and t = 1.3 gives
// 0.001. A zero attack skips the division.
double Envelope(double t, double attack, double hold, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    t -= attack;
    if (t < hold) return 1;
    t -= hold;
    return std::exp(-SixtyDecibelsInNepers * t / decay);
}

void AddStrike(std::vector<float>& out, long start, double frequency, const std::vector<Partial>& partials,
               double attack, double decay, double gain) {
    constexpr double Nyquist = SampleRate / 2.0;
    // At least one sample, because the rise divides by this count.
    const long attackSamples = std::max(1L, static_cast<long>(attack * SampleRate));
    for (const Partial& partial : partials) {
        const double f = frequency * partial.ratio;
        // A partial above half the sample rate would fold back as a false lower tone. The limit is
        // 20947.5 Hz, so ratio 4.2 over a 6000 Hz fundamental (25200 Hz) is left out.
        if (f >= Nyquist * 0.95) continue;
        const double partialDecay = decay * partial.decayScale;
        const long length = attackSamples + static_cast<long>(partialDecay * SampleRate);
        // A sine by rotation and an exponential fall by repeated multiplication: no sin() or exp() per
        // sample.
        const double step = 2 * Pi * f / SampleRate;
        const double cosStep = std::cos(step), sinStep = std::sin(step);
        // Applied once per sample, this factor reaches 1/1000 after partialDecay seconds; for one
        // second it is about 0.99984.
        const double fall = std::exp(-SixtyDecibelsInNepers / (partialDecay * SampleRate));
        double re = 1, im = 0, level = gain * partial.amplitude;
        for (long i = 0; i < length; ++i) {
            const long at = start + i;
            const double rise = i < attackSamples ? static_cast<double>(i) / attackSamples : 1;
            // Samples outside out are dropped, but the loop still advances phase and level, so a
            // note with a negative start enters partway through its course.
            if (at >= 0 && at < static_cast<long>(out.size()))
                out[at] += static_cast<float>(level * rise * im);
            // The fall waits until the rise is over, so the attack peaks at the full level.
            if (i >= attackSamples) level *= fall;
            // Both new coordinates need the old re, so it is replaced last.
            const double nextRe = re * cosStep - im * sinStep;
            im = re * sinStep + im * cosStep;
            re = nextRe;
        }
    }
}

// Call once per sample with the same filter, which carries the two integrator states. The
// coefficients are worked out anew each time, so the cutoff may change at every sample; resonanceQ
// must not be zero.
double SvfStep(Svf& filter, FilterMode mode, double input, double cutoff, double resonanceQ) {
    // The tangent below grows without bound at half the sample rate, so the cutoff stays within 10
    // to 19845 Hz.
    cutoff = std::clamp(cutoff, 10.0, SampleRate * 0.45);
    const double g = std::tan(Pi * cutoff / SampleRate);
    const double k = 1.0 / resonanceQ;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    // v1 (band) and v2 (low) are solved together from the old states, with no sample of delay in
    // the feedback.
    const double v3 = input - filter.ic2;
    const double v1 = a1 * filter.ic1 + a2 * v3;
    const double v2 = filter.ic2 + a2 * filter.ic1 + a3 * v3;
    filter.ic1 = 2 * v1 - filter.ic1;
    filter.ic2 = 2 * v2 - filter.ic2;
    switch (mode) {
    case FilterMode::Lowpass:
        return v2;
    case FilterMode::Bandpass:
        return v1;
    case FilterMode::Highpass:
        // What remains of the input once the low part and the scaled band part are taken away.
        return input - k * v1 - v2;
    }
    return v2;
}

// Polynomial correction of a step at phase 0 (polyBLEP), spread over one sample on each side.
static double PolyBlep(double phase, double increment) {
    // Just after the wrap: with increment 0.01, phase 0 gives -1 and phase 0.005 gives -0.25.
    // SawStep subtracts this, which lifts the ramp's start from -1 to 0.
    if (phase < increment) {
        const double t = phase / increment;
        return t + t - t * t - 1;
    }
    // Just before the wrap t runs from -1 to 0 and the result from 0 to 1, pulling the ramp's top
    // down to meet the other side at 0.
    if (phase > 1 - increment) {
        const double t = (phase - 1) / increment;
        return t * t + t + t + 1;
    }
    return 0;
}

double SawStep(double& phase, double increment) {
    const double value = 2 * phase - 1 - PolyBlep(phase, increment);
    phase += increment;
    // Keeping the remainder preserves the exact pitch. One subtraction is enough while increment
    // is below 1.
    if (phase >= 1) phase -= 1;
    return value;
}

void AddPluck(std::vector<float>& out, long start, double frequency, double decay, double brightness,
              double gain, Random& random) {
    // The line's length sets the pitch in whole samples: 440 Hz gives 100.23, rounded to 100. The
    // minimum of 2 keeps pos and next apart.
    const int period = std::max(2, static_cast<int>(std::lround(SampleRate / frequency)));
    std::vector<double> line(period);
    // A noise burst, softened by a one-pole lowpass: a darker burst gives a rounder, harp-like pluck.
    double smooth = 0;
    for (double& sample : line) {
        // Brightness 1 keeps the raw noise; smaller values follow it more slowly and lose the
        // highs.
        smooth += brightness * (RandomRange(random, -1, 1) - smooth);
        sample = smooth;
    }
    // Loop gain per period, chosen so that the string loses 60 dB in decay seconds.
    const double periodsToSilence = decay * frequency;
    // For 2 seconds at 220 Hz that is 440 periods, each keeping about 0.984 of the level.
    const double loss = std::exp(-SixtyDecibelsInNepers / periodsToSilence);
    const long length = static_cast<long>(decay * SampleRate);
    int pos = 0;
    for (long i = 0; i < length; ++i) {
        const int next = (pos + 1) % period;
        const double value = line[pos];
        // Averaging neighbours wears down high harmonics faster than low ones, so the tone mellows
        // as it rings.
        line[pos] = loss * 0.5 * (line[pos] + line[next]);
        pos = next;
        const long at = start + i;
        if (at >= 0 && at < static_cast<long>(out.size())) {
            // A short fade-in keeps the burst's first sample from clicking.
            const double fadeIn = std::min(1.0, static_cast<double>(i) / 32.0);
            out[at] += static_cast<float>(gain * fadeIn * value);
        }
    }
}

// Delay lengths in samples of the classic Schroeder-Moorer room at 44.1 kHz; the right side is a little
// longer.
constexpr int CombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int AllpassLengths[4] = {556, 441, 341, 225};
constexpr int StereoSpread = 23;

// Must run before the first ReverbStep, which indexes these lines and divides by their sizes.
void InitReverb(Reverb& reverb, double size, double damp) {
    // Feedback spans 0.7 to 0.98, below 1 so that the tail dies away; size 0.8 gives 0.924.
    reverb.feedback = 0.7 + 0.28 * std::clamp(size, 0.0, 1.0);
    reverb.damp = std::clamp(damp, 0.0, 1.0);
    for (int side = 0; side < 2; ++side) {
        for (int c = 0; c < 8; ++c) reverb.combs[side][c].assign(CombLengths[c] + side * StereoSpread, 0.0f);
        for (int a = 0; a < 4; ++a)
            reverb.allpasses[side][a].assign(AllpassLengths[a] + side * StereoSpread, 0.0f);
    }
}

// Advances the room by one sample and returns only the reverberated signal; the caller mixes in
// the dry one. Both sides hear the same mono input, so the stereo width comes from their different
// line lengths.
void ReverbStep(Reverb& reverb, float inLeft, float inRight, float& outLeft, float& outRight) {
    constexpr float InputGain = 0.015f;
    constexpr float AllpassFeedback = 0.5f;
    const float input = (inLeft + inRight) * InputGain;
    float result[2] = {};
    for (int side = 0; side < 2; ++side) {
        float sum = 0;
        for (int c = 0; c < 8; ++c) {
            std::vector<float>& line = reverb.combs[side][c];
            int& pos = reverb.combPos[side][c];
            const float delayed = line[pos];
            float& store = reverb.combStore[side][c];
            // A lowpass inside the loop: each trip round loses more highs as damp grows.
            store = static_cast<float>(delayed * (1 - reverb.damp) + store * reverb.damp);
            line[pos] = static_cast<float>(input + store * reverb.feedback);
            pos = (pos + 1) % static_cast<int>(line.size());
            sum += delayed;
        }
        for (int a = 0; a < 4; ++a) {
            std::vector<float>& line = reverb.allpasses[side][a];
            int& pos = reverb.allpassPos[side][a];
            const float delayed = line[pos];
            // The four run in series. The line must take the incoming sum before it is replaced by
            // this stage's output.
            line[pos] = sum + delayed * AllpassFeedback;
            pos = (pos + 1) % static_cast<int>(line.size());
            sum = delayed - sum;
        }
        result[side] = sum;
    }
    outLeft = result[0];
    outRight = result[1];
}

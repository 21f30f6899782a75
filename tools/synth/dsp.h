// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Building blocks of the sound and music generators: seeded noise, envelopes, oscillators, filters and a
// reverb. Plain functions over small state structs; depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <vector>

constexpr int SampleRate = 44100;
constexpr double Pi = 3.141592653589793;

// Deterministic noise: the same seed gives the same sounds on every machine.
struct Random {
    uint64_t state = 0x9E3779B97F4A7C15ull;
};
void SeedRandom(Random& random, uint64_t seed);
double RandomUnit(Random& random); // uniform in [0, 1)
double RandomRange(Random& random, double low, double high);

// Amplitude of an attack-hold-decay envelope at time t (seconds from the note's start): a linear rise over
// attack, a flat hold, then an exponential fall that loses 60 dB in decay seconds.
double Envelope(double t, double attack, double hold, double decay);

// One partial of a struck or plucked body: frequency ratio to the fundamental, amplitude, and decay factor.
struct Partial {
    double ratio = 1;
    double amplitude = 1;
    double decayScale = 1;
};

// Adds a struck bell-like note (a sum of decaying sines) into out, starting at sample start.
void AddStrike(std::vector<float>& out, long start, double frequency, const std::vector<Partial>& partials,
               double attack, double decay, double gain);

// State-variable filter (zero-delay form), stable under fast cutoff sweeps.
enum class FilterMode { Lowpass, Highpass, Bandpass };
struct Svf {
    double ic1 = 0, ic2 = 0;
};
double SvfStep(Svf& filter, FilterMode mode, double input, double cutoff, double resonanceQ);

// Band-limited sawtooth: naive ramp corrected by a polynomial step at each wrap, so high notes do not alias.
double SawStep(double& phase, double increment);

// Karplus-Strong plucked string, added into out from sample start.
void AddPluck(std::vector<float>& out, long start, double frequency, double decay, double brightness,
              double gain, Random& random);

// A stereo room: eight damped comb filters and four all-pass filters per side, slightly detuned between
// sides.
struct Reverb {
    std::vector<float> combs[2][8];
    int combPos[2][8] = {};
    float combStore[2][8] = {};
    std::vector<float> allpasses[2][4];
    int allpassPos[2][4] = {};
    double feedback = 0.84;
    double damp = 0.3;
};
void InitReverb(Reverb& reverb, double size, double damp);
void ReverbStep(Reverb& reverb, float inLeft, float inRight, float& outLeft, float& outRight);

// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// glimmer_music RECIPE OUTPUT.mp3: renders the looping background music from its text recipe
// (assets/music/*.txt) and encodes it as MP3.
//
// The recipe gives the tempo, the voices (pad, bass, arp, bells, reverb) and the chord progression, one chord
// a line: "chord BARS BASS NOTE NOTE ...". The piece is rendered as a circle: every tail that rings past the
// end (pad releases, bells, reverb) is folded back onto the beginning, so the last sample leads into the
// first one exactly as the music flows inside the loop. The game restarts the music one millisecond into
// the file ("play music from 1"), so the file opens with the loop's last millisecond: the restart skips
// what was just heard and the loop joins itself there.
#include "dsp.h"
#include "mp3_out.h"
#include "output.h"
#include "recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

constexpr double OutputPeak = 0.7; // headroom for the MP3 codec's overshoot
constexpr long RestartSamples = SampleRate / 1000; // where the game restarts the music: 1 ms, in whole samples

struct Chord {
    double startBeat = 0;
    double beats = 0;
    double bass = 0;           // Hz
    std::vector<double> notes; // Hz, low to high
    bool arpeggio = true;
};

// The whole piece as a ring of stereo samples.
struct Loop {
    std::vector<float> left, right;
};

static void AddToLoop(Loop& loop, long at, double value, double pan) {
    const long size = static_cast<long>(loop.left.size());
    const long index = ((at % size) + size) % size;
    // Equal-power pan: pan -1 is hard left, +1 hard right.
    const double angle = (pan + 1) * Pi / 4;
    loop.left[index] += static_cast<float>(value * std::cos(angle));
    loop.right[index] += static_cast<float>(value * std::sin(angle));
}

static void AddMonoNote(Loop& loop, const std::vector<float>& note, long at, double pan) {
    for (size_t i = 0; i < note.size(); ++i) AddToLoop(loop, at + static_cast<long>(i), note[i], pan);
}

struct Piece {
    double tempo = 70;
    double beatsPerBar = 4;
    std::vector<Chord> chords;
    double totalBeats = 0;
    int bitrate = 160;
    const RecipeLine* pad = nullptr;
    const RecipeLine* bass = nullptr;
    const RecipeLine* arp = nullptr;
    const RecipeLine* bells = nullptr;
    const RecipeLine* reverb = nullptr;
    uint64_t seed = 1;
};

static long BeatToSample(const Piece& piece, double beat) {
    return std::lround(beat * 60.0 / piece.tempo * SampleRate);
}

static void RenderPad(const Piece& piece, Loop& loop, long loopSamples) {
    const RecipeLine& line = *piece.pad;
    const double gain = Number(line, "gain", 0.3);
    const double cutoff = Number(line, "cutoff", 1500);
    const double detuneCents = Number(line, "detune", 7);
    const double attack = Number(line, "attack", 2);
    const double release = Number(line, "release", 3);
    constexpr double DetuneSteps[3] = {-1, 0, 1};
    constexpr double PanWidth = 0.6;     // chord tones spread from 0.6 left to 0.6 right, low to high
    constexpr double BreathDepth = 0.35; // the cutoff swings this fraction up and down
    constexpr double Resonance = 0.8;
    constexpr double BarsPerBreath = 8;
    // A whole number of breaths round the loop, so the filter joins itself at the seam.
    const double breaths = std::max(1.0, std::round(piece.totalBeats / (BarsPerBreath * piece.beatsPerBar)));
    for (const Chord& chord : piece.chords) {
        const long start = BeatToSample(piece, chord.startBeat);
        const double held = chord.beats * 60.0 / piece.tempo;
        const long length = std::lround((held + release) * SampleRate);
        for (size_t k = 0; k < chord.notes.size(); ++k) {
            const double pan = chord.notes.size() > 1
                                   ? PanWidth * (2.0 * static_cast<double>(k) / (chord.notes.size() - 1) - 1)
                                   : 0;
            // The three detuned voices start out of phase, so the note swells in without a buzz.
            double phases[3] = {0.1 * static_cast<double>(k), 0.37 + 0.1 * static_cast<double>(k), 0.71};
            double increments[3] = {};
            for (int v = 0; v < 3; ++v)
                increments[v] =
                    chord.notes[k] * std::pow(2.0, DetuneSteps[v] * detuneCents / 1200) / SampleRate;
            Svf filter = {};
            std::vector<float> note(static_cast<size_t>(length));
            for (long i = 0; i < length; ++i) {
                const double t = static_cast<double>(i) / SampleRate;
                double value = 0;
                for (int v = 0; v < 3; ++v) value += SawStep(phases[v], increments[v]) / 3;
                // The filter breathes about once every eight bars.
                const double breath =
                    std::sin(2 * Pi * breaths * static_cast<double>(start + i) / loopSamples);
                value = SvfStep(filter, FilterMode::Lowpass, value, cutoff * (1 + BreathDepth * breath),
                                Resonance);
                // Raised-cosine swell in, and a raised-cosine fade out after the chord ends: chords
                // cross-fade.
                double envelope = t < attack ? 0.5 - 0.5 * std::cos(Pi * t / attack) : 1;
                if (t > held) envelope *= 0.5 + 0.5 * std::cos(Pi * std::min(1.0, (t - held) / release));
                note[i] = static_cast<float>(gain * envelope * value);
            }
            AddMonoNote(loop, note, start, pan);
        }
    }
    CheckAllUsed(line);
}

static void RenderBass(const Piece& piece, Loop& loop) {
    const RecipeLine& line = *piece.bass;
    const double gain = Number(line, "gain", 0.4);
    const double decay = Number(line, "decay", 5);
    const std::vector<Partial> body = {{1, 1, 1}, {2, 0.25, 0.6}, {3, 0.06, 0.4}}; // a round, warm sine bass
    constexpr double BassAttack = 0.08; // soft onset: felt more than heard
    for (const Chord& chord : piece.chords)
        for (double beat = 0; beat < chord.beats; beat += piece.beatsPerBar) {
            std::vector<float> note(static_cast<size_t>((decay + 0.1) * SampleRate));
            AddStrike(note, 0, chord.bass, body, BassAttack, decay, gain);
            AddMonoNote(loop, note, BeatToSample(piece, chord.startBeat + beat), 0);
        }
    CheckAllUsed(line);
}

// Celesta-like partials of the arpeggio and the bells.
static const std::vector<Partial> Celesta = {{1, 1, 1}, {2, 0.3, 0.5}, {3, 0.1, 0.3}, {4.2, 0.05, 0.2}};

static void RenderArpeggio(const Piece& piece, Loop& loop, Random& random) {
    const RecipeLine& line = *piece.arp;
    const double gain = Number(line, "gain", 0.15);
    const double step = Number(line, "step", 0.5);
    const double decay = Number(line, "decay", 1.5);
    const double shift = Number(line, "shift", 12);
    const std::vector<double> pattern = Numbers(line, "pattern", {0, 1, 2, 3});
    if (step <= 0) FailAt(line, "step must be positive");
    for (const double index : pattern)
        if (index < 0 || index != std::floor(index))
            FailAt(line, "pattern holds chord-tone numbers 0, 1, 2...");
    constexpr double OffBeat = 0.75; // notes between the beats, a little softer: a lilt
    constexpr double Spread = 0.35;  // notes alternate this far left and right
    constexpr double StrikeAttack = 0.003;
    size_t position = 0;
    for (const Chord& chord : piece.chords) {
        for (double beat = 0; beat < chord.beats - 1e-9; beat += step) {
            const size_t index = static_cast<size_t>(pattern[position++ % pattern.size()]);
            if (!chord.arpeggio) continue;
            const size_t count = chord.notes.size();
            const double octaves = static_cast<double>(index / count);
            const double f = chord.notes[index % count] * std::pow(2.0, (shift + 12 * octaves) / 12);
            // Every note a little different in strength, as a hand would play them.
            const double accent = std::fmod(beat, 1.0) < 1e-9 ? 1.0 : OffBeat;
            const double velocity = accent * RandomRange(random, 0.8, 1.0);
            std::vector<float> note(static_cast<size_t>((decay + 0.01) * SampleRate));
            AddStrike(note, 0, f, Celesta, StrikeAttack, decay, gain * velocity);
            const double pan = position % 2 == 0 ? -Spread : Spread;
            AddMonoNote(loop, note, BeatToSample(piece, chord.startBeat + beat), pan);
        }
    }
    CheckAllUsed(line);
}

static void RenderBells(const Piece& piece, Loop& loop, Random& random) {
    const RecipeLine& line = *piece.bells;
    const double gain = Number(line, "gain", 0.1);
    const double chance = Number(line, "chance", 0.25);
    const double decay = Number(line, "decay", 3);
    for (const Chord& chord : piece.chords)
        for (double beat = 0; beat < chord.beats; beat += 1) {
            if (RandomUnit(random) >= chance) continue;
            const size_t pick = static_cast<size_t>(RandomUnit(random) * chord.notes.size());
            const double f = chord.notes[pick] * 4; // two octaves up: a glint above the pad
            std::vector<float> note(static_cast<size_t>((decay + 0.01) * SampleRate));
            constexpr double BellAttack = 0.002;
            AddStrike(note, 0, f, Celesta, BellAttack, decay, gain * RandomRange(random, 0.6, 1.0));
            AddMonoNote(loop, note, BeatToSample(piece, chord.startBeat + beat),
                        RandomRange(random, -0.8, 0.8));
        }
    CheckAllUsed(line);
}

// Runs the room twice round the loop and keeps the second turn, so the reverb's tail at the end is the one
// that feeds the beginning. The bass is kept out of the room (lowcut) so that the reverb does not muddy it.
static void ApplyReverb(const Piece& piece, Loop& loop) {
    const RecipeLine& line = *piece.reverb;
    const double mix = Number(line, "mix", 0.3);
    const double lowcut = Number(line, "lowcut", 250);
    Reverb room = {};
    InitReverb(room, Number(line, "size", 0.8), Number(line, "damp", 0.35));
    CheckAllUsed(line);
    const size_t size = loop.left.size();
    std::vector<float> wetLeft(size), wetRight(size);
    Svf cutLeft = {}, cutRight = {};
    for (int turn = 0; turn < 2; ++turn)
        for (size_t i = 0; i < size; ++i) {
            const auto sendLeft =
                static_cast<float>(SvfStep(cutLeft, FilterMode::Highpass, loop.left[i], lowcut, 0.7));
            const auto sendRight =
                static_cast<float>(SvfStep(cutRight, FilterMode::Highpass, loop.right[i], lowcut, 0.7));
            ReverbStep(room, sendLeft, sendRight, wetLeft[i], wetRight[i]);
        }
    for (size_t i = 0; i < size; ++i) {
        loop.left[i] = static_cast<float>(loop.left[i] + mix * wetLeft[i]);
        loop.right[i] = static_cast<float>(loop.right[i] + mix * wetRight[i]);
    }
}

static Piece ReadPiece(const std::vector<RecipeLine>& lines) {
    Piece piece = {};
    for (const RecipeLine& line : lines) {
        if (line.command == "tempo")
            piece.tempo = WordNumber(line, 0);
        else if (line.command == "meter")
            piece.beatsPerBar = WordNumber(line, 0);
        else if (line.command == "seed")
            piece.seed = static_cast<uint64_t>(WordNumber(line, 0));
        else if (line.command == "bitrate")
            piece.bitrate = static_cast<int>(WordNumber(line, 0));
        else if (line.command == "pad")
            piece.pad = &line;
        else if (line.command == "bass")
            piece.bass = &line;
        else if (line.command == "arp")
            piece.arp = &line;
        else if (line.command == "bells")
            piece.bells = &line;
        else if (line.command == "reverb")
            piece.reverb = &line;
        else if (line.command == "chord") {
            Chord chord = {};
            chord.startBeat = piece.totalBeats;
            chord.beats = WordNumber(line, 0) * piece.beatsPerBar;
            if (chord.beats <= 0 || line.words.size() < 3) FailAt(line, "a chord needs BARS BASS NOTE...");
            chord.bass = NoteFrequency(line, line.words[1]);
            for (size_t w = 2; w < line.words.size(); ++w)
                chord.notes.push_back(NoteFrequency(line, line.words[w]));
            chord.arpeggio = Number(line, "arp", 1) != 0;
            CheckAllUsed(line);
            piece.totalBeats += chord.beats;
            piece.chords.push_back(chord);
        } else
            FailAt(line, "unknown command '" + line.command + "'");
    }
    if (piece.tempo < 20 || piece.tempo > 300) FailAt(lines.front(), "tempo must lie in 20..300");
    if (piece.chords.empty()) FailAt(lines.back(), "the piece has no chords");
    if (!piece.pad || !piece.bass || !piece.arp || !piece.bells || !piece.reverb)
        FailAt(lines.back(), "the piece needs pad, bass, arp, bells and reverb lines");
    return piece;
}

static Loop Render(const Piece& piece) {
    const long loopSamples = BeatToSample(piece, piece.totalBeats);
    Loop loop = {std::vector<float>(static_cast<size_t>(loopSamples)),
                 std::vector<float>(static_cast<size_t>(loopSamples))};
    Random random = {};
    SeedRandom(random, piece.seed);
    RenderPad(piece, loop, loopSamples);
    RenderBass(piece, loop);
    RenderArpeggio(piece, loop, random);
    RenderBells(piece, loop, random);
    ApplyReverb(piece, loop);
    float peak = 0;
    for (size_t i = 0; i < loop.left.size(); ++i)
        peak = std::max({peak, std::abs(loop.left[i]), std::abs(loop.right[i])});
    const float scale = static_cast<float>(OutputPeak / peak);
    for (size_t i = 0; i < loop.left.size(); ++i) {
        loop.left[i] *= scale;
        loop.right[i] *= scale;
    }
    return loop;
}

// The file's samples: the loop's last RestartSamples, then the whole loop.
static std::vector<float> OpenedAtTheRestart(const std::vector<float>& ring) {
    std::vector<float> file(ring.end() - RestartSamples, ring.end());
    file.insert(file.end(), ring.begin(), ring.end());
    return file;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: glimmer_music RECIPE OUTPUT.mp3\n");
        return 2;
    }
    try {
        const std::vector<RecipeLine> lines = ReadRecipe(argv[1]);
        const Piece piece = ReadPiece(lines);
        const Loop loop = Render(piece);
        std::string error;
        if (!WriteMp3(argv[2], OpenedAtTheRestart(loop.left), OpenedAtTheRestart(loop.right), piece.bitrate,
                      error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
    } catch (const RecipeError& failure) {
        std::fprintf(stderr, "error: %s\n", failure.what());
        return 1;
    }
    return 0;
}

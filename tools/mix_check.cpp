// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Checks a recording of the game's mix against the trace of its sound starts (GLIMMER_AUDIO_TRACE): for each
// named sound, how often it started, at which rates, and the mix's level in the window right after each
// start, beside the level in the same window just before it.
//
//   glimmer_mix_check MIX.wav TRACE [--unplayed NAME]... [--loop NAME]... NAME...
//
// It also prints the whole mix's peak, how many frames reach full scale, and its RMS level; and for a sound
// named with --loop (the music), the longest silence around each of its starts after the first, where it
// loops.
// Exit status 1 when a named sound never starts, when the mix is silent right after one of its starts, when
// a sound named with --unplayed starts, or when a loop holds a silence longer than 20 ms; 2 when the files
// cannot be read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double WindowSeconds = 0.15; // covers the mixer's update after the start and the sound's attack
constexpr double SilentDb = -60;       // an RMS level below this is silence (about 33 of 32767)
constexpr unsigned FormatPcm = 1, FormatFloat = 3, FormatExtensible = 0xFFFE;
constexpr double FullScaleDb = -0.01;   // a frame this loud or louder reaches full scale
constexpr double QuietDb = -50;         // a frame quieter than this is silent, for the loop's gaps
constexpr double LoopBefore = 1.2;      // seconds before a restart that may hold the gap (a timer's wait)
constexpr double LoopAfter = 0.2;       // and after it
constexpr double LongestLoopGap = 0.02; // seconds of silence a loop may hold

// The mix as one level per frame: the loudest channel's absolute value, full scale 1.
struct Mix {
    int rate = 0;
    std::vector<float> frames;
};

struct Level {
    double rmsDb = 0, peakDb = 0;
};

struct Start {
    double seconds = 0;
    int hz = 0;
};

unsigned Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Read16(b, at) | std::uint32_t(Read16(b, at + 2)) << 16;
}

// 16-bit integer or 32-bit float PCM, plain or extensible. A "data" size that was never written (the recorder
// did not close the file) or that runs past the file's end is cut to the bytes the file holds.
bool ReadMix(const std::string& file, Mix& mix) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") return false;
    unsigned tag = 0, channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const std::size_t size = std::min<std::size_t>(Read32(b, at + 4), b.size() - at - 8);
        const std::size_t body = at + 8;
        if (id == "fmt " && size >= 16) {
            tag = Read16(b, body);
            channels = Read16(b, body + 2);
            mix.rate = static_cast<int>(Read32(b, body + 4));
            bits = Read16(b, body + 14);
            if (tag == FormatExtensible && size >= 26) tag = Read16(b, body + 24);
        }
        if (id == "data" && channels > 0 && mix.rate > 0) {
            const bool pcm16 = tag == FormatPcm && bits == 16, float32 = tag == FormatFloat && bits == 32;
            if (!pcm16 && !float32) return false;
            const std::size_t width = bits / 8, frameBytes = width * channels;
            for (std::size_t f = body; f + frameBytes <= body + size; f += frameBytes) {
                float loudest = 0;
                for (std::size_t c = 0; c < channels; ++c) {
                    const std::size_t s = f + c * width;
                    float v = 0;
                    if (pcm16) v = static_cast<std::int16_t>(Read16(b, s)) / 32768.0f;
                    if (float32) {
                        const std::uint32_t raw = Read32(b, s);
                        std::memcpy(&v, &raw, sizeof v);
                    }
                    loudest = std::max(loudest, std::abs(v));
                }
                mix.frames.push_back(loudest);
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

double Db(double amplitude) {
    return amplitude > 0 ? 20 * std::log10(amplitude) : -200;
}

// The level of the frames from `from` for the window's length; false when the window leaves the recording.
bool LevelAt(const Mix& mix, double from, Level& level) {
    const long first = std::lround(from * mix.rate), count = std::lround(WindowSeconds * mix.rate);
    if (first < 0 || first + count > static_cast<long>(mix.frames.size())) return false;
    double sum = 0, peak = 0;
    for (long i = first; i < first + count; ++i) {
        sum += double(mix.frames[i]) * mix.frames[i];
        peak = std::max(peak, double(mix.frames[i]));
    }
    level = {Db(std::sqrt(sum / count)), Db(peak)};
    return true;
}

// The starts of each sound named in the trace; false when the trace cannot be read.
bool ReadTrace(const std::string& file, std::map<std::string, std::vector<Start>>& starts) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Start start;
        std::string verb, name;
        if (words >> start.seconds >> verb >> name >> start.hz && verb == "start")
            starts[name].push_back(start);
    }
    return !in.bad() && in.eof();
}

// One line per sound; true when it was heard at every start that the recording covers.
bool Report(const Mix& mix, const std::string& name, const std::vector<Start>& starts) {
    if (starts.empty()) {
        std::printf("%-18s FAIL never started\n", name.c_str());
        return false;
    }
    std::set<int> rates;
    std::vector<double> after;
    double quietest = 0, quietestBefore = 0, peak = -200;
    int silent = 0, cut = 0;
    for (const Start& start : starts) {
        rates.insert(start.hz);
        Level level, before;
        if (!LevelAt(mix, start.seconds, level)) {
            ++cut;
            continue;
        }
        if (!LevelAt(mix, start.seconds - WindowSeconds, before)) before = {-200, -200};
        if (after.empty() || level.rmsDb < quietest) {
            quietest = level.rmsDb;
            quietestBefore = before.rmsDb;
        }
        after.push_back(level.rmsDb);
        peak = std::max(peak, level.peakDb);
        if (level.rmsDb < SilentDb) ++silent;
    }
    std::string hz;
    for (int rate : rates) hz += (hz.empty() ? "" : ",") + std::to_string(rate);
    std::sort(after.begin(), after.end());
    const bool heard = !after.empty() && silent == 0;
    std::printf("%-18s %s starts %3zu  Hz %-13s", name.c_str(), heard ? "ok  " : "FAIL", starts.size(),
                hz.c_str());
    if (!after.empty())
        std::printf("  RMS median %6.1f dB, lowest %6.1f dB (before it %6.1f dB)  peak %5.1f dB",
                    after[after.size() / 2], quietest, quietestBefore, peak);
    if (silent) std::printf("  silent at %d", silent);
    if (cut) std::printf("  %d past the recording's end", cut);
    std::printf("\n");
    return heard;
}

void ReportWholeMix(const Mix& mix) {
    double peak = 0, sum = 0;
    long full = 0;
    for (float frame : mix.frames) {
        peak = std::max(peak, double(frame));
        sum += double(frame) * frame;
        full += Db(frame) >= FullScaleDb;
    }
    std::printf("whole mix: peak %.2f dB, %ld frames at full scale, RMS %.2f dB\n", Db(peak), full,
                Db(std::sqrt(sum / std::max<std::size_t>(mix.frames.size(), 1))));
}

// The longest run of silent frames round each start of a looping sound after its first; true when none is
// longer than a loop may hold.
bool ReportLoops(const Mix& mix, const std::string& name, const std::vector<Start>& starts) {
    bool ok = true;
    const float quiet = static_cast<float>(std::pow(10.0, QuietDb / 20));
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const long from = std::max(0L, std::lround((starts[i].seconds - LoopBefore) * mix.rate));
        const long to = std::min(static_cast<long>(mix.frames.size()),
                                 std::lround((starts[i].seconds + LoopAfter) * mix.rate));
        long run = 0, longest = 0;
        for (long f = from; f < to; ++f) {
            run = mix.frames[f] < quiet ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const double seconds = double(longest) / mix.rate;
        const bool heard = seconds <= LongestLoopGap && to > from;
        std::printf("%-18s %s loops at %7.2f s: longest silence %.1f ms\n", name.c_str(), heard ? "ok  " : "FAIL",
                    starts[i].seconds, seconds * 1000);
        ok = ok && heard;
    }
    if (starts.size() < 2) std::printf("%-18s      never looped in the recording\n", name.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s MIX.wav TRACE [--unplayed NAME]... NAME...\n", argv[0]);
        return 2;
    }
    Mix mix;
    if (!ReadMix(argv[1], mix)) {
        std::fprintf(stderr, "%s: not a 16-bit or float WAV recording\n", argv[1]);
        return 2;
    }
    std::map<std::string, std::vector<Start>> starts;
    if (!ReadTrace(argv[2], starts)) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[2]);
        return 2;
    }
    std::printf("%s: %.1f s at %d Hz; levels in dB of full scale over %.0f ms after each start\n", argv[1],
                double(mix.frames.size()) / mix.rate, mix.rate, WindowSeconds * 1000);
    ReportWholeMix(mix);
    bool ok = true;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--loop" && i + 1 < argc) {
            const auto found = starts.find(argv[++i]);
            ok = ReportLoops(mix, argv[i], found == starts.end() ? std::vector<Start>{} : found->second) && ok;
            continue;
        }
        if (arg == "--unplayed" && i + 1 < argc) {
            const std::string name = argv[++i];
            const bool started = starts.count(name) != 0;
            std::printf("%-18s %s not played by any screen%s\n", name.c_str(), started ? "FAIL" : "ok  ",
                        started ? ", yet it started" : "");
            ok = ok && !started;
            continue;
        }
        const auto found = starts.find(arg);
        ok = Report(mix, arg, found == starts.end() ? std::vector<Start>{} : found->second) && ok;
    }
    return ok ? 0 : 1;
}

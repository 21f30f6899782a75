// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media.h"

#include "platform/audio_out.h"
#include "platform/runtime.h"
#include "platform/translation.h"

#include <AL/al.h>
#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <vector>

namespace {

// The queue holds about 1.5 s at 44100 Hz (16 buffers of 93 ms). The end of a file is reported as soon as
// all of it is decoded, while that much of it is still to be heard, so that a restart asked for at the next
// once-a-second look finds the tail still playing and is queued right behind it: the music loops without a
// gap.
constexpr int StreamBuffers = 16;
constexpr int FramesPerBuffer = 4096;
constexpr int MaxChannels = 2;
constexpr int BytesPerSample = 2;
constexpr int BlocksPerBuffer = FramesPerBuffer / StreamPeakBlock;
constexpr int DecodeAttempts = 4; // reads that may deliver no samples (a new format) before one that does
constexpr long MillisecondsPerSecond = 1000;

// One opened file. Lives from "open" to "close"; touched only under the audio lock.
struct MediaDevice {
    std::string alias;
    std::string file; // as named by "open"
    mpg123_handle* decoder = nullptr;
    ALuint voice = 0;
    std::array<ALuint, StreamBuffers> buffers = {};
    std::vector<ALuint> spare;  // the buffers not queued on the voice
    std::deque<ALuint> queued;  // the buffers queued on the voice, in the order they are played
    std::array<std::array<float, BlocksPerBuffer>, StreamBuffers> peaks = {}; // loudest sample per block
    long rate = 0;
    int channels = 0;
    bool playing = false;     // between a play that queued sound and the end of the queue or a stop
    bool decoderDone = false; // every frame of the file has been decoded since the last seek
};

// The opened devices, kept until "close". Read by the refill thread, so changed only under the audio lock.
std::vector<MediaDevice> Devices;
// Scratch space for one decoded buffer, used by the refill and by "play" under the audio lock.
std::array<std::int16_t, FramesPerBuffer* MaxChannels> Decoded = {};
// Set once, kept for the run.
bool DecoderLibraryReady = false;
bool ClosedAtExit = false; // CloseAllAtExit is registered

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const bool quoted = text[i] == '"';
        const std::size_t start = quoted ? i + 1 : i;
        const std::size_t end = text.find(quoted ? '"' : ' ', start);
        words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        i = end == std::string::npos ? text.size() : end + 1;
    }
    return words;
}

MediaDevice* FindDevice(const std::string& alias) {
    for (MediaDevice& device : Devices)
        if (Lower(device.alias) == Lower(alias)) return &device;
    return nullptr;
}

// Decodes the next buffer's worth into `buffer`; false at the end of the file or on a decoding error. A new
// format in the stream is no end: the decoder's output keeps the format it had at "open", so reading goes on.
bool DecodeInto(MediaDevice& device, ALuint buffer) {
    const std::size_t want = FramesPerBuffer * device.channels * sizeof(std::int16_t);
    std::size_t got = 0;
    for (int attempt = 0; attempt < DecodeAttempts && got == 0 && !device.decoderDone; ++attempt) {
        const int result = mpg123_read(device.decoder, Decoded.data(), want, &got);
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) device.decoderDone = true;
    }
    if (got == 0) return false;
    auto& peaks = device.peaks[std::find(device.buffers.begin(), device.buffers.end(), buffer) -
                               device.buffers.begin()];
    peaks = {};
    for (std::size_t i = 0; i < got / sizeof(std::int16_t); ++i) {
        float& peak = peaks[i / device.channels / StreamPeakBlock];
        peak = std::max(peak, std::abs(Decoded[i] / 32768.0f));
    }
    alBufferData(buffer, device.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, Decoded.data(),
                 static_cast<ALsizei>(got), static_cast<ALsizei>(device.rate));
    return true;
}

// Takes the played buffers off the voice; they become spare.
void UnqueuePlayed(MediaDevice& device) {
    ALint processed = 0;
    alGetSourcei(device.voice, AL_BUFFERS_PROCESSED, &processed);
    for (int i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(device.voice, 1, &buffer);
        device.spare.push_back(buffer);
        device.queued.pop_front();
    }
}

// Decodes into the spare buffers and queues them, as long as the file has more.
void QueueSpare(MediaDevice& device) {
    while (!device.spare.empty() && DecodeInto(device, device.spare.back())) {
        alSourceQueueBuffers(device.voice, 1, &device.spare.back());
        device.queued.push_back(device.spare.back());
        device.spare.pop_back();
    }
}

void StopStream(MediaDevice& device) {
    alSourceStop(device.voice);
    UnqueuePlayed(device);
    device.playing = false;
}

// Keeps a queued voice playing; false when nothing is queued any more.
bool KeepPlaying(MediaDevice& device) {
    ALint queued = 0, state = AL_STOPPED;
    alGetSourcei(device.voice, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(device.voice, AL_SOURCE_STATE, &state);
    if (queued > 0 && state != AL_PLAYING) alSourcePlay(device.voice);
    return queued > 0;
}

// The frames queued on the voice that it has not played yet.
long FramesStillQueued(MediaDevice& device) {
    ALint queued = 0, offset = 0;
    alGetSourcei(device.voice, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(device.voice, AL_SAMPLE_OFFSET, &offset);
    long frames = 0;
    for (ALuint buffer : device.queued) {
        ALint bytes = 0;
        alGetBufferi(buffer, AL_SIZE, &bytes);
        frames += bytes / (device.channels * BytesPerSample);
    }
    return queued > 0 ? std::max(0L, frames - offset) : 0;
}

// Refills played buffers, restarts a voice that ran dry early and notices the end of the queue.
void RefillDevice(MediaDevice& device) {
    if (!device.playing) return;
    UnqueuePlayed(device);
    QueueSpare(device);
    device.playing = KeepPlaying(device);
}

// The loudest sample of the music queued to be heard from `from` to `to` seconds from now; past the queue, the
// loudest of all that is queued. Asked by the audio output, under its lock, for the effects' headroom.
float PeakAhead(double from, double to) {
    float ahead = 0;
    for (MediaDevice& device : Devices) {
        if (!device.playing) continue;
        ALint offset = 0;
        alGetSourcei(device.voice, AL_SAMPLE_OFFSET, &offset);
        const long first = (offset + static_cast<long>(from * device.rate)) / StreamPeakBlock;
        const long last = (offset + static_cast<long>(to * device.rate)) / StreamPeakBlock;
        long block = 0;
        float all = 0, within = 0;
        bool reached = false;
        for (ALuint buffer : device.queued) {
            const auto& peaks =
                device.peaks[std::find(device.buffers.begin(), device.buffers.end(), buffer) - device.buffers.begin()];
            for (float peak : peaks) {
                all = std::max(all, peak);
                if (block >= first && block <= last) within = std::max(within, peak);
                reached = reached || block >= last;
                ++block;
            }
        }
        ahead = std::max(ahead, reached ? within : all);
    }
    return ahead;
}

void RefillAll() {
    for (MediaDevice& device : Devices) RefillDevice(device);
}

void CloseDevice(MediaDevice& device) {
    StopStream(device);
    alSourcei(device.voice, AL_BUFFER, 0);
    alDeleteSources(1, &device.voice);
    alDeleteBuffers(StreamBuffers, device.buffers.data());
    mpg123_delete(device.decoder);
}

// A decoder for `file` that puts out signed 16-bit samples; null when the file cannot be decoded.
mpg123_handle* OpenDecoder(const std::string& file, long& rate, int& channels) {
    if (!DecoderLibraryReady) DecoderLibraryReady = mpg123_init() == MPG123_OK;
    if (!DecoderLibraryReady) return nullptr;
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    if (!decoder) return nullptr;
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    int encoding = 0;
    if (mpg123_open(decoder, file.c_str()) != MPG123_OK ||
        mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK || channels < 1 ||
        channels > MaxChannels) {
        mpg123_delete(decoder);
        return nullptr;
    }
    // The voice's queue takes buffers of one format only: a later part of the file in another layout is
    // converted to the first part's.
    mpg123_format_none(decoder);
    mpg123_format(decoder, rate, channels == 2 ? MPG123_STEREO : MPG123_MONO, MPG123_ENC_SIGNED_16);
    return decoder;
}

// The devices are never closed by the game; at process exit they are, before the audio output closes.
void CloseAllAtExit() {
    AudioLocked([] {
        for (MediaDevice& device : Devices) CloseDevice(device);
        Devices.clear();
    });
}

// "open" once the output is ready, under the audio lock.
void OpenDevice(const MediaCommand& command) {
    if (FindDevice(command.alias)) return;
    MediaDevice device = {};
    device.alias = command.alias;
    device.file = command.target;
    device.decoder = OpenDecoder(command.target, device.rate, device.channels);
    if (!device.decoder) {
        RtMessageBox(BoxPlain, Tr("Music"), TrFile("The music file is damaged and cannot be played: ", command.target),
                     command.target);
        return;
    }
    alGetError();
    alGenSources(1, &device.voice);
    alGenBuffers(StreamBuffers, device.buffers.data());
    device.spare.assign(device.buffers.begin(), device.buffers.end());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &device.voice);
        alDeleteBuffers(StreamBuffers, device.buffers.data());
        mpg123_delete(device.decoder);
        return;
    }
    // Music is heard straight on, whatever the listener's position.
    alSourcei(device.voice, AL_SOURCE_RELATIVE, AL_TRUE);
    if (!ClosedAtExit) ClosedAtExit = std::atexit(CloseAllAtExit) == 0;
    Devices.push_back(device);
}

std::string Open(const MediaCommand& command) {
    // Only a regular file: opening a pipe or a device under that name could wait forever.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(command.target, ignored) || !AudioOpenOutput()) return "";
    AudioSetStreamRefill(RefillAll, PeakAhead);
    AudioLocked([&] { OpenDevice(command); });
    return "";
}

// The file decoded to its end while its tail is still heard: "stopped" to the status, but a play "from" is
// queued behind the tail rather than cutting it off.
bool InTail(const MediaDevice& device) {
    return device.playing && device.decoderDone;
}

void Play(MediaDevice& device, const MediaCommand& command) {
    const bool join = InTail(device);
    if (join && !command.hasFrom) return; // nothing of the file is left to add to the tail
    if (!join) StopStream(device);
    if (command.hasFrom) {
        const off_t frame = static_cast<off_t>(command.fromMs * device.rate / MillisecondsPerSecond);
        if (mpg123_seek(device.decoder, frame, SEEK_SET) < 0) return;
        device.decoderDone = false;
    }
    UnqueuePlayed(device);
    const long tail = FramesStillQueued(device);
    QueueSpare(device);
    device.playing = KeepPlaying(device);
    if (device.playing)
        AudioTraceStart(device.file, static_cast<int>(device.rate), static_cast<double>(tail) / device.rate);
}

// Every command but "open", under the audio lock.
std::string RunOnDevice(const MediaCommand& command) {
    MediaDevice* device = FindDevice(command.target);
    if (!device) return "";
    if (command.verb == "status") return device->playing && !InTail(*device) ? "playing" : "stopped";
    if (command.verb == "play") Play(*device, command);
    if (command.verb == "stop") StopStream(*device);
    if (command.verb == "close") {
        CloseDevice(*device);
        Devices.erase(Devices.begin() + (device - Devices.data()));
    }
    return "";
}

std::string Run(const MediaCommand& command) {
    if (command.verb == "open") return Open(command);
    std::string reply;
    AudioLocked([&] { reply = RunOnDevice(command); });
    return reply;
}

} // namespace

bool ParseMediaCommand(const std::string& text, MediaCommand& command) {
    command = {};
    const std::vector<std::string> words = SplitWords(text);
    if (words.size() < 2 || words[1].empty()) return false;
    command.verb = Lower(words[0]);
    command.target = words[1];
    const std::string& verb = command.verb;
    if (verb == "open") {
        if (words.size() != 4 || Lower(words[2]) != "alias" || words[3].empty()) return false;
        command.alias = words[3];
        return true;
    }
    if (verb == "status") {
        command.item = words.size() == 3 ? Lower(words[2]) : "";
        return command.item == "mode";
    }
    if (verb == "play" && words.size() == 4 && Lower(words[2]) == "from") {
        const std::string& n = words[3];
        const auto parsed = std::from_chars(n.data(), n.data() + n.size(), command.fromMs);
        command.hasFrom = true;
        return parsed.ec == std::errc() && parsed.ptr == n.data() + n.size() && command.fromMs >= 0;
    }
    return words.size() == 2 && (verb == "play" || verb == "stop" || verb == "close");
}

long MediaDecodeFile(const std::string& file, long frameLimit) {
    long rate = 0;
    int channels = 0;
    mpg123_handle* decoder = OpenDecoder(file, rate, channels);
    if (!decoder) return -1;
    // As DecodeInto reads: a few reads without samples in a row end the file like an error.
    std::vector<std::int16_t> samples(FramesPerBuffer * MaxChannels);
    long frames = 0;
    for (int empty = 0; frames < frameLimit && empty < DecodeAttempts;) {
        std::size_t got = 0;
        const int result =
            mpg123_read(decoder, samples.data(), FramesPerBuffer * channels * sizeof(std::int16_t), &got);
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
        frames += long(got / (channels * sizeof(std::int16_t)));
        empty = got == 0 ? empty + 1 : 0;
    }
    mpg123_delete(decoder);
    return frames;
}

std::string RtMediaCommand(const std::string& text) {
    MediaCommand command = {};
    if (!ParseMediaCommand(text, command)) return "";
    return Run(command);
}

#include "platform/media.h"

#include "platform/audio_out.h"
#include "platform/runtime.h"

#include <AL/al.h>
#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int StreamBuffers = 4;      // queued on the voice; refilled as each one is played
constexpr int FramesPerBuffer = 4096; // about 93 ms at 44100 Hz, so the queue holds about 0.37 s
constexpr int MaxChannels = 2;
constexpr long MillisecondsPerSecond = 1000;

// One opened file. Lives from "open" to "close"; touched only while holding AudioLock.
struct MediaDevice {
    std::string alias;
    std::string file; // as named by "open"
    mpg123_handle* decoder = nullptr;
    ALuint voice = 0;
    std::array<ALuint, StreamBuffers> buffers = {};
    long rate = 0;
    int channels = 0;
    bool playing = false;     // between a play that queued sound and the end of the file or a stop
    bool decoderDone = false; // every frame of the file has been decoded since the last seek
};

// The opened devices, kept until "close". Read by the refill thread, so changed only under AudioLock.
std::vector<MediaDevice> Devices;
// Scratch space for one decoded buffer, used by the refill and by "play" under AudioLock.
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

// Decodes the next buffer's worth into `buffer`; false at the end of the file or on a decoding error.
bool DecodeInto(MediaDevice& device, ALuint buffer) {
    if (device.decoderDone) return false;
    const std::size_t want = FramesPerBuffer * device.channels * sizeof(std::int16_t);
    std::size_t got = 0;
    const int result = mpg123_read(device.decoder, Decoded.data(), want, &got);
    if (result != MPG123_OK) device.decoderDone = true;
    if (got == 0) return false;
    alBufferData(buffer, device.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, Decoded.data(),
                 static_cast<ALsizei>(got), static_cast<ALsizei>(device.rate));
    return true;
}

void Unqueue(MediaDevice& device, int count) {
    std::array<ALuint, StreamBuffers> done = {};
    alSourceUnqueueBuffers(device.voice, count, done.data());
}

void StopStream(MediaDevice& device) {
    alSourceStop(device.voice);
    ALint processed = 0;
    alGetSourcei(device.voice, AL_BUFFERS_PROCESSED, &processed);
    Unqueue(device, processed);
    device.playing = false;
}

// Refills played buffers, restarts a voice that ran dry early and notices the end of the file.
void RefillDevice(MediaDevice& device) {
    if (!device.playing) return;
    ALint processed = 0;
    alGetSourcei(device.voice, AL_BUFFERS_PROCESSED, &processed);
    for (int i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(device.voice, 1, &buffer);
        if (DecodeInto(device, buffer)) alSourceQueueBuffers(device.voice, 1, &buffer);
    }
    ALint queued = 0, state = AL_STOPPED;
    alGetSourcei(device.voice, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(device.voice, AL_SOURCE_STATE, &state);
    if (queued == 0) {
        device.playing = false;
        return;
    }
    if (state != AL_PLAYING) alSourcePlay(device.voice);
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
    return decoder;
}

// The devices are never closed by the game; at process exit they are, before the audio output closes.
void CloseAllAtExit() {
    auto hold = AudioLock();
    for (MediaDevice& device : Devices) CloseDevice(device);
    Devices.clear();
}

std::string Open(const MediaCommand& command) {
    // Only a regular file: opening a pipe or a device under that name could wait forever.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(command.target, ignored) || !AudioOpenOutput()) return "";
    AudioSetStreamRefill(RefillAll);
    auto hold = AudioLock();
    if (FindDevice(command.alias)) return "";
    MediaDevice device = {};
    device.alias = command.alias;
    device.file = command.target;
    device.decoder = OpenDecoder(command.target, device.rate, device.channels);
    if (!device.decoder) return "";
    alGetError();
    alGenSources(1, &device.voice);
    alGenBuffers(StreamBuffers, device.buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &device.voice);
        alDeleteBuffers(StreamBuffers, device.buffers.data());
        mpg123_delete(device.decoder);
        return "";
    }
    // Music is heard straight on, whatever the listener's position.
    alSourcei(device.voice, AL_SOURCE_RELATIVE, AL_TRUE);
    if (!ClosedAtExit) ClosedAtExit = std::atexit(CloseAllAtExit) == 0;
    Devices.push_back(device);
    return "";
}

std::string Play(MediaDevice& device, const MediaCommand& command) {
    StopStream(device);
    if (command.hasFrom) {
        const off_t frame = static_cast<off_t>(command.fromMs * device.rate / MillisecondsPerSecond);
        if (mpg123_seek(device.decoder, frame, SEEK_SET) < 0) return "";
        device.decoderDone = false;
    }
    for (ALuint buffer : device.buffers)
        if (DecodeInto(device, buffer)) alSourceQueueBuffers(device.voice, 1, &buffer);
    ALint queued = 0;
    alGetSourcei(device.voice, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0) return "";
    alSourcePlay(device.voice);
    device.playing = true;
    AudioTraceStart(device.file, static_cast<int>(device.rate));
    return "";
}

std::string Run(const MediaCommand& command) {
    if (command.verb == "open") return Open(command);
    auto hold = AudioLock();
    MediaDevice* device = FindDevice(command.target);
    if (!device) return "";
    if (command.verb == "status") return device->playing ? "playing" : "stopped";
    if (command.verb == "play") return Play(*device, command);
    if (command.verb == "stop") StopStream(*device);
    if (command.verb == "close") {
        CloseDevice(*device);
        Devices.erase(Devices.begin() + (device - Devices.data()));
    }
    return "";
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

std::string RtMediaCommand(const std::string& text) {
    MediaCommand command = {};
    if (!ParseMediaCommand(text, command)) return "";
    return Run(command);
}

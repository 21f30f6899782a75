// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio_out.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

enum class DeviceKind { Default, Loopback, None, NoLibrary };

constexpr int HighestVolume = 0;
constexpr int LowestVolume = -10000; // -100 dB: silence
constexpr int FullPan = 10000;
constexpr double HundredthsDbPerDecade = 2000.0; // 20 dB per decade of amplitude, in hundredths
constexpr int LowestSampleRate = 100;
constexpr int HighestSampleRate = 384000;
constexpr auto RefillPeriod = std::chrono::milliseconds(20);

// The mix's headroom. Every effect starts at the level that keeps the estimated peak of all that sounds with it
// at or under the ceiling, so that landings of several tokens together over the music do not reach full scale.
// The estimate adds, moment by moment, the loudest sample of each sounding voice and of the queued music: a
// bound that copies of one sound starting together meet exactly.
const float Ceiling = static_cast<float>(std::pow(10.0, -1.0 / 20)); // -1 dB of full scale
constexpr int PeakBlock = StreamPeakBlock; // frames of a sample store per entry of its peak envelope
constexpr double EstimateStep = 1.0 / 200;  // seconds between the moments the estimate looks at
constexpr double EstimateHorizon = 2.0;     // seconds ahead, at most, of an effect's start
constexpr double StreamLookSlack = 0.01;    // the music moves on while the mixer takes its next turn
// OpenAL Soft's stereo output: a voice straight ahead reaches each side at 0.596 of its level, one at the
// side fully; in between, this line stays above the library's curve.
constexpr float CentreSideGain = 0.6f;
constexpr float SideGainPerPan = 0.75f;

// Chosen by a test before the first open; kept for the whole run.
DeviceKind Kind = DeviceKind::Default;
int LoopbackRate = 44100;
// The failure each voice operation returns on its next call, armed by a test; None lets it through.
constexpr int VoiceOperations = static_cast<int>(AudioOperation::SetPosition) + 1;
AudioError PendingFaults[VoiceOperations] = {};

// The output, opened once and kept until the process ends; each step remembers its first result.
ALCdevice* Device = nullptr;
ALCcontext* Context = nullptr;
std::optional<AudioError> DeviceResult, ContextResult, CurrentResult, MixingResult;

// Sample stores and voices made since start-up, removed one by one when released.
struct StoreInfo {
    AudioFormat original = {}; // the caller's layout, in which positions are counted
    std::vector<float> peaks;  // per PeakBlock frames: the loudest sample of any channel, full scale 1
};
std::unordered_map<ALuint, StoreInfo> Stores;
std::unordered_map<ALuint, ALuint> VoiceStore; // voice (AL source) -> its store (AL buffer)
std::vector<ALuint> PausedVoices;               // the voices AudioPauseVoices stopped, until they go on

// The mix trace: open from the device's opening to the process's end when asked for. It has its own lock
// because the music writes to it while holding Lock.
std::FILE* TraceFile = nullptr;
LPALCGETINTEGER64VSOFT ReadDeviceClock = nullptr;
std::mutex TraceLock;
constexpr double NanosecondsPerSecond = 1e9;

// The refill side, set once by the music player; the thread runs until the process ends.
std::mutex Lock;
void (*Refill)() = nullptr;
float (*StreamPeakAhead)(double from, double to) = nullptr;
bool KeepHeadroom = true; // a test may hear the mix without it
int DeviceRate = 0;   // frames per second of the output, read when the context is made

struct RefillThread {
    std::thread thread;
    std::atomic<bool> stopping = false;
};
RefillThread Refiller;

AudioError FromAl(ALenum error) {
    switch (error) {
    case AL_NO_ERROR:
        return AudioError::None;
    case AL_INVALID_NAME:
        return AudioError::InvalidName;
    case AL_INVALID_ENUM:
        return AudioError::InvalidEnum;
    case AL_INVALID_VALUE:
        return AudioError::InvalidValue;
    case AL_INVALID_OPERATION:
        return AudioError::InvalidOperation;
    case AL_OUT_OF_MEMORY:
        return AudioError::OutOfMemory;
    default:
        return AudioError::Unknown;
    }
}

AudioError FromAlc(ALCenum error) {
    switch (error) {
    case ALC_NO_ERROR:
        return AudioError::None;
    case ALC_INVALID_DEVICE:
        return AudioError::InvalidDevice;
    case ALC_INVALID_CONTEXT:
        return AudioError::InvalidContext;
    case ALC_INVALID_ENUM:
        return AudioError::InvalidEnum;
    case ALC_INVALID_VALUE:
        return AudioError::InvalidValue;
    case ALC_OUT_OF_MEMORY:
        return AudioError::OutOfMemory;
    default:
        return AudioError::Unknown;
    }
}

// The error of the AL calls made since the last check, or of a failure that AL did not flag.
AudioError Checked(AudioError ifUnflagged = AudioError::None) {
    const AudioError error = FromAl(alGetError());
    return error != AudioError::None ? error : ifUnflagged;
}

// Registered once the device is open, so that it runs before any static object of the platform is
// destroyed: the refill thread must not outlive what it refills. Then the context and device are closed.
void CloseOutputAtExit() {
    Refiller.stopping = true;
    if (Refiller.thread.joinable()) Refiller.thread.join();
    std::lock_guard<std::mutex> hold(Lock);
    alcMakeContextCurrent(nullptr);
    if (Context) alcDestroyContext(Context);
    if (Device) alcCloseDevice(Device);
}

void RefillLoop() {
    while (!Refiller.stopping) {
        std::this_thread::sleep_for(RefillPeriod);
        std::lock_guard<std::mutex> hold(Lock);
        if (Refill) Refill();
    }
}

void CloseTraceAtExit() {
    std::lock_guard<std::mutex> hold(TraceLock);
    std::fclose(TraceFile);
    TraceFile = nullptr;
}

// Opens the trace when GLIMMER_AUDIO_TRACE names a file and the device can tell how much it has mixed.
void OpenTraceIfAsked() {
    const char* file = std::getenv("GLIMMER_AUDIO_TRACE");
    if (!file || !*file || !alcIsExtensionPresent(Device, "ALC_SOFT_device_clock")) return;
    ReadDeviceClock =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(Device, "alcGetInteger64vSOFT"));
    TraceFile = ReadDeviceClock ? std::fopen(file, "w") : nullptr;
    if (TraceFile) std::atexit(CloseTraceAtExit);
}

// The thread starts once there is both a real output and something to refill.
void StartRefillThreadIfDue() {
    if (Kind == DeviceKind::Loopback || !Refill || !AudioOutputReady() || Refiller.thread.joinable()) return;
    Refiller.thread = std::thread(RefillLoop);
}

ALCdevice* OpenLoopbackDevice() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open ? open(nullptr) : nullptr;
}

bool ValidFormat(const AudioFormat& f) {
    const bool bitsKnown =
        f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32;
    return (f.channels == 1 || f.channels == 2) && bitsKnown &&
           f.blockAlign == f.channels * f.bitsPerSample / 8 && f.sampleRate >= LowestSampleRate &&
           f.sampleRate <= HighestSampleRate;
}

// 24- and 32-bit samples keep their two most significant bytes.
std::vector<std::uint8_t> To16Bits(const AudioFormat& f, const std::uint8_t* bytes, std::size_t frames) {
    const int width = f.bitsPerSample / 8;
    const std::size_t count = frames * f.channels;
    std::vector<std::uint8_t> out(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = bytes[i * width + width - 2];
        out[2 * i + 1] = bytes[i * width + width - 1];
    }
    return out;
}

// The loudest sample of every PeakBlock frames of 8-bit unsigned or 16-bit signed samples.
std::vector<float> PeakEnvelope(const std::uint8_t* bytes, std::size_t frames, int channels, int bits) {
    std::vector<float> peaks((frames + PeakBlock - 1) / PeakBlock, 0.0f);
    for (std::size_t i = 0; i < frames * channels; ++i) {
        const float sample = bits == 8 ? (bytes[i] - 128) / 128.0f
                                       : static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8) / 32768.0f;
        float& peak = peaks[i / channels / PeakBlock];
        peak = std::max(peak, std::abs(sample));
    }
    return peaks;
}

ALenum AlFormat(int channels, int bits) {
    if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// Looks a voice up; on success `store` describes its samples.
AudioError FindVoice(AudioVoiceId voice, const StoreInfo*& store) {
    if (!AudioOutputReady()) return AudioError::InvalidContext;
    const auto found = VoiceStore.find(voice);
    if (found == VoiceStore.end()) return AudioError::InvalidName;
    store = &Stores.at(found->second);
    return AudioError::None;
}

// How loud a voice at `x` (-1 left .. 1 right) reaches its louder side, at most.
float SideGain(float x) {
    return std::min(1.0f, CentreSideGain + SideGainPerPan * std::abs(x));
}

// What one voice adds to the mix's peak at each estimate step from now on: its level times the loudest sample
// it plays during the step. `fromFrame` is its play cursor in the store's frames.
void AddVoicePeaks(ALuint voice, const StoreInfo& store, double fromFrame, std::vector<float>& sum) {
    ALfloat gain = 0, maxGain = 0, pitch = 0, x = 0, y = 0, z = 0;
    alGetSourcef(voice, AL_GAIN, &gain);
    alGetSourcef(voice, AL_MAX_GAIN, &maxGain);
    alGetSourcef(voice, AL_PITCH, &pitch);
    alGetSource3f(voice, AL_POSITION, &x, &y, &z);
    const float level = std::min(gain, maxGain) * SideGain(x);
    const double framesPerStep = EstimateStep * pitch * store.original.sampleRate;
    const auto blocks = static_cast<long>(store.peaks.size());
    for (std::size_t k = 0; k < sum.size(); ++k) {
        const long first = static_cast<long>((fromFrame + k * framesPerStep) / PeakBlock);
        const long last = static_cast<long>((fromFrame + (k + 1) * framesPerStep) / PeakBlock);
        float peak = 0;
        for (long b = first; b <= last && b < blocks; ++b) peak = std::max(peak, store.peaks[b]);
        sum[k] += level * peak;
    }
}

// The largest share of its level that `voice`, about to start from its beginning, may take for the estimated
// peak to stay under the ceiling; never below `lowest`.
float FitUnderCeiling(ALuint voice, const StoreInfo& store, float lowest) {
    if (!KeepHeadroom) return 1;
    ALfloat pitch = 1, listener = 1;
    alGetSourcef(voice, AL_PITCH, &pitch);
    alGetListenerf(AL_GAIN, &listener);
    const double seconds = static_cast<double>(store.peaks.size()) * PeakBlock /
                           (std::max(pitch, 1e-3f) * store.original.sampleRate);
    const auto steps = static_cast<std::size_t>(std::ceil(std::min(seconds, EstimateHorizon) / EstimateStep));
    std::vector<float> others(steps, 0.0f), own(steps, 0.0f);
    for (std::size_t k = 0; StreamPeakAhead && k < steps; ++k)
        others[k] = StreamPeakAhead(k * EstimateStep, (k + 1) * EstimateStep + StreamLookSlack);
    for (const auto& [other, otherStore] : VoiceStore) {
        ALint state = AL_STOPPED, offset = 0;
        alGetSourcei(other, AL_SOURCE_STATE, &state);
        if (other == voice || state != AL_PLAYING) continue;
        alGetSourcei(other, AL_SAMPLE_OFFSET, &offset);
        AddVoicePeaks(other, Stores.at(otherStore), offset, others);
    }
    AddVoicePeaks(voice, store, 0, own);
    float share = 1;
    for (std::size_t k = 0; k < steps; ++k)
        if (own[k] > 0) share = std::min(share, (Ceiling / std::max(listener, 1e-3f) - others[k]) / own[k]);
    return std::clamp(share, lowest, 1.0f);
}

// The armed failure of `operation`, disarmed as it is taken.
AudioError TakeFault(AudioOperation operation) {
    return std::exchange(PendingFaults[static_cast<int>(operation)], AudioError::None);
}

} // namespace

void AudioUseLoopback(int sampleRate) {
    Kind = DeviceKind::Loopback;
    LoopbackRate = sampleRate;
}

void AudioKeepHeadroom(bool keep) {
    std::lock_guard<std::mutex> hold(Lock);
    KeepHeadroom = keep;
}

void AudioUseNoDevice() {
    Kind = DeviceKind::None;
}

void AudioUseNoLibrary() {
    Kind = DeviceKind::NoLibrary;
}

void AudioFailNext(AudioOperation operation, AudioError error) {
    PendingFaults[static_cast<int>(operation)] = error;
}

bool AudioLibraryPresent() {
    if (Kind == DeviceKind::NoLibrary) return false;
    ALCint major = 0;
    alcGetIntegerv(nullptr, ALC_MAJOR_VERSION, 1, &major);
    return major >= 1;
}

AudioError AudioOpenDevice() {
    std::lock_guard<std::mutex> hold(Lock);
    if (DeviceResult) return *DeviceResult;
    if (Kind == DeviceKind::Default) Device = alcOpenDevice(nullptr);
    if (Kind == DeviceKind::Loopback) Device = OpenLoopbackDevice();
    DeviceResult = Device ? AudioError::None : AudioError::NoDevice;
    if (Device) std::atexit(CloseOutputAtExit);
    if (Device) OpenTraceIfAsked();
    return *DeviceResult;
}

AudioError AudioOpenContext() {
    std::lock_guard<std::mutex> hold(Lock);
    if (ContextResult) return *ContextResult;
    if (!Device) return *(ContextResult = AudioError::InvalidDevice);
    // The library's limiter also on outputs of floating-point samples: whatever the headroom misjudges never
    // clips. No effect sends: the game has no effects, and each of the library's 256 voices would keep the
    // state of two sends (0.7 MB in all).
    std::vector<ALCint> attributes = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, ALC_MAX_AUXILIARY_SENDS, 0};
    if (Kind == DeviceKind::Loopback)
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_SHORT_SOFT, ALC_FREQUENCY, LoopbackRate});
    attributes.push_back(0);
    Context = alcCreateContext(Device, attributes.data());
    const AudioError error = FromAlc(alcGetError(Device));
    ContextResult = Context ? AudioError::None : (error != AudioError::None ? error : AudioError::Unknown);
    return *ContextResult;
}

AudioError AudioMakeCurrent() {
    std::lock_guard<std::mutex> hold(Lock);
    if (CurrentResult) return *CurrentResult;
    if (!Context) return *(CurrentResult = AudioError::InvalidContext);
    CurrentResult = alcMakeContextCurrent(Context) ? AudioError::None : FromAlc(alcGetError(Device));
    if (*CurrentResult == AudioError::None) alDistanceModel(AL_NONE); // positions pan, never attenuate
    alcGetIntegerv(Device, ALC_FREQUENCY, 1, &DeviceRate);
    return *CurrentResult;
}

AudioError AudioStartMixing() {
    {
        std::lock_guard<std::mutex> hold(Lock);
        if (MixingResult) return *MixingResult;
        if (CurrentResult != AudioError::None) return *(MixingResult = AudioError::InvalidContext);
        alcProcessContext(Context);
        MixingResult = FromAlc(alcGetError(Device));
    }
    StartRefillThreadIfDue();
    return *MixingResult;
}

bool AudioOutputReady() {
    return MixingResult == AudioError::None;
}

bool AudioOpenOutput() {
    return AudioOpenDevice() == AudioError::None && AudioOpenContext() == AudioError::None &&
           AudioMakeCurrent() == AudioError::None && AudioStartMixing() == AudioError::None;
}

AudioError AudioCreateSamples(const AudioFormat& format, const std::uint8_t* bytes, std::size_t size,
                              AudioSamplesId& samples) {
    samples = 0;
    if (!AudioOutputReady()) return AudioError::InvalidContext;
    if (!ValidFormat(format)) return AudioError::BadFormat;
    const std::size_t frames = size / format.blockAlign; // a partial last frame is dropped
    if (frames == 0) return AudioError::InvalidValue;
    std::vector<std::uint8_t> converted;
    int bits = format.bitsPerSample;
    if (bits > 16) {
        converted = To16Bits(format, bytes, frames);
        bytes = converted.data();
        bits = 16;
    }
    const std::size_t alBytes = frames * format.channels * (bits / 8);

    std::lock_guard<std::mutex> hold(Lock);
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (AudioError error = Checked(); error != AudioError::None) return error;
    alBufferData(buffer, AlFormat(format.channels, bits), bytes, static_cast<ALsizei>(alBytes),
                 format.sampleRate);
    if (AudioError error = Checked(); error != AudioError::None) {
        alDeleteBuffers(1, &buffer);
        return error;
    }
    Stores[buffer] = StoreInfo{format, PeakEnvelope(bytes, frames, format.channels, bits)};
    samples = buffer;
    return AudioError::None;
}

AudioError AudioDeleteSamples(AudioSamplesId samples) {
    std::lock_guard<std::mutex> hold(Lock);
    if (!AudioOutputReady()) return AudioError::InvalidContext;
    if (!Stores.count(samples)) return AudioError::InvalidName;
    alGetError();
    alDeleteBuffers(1, &samples);
    const AudioError error = Checked();
    if (error == AudioError::None) Stores.erase(samples);
    return error;
}

AudioError AudioCreateVoice(AudioSamplesId samples, AudioVoiceId& voice) {
    voice = 0;
    std::lock_guard<std::mutex> hold(Lock);
    if (!AudioOutputReady()) return AudioError::InvalidContext;
    if (!Stores.count(samples)) return AudioError::InvalidName;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (AudioError error = Checked(); error != AudioError::None) return error;
    // Relative to the listener, one unit in front of it: the pan only moves it round the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, -1.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(samples));
    if (AudioError error = Checked(); error != AudioError::None) {
        alDeleteSources(1, &source);
        return error;
    }
    VoiceStore[source] = samples;
    voice = source;
    return AudioError::None;
}

AudioError AudioDeleteVoice(AudioVoiceId voice) {
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    alGetError();
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    alDeleteSources(1, &voice);
    const AudioError error = Checked();
    if (error == AudioError::None) VoiceStore.erase(voice);
    return error;
}

AudioError AudioPlay(AudioVoiceId voice) {
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    if (AudioError fault = TakeFault(AudioOperation::Play); fault != AudioError::None) return fault;
    alGetError();
    alSourcePlay(voice);
    return Checked();
}

AudioError AudioFitUnderCeiling(AudioVoiceId voice, float lowest) {
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    alGetError();
    ALfloat gain = 0;
    alGetSourcef(voice, AL_GAIN, &gain);
    alSourcef(voice, AL_MAX_GAIN, gain * FitUnderCeiling(voice, *store, lowest));
    return Checked();
}

AudioError AudioStop(AudioVoiceId voice) {
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    if (AudioError fault = TakeFault(AudioOperation::Stop); fault != AudioError::None) return fault;
    alGetError();
    alSourceStop(voice);
    return Checked();
}

void AudioPauseVoices() {
    std::lock_guard<std::mutex> hold(Lock);
    if (!AudioOutputReady()) return;
    PausedVoices.clear();
    for (const auto& [voice, store] : VoiceStore) {
        ALint state = AL_INITIAL;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) continue;
        alSourcePause(voice);
        PausedVoices.push_back(voice);
    }
}

void AudioResumeVoices() {
    std::lock_guard<std::mutex> hold(Lock);
    if (!AudioOutputReady()) return;
    for (const ALuint voice : PausedVoices) {
        ALint state = AL_INITIAL;
        if (!VoiceStore.count(voice)) continue;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED) alSourcePlay(voice);
    }
    PausedVoices.clear();
}

AudioError AudioIsPlaying(AudioVoiceId voice, bool& playing) {
    playing = false;
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    alGetError();
    ALint state = AL_INITIAL;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    playing = state == AL_PLAYING;
    return Checked();
}

AudioError AudioSetPosition(AudioVoiceId voice, int byteOffset) {
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    if (byteOffset < 0) return AudioError::InvalidValue;
    if (AudioError fault = TakeFault(AudioOperation::SetPosition); fault != AudioError::None) return fault;
    alGetError();
    alSourcei(voice, AL_SAMPLE_OFFSET, byteOffset / store->original.blockAlign);
    return Checked();
}

AudioError AudioGetPosition(AudioVoiceId voice, int& byteOffset) {
    byteOffset = 0;
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    alGetError();
    ALint frames = 0;
    alGetSourcei(voice, AL_SAMPLE_OFFSET, &frames);
    byteOffset = frames * store->original.blockAlign;
    return Checked();
}

AudioError AudioSetFrequency(AudioVoiceId voice, int hz) {
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    if (hz <= 0) return AudioError::InvalidValue;
    alGetError();
    alSourcef(voice, AL_PITCH, static_cast<float>(static_cast<double>(hz) / store->original.sampleRate));
    return Checked();
}

AudioError AudioGetFrequency(AudioVoiceId voice, int& hz) {
    hz = 0;
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    alGetError();
    ALfloat pitch = 0;
    alGetSourcef(voice, AL_PITCH, &pitch);
    hz = static_cast<int>(std::lround(pitch * static_cast<double>(store->original.sampleRate)));
    return Checked();
}

AudioError AudioSetVolume(AudioVoiceId voice, int hundredthsDb) {
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    if (hundredthsDb < LowestVolume || hundredthsDb > HighestVolume) return AudioError::InvalidValue;
    alGetError();
    alSourcef(voice, AL_GAIN, static_cast<float>(std::pow(10.0, hundredthsDb / HundredthsDbPerDecade)));
    alSourcef(voice, AL_MAX_GAIN, 1.0f); // a new volume is heard as set, until the next fit
    return Checked();
}

AudioError AudioGetVolume(AudioVoiceId voice, int& hundredthsDb) {
    hundredthsDb = 0;
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    alGetError();
    ALfloat gain = 0;
    alGetSourcef(voice, AL_GAIN, &gain);
    const long db = gain > 0 ? std::lround(HundredthsDbPerDecade * std::log10(gain)) : LowestVolume;
    hundredthsDb = static_cast<int>(std::clamp<long>(db, LowestVolume, HighestVolume));
    return Checked();
}

// The pan is the sine of the voice's angle to the right of straight ahead: -10000 is fully left.
AudioError AudioSetPan(AudioVoiceId voice, int pan) {
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    if (pan < -FullPan || pan > FullPan) return AudioError::InvalidValue;
    alGetError();
    const double x = static_cast<double>(pan) / FullPan;
    alSource3f(voice, AL_POSITION, static_cast<float>(x), 0.0f, static_cast<float>(-std::sqrt(1.0 - x * x)));
    return Checked();
}

AudioError AudioGetPan(AudioVoiceId voice, int& pan) {
    pan = 0;
    std::lock_guard<std::mutex> hold(Lock);
    const StoreInfo* store = nullptr;
    if (AudioError error = FindVoice(voice, store); error != AudioError::None) return error;
    alGetError();
    ALfloat x = 0, y = 0, z = 0;
    alGetSource3f(voice, AL_POSITION, &x, &y, &z);
    pan = static_cast<int>(std::lround(x * static_cast<double>(FullPan)));
    return Checked();
}

int AudioLiveSamples() {
    std::lock_guard<std::mutex> hold(Lock);
    return static_cast<int>(Stores.size());
}

int AudioLiveVoices() {
    std::lock_guard<std::mutex> hold(Lock);
    return static_cast<int>(VoiceStore.size());
}

void AudioRenderLoopback(short* stereo, int frames) {
    std::lock_guard<std::mutex> hold(Lock);
    if (Kind != DeviceKind::Loopback || !AudioOutputReady()) {
        std::fill(stereo, stereo + 2 * frames, short{0});
        return;
    }
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(Device, "alcRenderSamplesSOFT"));
    render(Device, stereo, frames);
}

void AudioSetStreamRefill(void (*refill)(), float (*peakAhead)(double from, double to)) {
    {
        std::lock_guard<std::mutex> hold(Lock);
        Refill = refill;
        StreamPeakAhead = peakAhead;
    }
    StartRefillThreadIfDue();
}

void AudioPump() {
    if (Kind != DeviceKind::Loopback) return;
    std::lock_guard<std::mutex> hold(Lock);
    if (Refill) Refill();
}

void AudioTraceStart(const std::string& name, int hz, double aheadSeconds) {
    std::lock_guard<std::mutex> hold(TraceLock);
    if (!TraceFile) return;
    ALCint64SOFT mixed = 0;
    ReadDeviceClock(Device, ALC_DEVICE_CLOCK_SOFT, 1, &mixed);
    std::fprintf(TraceFile, "%.6f start %s %d\n", mixed / NanosecondsPerSecond + aheadSeconds, name.c_str(),
                 hz);
    std::fflush(TraceFile);
}

void AudioLocked(const std::function<void()>& work) {
    std::lock_guard<std::mutex> hold(Lock);
    work();
}

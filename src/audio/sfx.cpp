// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sfx.h"

#include "audio/music.h"
#include "platform/audio_out.h"
#include "platform/runtime.h"
#include "platform/translation.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int LowestVolume = -10000;
constexpr int HighestVolume = 0;
constexpr int FullPan = 10000;
// The device reports no rate limits, so the engine's floors are the limits.
constexpr int FrequencyFloor = 100;
constexpr int FrequencyCeilingFloor = 100000;

// Published result codes of the platform audio service, the ones SfxErrorText explains.
constexpr std::uint32_t EPointer = 0x80004003;
constexpr std::uint32_t EOutOfMemory = 0x8007000E;
constexpr std::uint32_t EInvalidArg = 0x80070057;
constexpr std::uint32_t DsErrInvalidCall = 0x88780032;
constexpr std::uint32_t DsErrBadFormat = 0x88780064;
constexpr std::uint32_t DsErrNoDriver = 0x88780078;
constexpr std::uint32_t DsErrUninitialized = 0x887800AA;
constexpr std::uint32_t UnknownResult = 0xFFFFFFFF; // matches no row: "Unknow DS error."

struct ErrorRow {
    std::uint32_t code;
    const char* text;
};
constexpr ErrorRow ErrorTexts[] = {
    {0x80004003, TrMark("Indicates that a pointer was invalid.")},
    {0x80040154, TrMark("Indicates that a specified class is not registered in the registration database.")},
    {0x8007000E, TrMark("Out of memory.")},
    {0x80070057, TrMark("Indicates one or more arguments are invalid.")},
    {0x8000FFFF, TrMark("Indicates an unexpected error occurred.")},
    {0x80040110, TrMark("Indicates this class cannot be created as part of an aggregate.")},
    {0x80004002, TrMark("The requested Interface was not recognised!")},
    {0x0878000A, TrMark("The function completed successfully, but we had to substitute the 3D algorithm.")},
    {0x8878000A, TrMark("The call failed because resources (such as a priority level) were already being used by "
                 "another caller.")},
    {0x8878001E, TrMark("The control (vol,pan,etc.) requested by the caller is not available.")},
    {0x88780032, TrMark("This call is not valid for the current state of this object.")},
    {0x80004005, TrMark("An undetermined error occured inside the DirectSound subsystem.")},
    {0x88780046, TrMark("The caller does not have the priority level required for the function to succeed.")},
    {0x88780064, TrMark("The specified WAVE format is not supported.")},
    {0x80004001, TrMark("The function called is not supported at this time.")},
    {0x88780078, TrMark("No sound driver is available for use.")},
    {0x88780082, TrMark("This object is already initialized.")},
    {0x88780096, TrMark("The buffer memory has been lost, and must be restored.")},
    {0x887800A0, TrMark("Another app has a higher priority level, preventing this call from succeeding.")},
    {0x887800AA, TrMark("This object has not been initialized.")},
    {0x80070005, TrMark("Access is denied.")},
};

constexpr const char* BufferFailure = TrMark("Can't create a new DirectSound Buffer.");

// The mix's headroom may lower a play that starts alone by 6 dB at most; a copy that starts while other plays
// of its sound are sounding adds only loudness to them, and may be lowered to silence.
constexpr float LowestAloneShare = 0.5f;

// The slot of sound number n, or null when n names none.
SoundSlot* Slot(int n) {
    if (n < 1 || n > static_cast<int>(SoundSlots.size())) return nullptr;
    return &SoundSlots[n - 1];
}

// The slot of n when the engine may act on it: ready, in range and with a voice.
SoundSlot* LiveSlot(int n) {
    SoundSlot* slot = SfxReady ? Slot(n) : nullptr;
    return slot && slot->voice != 0 ? slot : nullptr;
}

bool IsLoadedSound(int n) {
    const SoundSlot* slot = LiveSlot(n);
    return slot && slot->copyCount == SfxCopies;
}

bool Failed(AudioError error) {
    return error != AudioError::None;
}

// A failed step of SfxInit: its name, two line feeds and what went wrong.
void ReportInitFailure(const char* step, AudioError error) {
    RtMessageBox(BoxPlain, "", Tr(step) + std::string("\n\n") + Tr(SfxErrorText(SfxResultCode(error))));
}

// A machine without a sound device is told so in the box once; later starts, until one finds a device, say it
// on stderr only, where it costs the player nothing.
void ReportNoDevice(const char* step, AudioError error) {
    if (!SfxNoDeviceTold.exchange(true)) {
        ReportInitFailure(step, error);
        return;
    }
    const std::string said = Tr(step) + std::string(" ") + Tr(SfxErrorText(SfxResultCode(error)));
    std::fprintf(stderr, "glimmerflask: %s\n", Latin1ToUtf8(said).c_str());
}

// Volume 0, pan 0 and the voice's frequency read into the slot; the frequency read may fail unnoticed.
AudioError SetUpVoice(SoundSlot& slot) {
    if (AudioError error = AudioSetVolume(slot.voice, HighestVolume); Failed(error)) return error;
    if (AudioError error = AudioSetPan(slot.voice, 0); Failed(error)) return error;
    int hz = 0;
    if (!Failed(AudioGetFrequency(slot.voice, hz))) slot.frequency = hz;
    return AudioError::None;
}

AudioFormat PlayableFormat(const WaveFormat& format) {
    AudioFormat playable = {};
    playable.channels = format.channels;
    playable.sampleRate = static_cast<int>(std::min<std::uint32_t>(format.samplesPerSec, INT32_MAX));
    playable.blockAlign = format.blockAlign;
    playable.bitsPerSample = format.bitsPerSample;
    return playable;
}

// Makes the store and the voice of a freshly read sound; on failure releases what was made.
bool CreateSoundBuffer(SoundSlot& slot, const std::vector<std::uint8_t>& samples) {
    AudioError error =
        AudioCreateSamples(PlayableFormat(slot.format), samples.data(), samples.size(), slot.samples);
    if (!Failed(error)) error = AudioCreateVoice(slot.samples, slot.voice);
    if (!Failed(error)) error = SetUpVoice(slot);
    if (!Failed(error)) {
        slot.ownsSamples = true;
        return true;
    }
    if (slot.voice) AudioDeleteVoice(slot.voice);
    if (slot.samples) AudioDeleteSamples(slot.samples);
    slot.voice = 0;
    slot.samples = 0;
    return false;
}

// The copy takes over the sound's current frequency, volume and pan.
void TakeSettings(int copy, int sound) {
    SfxSetFrequency(copy, SfxGetFrequency(sound));
    SfxSetVolume(copy, SfxGetVolume(sound));
    SfxSetPan(copy, SfxGetPan(sound));
}

} // namespace

std::uint32_t SfxResultCode(AudioError error) {
    switch (error) {
    case AudioError::None:
        return 0;
    case AudioError::NoDevice:
        return DsErrNoDriver;
    case AudioError::InvalidDevice:
        return DsErrNoDriver;
    case AudioError::InvalidContext:
        return DsErrUninitialized;
    case AudioError::InvalidName:
        return EPointer;
    case AudioError::InvalidEnum:
        return EInvalidArg;
    case AudioError::InvalidValue:
        return EInvalidArg;
    case AudioError::InvalidOperation:
        return DsErrInvalidCall;
    case AudioError::OutOfMemory:
        return EOutOfMemory;
    case AudioError::BadFormat:
        return DsErrBadFormat;
    case AudioError::Unknown:
        return UnknownResult;
    }
    return UnknownResult;
}

std::string SfxErrorText(std::uint32_t code) {
    for (const ErrorRow& row : ErrorTexts)
        if (row.code == code) return row.text;
    return TrMark("Unknow DS error.");
}

void SfxInit() {
    if (!RtWindowExists()) {
        RtMessageBox(BoxPlain, "", Tr("Direct Sound can only be initialized with opened window or form"));
        return;
    }
    SfxReady = false;
    SoundSlots.clear();
    if (!AudioLibraryPresent()) {
        RtMessageBox(BoxPlain, Tr("No sound, Sorry."), Tr("Can't find DSound.DLL"));
        return;
    }
    struct Step {
        AudioError (*run)();
        const char* failure;
    };
    // OpenAL has no primary buffer: the context stands for it, made current and set mixing.
    constexpr Step steps[] = {
        {AudioOpenDevice, TrMark("DirectSoundCreate Failed")},
        {AudioOpenContext, TrMark("DSSetCooperativeLevel Failed")},
        {AudioMakeCurrent, TrMark("DSCreateSoundBuffer Failed")},
        {AudioStartMixing, TrMark("DSPlay Failed")},
    };
    for (const Step& step : steps) {
        if (AudioError error = step.run(); Failed(error)) {
            if (step.run == AudioOpenDevice) ReportNoDevice(step.failure, error);
            else ReportInitFailure(step.failure, error);
            return;
        }
    }
    SfxNoDeviceTold = false;
    SfxMinFrequency = FrequencyFloor;
    SfxMaxFrequency = FrequencyCeilingFloor;
    SfxReady = true;
}

int SfxLoad(const std::string& fileName, bool reportMissing) {
    SoundSlots.push_back(SoundSlot{});
    const int n = static_cast<int>(SoundSlots.size());
    if (!SfxReady) {
        SoundSlots.back().copyCount = SfxCopies;
        return n;
    }
    if (!RtFileExists(fileName)) {
        if (reportMissing)
            RtMessageBox(BoxPlain, "", TrFile("Loading Wave fail, file Not Found !\r\nFile is : ", fileName), fileName);
        SoundSlots.back().missing = true;
        return NoSound;
    }
    SoundSlots.back().fileName = fileName;
    WaveFormat format = {};
    std::vector<std::uint8_t> samples;
    if (!ReadWave(fileName, format, samples)) return NoSound;
    SoundSlot& slot = SoundSlots.back();
    slot.format = format;
    slot.dataSize = static_cast<int>(samples.size());
    if (!CreateSoundBuffer(slot, samples)) {
        RtMessageBox(BoxExclamation, Tr("Error"), TrFile(BufferFailure, fileName), fileName);
        return NoSound;
    }
    slot.loadFrequency = slot.frequency;
    // The sample bytes now live in the store; the copies made below play that same store.
    std::array<int, SfxCopies> copies = {};
    for (int& copy : copies) copy = SfxDuplicate(n);
    SoundSlots[n - 1].copies = copies;
    SoundSlots[n - 1].copyCount = SfxCopies;
    return n;
}

int SfxDuplicate(int sound) {
    const SoundSlot* source = SfxReady ? Slot(sound) : nullptr;
    if (!source) return NoSound;
    SoundSlot copy = {};
    copy.fileName = source->fileName;
    copy.format = source->format;
    copy.dataSize = source->dataSize;
    copy.frequency = source->frequency;
    copy.loadFrequency = source->loadFrequency;
    copy.samples = source->samples;
    const std::uint32_t store = source->samples;
    SoundSlots.push_back(copy);
    const int k = static_cast<int>(SoundSlots.size());
    SoundSlot& slot = SoundSlots.back();

    AudioError error = AudioCreateVoice(store, slot.voice);
    if (!Failed(error)) error = SetUpVoice(slot);
    if (Failed(error)) {
        if (slot.voice) AudioDeleteVoice(slot.voice);
        slot.voice = 0;
        RtMessageBox(BoxExclamation, Tr("Error"), TrFile(BufferFailure, slot.fileName));
        return NoSound;
    }
    return k;
}

// Starts `sound` at the level that the mix's headroom leaves it, at least `lowest` of its volume.
static void TriggerUnderCeiling(int sound, float lowest) {
    if (const SoundSlot* slot = LiveSlot(sound)) AudioFitUnderCeiling(slot->voice, lowest);
    SfxTrigger(sound);
}

void SfxPlay(int sound) {
    if (SoundOn) TriggerUnderCeiling(sound, LowestAloneShare);
}

void SfxTrigger(int sound) {
    SoundSlot* slot = LiveSlot(sound);
    if (!slot) return;
    bool playing = false;
    if (!Failed(AudioIsPlaying(slot->voice, playing)) && playing) {
        if (Failed(AudioSetPosition(slot->voice, 0)))
            RtMessageBox(BoxPlain, Tr("Direct Sound Error"), TrFile("Cannot set current position", slot->fileName));
        else
            AudioTraceStart(slot->fileName, slot->frequency);
        return;
    }
    if (Failed(AudioPlay(slot->voice))) {
        RtMessageBox(BoxPlain, Tr("Direct Sound Error"), TrFile("Cannot start playing", slot->fileName));
        return;
    }
    AudioTraceStart(slot->fileName, slot->frequency);
    slot->started = true;
}

void SfxPlayMulti(int sound) {
    if (!SoundOn || !IsLoadedSound(sound)) return;
    const std::array<int, SfxCopies> copies = Slot(sound)->copies;
    const auto othersPlaying = [&](int copy) {
        for (int other : copies)
            if (other != copy && SfxIsPlaying(other)) return true;
        return false;
    };
    int candidate = NoSound;
    int furthest = 0;
    for (int copy : copies) {
        if (!SfxIsPlaying(copy)) {
            TakeSettings(copy, sound);
            TriggerUnderCeiling(copy, othersPlaying(copy) ? 0.0f : LowestAloneShare);
            return;
        }
        const int position = SfxGetPlayPosition(copy);
        if (position >= furthest) {
            furthest = position;
            candidate = copy;
        }
    }
    TakeSettings(candidate, sound);
    TriggerUnderCeiling(candidate, 0.0f); // all eight are sounding
}

void SfxSetFrequency(int sound, int hz) {
    SoundSlot* slot = LiveSlot(sound);
    if (!slot) return;
    // Every rate a file may have is playable: a sound recorded above the ceiling keeps its own rate as its
    // ceiling, so that its copies, which take over its frequency, play at its pitch.
    const int ceiling = std::max(SfxMaxFrequency, slot->loadFrequency);
    const int clamped = std::max(std::min(hz, ceiling), SfxMinFrequency);
    AudioSetFrequency(slot->voice, clamped);
    slot->frequency = clamped;
}

void SfxResetFrequency(int sound) {
    if (const SoundSlot* slot = LiveSlot(sound)) SfxSetFrequency(sound, slot->loadFrequency);
}

void SfxSetVolume(int sound, int volume) {
    if (const SoundSlot* slot = LiveSlot(sound))
        AudioSetVolume(slot->voice, std::clamp(volume, LowestVolume, HighestVolume));
}

void SfxSetPan(int sound, int pan) {
    if (const SoundSlot* slot = LiveSlot(sound)) AudioSetPan(slot->voice, std::clamp(pan, -FullPan, FullPan));
}

// Reads one value from the voice of `sound`; 0 when there is none or the read fails.
static int ReadVoice(int sound, AudioError (*read)(AudioVoiceId, int&)) {
    const SoundSlot* slot = LiveSlot(sound);
    int value = 0;
    if (!slot || Failed(read(slot->voice, value))) return 0;
    return value;
}

int SfxGetFrequency(int sound) {
    return ReadVoice(sound, AudioGetFrequency);
}
int SfxGetVolume(int sound) {
    return ReadVoice(sound, AudioGetVolume);
}
int SfxGetPan(int sound) {
    return ReadVoice(sound, AudioGetPan);
}
int SfxGetPlayPosition(int sound) {
    return ReadVoice(sound, AudioGetPosition);
}

bool SfxIsPlaying(int sound) {
    const SoundSlot* slot = LiveSlot(sound);
    bool playing = false;
    return slot && !Failed(AudioIsPlaying(slot->voice, playing)) && playing;
}

void SfxStop(int sound) {
    SoundSlot* slot = LiveSlot(sound);
    if (!slot || !slot->started) return;
    if (Failed(AudioStop(slot->voice))) {
        RtMessageBox(BoxPlain, Tr("Direct Sound Error"), TrFile("Can't stop sound", slot->fileName));
        return;
    }
    slot->started = false;
}

void SfxPauseAll() {
    if (SfxReady) AudioPauseVoices();
}

void SfxResumeAll() {
    if (SfxReady) AudioResumeVoices();
}

void SfxShutdown() {
    if (!SfxReady) return;
    // From the last number down: a sound's copies come after it, so they let go of its store first.
    for (int n = static_cast<int>(SoundSlots.size()); n >= 1; --n) {
        SoundSlot& slot = SoundSlots[n - 1];
        if (!slot.voice) continue;
        SfxStop(n);
        AudioDeleteVoice(slot.voice);
        slot.voice = 0;
        if (slot.ownsSamples) AudioDeleteSamples(slot.samples);
    }
    SoundSlots.clear();
}

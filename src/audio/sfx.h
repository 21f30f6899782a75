// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound effects engine: every effect is one buffer of samples with eight copies that share it, so up
// to eight plays of a sound overlap. Sounds are addressed by number; -1 and unknown numbers play nothing.
// Failures are shown in a message box (a few are silent) and never passed to the caller.
// Depends on the audio output and the runtime's message box; never on OpenAL itself.
#pragma once

#include "audio/wave_reader.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

enum class AudioError; // platform/audio_out.h

constexpr int SfxCopies = 8; // plays of one sound that can overlap through SfxPlayMulti
constexpr int NoSound = -1;

// One sound or one copy of it. A loaded sound owns its sample store; its copies play the same store.
struct SoundSlot {
    int dataSize = 0; // bytes of the file's "data" chunk
    WaveFormat format = {};
    std::string fileName;
    int frequency = 0;         // Hz, last read from or set on the voice
    bool started = false;      // a play request succeeded and no stop since
    std::uint32_t voice = 0;   // the platform voice; 0 when loading or copying failed
    std::uint32_t samples = 0; // the sample store the voice plays
    bool ownsSamples = false;  // true for a loaded sound, false for a copy
    int loadFrequency = 0;     // Hz, the file's sample rate as the voice reported it
    int copyCount = 0;         // SfxCopies for a loaded sound, 0 for a copy
    std::array<int, SfxCopies> copies = {NoSound, NoSound, NoSound, NoSound,
                                         NoSound, NoSound, NoSound, NoSound};
    bool missing = false; // the file did not exist when it was loaded
};

// Engine state, kept for the whole run. SfxInit resets it; SfxReady is never cleared once set.
inline bool SfxReady = false;
inline int SfxMinFrequency = 100;
inline int SfxMaxFrequency = 100000;
// The player has been told that this machine has no sound device, and no start has found one since: kept in
// the settings between runs (read before SfxInit, written at shutdown). With it set, a start without a device
// says so on stderr only instead of in the box. Atomic: SfxInit runs on the start-up's audio thread while the
// settings may be written from the event thread.
inline std::atomic<bool> SfxNoDeviceTold{false};
// Sound number n is SoundSlots[n - 1]. Grows with every SfxLoad and copy; emptied by SfxShutdown.
inline std::vector<SoundSlot> SoundSlots;

void SfxInit();
int SfxLoad(const std::string& fileName, bool reportMissing);
void SfxPlay(int sound);      // restarts the sound if it is playing; nothing while SoundOn is false
void SfxPlayMulti(int sound); // plays on an idle copy, or restarts the copy furthest along
void SfxTrigger(int sound);
void SfxSetFrequency(int sound, int hz); // within SfxMinFrequency..SfxMaxFrequency, or the sound's own rate
void SfxResetFrequency(int sound);
void SfxSetVolume(int sound, int volume); // hundredths of a decibel, -10000..0
void SfxSetPan(int sound, int pan);       // -10000 left .. 10000 right
int SfxGetFrequency(int sound);
int SfxGetVolume(int sound);
int SfxGetPan(int sound);
int SfxGetPlayPosition(int sound); // bytes from the start of the samples
bool SfxIsPlaying(int sound);
void SfxStop(int sound);
// Every effect playing stands still where it is (the game is paused), until SfxResumeAll lets them go on.
void SfxPauseAll();
void SfxResumeAll();
int SfxDuplicate(int sound);
void SfxShutdown();
std::string SfxErrorText(std::uint32_t code);
// The platform result code under which SfxErrorText explains a failure of the audio output.
std::uint32_t SfxResultCode(AudioError error);

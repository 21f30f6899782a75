// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The audio output over OpenAL Soft: the one device and context shared by the effects engine and the music,
// static sample stores with voices that play them, and a loopback mode in which tests render the mix.
// Depends on nothing of the game's; no OpenAL type leaves this file's .cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Why an operation failed. None is success.
enum class AudioError {
    None,
    NoDevice,       // no output device could be opened
    InvalidDevice,  // the device refused the call
    InvalidContext, // no context, or it could not be made current
    InvalidName,    // an unknown sample store or voice
    InvalidEnum,
    InvalidValue,
    InvalidOperation,
    OutOfMemory,
    BadFormat, // the samples' layout cannot be played
    Unknown,
};

// How a block of samples is laid out (the fields of a WAV format block that playing needs).
struct AudioFormat {
    int channels = 0;
    int sampleRate = 0;    // frames per second
    int blockAlign = 0;    // bytes per frame
    int bitsPerSample = 0; // 8 (unsigned) or 16, 24, 32 (signed, little-endian)
};

using AudioSamplesId = std::uint32_t; // a sample store; 0 is none
using AudioVoiceId = std::uint32_t;   // a voice playing one sample store; 0 is none

// Which device AudioOpenDevice opens. Chosen before the first open; tests pick loopback or none.
void AudioUseLoopback(int sampleRate); // a device that mixes only when AudioRenderLoopback asks
void AudioUseNoDevice();               // as a machine without a sound card: every open fails
void AudioUseNoLibrary();              // as a machine without OpenAL: no version answers, no device opens

// Voice operations a test can make fail: the next call of `operation` on any known voice returns `error`
// without reaching the mixer; the calls after it work again.
enum class AudioOperation { Play, Stop, SetPosition };
void AudioFailNext(AudioOperation operation, AudioError error);

// The steps of opening the output, each done once; later calls return the first call's result.
bool AudioLibraryPresent();    // the OpenAL implementation answers
AudioError AudioOpenDevice();  // the default device (or the chosen twin)
AudioError AudioOpenContext(); // the mixing context on that device
AudioError AudioMakeCurrent(); // the context receives every later call
AudioError AudioStartMixing(); // the context mixes
bool AudioOutputReady();       // every step above succeeded
// All four steps at once, for the music, which may come first.
bool AudioOpenOutput();

// Sample stores: the bytes are copied in; wider PCM is converted to 16 bits.
AudioError AudioCreateSamples(const AudioFormat& format, const std::uint8_t* bytes, std::size_t size,
                              AudioSamplesId& samples);
AudioError AudioDeleteSamples(AudioSamplesId samples);

// Voices: each has its own play cursor, frequency, volume and pan; voices of one store share its memory.
AudioError AudioCreateVoice(AudioSamplesId samples, AudioVoiceId& voice);
AudioError AudioDeleteVoice(AudioVoiceId voice);
AudioError AudioPlay(AudioVoiceId voice); // once, from the start unless it is paused
// Before a voice starts from its beginning: lowers the level of this play (not the volume that
// AudioGetVolume reads) as far as needed, but not below `lowest` (0..1), for the estimated peak of the mix to
// stay under the ceiling of -1 dB of full scale. The next AudioSetVolume lifts it again.
AudioError AudioFitUnderCeiling(AudioVoiceId voice, float lowest);
void AudioKeepHeadroom(bool keep); // on from the start; off, every play is heard at its volume
AudioError AudioStop(AudioVoiceId voice);
// Every voice that is playing stands still where it is, until AudioResumeVoices lets those go on.
void AudioPauseVoices();
void AudioResumeVoices();
AudioError AudioIsPlaying(AudioVoiceId voice, bool& playing);
AudioError AudioSetPosition(AudioVoiceId voice, int byteOffset); // in the store's original bytes
AudioError AudioGetPosition(AudioVoiceId voice, int& byteOffset);
AudioError AudioSetFrequency(AudioVoiceId voice, int hz); // playback rate, frames per second
AudioError AudioGetFrequency(AudioVoiceId voice, int& hz);
AudioError AudioSetVolume(AudioVoiceId voice, int hundredthsDb); // attenuation, -10000..0
AudioError AudioGetVolume(AudioVoiceId voice, int& hundredthsDb);
AudioError AudioSetPan(AudioVoiceId voice, int pan); // -10000 left .. 10000 right
AudioError AudioGetPan(AudioVoiceId voice, int& pan);
// Live sample stores and voices, so that a test can see everything was released.
int AudioLiveSamples();
int AudioLiveVoices();

// Loopback mode: mixes `frames` stereo frames of signed 16-bit samples into `stereo`; silence otherwise.
void AudioRenderLoopback(short* stereo, int frames);

constexpr int StreamPeakBlock = 256; // frames of a stream per peak that it keeps for peakAhead

// The streaming side (music): one refill function, run about every 20 ms by the audio layer's thread, or
// by AudioPump from the caller's thread in loopback mode, always while holding the audio lock.
// With it, the stream's `peakAhead`: the loudest sample (full scale 1) it will play from `from` to `to` seconds
// from now, asked while holding the audio lock, for the effects' headroom.
void AudioSetStreamRefill(void (*refill)(), float (*peakAhead)(double from, double to));
void AudioPump();

// The mix trace, for checking a recording of the real output: when GLIMMER_AUDIO_TRACE names a file as the
// device opens, each start of a sound or of the music is written there as a line "<seconds> start <name>
// <hz>", the seconds being the device's clock: how much output it had mixed before the start, plus
// `aheadSeconds` for a start queued behind sound still to be played.
void AudioTraceStart(const std::string& name, int hz, double aheadSeconds = 0);

// Runs work while holding the audio lock, which every use of OpenAL outside this file holds: the refill thread
// and the game's thread share it. The calls above take it themselves, so work must not make them.
void AudioLocked(const std::function<void()>& work);

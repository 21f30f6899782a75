// The sound effects engine: every effect is one buffer of samples with eight copies that share it, so up
// to eight plays of a sound overlap. Sounds are addressed by number; -1 and unknown numbers play nothing.
// Failures are shown in a message box (a few are silent) and never passed to the caller.
#pragma once

#include <cstdint>
#include <string>

inline bool SfxReady = false;
inline int SfxMinFrequency = 100;
inline int SfxMaxFrequency = 100000;

void SfxInit();
int SfxLoad(const std::string& fileName, bool reportMissing);
void SfxPlay(int sound);        // restarts the sound if it is playing; nothing while SoundOn is false
void SfxPlayMulti(int sound);   // plays on an idle copy, or restarts the copy furthest along
void SfxTrigger(int sound);
void SfxSetFrequency(int sound, int hz);
void SfxResetFrequency(int sound);
void SfxSetVolume(int sound, int volume);  // hundredths of a decibel, -10000..0
void SfxSetPan(int sound, int pan);        // -10000 left .. 10000 right
int SfxGetFrequency(int sound);
int SfxGetVolume(int sound);
int SfxGetPan(int sound);
int SfxGetPlayPosition(int sound);         // bytes from the start of the samples
bool SfxIsPlaying(int sound);
void SfxStop(int sound);
int SfxDuplicate(int sound);
void SfxShutdown();
std::string SfxErrorText(std::uint32_t code);

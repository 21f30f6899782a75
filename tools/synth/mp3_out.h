// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// MP3 encoding of the music through libmp3lame, written through a temporary name. Only glimmer_music uses it.
#pragma once

#include <string>
#include <vector>

// Encodes a stereo 44.1 kHz signal at a constant bit rate and writes the LAME tag frame back at the start of
// the file, so that decoders cut the encoder's delay and padding and the loop joins without a gap.
bool WriteMp3(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
              int kilobitsPerSecond, std::string& error);

// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing finished sounds: 16-bit PCM WAV files, always through a temporary name so that a failed run never
// leaves a truncated asset behind. Depends on nothing but the standard library.
#pragma once

#include <string>
#include <vector>

// Writes mono samples in -1..1 as a plain RIFF/WAVE file (a 16-byte "fmt " chunk with tag 1, then "data").
// Returns false and fills error when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, std::string& error);

// Moves a fully written temporary file onto its final name; removes it on failure.
bool CommitFile(const std::string& temporary, const std::string& path, std::string& error);

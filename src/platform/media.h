// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The media-control command service: MP3 files opened under an alias, decoded by mpg123 and streamed through
// one OpenAL voice that the audio layer's thread keeps fed.
// Depends on the audio output only; the game sees nothing but command strings.
#pragma once

#include <string>

// The service's one call: "open FILE alias NAME", "play NAME [from N]", "status NAME mode",
// "stop NAME", "close NAME". Returns the reply text ("playing", "stopped", "" on failure).
std::string RtMediaCommand(const std::string& command);

// One command split into its words. Words may be quoted with double quotes to hold spaces.
struct MediaCommand {
    std::string verb;     // "open", "play", "stop", "status", "close"
    std::string target;   // the file for "open", the alias otherwise
    std::string alias;    // "open FILE alias NAME"
    std::string item;     // "status NAME mode": "mode"
    bool hasFrom = false; // "play NAME from N"
    long fromMs = 0;      // milliseconds from the start
};

// False when the text is not one of the commands above.
bool ParseMediaCommand(const std::string& text, MediaCommand& command);

// The music file's way through the decoder, as "open" and the refill take it: opened with the formats the
// voice plays, then decoded to its end (at most frameLimit sample frames, so that a file that never ends
// cannot hold the caller). The frames decoded, or -1 when the file cannot be opened as music. For the fuzzer.
long MediaDecodeFile(const std::string& file, long frameLimit);

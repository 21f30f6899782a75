// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the reader of "game.sav": any bytes are refused or give a game the rules can play,
// which writes back to the same bytes. The bytes are also read with their checksum mended, so that the
// checks behind the checksum are reached too.
#include "screen/game_save.h"

#include "scores/checksum.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void Check(const std::vector<std::uint8_t>& bytes) {
    GameInProgress game;
    if (DecodeGameInProgress(bytes, game) != GameSaveRead::Read) return;
    Require(IsPlayableGame(game));
    Require(game.vial.size() <= std::size_t(VialCapacity));
    Require(EncodeGameInProgress(game) == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    Check(bytes);
    Check(WithChecksumMended(bytes));
    return 0;
}

// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "game.sav": a header of 16 bytes (the mark "GLIMGAME", the version, the body's length), the body, and a
// CRC-32 of everything before it. Every number is little-endian; reals are IEEE 754 doubles.
#include "screen/game_save.h"

#include "scores/checksum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <set>

namespace {

// Turns a GameInProgress into the bytes of a save and back. Encoding writes the body first,
// because the header in front of it states its length, and adds the checksum last. Decoding goes
// from the outside in: mark, version, lengths and checksum, then the body's fields, then
// IsPlayableGame on the values they gave. The body has no field tags, so WriteBody and ReadBody
// must agree on the order and width of each field.
constexpr char Mark[8] = {'G', 'L', 'I', 'M', 'G', 'A', 'M', 'E'};
constexpr std::size_t HeaderBytes = 16; // mark, version, body length
// A body this large is not one the game wrote (a full one is a few kilobytes).
constexpr std::uint32_t LargestBody = 64 * 1024;
// No game lasts longer, no clock runs further, and no position or speed lies further out: such values are
// damage.
constexpr double LongestGame = 1e9;
constexpr double FarthestPixel = 1e6;
constexpr double LowestMultiplier = 0.375, HighestMultiplier = 0.625;


struct ByteWriter {
    std::vector<std::uint8_t> bytes;
    // Low byte first: 258 in two bytes gives 2, 1. Bits beyond size are dropped without a sign, so
    // 300 written with U8 would come back as 44; values must fit their width.
    void Unsigned(std::uint64_t value, int size) {
        for (int k = 0; k < size; ++k) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    }
    void U8(int value) { Unsigned(std::uint64_t(value), 1); }
    void U16(std::size_t value) { Unsigned(value, 2); }
    void U32(std::uint32_t value) { Unsigned(value, 4); }
    void I32(std::int32_t value) { Unsigned(static_cast<std::uint32_t>(value), 4); }
    void F64(double value) { Unsigned(std::bit_cast<std::uint64_t>(value), 8); }
};

// Reads past the end give 0 and mark the reading failed.
struct ByteReader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    bool overrun = false;
    std::uint64_t Unsigned(int size) {
        // Testing at against the size first keeps the unsigned subtraction from wrapping. A failed
        // read does not move at, so with 5 bytes left an F64 fails and a U8 after it succeeds:
        // overrun stays set and has to be looked at once the reading is over.
        if (at > bytes.size() || bytes.size() - at < std::size_t(size)) {
            overrun = true;
            return 0;
        }
        std::uint64_t value = 0;
        // Widened before the shift, since a byte would be promoted to int only and could not be
        // shifted by up to 56 bits.
        for (int k = 0; k < size; ++k) value |= std::uint64_t(bytes[at + k]) << (8 * k);
        at += std::size_t(size);
        return value;
    }
    int U8() { return int(Unsigned(1)); }
    int U16() { return int(Unsigned(2)); }
    std::uint32_t U32() { return std::uint32_t(Unsigned(4)); }
    std::int32_t I32() { return static_cast<std::int32_t>(std::uint32_t(Unsigned(4))); }
    double F64() { return std::bit_cast<double>(Unsigned(8)); }
};

void WriteFlight(ByteWriter& w, const KeptFlight& flight) {
    w.U8(flight.column);
    w.U8(flight.row);
    w.U8(flight.token);
    w.F64(flight.start);
}

KeptFlight ReadFlight(ByteReader& r) {
    KeptFlight flight;
    flight.column = r.U8();
    flight.row = r.U8();
    flight.token = r.U8();
    flight.start = r.F64();
    return flight;
}

// The order of these calls is the file format. Moving a field or changing its width here calls for
// the same change in ReadBody, and gives files already written another meaning. Cells go row by
// row although the arrays are indexed by column first.
void WriteBody(ByteWriter& w, const GameInProgress& game) {
    w.F64(game.clock);
    w.F64(game.gameStart);
    w.I32(game.score);
    for (int row = 1; row <= BoardCells; ++row)
        for (int column = 1; column <= BoardCells; ++column) w.U8(game.board[column][row]);
    w.U8(game.emptyCell.column);
    w.U8(game.emptyCell.row);
    for (int row = 1; row <= BoardCells; ++row) {
        for (int column = 1; column <= BoardCells; ++column) {
            w.U8(game.slides[column][row].direction);
            w.F64(game.slides[column][row].start);
        }
    }
    for (int slot = 1; slot <= 4; ++slot) {
        w.U8(game.coming[slot].token);
        w.F64(game.coming[slot].time);
    }
    w.U16(game.removalQueue.size());
    for (const CellPos& cell : game.removalQueue) {
        w.U8(cell.column);
        w.U8(cell.row);
    }
    w.U16(game.vialFlights.size());
    for (const KeptFlight& flight : game.vialFlights) WriteFlight(w, flight);
    w.U16(game.refills.size());
    for (const KeptFlight& flight : game.refills) WriteFlight(w, flight);
    w.F64(game.vialLeft);
    w.F64(game.vialTop);
    w.F64(game.vialWidth);
    // The vial's count takes one byte where the other lists take two, so VialCapacity has to stay
    // within 255.
    w.U8(int(game.vial.size()));
    for (const KeptVialToken& token : game.vial) {
        for (double value : {token.x, token.y, token.vx, token.vy}) w.F64(value);
        w.U8(token.type);
        w.U8(token.merging);
        w.U8(token.partner);
        w.F64(token.time);
    }
    w.U8(game.pairScan.first);
    w.U8(game.pairScan.second);
    const RandomSource& s = game.random;
    for (double value : {s.s0, s.s1, s.s2, s.s3, s.m0, s.m1, s.m2, s.m3}) w.F64(value);
    w.I32(game.tally.blocks);
    w.I32(game.tally.largestBlock);
    w.I32(game.tally.merges);
    w.F64(game.tally.seconds);
}

// Reads a list's count and then its entries; a count above most stops the reading.
template <typename Entry, typename ReadEntry>
void ReadList(ByteReader& r, int count, int most, std::vector<Entry>& list, ReadEntry readEntry) {
    // A two-byte count can claim 65535 entries; it is refused before any is read. Setting overrun
    // makes the decoder call the file damaged, whatever the later fields read as.
    if (count > most) {
        r.overrun = true;
        return;
    }
    // The entry that runs past the end is still added, with zeros in it, but the decoder then
    // discards the whole game.
    for (int i = 0; i < count && !r.overrun; ++i) list.push_back(readEntry(r));
}

void ReadBody(ByteReader& r, GameInProgress& game) {
    game.clock = r.F64();
    game.gameStart = r.F64();
    game.score = r.I32();
    for (int row = 1; row <= BoardCells; ++row)
        for (int column = 1; column <= BoardCells; ++column) game.board[column][row] = r.U8();
    game.emptyCell.column = r.U8();
    game.emptyCell.row = r.U8();
    for (int row = 1; row <= BoardCells; ++row) {
        for (int column = 1; column <= BoardCells; ++column) {
            game.slides[column][row].direction = r.U8();
            game.slides[column][row].start = r.F64();
        }
    }
    for (int slot = 1; slot <= 4; ++slot) {
        game.coming[slot].token = r.U8();
        game.coming[slot].time = r.F64();
    }
    ReadList(r, r.U16(), BoardCells * BoardCells, game.removalQueue, [](ByteReader& rr) {
        CellPos cell;
        cell.column = rr.U8();
        cell.row = rr.U8();
        return cell;
    });
    ReadList(r, r.U16(), MostKeptFlights, game.vialFlights, ReadFlight);
    ReadList(r, r.U16(), MostKeptRefills, game.refills, ReadFlight);
    game.vialLeft = r.F64();
    game.vialTop = r.F64();
    game.vialWidth = r.F64();
    ReadList(r, r.U8(), VialCapacity, game.vial, [](ByteReader& rr) {
        KeptVialToken token;
        token.x = rr.F64();
        token.y = rr.F64();
        token.vx = rr.F64();
        token.vy = rr.F64();
        token.type = rr.U8();
        token.merging = rr.U8();
        token.partner = rr.U8();
        token.time = rr.F64();
        return token;
    });
    game.pairScan.first = r.U8();
    game.pairScan.second = r.U8();
    RandomSource& s = game.random;
    for (double* value : {&s.s0, &s.s1, &s.s2, &s.s3, &s.m0, &s.m1, &s.m2, &s.m3}) *value = r.F64();
    game.tally.blocks = r.I32();
    game.tally.largestBlock = r.I32();
    game.tally.merges = r.I32();
    game.tally.seconds = r.F64();
}

bool OnBoard(CellPos cell) {
    return cell.column >= 1 && cell.column <= BoardCells && cell.row >= 1 && cell.row <= BoardCells;
}
bool IsTokenOrNone(int token) { return token >= 0 && token <= TokenKinds; }
bool IsToken(int token) { return token >= 1 && token <= TokenKinds; }
// A time of the saving run's clock: not after the save, not before the longest game.
bool IsTimeBefore(double time, double clock) {
    // With clock at 500, a time of 500 passes and 500.1 does not. Negative times are valid: a
    // resumed game has its times shifted and may have started before this clock's zero.
    return std::isfinite(time) && time <= clock && time >= clock - LongestGame;
}
bool IsPixel(double value) { return std::isfinite(value) && std::abs(value) <= FarthestPixel; }
bool IsFraction(double value) { return std::isfinite(value) && value >= 0 && value < 1; }
// NaN fails both comparisons, so no separate test for it is needed.
bool IsMultiplier(double value) { return value >= LowestMultiplier && value <= HighestMultiplier; }
// Distinct for each cell as long as rows stay below 16: column 3, row 5 gives 53.
int CellKey(CellPos cell) { return cell.column * 16 + cell.row; }

// The cells left empty are the empty cell and the cells waiting for their refill (queued or on their way),
// each exactly once; a token slides only in a cell that holds one.
bool BoardHoldsTogether(const GameInProgress& game) {
    if (!OnBoard(game.emptyCell) || game.board[game.emptyCell.column][game.emptyCell.row] != 0) return false;
    std::set<int> waiting = {CellKey(game.emptyCell)};
    // The insertion fails for a cell already in the set, which catches a cell queued twice, one
    // both queued and in flight, and the empty cell itself.
    for (const CellPos& cell : game.removalQueue)
        if (!OnBoard(cell) || !waiting.insert(CellKey(cell)).second) return false;
    for (const KeptFlight& refill : game.refills) {
        const CellPos cell = {refill.column, refill.row};
        if (!OnBoard(cell) || !IsToken(refill.token) || !IsTimeBefore(refill.start, game.clock) || !waiting.insert(CellKey(cell)).second)
            return false;
    }
    for (int row = 1; row <= BoardCells; ++row) {
        for (int column = 1; column <= BoardCells; ++column) {
            const int token = game.board[column][row];
            const KeptSlide& slide = game.slides[column][row];
            // Both directions matter. A cell without a token that nothing is due to fill would
            // stay a hole, and a token in a waiting cell would be overwritten when the refill
            // lands. The range of the token is tested first.
            if (!IsTokenOrNone(token) || (token == 0) != (waiting.count(CellKey({column, row})) == 1)) return false;
            if (slide.direction < 0 || slide.direction > 4 || !IsTimeBefore(slide.start, game.clock)) return false;
            if (slide.direction > 0 && token == 0) return false;
        }
    }
    return true;
}

// Merging tokens come in pairs that name each other.
bool VialHoldsTogether(const GameInProgress& game) {
    if (!IsPixel(game.vialLeft) || !IsPixel(game.vialTop) || !IsPixel(game.vialWidth) || !(game.vialWidth > 0))
        return false;
    const int count = int(game.vial.size());
    for (int i = 1; i <= count; ++i) {
        const KeptVialToken& token = game.vial[std::size_t(i - 1)];
        if (!IsPixel(token.x) || !IsPixel(token.y) || !IsPixel(token.vx) || !IsPixel(token.vy)) return false;
        if (!IsToken(token.type) || !IsTimeBefore(token.time, game.clock) || token.merging < 0 || token.merging > 1) return false;
        // A token that is not merging may carry any partner from 0 to VialCapacity, even one above
        // the count; only a merging token has its partner looked up.
        if (token.partner < 0 || token.partner > VialCapacity) return false;
        if (token.merging == 0) continue;
        if (token.partner < 1 || token.partner > count || token.partner == i) return false;
        const KeptVialToken& partner = game.vial[std::size_t(token.partner - 1)];
        // If token 2 names 5, token 5 must be merging and name 2; were it to name 3, the save
        // would be refused.
        if (partner.merging != 1 || partner.partner != i) return false;
    }
    // Bounded by the capacity and not by the tokens present, so the scan may stand past the last
    // one.
    return game.pairScan.first >= 0 && game.pairScan.first <= VialCapacity && game.pairScan.second >= 0 &&
           game.pairScan.second <= VialCapacity;
}

} // namespace

// The checksum shows only that the bytes are those written; this checks that the values make a
// game. PutGameInProgress copies them into the globals without tests of its own. The clock comes
// first because the other times are measured against it.
bool IsPlayableGame(const GameInProgress& game) {
    if (!std::isfinite(game.clock) || std::abs(game.clock) > LongestGame) return false;
    if (!IsTimeBefore(game.gameStart, game.clock) || game.score < 0) return false;
    if (!BoardHoldsTogether(game) || !VialHoldsTogether(game)) return false;
    for (int slot = 1; slot <= 4; ++slot)
        if (!IsTokenOrNone(game.coming[slot].token) || !IsTimeBefore(game.coming[slot].time, game.clock)) return false;
    for (const KeptFlight& flight : game.vialFlights)
        if (!OnBoard({flight.column, flight.row}) || !IsToken(flight.token) || !IsTimeBefore(flight.start, game.clock)) return false;
    const GameTallies& t = game.tally;
    // 0 means that no block has gone yet; otherwise the smallest possible is 3, the size from
    // which RemoveBlocks takes a block.
    const bool largestOk = t.largestBlock == 0 || (t.largestBlock >= 3 && t.largestBlock <= BoardCells * BoardCells);
    // The count and the largest block are zero together or not at all: 5 blocks with a largest of
    // 0 is refused.
    if (t.blocks < 0 || t.merges < 0 || !largestOk || (t.blocks == 0) != (t.largestBlock == 0)) return false;
    if (!std::isfinite(t.seconds) || t.seconds < 0 || t.seconds > LongestGame) return false;
    const RandomSource& s = game.random;
    return IsFraction(s.s0) && IsFraction(s.s1) && IsFraction(s.s2) && IsFraction(s.s3) && IsMultiplier(s.m0) &&
           IsMultiplier(s.m1) && IsMultiplier(s.m2) && IsMultiplier(s.m3);
}

std::vector<std::uint8_t> EncodeGameInProgress(const GameInProgress& game) {
    ByteWriter body;
    WriteBody(body, game);
    ByteWriter file;
    file.bytes.assign(std::begin(Mark), std::end(Mark));
    file.U32(GameSaveVersion);
    file.U32(std::uint32_t(body.bytes.size()));
    file.bytes.insert(file.bytes.end(), body.bytes.begin(), body.bytes.end());
    AppendChecksum(file.bytes);
    return file.bytes;
}

GameSaveRead DecodeGameInProgress(const std::vector<std::uint8_t>& bytes, GameInProgress& game) {
    // The mark first: a short file that begins like it was cut short, anything else is not ours.
    if (bytes.empty()) return GameSaveRead::Foreign;
    // Only as much of the mark as the file holds is compared, so a file of just "GLIM" passes here
    // and is then reported as truncated. An empty file would match over zero bytes, hence the test
    // for it above.
    const std::size_t marked = std::min(bytes.size(), sizeof Mark);
    if (std::memcmp(bytes.data(), Mark, marked) != 0) return GameSaveRead::Foreign;
    if (bytes.size() < HeaderBytes) return GameSaveRead::Truncated;
    ByteReader header{bytes, sizeof Mark};
    const std::uint32_t version = header.U32(), bodySize = header.U32();
    // Comes before the lengths and the checksum are judged, so a file from a later version is
    // named as such even if its body is larger than allowed here.
    if (version > GameSaveVersion) return GameSaveRead::FutureVersion;
    if (version == 0 || bodySize > LargestBody) return GameSaveRead::Damaged;
    const std::size_t whole = HeaderBytes + bodySize + ChecksumBytes;
    // Tested ahead of the checksum, which a shortened file would fail too, so that the player is
    // told it was cut short and not that it is damaged.
    if (bytes.size() < whole) return GameSaveRead::Truncated;
    if (bytes.size() > whole) return GameSaveRead::Damaged;
    if (!ChecksumHolds(bytes)) return GameSaveRead::Damaged;

    const std::vector<std::uint8_t> body(bytes.begin() + HeaderBytes, bytes.end() - ChecksumBytes);
    ByteReader r{body};
    GameInProgress read;
    ReadBody(r, read);
    // Bytes left over are as wrong as bytes lacking: they mean that the body's length and the
    // counts inside it disagree. The caller's game is written only after this test, so a refused
    // file leaves it unchanged.
    if (r.overrun || r.at != body.size() || !IsPlayableGame(read)) return GameSaveRead::Damaged;
    game = std::move(read);
    return GameSaveRead::Read;
}

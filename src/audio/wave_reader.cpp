// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/wave_reader.h"

#include "platform/runtime.h"
#include "platform/translation.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sys/types.h>

namespace {

constexpr std::uint64_t ChunkHeaderBytes = 8; // identifier and 32-bit little-endian size
constexpr std::uint64_t FormTypeBytes = 4;
constexpr std::uint64_t FormatBlockBytes = 16;
constexpr std::uint64_t FirstSubChunk = ChunkHeaderBytes + FormTypeBytes; // just after the form type
// The slot keeps the data size as a 32-bit signed count.
constexpr std::uint64_t LargestData = std::numeric_limits<std::int32_t>::max();
// Followed by the file's name: a header claiming more sound than the file holds (or than 2 GB).
constexpr const char* DataTooLarge = TrMark("The sound claims more data than the file holds: ");

// The open file, its length and how far its first chunk reaches.
struct RiffFile {
    std::FILE* file = nullptr;
    std::uint64_t length = 0;
    std::uint64_t parentEnd = 0;
};

struct Chunk {
    char id[4] = {};
    std::uint64_t dataStart = 0;
    std::uint64_t size = 0;
};

bool ReadAt(const RiffFile& riff, std::uint64_t at, void* into, std::uint64_t bytes) {
    if (at > riff.length || bytes > riff.length - at) return false;
    if (fseeko(riff.file, static_cast<off_t>(at), SEEK_SET) != 0) return false;
    return std::fread(into, 1, bytes, riff.file) == bytes;
}

std::uint32_t Little32(const std::uint8_t* b) {
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
std::uint16_t Little16(const std::uint8_t* b) {
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

bool ReadChunkHeader(const RiffFile& riff, std::uint64_t at, Chunk& chunk) {
    std::uint8_t header[ChunkHeaderBytes] = {};
    if (!ReadAt(riff, at, header, sizeof header)) return false;
    std::memcpy(chunk.id, header, 4);
    chunk.size = Little32(header + 4);
    chunk.dataStart = at + ChunkHeaderBytes;
    return true;
}

// Walks the chunks of the first chunk from `from` on until one is called `id`; a chunk's data is padded to
// an even length. Only headers that lie inside the first chunk and inside the file count.
bool FindChunk(const RiffFile& riff, std::uint64_t from, const char* id, Chunk& found) {
    const std::uint64_t end = std::min(riff.parentEnd, riff.length);
    for (std::uint64_t at = from; at + ChunkHeaderBytes <= end;) {
        if (!ReadChunkHeader(riff, at, found)) return false;
        if (std::memcmp(found.id, id, 4) == 0) return true;
        at = found.dataStart + found.size + (found.size & 1);
    }
    return false;
}

WaveParse Fail(const char* message) {
    return WaveParse{false, message};
}

WaveFormat DecodeFormat(const std::uint8_t* b) {
    WaveFormat format = {};
    format.formatTag = Little16(b);
    format.channels = Little16(b + 2);
    format.samplesPerSec = Little32(b + 4);
    format.avgBytesPerSec = Little32(b + 8);
    format.blockAlign = Little16(b + 12);
    format.bitsPerSample = Little16(b + 14);
    format.extraSize = 0;
    return format;
}

} // namespace

WaveParse ParseWave(std::FILE* file, WaveFormat& format, std::vector<std::uint8_t>& samples) {
    samples.clear();
    RiffFile riff = {};
    riff.file = file;
    if (fseeko(file, 0, SEEK_END) != 0) return Fail(TrMark("mmioDescend"));
    const off_t length = ftello(file);
    if (length < 0) return Fail(TrMark("mmioDescend"));
    riff.length = static_cast<std::uint64_t>(length);

    Chunk first = {};
    char formType[FormTypeBytes] = {};
    if (!ReadChunkHeader(riff, 0, first) || !ReadAt(riff, ChunkHeaderBytes, formType, FormTypeBytes))
        return Fail(TrMark("mmioDescend"));
    if (std::memcmp(first.id, "RIFF", 4) != 0 && std::memcmp(formType, "WAVE", 4) != 0)
        return Fail(TrMark("Not RIFF or WAVE!"));
    riff.parentEnd = first.dataStart + first.size;

    Chunk fmt = {};
    if (!FindChunk(riff, FirstSubChunk, "fmt ", fmt)) return Fail(TrMark("mmioDescend FINDCHUNK"));
    if (fmt.size < FormatBlockBytes) return Fail(TrMark("Format Data Too Small!"));
    std::uint8_t block[FormatBlockBytes] = {};
    if (!ReadAt(riff, fmt.dataStart, block, sizeof block)) return Fail(TrMark("Cannot Read!"));
    const WaveFormat found = DecodeFormat(block);
    if (found.formatTag != WaveFormatPcm) return Fail(TrMark("Wrong Format!"));
    // Leaving the chunk means reaching its end, which a truncated file does not have.
    if (fmt.dataStart + fmt.size > riff.length) return Fail(TrMark("mmioAscend"));

    // "data" may stand before or after "fmt ": search again from the first chunk inside the file.
    Chunk data = {};
    if (!FindChunk(riff, FirstSubChunk, "data", data)) return WaveParse{false, ""};
    // A damaged header may declare gigabytes: check that the file holds them before allocating.
    if (data.size > LargestData || data.size > riff.length - data.dataStart) return Fail(DataTooLarge);
    samples.resize(data.size);
    if (!ReadAt(riff, data.dataStart, samples.data(), data.size)) {
        samples = {};
        return WaveParse{false, ""};
    }
    format = found;
    return WaveParse{true, ""};
}

bool ReadWave(const std::string& name, WaveFormat& format, std::vector<std::uint8_t>& samples) {
    samples.clear();
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) {
        RtMessageBox(BoxPlain, Tr("WaveOpenFile Error"), TrFile("mmioOpen", name), name);
        return false;
    }
    const WaveParse parse = ParseWave(file, format, samples);
    std::fclose(file);
    if (!parse.ok && !parse.error.empty())
        RtMessageBox(BoxPlain, Tr("WaveOpenFile Error"), TrFile(parse.error.c_str(), name), name);
    return parse.ok;
}

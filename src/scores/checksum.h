// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The check that the player's binary files (the statistics, the game in progress) end with: the CRC-32 of zlib
// and PNG over every byte before it, in four little-endian bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t ChecksumBytes = 4;

inline std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
    constexpr std::uint32_t ReversedPolynomial = 0xEDB88320;
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (ReversedPolynomial & (0u - (crc & 1)));
    }
    return ~crc;
}

// Appends the checksum of all the bytes so far.
inline void AppendChecksum(std::vector<std::uint8_t>& bytes) {
    const std::uint32_t crc = Crc32(bytes.data(), bytes.size());
    for (std::size_t k = 0; k < ChecksumBytes; ++k) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * k)));
}

// Whether the last four bytes are the checksum of all the others.
inline bool ChecksumHolds(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < ChecksumBytes) return false;
    const std::size_t covered = bytes.size() - ChecksumBytes;
    std::uint32_t stored = 0;
    for (std::size_t k = 0; k < ChecksumBytes; ++k) stored |= std::uint32_t(bytes[covered + k]) << (8 * k);
    return stored == Crc32(bytes.data(), covered);
}

// The bytes with their last four replaced by the checksum of the others: for reaching the checks behind it.
inline std::vector<std::uint8_t> WithChecksumMended(std::vector<std::uint8_t> bytes) {
    if (bytes.size() < ChecksumBytes) return bytes;
    bytes.resize(bytes.size() - ChecksumBytes);
    AppendChecksum(bytes);
    return bytes;
}

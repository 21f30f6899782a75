// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// For the fuzzers whose reader opens a file by name: the input as a file in memory, made once and written
// anew for every input.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

inline std::string FuzzInputFile(const std::uint8_t* data, std::size_t size) {
    static const int fd = ::memfd_create("fuzz_input", 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, off_t(done));
        if (n <= 0) std::abort();
        done += std::size_t(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

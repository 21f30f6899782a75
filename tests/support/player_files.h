// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests of the player's files: a scratch folder per test, whole-file reads and writes, and the ways a
// file can be there and still not be readable.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// An empty folder of the system's temporary folder named after the running test and this process, made
// afresh, so that test programs running side by side never share one.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (prefix + test->test_suite_name() + "." + test->name() + "." +
                                                  std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::size_t FilesIn(const std::filesystem::path& folder) {
    return std::size_t(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// Something at a file's name that cannot be read: a folder, a pipe, or a file of the given bytes without read
// permission, which root reads all the same.
struct UnreadableFile {
    const char* what;
    std::function<void(const std::string& file)> make;
    bool asRoot;
};

inline std::vector<UnreadableFile> UnreadableFiles(const std::vector<std::uint8_t>& contents) {
    return {
        {"a folder", [](const std::string& file) { std::filesystem::create_directory(file); }, true},
        {"a pipe", [](const std::string& file) { ::mkfifo(file.c_str(), 0600); }, true},
        {"a file without read permission",
         [contents](const std::string& file) {
             WriteAll(file, contents);
             std::filesystem::permissions(file, std::filesystem::perms::owner_write);
         },
         false},
    };
}

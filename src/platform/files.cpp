// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's file services: reading a file up to a bound, replacing a file atomically, keeping a copy of
// one, and the lock two copies of the game take to save one after the other. Every write goes to a file this
// process created itself, exclusively and under a name nobody can guess, and reaches the target's name by a
// rename, so no link planted in the folder is ever written through.
#include "platform/runtime.h"
#include "platform/translation.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* TemporaryMark = ".tmp"; // "scores.dat.tmp-Ab12Cd"; older runs used "scores.dat.tmp"
constexpr const char* UniqueEnding = "-XXXXXX";
constexpr std::size_t UniqueLetters = 6;
constexpr std::size_t CopyChunkBytes = 64 * 1024;
constexpr mode_t PlainFileMode = 0644;
constexpr const char* LockEnding = ".lock"; // "scores.dat.lock": held while a save reads, merges and replaces
constexpr auto LockPoll = std::chrono::milliseconds(20);

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Fills bytes with what the descriptor holds, at most limit bytes. False on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    bytes.resize(limit);
    std::size_t done = 0;
    while (done < limit) {
        const ssize_t n = ::read(fd, bytes.data() + done, limit - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += std::size_t(n);
    }
    bytes.resize(done);
    return true;
}

// Opens a regular file for reading without following a final link when asked, and without ever waiting on a
// pipe or a device. -1 with errno set otherwise (EINVAL for anything that is not a regular file).
int OpenRegular(const std::string& name, bool followLink) {
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(name.c_str(), flags);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// New files get the usual permissions less what the process's umask takes away. umask can only be read by
// setting it, so it is set back at once; no other thread of the game creates files.
mode_t CreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return PlainFileMode & ~mask;
}

// True for "NAME.tmp" and "NAME.tmp-XXXXXX": what a run killed in the middle of a save leaves behind.
bool IsTemporaryOf(const std::string& entry, const std::string& base) {
    const std::string stem = base + TemporaryMark;
    if (entry == stem) return true;
    return entry.size() == stem.size() + 1 + UniqueLetters && entry.compare(0, stem.size(), stem) == 0 &&
           entry[stem.size()] == '-';
}

// A temporary file that no save holds locked was left by a run that died. Links and other non-files under
// such a name are removed as names only; a folder is left alone.
void RemoveStaleTemporaries(const std::string& name) {
    const std::string folder = FolderOf(name), base = BaseNameOf(name);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryOf(entry->d_name, base)) continue;
        const std::string path = (folder == "." ? std::string() : folder) + entry->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
        if (S_ISREG(info.st_mode)) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            const bool unused = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (fd >= 0) ::close(fd);
            if (!unused) continue;
        }
        ::unlink(path.c_str());
    }
    ::closedir(listing);
}

// Creates "NAME.tmp-XXXXXX" exclusively (never through a link), locked so that another save leaves it alone.
int CreateTemporary(const std::string& name, std::string& temporary) {
    temporary = name + TemporaryMark + UniqueEnding;
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX) != 0 || ::fchmod(fd, CreationMode()) != 0) {
        ::unlink(temporary.c_str());
        ::close(fd);
        return -1;
    }
    return fd;
}

void SyncFolderOf(const std::string& name) {
    const int folder = ::open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

// Writes what write() produces into a new temporary file and renames it over name. The temporary file is gone
// afterwards whatever happens; why receives the reason of a failure (a full disk, a file-size limit).
template <typename Writer> bool ReplaceAtomically(const std::string& name, Writer write, std::string* why) {
    RemoveStaleTemporaries(name);
    std::string temporary;
    const int fd = CreateTemporary(name, temporary);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    const bool written = write(fd) && ::fsync(fd) == 0;
    const bool renamed = written && ::rename(temporary.c_str(), name.c_str()) == 0;
    if (!renamed) {
        if (why) *why = std::strerror(errno);
        ::unlink(temporary.c_str());
    }
    ::close(fd);
    if (renamed) SyncFolderOf(name);
    return renamed;
}

// A second name for the file (the link itself when it is a symbolic link), made under a temporary name and
// renamed into place: no bytes are read, however large the file.
bool LinkCopy(const std::string& from, const std::string& to) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string temporary = to + TemporaryMark + UniqueEnding;
        // mkstemp's name, freed again at once: link() creates it exclusively and fails if anyone took it.
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(temporary.c_str());
        if (::link(from.c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (::rename(temporary.c_str(), to.c_str()) == 0) return true;
        ::unlink(temporary.c_str());
        return false;
    }
    return false;
}

} // namespace

bool RtFileExists(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

RtFileRead RtReadFile(const std::string& name, std::size_t limit, std::vector<std::uint8_t>& bytes,
                      std::string* why) {
    bytes.clear();
    const int fd = OpenRegular(name, true);
    if (fd < 0) {
        const int error = errno;
        if (why) *why = error == EINVAL ? Tr("it is not a plain file") : std::strerror(error);
        return error == ENOENT ? RtFileRead::Missing : RtFileRead::Unreadable;
    }
    const bool read = ReadUpTo(fd, limit, bytes);
    const int error = errno;
    ::close(fd);
    if (read) return RtFileRead::Read;
    if (why) *why = std::strerror(error);
    bytes.clear();
    return RtFileRead::Unreadable;
}

bool RtWriteFileAtomic(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string* why) {
    return ReplaceAtomically(name, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); }, why);
}

int RtLockBeside(const std::string& name, double waitSeconds, std::string* why) {
    const std::string lockName = name + LockEnding;
    // Read-only is enough for flock, so a lock file that another user made still serves. A link under the
    // lock's name is never followed (it could make the game create a file elsewhere): it is removed as a
    // name, and the lock file made in its place.
    const auto openLock = [&] {
        return ::open(lockName.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                      CreationMode());
    };
    int fd = openLock();
    if (fd < 0 && errno == ELOOP && ::unlink(lockName.c_str()) == 0) fd = openLock();
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return -1;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        const int error = errno;
        if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= giveUp) {
            if (why) *why = error == EWOULDBLOCK ? Tr("another copy of the game is using it") : std::strerror(error);
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(LockPoll);
    }
}

void RtUnlock(int lock) {
    if (lock >= 0) ::close(lock);
}

bool RtCopyFile(const std::string& from, const std::string& to) {
    if (LinkCopy(from, to)) return true;
    // No second name on this file system: copy the bytes, a chunk at a time.
    const int source = OpenRegular(from, true);
    if (source < 0) return false;
    const bool copied = ReplaceAtomically(
        to,
        [&](int fd) {
            std::vector<std::uint8_t> chunk;
            do {
                if (!ReadUpTo(source, CopyChunkBytes, chunk) || !WriteAll(fd, chunk.data(), chunk.size()))
                    return false;
            } while (chunk.size() == CopyChunkBytes);
            return true;
        },
        nullptr);
    ::close(source);
    return copied;
}

bool RtMoveFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RtRemoveFile(const std::string& name) {
    return ::unlink(name.c_str()) == 0 || errno == ENOENT;
}

// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// PNG decoding in parallel: start-up queues every bitmap at once, worker threads decode them into surfaces,
// and the main thread takes each surface when the bitmap is first drawn (decoding it itself if no worker has
// started on it yet), so the first frame waits only for the pictures it shows. A quit abandons the decodes in
// progress at their next read of the file, and no new one starts until decoding is resumed. A picture asked
// for at a smaller height is shrunk by the worker that decoded it.
#include "platform/draw_shared.h"

#include "platform/internal.h"
#include "platform/shrink.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

enum class JobState { Queued, Running, Done, Taken };

struct DecodeJob {
    std::string path;
    int largestHeight = 0; // shrunk to at most this height; 0: as the file has it
    JobState state = JobState::Queued;
    SDL_Surface* surface = nullptr;
    bool failed = false;   // the file could not be decoded
    bool reported = false; // and PngFinishDecoding has handed it out
};

constexpr int MaxWorkers = 4;
constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The game's largest picture is 1600 x 900. Anything far larger is refused before it is decoded: a decode
// holds the picture twice (as read, then converted), 64 MB at this budget.
constexpr std::uint32_t LargestSide = 4096;
constexpr std::uint64_t LargestPixels = 8u << 20;

// Kept for the whole run. Declared before the workers so that they are destroyed after them.
std::mutex JobsLock;
std::condition_variable_any JobsChanged;
std::vector<std::unique_ptr<DecodeJob>> Jobs;
std::once_flag ImageLibraryReady;
std::vector<std::jthread> Workers;  // stopped and joined when the program ends
std::atomic<bool> Abandoned{false};  // set by PngAbandonDecodes, until decoding resumes

bool Abandoning() {
    return Abandoned || PlatformQuitSignalled();
}

// The file as SDL_image reads it, ending early once the decode is abandoned: libpng stops at the failed read.
SDL_RWops* AbandonableFile(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return nullptr;
    SDL_RWops* reader = SDL_AllocRW();
    if (!reader) {
        SDL_RWclose(file);
        return nullptr;
    }
    reader->type = SDL_RWOPS_UNKNOWN;
    reader->hidden.unknown.data1 = file;
    reader->size = [](SDL_RWops* self) { return SDL_RWsize(static_cast<SDL_RWops*>(self->hidden.unknown.data1)); };
    reader->seek = [](SDL_RWops* self, Sint64 offset, int whence) {
        return SDL_RWseek(static_cast<SDL_RWops*>(self->hidden.unknown.data1), offset, whence);
    };
    reader->read = [](SDL_RWops* self, void* into, size_t size, size_t count) -> size_t {
        if (Abandoning()) {
            SDL_SetError("the decode was abandoned");
            return 0;
        }
        return SDL_RWread(static_cast<SDL_RWops*>(self->hidden.unknown.data1), into, size, count);
    };
    reader->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    reader->close = [](SDL_RWops* self) {
        const int result = SDL_RWclose(static_cast<SDL_RWops*>(self->hidden.unknown.data1));
        SDL_FreeRW(self);
        return result;
    };
    return reader;
}

// SDL_ConvertSurfaceFormat takes a general path, about half as long as the decode itself, for the two
// layouts PNG pictures come in (RGBA and RGB bytes): plain loops for those.
SDL_Surface* ToArgb(SDL_Surface* loaded) {
    const Uint32 format = loaded->format->format;
    if (format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_RGB24)
        return SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, loaded->w, loaded->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    for (int y = 0; y < loaded->h; ++y) {
        const Uint8* from = static_cast<const Uint8*>(loaded->pixels) + std::ptrdiff_t(y) * loaded->pitch;
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + std::ptrdiff_t(y) * out->pitch);
        if (format == SDL_PIXELFORMAT_ABGR8888) {
            const Uint32* pixels = reinterpret_cast<const Uint32*>(from);
            for (int x = 0; x < loaded->w; ++x) {
                const Uint32 p = pixels[x];  // red and blue change places
                to[x] = (p & 0xFF00FF00) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
            }
        } else {
            for (int x = 0; x < loaded->w; ++x, from += 3)
                to[x] = 0xFF000000 | Uint32(from[0]) << 16 | Uint32(from[1]) << 8 | from[2];
        }
    }
    return out;
}

// The picture shrunk to at most largestHeight pixels high (ShrunkSize), or itself when it needs no shrinking;
// null when there is no memory for the smaller one. The picture given is freed or returned.
SDL_Surface* ShrunkTo(SDL_Surface* picture, int largestHeight) {
    int width = 0, height = 0;
    ShrunkSize(picture->w, picture->h, largestHeight, width, height);
    if (width == picture->w && height == picture->h) return picture;
    SDL_Surface* shrunk = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shrunk)
        ShrinkArgb(static_cast<const std::uint32_t*>(picture->pixels), picture->w, picture->h,
                   picture->pitch / 4, static_cast<std::uint32_t*>(shrunk->pixels), width, height,
                   shrunk->pitch / 4);
    SDL_FreeSurface(picture);
    return shrunk;
}

SDL_Surface* DecodeFile(const std::string& path, int largestHeight) {
    SDL_RWops* file = AbandonableFile(path);
    SDL_Surface* loaded = file ? IMG_LoadTyped_RW(file, 1, "PNG") : nullptr;
    if (!loaded) {
        if (!Abandoning()) std::fprintf(stderr, "D2Bitmap: cannot decode %s: %s\n", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* converted = ToArgb(loaded);
    SDL_FreeSurface(loaded);
    if (!converted) {
        std::fprintf(stderr, "D2Bitmap: cannot convert %s: %s\n", path.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_Surface* shrunk = ShrunkTo(converted, largestHeight);
    if (!shrunk) std::fprintf(stderr, "D2Bitmap: cannot shrink %s: %s\n", path.c_str(), SDL_GetError());
    return shrunk;
}

// Runs one job outside the lock and marks it done, or queued again when it was abandoned. The lock is held
// on entry and on return.
void RunJob(std::unique_lock<std::mutex>& lock, DecodeJob& job) {
    job.state = JobState::Running;
    lock.unlock();
    SDL_Surface* surface = DecodeFile(job.path, job.largestHeight);
    const bool abandoned = !surface && Abandoning();
    lock.lock();
    job.surface = surface;
    job.failed = !surface && !abandoned;
    job.state = abandoned ? JobState::Queued : JobState::Done;
    JobsChanged.notify_all();
}

// No decode starts while decoding is abandoned.
DecodeJob* NextQueuedJob() {
    if (Abandoning()) return nullptr;
    for (auto& job : Jobs)
        if (job->state == JobState::Queued) return job.get();
    return nullptr;
}

bool AnyRunning() {
    return std::any_of(Jobs.begin(), Jobs.end(), [](const auto& job) { return job->state == JobState::Running; });
}

void WorkerLoop(std::stop_token stop) {
    std::unique_lock lock(JobsLock);
    while (!stop.stop_requested()) {
        if (DecodeJob* job = NextQueuedJob()) {
            RunJob(lock, *job);
            continue;
        }
        JobsChanged.wait(lock, stop, [] { return NextQueuedJob() != nullptr; });
    }
    lock.unlock();
    // SDL keeps a thread's error text in memory of that thread's own, which it frees by itself only for
    // threads it started.
    SDL_TLSCleanup();
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

}  // namespace

PngHeader PngParseHeader(const std::uint8_t* bytes, std::size_t size) {
    PngHeader header = {};
    if (size < std::size_t(PngHeaderBytes) || !std::equal(std::begin(PngSignature), std::end(PngSignature), bytes))
        return header;
    if (std::string_view(reinterpret_cast<const char*>(bytes + 12), 4) != "IHDR") return header;
    const std::uint32_t width = BigEndian32(bytes + 16), height = BigEndian32(bytes + 20);
    if (width == 0 || height == 0) return header;
    header.tooLarge =
        width > LargestSide || height > LargestSide || std::uint64_t(width) * height > LargestPixels;
    header.valid = !header.tooLarge;
    header.width = int(std::min<std::uint32_t>(width, INT32_MAX));
    header.height = int(std::min<std::uint32_t>(height, INT32_MAX));
    return header;
}

int PngQueueDecode(const char* path, int largestHeight) {
    // SDL_image may load its PNG decoder on first use: do that once here, on the calling thread.
    std::call_once(ImageLibraryReady, [] { IMG_Init(IMG_INIT_PNG); });
    std::lock_guard lock(JobsLock);
    auto job = std::make_unique<DecodeJob>();
    job->path = path;
    job->largestHeight = largestHeight;
    Jobs.push_back(std::move(job));
    // One core stays free for the main thread, which decodes the first pictures it draws itself.
    static const int wanted = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, MaxWorkers);
    if (int(Workers.size()) < wanted) Workers.emplace_back(WorkerLoop);
    JobsChanged.notify_all();
    return int(Jobs.size()) - 1;
}

SDL_Surface* PngTakeSurface(int jobNumber) {
    std::unique_lock lock(JobsLock);
    if (jobNumber < 0 || jobNumber >= int(Jobs.size())) return nullptr;
    DecodeJob& job = *Jobs[jobNumber];
    if (job.state == JobState::Queued && !Abandoning()) RunJob(lock, job);
    JobsChanged.wait(lock, [&] { return job.state != JobState::Running; });
    if (job.state == JobState::Queued) return nullptr;  // abandoned: it stays queued for a later window
    SDL_Surface* surface = job.surface;
    job.surface = nullptr;
    job.state = JobState::Taken;
    return surface;
}

void PngDropJob(int jobNumber) {
    std::unique_lock lock(JobsLock);
    if (jobNumber < 0 || jobNumber >= int(Jobs.size())) return;
    DecodeJob& job = *Jobs[jobNumber];
    JobsChanged.wait(lock, [&] { return job.state != JobState::Running; });
    SDL_FreeSurface(job.surface);
    job.surface = nullptr;
    job.state = JobState::Taken;
}

std::vector<std::string> PngFinishDecoding() {
    std::unique_lock lock(JobsLock);
    while (DecodeJob* job = NextQueuedJob()) RunJob(lock, *job);
    JobsChanged.wait(lock, [] { return !AnyRunning(); });
    std::vector<std::string> failures;
    for (auto& job : Jobs) {
        if (!job->failed || job->reported) continue;
        job->reported = true;
        failures.push_back(job->path);
    }
    return failures;
}

void PngAbandonDecodes(bool abandon) {
    std::unique_lock lock(JobsLock);
    Abandoned = abandon;
    if (abandon) JobsChanged.wait(lock, [] { return !AnyRunning(); });
    JobsChanged.notify_all();
}

void PngShutDown() {
    PngAbandonDecodes(true);
    Workers.clear(); // each is asked to stop, then joined
    std::lock_guard lock(JobsLock);
    for (auto& job : Jobs) SDL_FreeSurface(job->surface);
    Jobs.clear();
}

// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3_out.h"

#include "dsp.h"
#include "output.h"

#include <lame/lame.h>

#include <cstdio>
#include <memory>

// LAME's advice for its output buffer: 1.25 × samples + 7200 bytes.
static size_t Mp3BufferSize(size_t samples) {
    // A chunk of 8192 samples gives 10240 + 7200 = 17440 bytes.
    return samples * 5 / 4 + 7200;
}

// Lets unique_ptr free the encoder on every way out of WriteMp3.
struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
// Ignores the result of closing, so WriteMp3 closes the file itself where the result matters.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Both channels must be equally long, since the count comes from left alone.
static bool Encode(lame_global_flags* lame, std::FILE* file, const std::vector<float>& left,
                   const std::vector<float>& right) {
    constexpr size_t Chunk = 8192;
    std::vector<unsigned char> buffer(Mp3BufferSize(Chunk));
    for (size_t start = 0; start < left.size(); start += Chunk) {
        // The last chunk may be short: 20000 samples go as 8192, 8192 and 3616.
        const int count = static_cast<int>(std::min(Chunk, left.size() - start));
        const int bytes =
            lame_encode_buffer_ieee_float(lame, left.data() + start, right.data() + start, count,
                                          buffer.data(), static_cast<int>(buffer.size()));
        // Zero bytes is normal while the encoder gathers samples; a negative count is an error and
        // must be caught before the cast.
        if (bytes < 0 ||
            std::fwrite(buffer.data(), 1, static_cast<size_t>(bytes), file) != static_cast<size_t>(bytes))
            return false;
    }
    // Drains the samples still held in the encoder; the tag is complete only after this.
    const int bytes = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (bytes < 0 ||
        std::fwrite(buffer.data(), 1, static_cast<size_t>(bytes), file) != static_cast<size_t>(bytes))
        return false;
    // The first frame was written as a placeholder; put the finished tag there.
    const size_t tagBytes = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    // LAME returns 0 when it has no tag, and the size it needs when the buffer is too small.
    if (tagBytes == 0 || tagBytes > buffer.size()) return false;
    return std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(buffer.data(), 1, tagBytes, file) == tagBytes;
}

bool WriteMp3(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
              int kilobitsPerSecond, std::string& error) {
    constexpr int EncoderQuality = 3; // 0 best and slowest .. 9 worst; 3 is transparent for this music
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame) {
        error = path + ": cannot start the MP3 encoder";
        return false;
    }
    // Equal input and output rates avoid resampling.
    lame_set_in_samplerate(lame.get(), SampleRate);
    lame_set_out_samplerate(lame.get(), SampleRate);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_brate(lame.get(), kilobitsPerSecond);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_quality(lame.get(), EncoderQuality);
    // Despite its name this also applies at a constant bit rate; it reserves the first frame that
    // Encode overwrites.
    lame_set_bWriteVbrTag(lame.get(), 1);
    // Checks and applies the settings above, so it must follow them and precede encoding.
    if (lame_init_params(lame.get()) < 0) {
        error = path + ": the MP3 encoder refused its settings";
        return false;
    }
    // Encoding under another name leaves path untouched if it fails.
    const std::string temporary = path + ".part";
    bool written = false;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temporary.c_str(), "wb"));
        written = file && Encode(lame.get(), file.get(), left, right);
        // Closing flushes buffered data and can still fail, for instance on a full disk. The
        // release keeps FileCloser from closing twice.
        if (file && std::fclose(file.release()) != 0) written = false;
    }
    if (!written) {
        std::remove(temporary.c_str());
        error = path + ": cannot encode or write the MP3 file";
        return false;
    }
    return CommitFile(temporary, path, error);
}

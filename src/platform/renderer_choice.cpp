// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer choice: no SDL here, only the rules and a look at the device folder.
#include "platform/renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

// Picks software or OpenGL drawing from three facts: an override, a usable GPU device and OpenGL's
// renderer name. A recognised override wins before the other two are looked at. Entries here must
// be lower case, since they are sought in a lowered name.
constexpr std::string_view SoftwareRasterisers[] = {"llvmpipe", "softpipe", "software rasterizer", "swrast",
                                                    "lavapipe"};

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can give.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

bool Openable(const std::filesystem::path& path) {
    return ::access(path.c_str(), R_OK | W_OK) == 0;
}

} // namespace

RendererChoice ChooseRenderer(const char* overrideValue, bool gpuDevice, const char* openGlName) {
    if (overrideValue) {
        const std::string asked = LowerCase(overrideValue);
        if (asked == RendererSoftwareName) return RendererChoice::Software;
        if (asked == RendererOpenGlName) return RendererChoice::OpenGl;
    }
    // Reached also with an unknown override. With a device and a null name the answer is OpenGl; a
    // later call with "llvmpipe (LLVM)" turns it to Software.
    if (!gpuDevice || (openGlName && IsSoftwareRasteriser(openGlName))) return RendererChoice::Software;
    return RendererChoice::OpenGl;
}

bool IsSoftwareRasteriser(const char* openGlName) {
    const std::string name = LowerCase(openGlName ? openGlName : "");
    return std::any_of(
        std::begin(SoftwareRasterisers), std::end(SoftwareRasterisers),
        [&name](std::string_view rasteriser) { return name.find(rasteriser) != std::string::npos; });
}

bool GpuDevicePresent(const char* deviceFolder) {
    const std::filesystem::path folder = deviceFolder;
    if (Openable(folder / "nvidiactl")) return true;
    std::error_code error;
    // The error_code overloads make a missing or unreadable folder end the loop, giving false,
    // instead of throwing.
    for (auto node = std::filesystem::directory_iterator(folder / "dri", error);
         !error && node != std::filesystem::directory_iterator(); node.increment(error))
        if (node->path().filename().string().starts_with("renderD") && Openable(node->path())) return true;
    return false;
}

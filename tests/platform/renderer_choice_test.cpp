// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer choice: the override, a missing GPU device, OpenGL's renderer names of software rasterisers
// and of GPUs; and the look for a GPU device in a made-up device folder.
#include "platform/renderer_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Runs ChooseRenderer over a table of inputs, and GpuDevicePresent over a scratch folder that
// takes the place of the system's device folder. The table passes the presence of a GPU as a plain
// bool, so its rows do not depend on the hardware of the machine. The fixture hands its own folder
// to the check and fills it step by step, each step changing what the next check must find.
constexpr auto Software = RendererChoice::Software;
constexpr auto OpenGl = RendererChoice::OpenGl;

TEST(RendererChoice, FollowsTheOverrideTheDeviceAndOpenGlsRendererName) {
    struct Case {
        const char* name;
        const char* overrideValue;
        bool gpuDevice;
        const char* openGlName;
        RendererChoice expected;
    };
    // The override is weighed first: "opengl" wins even with no device, and "OpenGL" shows that
    // case is ignored. After that a missing device decides, then the renderer name. The AMD row
    // contains "LLVM" and still expects OpenGl, so matching on that word alone would be wrong,
    // while the zink row needs Lavapipe found inside a longer name.
    const Case cases[] = {
        {"a GPU device, OpenGL not tried yet", nullptr, true, nullptr, OpenGl},
        {"no GPU device", nullptr, false, nullptr, Software},
        {"llvmpipe", nullptr, true, "llvmpipe (LLVM 15.0.6, 256 bits)", Software},
        {"softpipe", nullptr, true, "softpipe", Software},
        {"swrast", nullptr, true, "Software Rasterizer", Software},
        {"lavapipe under zink", nullptr, true, "zink (Lavapipe (LLVM 15.0.6, 256 bits))", Software},
        {"an Intel GPU", nullptr, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", OpenGl},
        {"an AMD GPU", nullptr, true, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", OpenGl},
        {"an NVIDIA GPU", nullptr, true, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", OpenGl},
        {"a virtual GPU", nullptr, true, "virgl (AMD Radeon RX 6600)", OpenGl},
        {"overridden to software on a GPU", "software", true, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2",
         Software},
        {"overridden to OpenGL without a device", "opengl", false, nullptr, OpenGl},
        {"overridden to OpenGL on llvmpipe", "OpenGL", true, "llvmpipe (LLVM 15.0.6, 256 bits)", OpenGl},
        {"an unknown override is no override", "vulkan", true, "llvmpipe (LLVM 15.0.6, 256 bits)", Software},
        {"an empty override is no override", "", true, nullptr, OpenGl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseRenderer(c.overrideValue, c.gpuDevice, c.openGlName), c.expected);
    }
}

class DeviceFolder : public ::testing::Test {
  protected:
    // The process id keeps test programs that run at the same time out of each other's folders.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("glimmer_devices_" + std::to_string(getpid()));
    // Creates the folder and its dri subfolder together; the stream in Make cannot create a
    // missing parent folder.
    void SetUp() override { std::filesystem::create_directories(folder / "dri"); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The temporary stream closes at the end of the statement, so the file exists on return.
    void Make(const char* name) { std::ofstream(folder / name).put('\0'); }
};

TEST_F(DeviceFolder, ARenderNodeOrNvidiasControlDeviceIsAGpu) {
    EXPECT_FALSE(GpuDevicePresent(folder.c_str())) << "no device at all";
    Make("dri/card0"); // a display controller alone renders nothing
    EXPECT_FALSE(GpuDevicePresent(folder.c_str()));
    Make("dri/renderD128");
    EXPECT_TRUE(GpuDevicePresent(folder.c_str()));
    // With the render node gone, only nvidiactl can account for the next true result, as card0 was
    // refused above.
    std::filesystem::remove(folder / "dri/renderD128");
    Make("nvidiactl");
    EXPECT_TRUE(GpuDevicePresent(folder.c_str()));
}

TEST_F(DeviceFolder, AFolderThatIsNotThereHasNoGpu) {
    EXPECT_FALSE(GpuDevicePresent((folder / "missing").c_str()));
}

} // namespace

// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small readers shared by the asset tests: whole files, PNG pixels through SDL2_image, and running a tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // row by row, 4 bytes a pixel
};

// Loads a PNG from the game folder (the tests' working folder); an empty Picture when it cannot be read.
Picture LoadPicture(const std::string& name);
uint8_t AlphaAt(const Picture& picture, int x, int y); // 0 outside the picture
const uint8_t* PixelAt(const Picture& picture, int x, int y);

std::string ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);

struct ToolRun {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};
ToolRun RunTool(const std::string& commandLine);

// A fresh empty folder under the system's temporary folder.
std::string MakeScratchFolder();

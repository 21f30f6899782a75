// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: a few "key=value" lines the game reads at start-up and writes back when the player
// changes something, so that music, sound, full screen and the window's size stay as they were left.
#include "ui/settings.h"

#include "audio/music.h"
#include "platform/paths.h"
#include "platform/runtime.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

constexpr const char* SettingsName = "settings.ini";
constexpr const char* Heading = "# Glimmerflask's settings, written by the game when they change.\n";
constexpr std::size_t LongestNumber = 5; // digits of SettingsMaxSide
// Far more than the game writes: the rest of a larger file is not read.
constexpr std::size_t LongestFile = 64 * 1024;

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return text;
}

bool IsKey(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

bool IsPrintable(const std::string& value) {
    return std::all_of(value.begin(), value.end(), [](unsigned char c) { return c >= 32 && c < 127; });
}

std::optional<bool> Switch(const std::string& value) {
    const std::string word = Lower(value);
    if (word == "on" || word == "true" || word == "yes" || word == "1") return true;
    if (word == "off" || word == "false" || word == "no" || word == "0") return false;
    return std::nullopt;
}

bool InRange(int side) {
    return side >= SettingsMinSide && side <= SettingsMaxSide;
}

std::optional<int> Side(const std::string& value) {
    if (value.empty() || value.size() > LongestNumber) return std::nullopt;
    if (!std::all_of(value.begin(), value.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int side = std::stoi(value);
    return InRange(side) ? std::optional<int>(side) : std::nullopt;
}

// One "key=value" line: a known key sets its field, or its default when the value is not understood; an
// unknown key is kept. Anything that is not such a line is left out.
void ReadLine(const std::string& line, Settings& settings, std::optional<int>& width,
              std::optional<int>& height) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';' || trimmed[0] == '[') return;
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string::npos) return;
    const std::string key = Trim(trimmed.substr(0, equals)), value = Trim(trimmed.substr(equals + 1));
    if (!IsKey(key) || !IsPrintable(value)) return;
    const Settings defaults{};
    const std::string known = Lower(key);
    if (known == "music")
        settings.music = Switch(value).value_or(defaults.music);
    else if (known == "sound")
        settings.sound = Switch(value).value_or(defaults.sound);
    else if (known == "fullscreen")
        settings.fullScreen = Switch(value).value_or(defaults.fullScreen);
    else if (known == "width")
        width = Side(value);
    else if (known == "height")
        height = Side(value);
    else
        settings.otherKeys.push_back(key + "=" + value);
}

std::string OnOff(bool on) {
    return on ? "on" : "off";
}

} // namespace

Settings ParseSettings(const std::string& text) {
    Settings settings{};
    std::optional<int> width, height;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ReadLine(text.substr(start, end - start), settings, width, height);
        start = end + 1;
    }
    if (width && height) settings.width = *width, settings.height = *height;
    return settings;
}

std::string FormatSettings(const Settings& settings) {
    std::string text = Heading;
    text += "music=" + OnOff(settings.music) + "\n";
    text += "sound=" + OnOff(settings.sound) + "\n";
    text += "fullscreen=" + OnOff(settings.fullScreen) + "\n";
    if (settings.width > 0 && settings.height > 0) {
        text += "width=" + std::to_string(settings.width) + "\n";
        text += "height=" + std::to_string(settings.height) + "\n";
    }
    for (const std::string& line : settings.otherKeys) text += line + "\n";
    return text;
}

std::string SettingsPath() {
    return Folders.userConfigKnown ? Folders.userConfig + SettingsName : std::string();
}

void LoadSettings() {
    std::vector<std::uint8_t> bytes;
    const std::string path = SettingsPath();
    if (RtReadFile(path, LongestFile, bytes) != RtFileRead::Read) bytes.clear();
    SettingsOnFile = ParseSettings(std::string(bytes.begin(), bytes.end()));
    MusicOn = SettingsOnFile.music;
    SoundOn = SettingsOnFile.sound;
}

void KeepSettings() {
    Settings now = SettingsOnFile;
    now.music = MusicOn;
    now.sound = SoundOn;
    now.fullScreen = RtIsFullScreen();
    int width = 0, height = 0;
    RtNormalWindowSize(width, height);
    if (InRange(width) && InRange(height)) now.width = width, now.height = height;
    const std::string path = SettingsPath();
    if (now == SettingsOnFile || path.empty()) return;
    const std::string text = FormatSettings(now);
    if (!RtMakeFolderFor(path) || !RtWriteFileAtomic(path, {text.begin(), text.end()})) {
        std::fprintf(stderr, "glimmerflask: cannot write %s; the settings stay as they were\n", path.c_str());
        return;
    }
    SettingsOnFile = now;
}

// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: a few "key=value" lines the game reads at start-up and writes back when the player
// changes something, so that music, sound, full screen and the window's size stay as they were left.
#include "ui/settings.h"

#include "audio/music.h"
#include "audio/sfx.h"
#include "platform/paths.h"
#include "platform/runtime.h"
#include "platform/translation.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

constexpr const char* SettingsName = "settings.ini";
constexpr const char* NoDeviceToldKey = "no_sound_device_told";
constexpr const char* Heading = "# Glimmerflask's settings, written by the game when they change.\n";
constexpr std::size_t LongestNumber = 5; // digits of SettingsMaxSide
// Far more than the game writes. A larger file is not the game's own: it is neither read nor written, since
// reading a part of it could cut a line and writing it back would lose the rest.
constexpr std::size_t LongestFile = 64 * 1024;
// How long a write waits for another copy of the game to finish writing the same file.
constexpr double LockWaitSeconds = 2;
// Why LoadSettings left the file alone, for SayWhySettingsAreLeftAlone; "" when it did not.
std::string LeftAloneBecause;

// The '\r' is stripped too, so a file with Windows line ends reads the same.
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Only A to Z change, whatever the locale.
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

// An empty value passes. One byte outside plain ASCII makes ReadLine skip the whole line, even for
// a known key, which then keeps what it had.
bool IsPrintable(const std::string& value) {
    return std::all_of(value.begin(), value.end(), [](unsigned char c) { return c >= 32 && c < 127; });
}

// No value means "not understood", kept apart from off so that the caller can fall back on the
// setting's own default.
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
    // The length is checked before std::stoi, which throws on a number too big for int. Leading
    // zeros count as digits: "00100" gives 100, while "000100" is refused.
    if (value.empty() || value.size() > LongestNumber) return std::nullopt;
    if (!std::all_of(value.begin(), value.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int side = std::stoi(value);
    return InRange(side) ? std::optional<int>(side) : std::nullopt;
}

// The name's value: bytes outside printable ASCII, '%' and spaces written as %XX, so that the line stays
// printable and its ends are kept.
std::string EncodedName(const std::string& name) {
    std::string value;
    constexpr char Hex[] = "0123456789ABCDEF";
    for (unsigned char c : name) {
        if (c > ' ' && c < 127 && c != '%') value += char(c);
        else value += std::string("%") + Hex[c >> 4] + Hex[c & 15];
    }
    return value;
}

// A value that is not a name of printable Latin-1 characters gives none.
std::string DecodedName(const std::string& value) {
    constexpr std::size_t LongestName = 20;
    std::string name;
    for (std::size_t i = 0; i < value.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '%') {
            if (i + 2 >= value.size()) return {};
            const std::string hex = value.substr(i + 1, 2);
            if (hex.size() != 2 || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
                !std::isxdigit(static_cast<unsigned char>(hex[1])))
                return {};
            c = static_cast<unsigned char>(std::stoi(hex, nullptr, 16));
            i += 2;
        }
        if (c < ' ' || (c >= 127 && c < 160)) return {};
        name += char(c);
    }
    return name.size() <= LongestName ? name : std::string();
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
    else if (known == "name")
        settings.playerName = DecodedName(value);
    else if (known == NoDeviceToldKey)
        settings.noSoundDeviceTold = Switch(value).value_or(defaults.noSoundDeviceTold);
    else
        settings.otherKeys.push_back(key + "=" + value);
}

std::string OnOff(bool on) {
    return on ? "on" : "off";
}

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// The "key=value" lines that FormatSettings writes for settings, in order.
KeyValues LinesOf(const Settings& settings) {
    KeyValues lines;
    const std::string text = FormatSettings(settings);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
        lines.push_back({line.substr(0, equals), line.substr(equals + 1)});
    }
    return lines;
}

// Keys are told apart as the reading does: whatever their case.
bool SameKey(const std::string& a, const std::string& b) {
    return Lower(a) == Lower(b);
}

const std::string* ValueOf(const KeyValues& lines, const std::string& key) {
    for (const auto& [name, value] : lines)
        if (SameKey(name, key)) return &value;
    return nullptr;
}

// The file's settings with what this run changed since before laid over them: a key changed here takes this
// run's value, a key this run dropped goes, every other key stays as the file has it.
Settings Merged(const Settings& onFile, const Settings& before, const Settings& now) {
    KeyValues merged = LinesOf(onFile);
    const KeyValues old = LinesOf(before), wanted = LinesOf(now);
    const auto lineOf = [&merged](const std::string& key) {
        return std::find_if(merged.begin(), merged.end(), [&](const auto& line) { return SameKey(line.first, key); });
    };
    for (const auto& line : old) {
        if (ValueOf(wanted, line.first)) continue;
        for (auto there = lineOf(line.first); there != merged.end(); there = lineOf(line.first)) merged.erase(there);
    }
    for (const auto& line : wanted) {
        const std::string* was = ValueOf(old, line.first);
        if (was && *was == line.second) continue;
        const auto there = lineOf(line.first);
        if (there != merged.end())
            there->second = line.second;
        else
            merged.push_back(line);
    }
    std::string text;
    for (const auto& [key, value] : merged) text += key + "=" + value + "\n";
    return ParseSettings(text);
}

// Reads the whole file. Missing gives an empty text; a file too large or unreadable gives false with why.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& why) {
    std::vector<std::uint8_t> bytes;
    const RtFileRead read = RtReadFile(path, LongestFile + 1, bytes, &why);
    text.assign(bytes.begin(), bytes.end());
    if (read == RtFileRead::Unreadable) return false;
    if (bytes.size() > LongestFile) {
        why = Tr("it is larger than any settings file the game writes");
        return false;
    }
    return true;
}

// Under the lock: re-read, merge, replace. False with why set when the file cannot be read or written.
bool MergeAndWrite(const std::string& path, const Settings& now, std::string& why) {
    std::string text;
    if (!ReadWholeFile(path, text, why)) return false;
    const std::string merged = FormatSettings(Merged(ParseSettings(text), SettingsOnFile, now));
    return RtWriteFileAtomic(path, {merged.begin(), merged.end()}, &why);
}

} // namespace

Settings ParseSettings(const std::string& text) {
    Settings settings{};
    std::optional<int> width, height;
    std::size_t start = 0;
    // A last line without '\n' is read as well. Its end is set to text.size(), so start then
    // passes the size and the loop stops; an empty text gives one empty line, which ReadLine
    // ignores.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ReadLine(text.substr(start, end - start), settings, width, height);
        start = end + 1;
    }
    // One side alone is dropped, and the size stays 0 x 0.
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
    if (settings.noSoundDeviceTold) text += std::string(NoDeviceToldKey) + "=on\n";
    if (!settings.playerName.empty()) text += "name=" + EncodedName(settings.playerName) + "\n";
    for (const std::string& line : settings.otherKeys) text += line + "\n";
    return text;
}

std::string SettingsPath() {
    return Folders.userConfigKnown ? Folders.userConfig + SettingsName : std::string();
}

void LoadSettings() {
    const std::string path = SettingsPath();
    std::string text, why;
    SettingsFileLeftAlone = !path.empty() && !ReadWholeFile(path, text, why);
    LeftAloneBecause = SettingsFileLeftAlone ? why : std::string();
    SettingsOnFile = ParseSettings(SettingsFileLeftAlone ? std::string() : text);
    MusicOn = SettingsOnFile.music;
    SoundOn = SettingsOnFile.sound;
    SfxNoDeviceTold = SettingsOnFile.noSoundDeviceTold;
    LastPlayerName = SettingsOnFile.playerName;
}

void SayWhySettingsAreLeftAlone() {
    if (LeftAloneBecause.empty()) return;
    const std::string text = TrFile("\"{file}\" is left as it is ({why}): the game starts with its own settings "
                                    "and does not keep the changes made in this run.",
                                    SettingsPath());
    RtMessageBox(BoxExclamation, Tr("Settings"), FillIn(text, "why", LeftAloneBecause));
    LeftAloneBecause.clear();
}

void KeepSettings() {
    Settings now = SettingsOnFile;
    now.music = MusicOn;
    now.sound = SoundOn;
    now.noSoundDeviceTold = SfxNoDeviceTold;
    now.playerName = LastPlayerName;
    now.fullScreen = RtIsFullScreen();
    int width = 0, height = 0;
    RtNormalWindowSize(width, height);
    if (InRange(width) && InRange(height)) now.width = width, now.height = height;
    const std::string path = SettingsPath();
    if (now == SettingsOnFile || path.empty() || SettingsFileLeftAlone) return;
    std::string why = "its folder cannot be made";
    int lock = -1;
    const bool kept = RtMakeFolderFor(path) && (lock = RtLockBeside(path, LockWaitSeconds, &why)) >= 0 &&
                      MergeAndWrite(path, now, why);
    RtUnlock(lock);
    if (!kept) {
        std::fprintf(stderr, "glimmerflask: cannot write %s (%s); the settings stay as they were\n", path.c_str(),
                     Latin1ToUtf8(why).c_str());
        return;
    }
    SettingsOnFile = now;
}

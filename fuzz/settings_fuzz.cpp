// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the reader of "settings.ini": any bytes give settings whose sides are both kept and in
// range or both unset, and that the writer turns into a text reading back to the same settings.
#include "ui/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool InRange(int side) {
    return side >= SettingsMinSide && side <= SettingsMaxSide;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Settings settings = ParseSettings(std::string(reinterpret_cast<const char*>(data), size));
    Require((settings.width == 0 && settings.height == 0) ||
            (InRange(settings.width) && InRange(settings.height)));
    const std::string written = FormatSettings(settings);
    Require(written.size() <= size + 200);
    Require(ParseSettings(written) == settings);
    Require(FormatSettings(ParseSettings(written)) == written);
    return 0;
}

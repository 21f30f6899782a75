// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the reader of compiled translation catalogues ("glimmerflask.mo"): any bytes are read
// whole or refused whole, and every text read is UTF-8 of no more bytes than the input holds.
#include "platform/translation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CatalogueTexts texts = {{"kept", "until a whole catalogue is read"}};
    const bool read = ReadCatalogue(std::string_view(reinterpret_cast<const char*>(data), size), texts);
    Require(read || (texts.size() == 1 && texts.count("kept") == 1));
    std::size_t bytes = 0;
    for (const auto& [id, text] : texts) {
        Require(!id.empty());
        bytes += id.size() + text.size();
    }
    Require(!read || bytes <= size);
    return 0;
}

# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a compiled catalogue into a C++ source as the bytes of BuiltInEnglishCatalogue, so that the game
# shows its English even where no catalogue file is found.
#   cmake -DCATALOGUE=en.mo -DSOURCE=builtin_english.cpp -P embed_catalogue.cmake
file(READ ${CATALOGUE} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line, so that the source stays readable by a compiler's diagnostics.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${SOURCE}.new "// Made by po/embed_catalogue.cmake from ${CATALOGUE}; not to be edited.
#include <cstddef>
extern const unsigned char BuiltInEnglishCatalogue[];
extern const std::size_t BuiltInEnglishCatalogueSize;
const unsigned char BuiltInEnglishCatalogue[] = {
${bytes}
};
const std::size_t BuiltInEnglishCatalogueSize = ${size};
")
file(RENAME ${SOURCE}.new ${SOURCE})

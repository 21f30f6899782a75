// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The name field's editing: keys and typed characters, the 20-character limit, and the place messages.
#include "scores/name_entry.h"

#include "platform/draw.h"
#include "platform/runtime.h"
#include "ui/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One input: an editing key code, or a typed character when key is 0.
struct Input {
    // Zero doubles as the mark for "no key", so Key(0) builds the same Input as Char(0) and the
    // loop below hands it to ApplyNameChar.
    int key = 0;
    // An int holds codes above 127, such as 0xE9, as positive numbers, which a signed char would
    // not.
    int ch = 0;
};
constexpr Input Key(int code) {
    return {code, 0};
}
constexpr Input Char(int ch) {
    return {0, ch};
}

// Each row replays its inputs on one name and caret, so later inputs see what earlier ones left.
// Only the final state is compared.
TEST(NameField, EditingKeysAndTypedCharacters) {
    struct Row {
        const char* what;
        std::string name;
        // The caret counts the characters to its left: 0 stands before the first, and the name's
        // length stands after the last.
        int caret;
        std::vector<Input> inputs;
        std::string nameAfter;
        int caretAfter;
    };
    // Parentheses matter here: braces would make a two-character string from the code 20 and 'z'.
    const std::string full(20, 'z');
    // The limit row that erases first runs: 20 characters, Backspace leaves 19, 'a' makes 20
    // again, and 'b' is refused with the caret still at 20.
    const std::vector<Row> rows = {
        {"typing appends at the end", "Player", 6, {Char('!'), Char(' ')}, "Player! ", 8},
        {"typing inserts at the caret", "Pyer", 1, {Char('l'), Char('a')}, "Player", 3},
        {"Left and Right move the caret",
         "abc",
         3,
         {Key(KeyLeft), Key(KeyLeft), Key(KeyRight), Char('X')},
         "abXc",
         3},
        {"Left at 0 and Right at the end stay",
         "ab",
         0,
         {Key(KeyLeft), Key(KeyRight), Key(KeyRight), Key(KeyRight)},
         "ab",
         2},
        {"Backspace removes before the caret", "abc", 2, {Key(KeyBackspace)}, "ac", 1},
        {"Backspace at 0 does nothing", "abc", 0, {Key(KeyBackspace)}, "abc", 0},
        {"Delete removes after the caret", "abc", 1, {Key(KeyDelete)}, "ac", 1},
        {"Delete at the end does nothing", "abc", 3, {Key(KeyDelete)}, "abc", 3},
        {"everything can be erased",
         "ab",
         2,
         {Key(KeyBackspace), Key(KeyBackspace), Key(KeyBackspace)},
         "",
         0},
        {"percent, quote and dot are characters", "a", 1, {Char('%'), Char('\''), Char('.')}, "a%'.", 4},
        {"control codes and DEL are ignored",
         "a",
         1,
         {Char(0), Char(9), Char(31), Char(127), Char(0x85)},
         "a",
         1},
        {"Latin-1 letters are kept", "Ren", 3, {Char(0xE9)}, "Ren\xE9", 4},
        {"a full name takes no more", full, 5, {Char('a')}, full, 5},
        {"Backspace makes room again",
         full,
         20,
         {Key(KeyBackspace), Char('a'), Char('b')},
         std::string(19, 'z') + "a",
         20},
        {"unknown key codes do nothing", "ab", 1, {Key(65), Key(27), Key(0)}, "ab", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The functions edit the name and caret in place, so they get copies and the const row
        // keeps its starting values.
        std::string name = row.name;
        int caret = row.caret;
        for (const Input& input : row.inputs) {
            if (input.key != 0) {
                // True is kept for Enter, which no row here sends, so every key must return false,
                // including those that change nothing.
                EXPECT_FALSE(ApplyNameKey(name, caret, input.key));
            } else {
                ApplyNameChar(name, caret, input.ch);
            }
        }
        EXPECT_EQ(name, row.nameAfter);
        EXPECT_EQ(caret, row.caretAfter);
    }
}

// An empty name is confirmed like any other; this level does not refuse it.
TEST(NameField, EnterConfirmsWithoutChangingTheName) {
    std::string name = "";
    int caret = 0;
    EXPECT_TRUE(ApplyNameKey(name, caret, KeyEnter));
    EXPECT_EQ(name, "");
    EXPECT_EQ(caret, 0);
}

TEST(NameField, EditsOfOneFrameApplyInTheOrderTyped) {
    // Inputs: everything typed between two frames. Expected: the name, the caret, whether Enter came.
    const struct {
        const char* what;
        std::string name;
        std::vector<NameEdit> edits;
        std::string nameAfter;
        int caretAfter;
        // In the Enter row, "Al" takes 'i' to become "Ali" with the caret at 3, Enter stops the
        // run, and 'x' is dropped.
        bool entered;
    } rows[] = {
        {"every character of fast typing is kept",
         "",
         {{0, 'a'}, {0, 'b'}, {0, 'c'}, {0, 'd'}, {0, 'e'}, {0, 'f'}, {0, 'g'}, {0, 'h'}, {0, 'i'}, {0, 'j'}},
         "abcdefghij",
         10,
         false},
        {"Backspace then a character", "Tom", {{KeyBackspace, 0}, {0, 'y'}}, "Toy", 3, false},
        {"a character then Backspace", "Tom", {{0, 'y'}, {KeyBackspace, 0}}, "Tom", 3, false},
        {"Left then a character inserts before the last", "Tom", {{KeyLeft, 0}, {0, 'n'}}, "Tonm", 3, false},
        {"Latin-1 letters type as themselves", "Ren", {{0, 0xE9}, {0, 0xFC}}, "Ren\xE9\xFC", 5, false},
        {"Enter ends the edits: what follows is not applied",
         "Al",
         {{0, 'i'}, {KeyEnter, 0}, {0, 'x'}},
         "Ali",
         3,
         true},
        {"nothing typed", "Al", {}, "Al", 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string name = row.name;
        // Rows give no starting caret: it begins behind the last character, so "Tom" starts at 3
        // and Left then 'n' gives "Tonm".
        int caret = int(name.size());
        EXPECT_EQ(ApplyNameEdits(name, caret, row.edits), row.entered);
        EXPECT_EQ(name, row.nameAfter);
        EXPECT_EQ(caret, row.caretAfter);
    }
}

// The expected alphas fit the size of 255 - 511 * f, cut to a whole number, where f is the clock's
// fraction of a second: 0.25 gives 127.25, so 127, and 0.75 gives -128.25, so 128. The whole
// seconds play no part.
TEST(NameField, CaretFadesOutAndInAndIsNeverDrawnSolidWhenInvisible) {
    // Inputs: the clock and whether the name is full. Expected: drawn or not, and the colour.
    const struct {
        double now;
        // A full name changes the caret's colour from green to red, while the fade stays the same.
        bool full, drawn;
        std::uint32_t colour;
    } cases[] = {
        {10.0, false, true, D2Argb(255, 100, 255, 0)},
        {10.25, false, true, D2Argb(127, 100, 255, 0)},
        {10.25, true, true, D2Argb(127, 255, 0, 0)},
        {3 + 255.0 / 511, false, false, 0}, // alpha 0 would draw opaque: nothing at all
        {0.4995, true, false, 0},
        {12 + 256.0 / 511, false, true, D2Argb(1, 100, 255, 0)},
        {10.75, false, true, D2Argb(128, 100, 255, 0)},
        {10.9999, false, true, D2Argb(255, 100, 255, 0)}, // 256 at the end of a second is full, not 0
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a colour left by the previous one cannot satisfy the check.
        std::uint32_t colour = 0;
        EXPECT_EQ(CaretColour(c.now, c.full, colour), c.drawn) << c.now;
        // Undrawn cases carry 0 only as a filler, so their colour is not compared.
        if (c.drawn) {
            EXPECT_EQ(colour, c.colour) << c.now;
        }
    }
}

TEST(NameField, PlaceMessages) {
    // Places 1 to 4 each have wording of their own, while the rows from 5 on differ only in the
    // number. The match is exact, down to capitals and exclamation marks.
    const std::vector<std::pair<int, std::string>> rows = {
        {1, "You win 1ST PLACE !!!"},        {2, "You win 2ND PLACE !!"},
        {3, "You win 3TH PLACE !"},          {4, "4Th ! You win 1 coffee."},
        {5, "You reached the 5th place."},   {12, "You reached the 12th place."},
        {20, "You reached the 20th place."},
    };
    for (const auto& [place, message] : rows) EXPECT_EQ(PlaceMessage(place), message) << place;
}

} // namespace

// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of a frame's text layout, measured on the boxes the text layer drew (D2LastFrameTexts): every text
// whole, legible and inside the window, and no two texts over one another. A text drawn again a few pixels
// off (its shadow) counts as one text with it.
#pragma once

#include "platform/text.h"
#include "platform/text_probe.h"
#include "ui/targets.h"
#include "ui/text_panels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// A copy of the same text this close to it is its shadow or outline.
constexpr double ShadowReach = 3;
// Box edges are whole pixels; half a pixel either way is rounding.
constexpr double EdgeSlack = 0.5;

// One text and its shadows, as one box.
inline std::vector<D2TextBox> MergedWithShadows(const std::vector<D2TextBox>& texts) {
    std::vector<D2TextBox> merged;
    for (const D2TextBox& text : texts) {
        auto copy = std::find_if(merged.begin(), merged.end(), [&](const D2TextBox& kept) {
            return kept.text == text.text && std::fabs(kept.left - text.left) <= ShadowReach &&
                   std::fabs(kept.top - text.top) <= ShadowReach;
        });
        if (copy == merged.end()) {
            merged.push_back(text);
            continue;
        }
        copy->left = std::min(copy->left, text.left);
        copy->top = std::min(copy->top, text.top);
        copy->right = std::max(copy->right, text.right);
        copy->bottom = std::max(copy->bottom, text.bottom);
        copy->clipped = copy->clipped || text.clipped;
    }
    return merged;
}

inline bool Overlap(double left1, double top1, double right1, double bottom1, double left2, double top2,
                    double right2, double bottom2) {
    return std::min(right1, right2) - std::max(left1, left2) > EdgeSlack &&
           std::min(bottom1, bottom2) - std::max(top1, top2) > EdgeSlack;
}

inline std::string Quoted(const D2TextBox& text) {
    std::string shown = text.text.substr(0, 40);
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    std::replace(shown.begin(), shown.end(), '\r', ' ');
    return "\"" + shown + "\" (" + std::to_string(int(text.left)) + ", " + std::to_string(int(text.top)) +
           ")-(" + std::to_string(int(text.right)) + ", " + std::to_string(int(text.bottom)) + ")";
}

// What is wrong with the frame's texts in a window of width x height; others are boxes of pictures (buttons)
// that no text may lie under. Empty when all is well.
inline std::vector<std::string> TextLayoutFaults(const std::vector<D2TextBox>& frameTexts, double width,
                                                 double height, const std::vector<TargetBox>& others = {}) {
    std::vector<std::string> faults;
    const std::vector<D2TextBox> texts = MergedWithShadows(frameTexts);
    if (texts.empty()) faults.push_back("no text drawn");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const D2TextBox& t = texts[i];
        if (t.left < -EdgeSlack || t.top < -EdgeSlack || t.right > width + EdgeSlack ||
            t.bottom > height + EdgeSlack)
            faults.push_back(Quoted(t) + " reaches outside the window");
        if (t.clipped) faults.push_back(Quoted(t) + " is cut by its box");
        if (t.bottom - t.top < LegibleTextPixels) faults.push_back(Quoted(t) + " is too small to read");
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const D2TextBox& u = texts[j];
            if (Overlap(t.left, t.top, t.right, t.bottom, u.left, u.top, u.right, u.bottom))
                faults.push_back(Quoted(t) + " overlaps " + Quoted(u));
        }
        for (const TargetBox& box : others)
            if (Overlap(t.left, t.top, t.right, t.bottom, box.left, box.top, box.right, box.bottom))
                faults.push_back(Quoted(t) + " lies under a button");
    }
    return faults;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

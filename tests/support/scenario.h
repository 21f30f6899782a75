// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Scripts for whole-program tests: a list of steps, each tried once per event-pump step until it reports that
// it is done, then the next one. Built on the harness; knows the game's screens and flags.
#pragma once

#include <functional>
#include <string>
#include <vector>

using ScriptStep = std::function<bool()>;

// Runs the steps in order from the pump; after the last one the script idles. watch, when given, runs at
// every pump step before the current step.
void RunScript(std::vector<ScriptStep> steps, std::function<void()> watch = nullptr);
bool ScriptFinished();

ScriptStep WaitForMode(int mode);
ScriptStep WaitSteps(int steps);
ScriptStep Do(std::function<void()> action);
// Scans the settled menu with the mouse until item k is under it, then clicks it.
ScriptStep ClickMenuItem(int k);
// Clicks button i (1-based) of the confirmation box that is open with these labels, in the middle of the
// button as the box's last frame drew it; the question only names the box for the script's reader.
ScriptStep ClickConfirmButton(const std::vector<std::string>& labels, const std::string& question, int i);

// A board written as seven rows of seven characters: '.' the empty cell, '1'..'9' and 'A' (10) tokens.
void SetBoardRows(const char* const rows[7]);
// No block anywhere; a click on (5, 4) slides a 1 under the two 1s above the empty cell (4, 4): a block of 3.
// After that move, (6, 4) is a legal one-token move that makes no block.
extern const char* const OneMoveBlock[7];
// A click in the middle of a board cell, as the last frame laid the board out.
void ClickCell(int column, int row);

// A block of three type-1 tokens in the top row, away from the empty cell: the game's next still frame
// removes it and scores.
void MakeABlock();
// The steps of a game that scores and is then left through "Leave the game ?": from the title (skipped) to
// the name entry.
std::vector<ScriptStep> PlayAScoringGame();

// Makes a fresh temporary folder holding links to every file of the game folder except the ones named (and a
// player's scores and settings), and makes it current, so a whole-program run neither needs nor touches the
// real "scores.dat". The scores and settings of a run that does not look for its folders go there too.
std::string EnterScratchGameFolder(const std::vector<std::string>& leaveOut = {});

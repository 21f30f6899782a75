// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing to run: the program exists for its link, which takes every file of one platform library and only the
// libraries that one names (tests/platform/CMakeLists.txt).
int main() { return 0; }

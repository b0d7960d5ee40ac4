#pragma once
// What `--version` prints, the same for every program of the project: the
// program and its version, the project's licence, and the 7-Zip library the
// program carries with its licence and the source it is built from. English,
// like `--help`: it states licences, whose names are not translated.

#include <string>

// The whole text, several lines, each ending in "\n"; the first is
// "<programName> <version>".
std::string VersionText(const std::string& programName);

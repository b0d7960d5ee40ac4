#pragma once
// How many files the process may hold open at once. An extraction holds a
// whole flush group of finished files open until the group is on the disk,
// so its group may not be larger than what the system allows; a desktop
// session often starts programs with a limit of 1,024 that the program may
// raise itself.

#include <cstddef>

// The most open files a run ever asks for.
constexpr size_t WANTED_OPEN_FILES = 16384;

// Raises the process's own limit of open files towards WANTED_OPEN_FILES,
// as far as the system lets the process (its hard limit), and returns the
// limit now in force.
size_t RaiseOpenFileLimit();

#pragma once
// `varnhold-extract --version`: the program's version, its licence and the
// 7-Zip it carries, printed before Qt starts, so that it needs no display and
// opens no window.

// True when the first argument after the program's name is "--version". A
// file of that name is still reachable as "./--version".
bool AsksForVersion(int argc, const char* const argv[]);

// Prints the version text on standard output.
void PrintVersion();

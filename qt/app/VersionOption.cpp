/*
 * Compares only argv[1], exactly, with "--version"; printing writes the version text to stdout as
 * it is.
 */
#include "qt/app/VersionOption.h"

#include "lang/VersionText.h"

#include <cstdio>
#include <cstring>

bool AsksForVersion(int argc, const char* const argv[])
{
    return argc >= 2 && std::strcmp(argv[1], "--version") == 0;
}

void PrintVersion()
{
    std::fputs(VersionText("varnhold-extract").c_str(), stdout);
}

/*
 * Writes debug text to stderr, one showable line per call, only when VARNHOLD_DEBUG is set; the
 * variable is read once.
 */
#include "platform/DebugOutput.h"

#include "platform/ShowableName.h"

#include <cstdio>
#include <cstdlib>

bool DebugOutputEnabled()
{
    static const bool enabled = std::getenv("VARNHOLD_DEBUG") != nullptr;
    return enabled;
}

void OutputDebugString(const std::string& text)
{
    if (DebugOutputEnabled())
        std::fprintf(stderr, "%s\n", ShowableName(text).c_str());
}

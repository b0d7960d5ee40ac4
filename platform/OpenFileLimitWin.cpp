#include "platform/OpenFileLimit.h"

// Windows handles are limited by memory alone: nothing to raise.
size_t RaiseOpenFileLimit()
{
    return WANTED_OPEN_FILES;
}

#include "lang/VersionText.h"

// The build passes the values in: VARNHOLD_VERSION (the project's version),
// VARNHOLD_7Z_VERSION and VARNHOLD_7Z_SOURCE_VERSION (cmake/Notices.cmake) and
// VARNHOLD_LICENSE_FILES (where the installed licence texts are).

std::string VersionText(const std::string& programName)
{
    return programName + " " VARNHOLD_VERSION "\n"
           "Copyright (c) 2026 The varnhold-extract developers\n"
           "This is free software under the MIT License; there is NO WARRANTY, to the\n"
           "extent permitted by law.\n"
           "\n"
           "It carries 7-Zip " VARNHOLD_7Z_VERSION "'s archive-handler library, Copyright (C) 1999-2026\n"
           "Igor Pavlov, under the GNU LGPL 2.1 or later, with parts under the BSD\n"
           "3-clause and 2-clause licences, built from Debian's source package\n"
           "p7zip " VARNHOLD_7Z_SOURCE_VERSION ".\n"
           "The licence texts: " VARNHOLD_LICENSE_FILES ".\n";
}

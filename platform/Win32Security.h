#pragma once
// Windows only: the access list of the program's own folders.

#include <vector>
#include <windows.h>

// An access list of its own that lets in only the user this program runs
// as and the system, for the folder and for everything made in it, and
// takes nothing from the folder above: a drive's root lets every user
// change what is in it, and a library written there must be the program's.
class TPrivateAccess {
public:
    TPrivateAccess();
    TPrivateAccess(const TPrivateAccess&) = delete;
    TPrivateAccess& operator=(const TPrivateAccess&) = delete;
    // Null when the list could not be made (GetLastError tells why).
    SECURITY_ATTRIBUTES* Attributes() { return FValid ? &FAttributes : nullptr; }

private:
    std::vector<unsigned char> FUser;
    alignas(DWORD) unsigned char FSystem[SECURITY_MAX_SID_SIZE] = {};
    std::vector<unsigned char> FAcl;
    SECURITY_DESCRIPTOR FDescriptor = {};
    SECURITY_ATTRIBUTES FAttributes = {};
    bool FValid = false;
};


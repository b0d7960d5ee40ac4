/*
 * Builds a protected access list with two inheritable full-access entries, for the process's user
 * and for LocalSystem, and wraps it in SECURITY_ATTRIBUTES; any failed step returns early and
 * leaves FValid false.
 */
#include "platform/Win32Security.h"

TPrivateAccess::TPrivateAccess()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return;
    DWORD size = 0;
    // This first call only reports the size of the TOKEN_USER data, which holds the SID after its
    // fixed part; the second call fills FUser.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    FUser.resize(size);
    const bool haveUser = size != 0 && GetTokenInformation(token, TokenUser, FUser.data(), size, &size);
    CloseHandle(token);
    DWORD systemSize = sizeof FSystem;
    if (!haveUser || !CreateWellKnownSid(WinLocalSystemSid, nullptr, FSystem, &systemSize))
        return;
    PSID user = reinterpret_cast<TOKEN_USER*>(FUser.data())->User.Sid;
    const DWORD aclSize = sizeof(ACL) + 2 * sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user) + GetLengthSid(FSystem);
    FAcl.resize(aclSize);
    ACL* acl = reinterpret_cast<ACL*>(FAcl.data());
    constexpr DWORD INHERITED_BY_ALL = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    if (!InitializeAcl(acl, aclSize, ACL_REVISION) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, INHERITED_BY_ALL, FILE_ALL_ACCESS, user) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, INHERITED_BY_ALL, FILE_ALL_ACCESS, FSystem) ||
        !InitializeSecurityDescriptor(&FDescriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&FDescriptor, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorControl(&FDescriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return;
    FAttributes.nLength = sizeof FAttributes;
    // The attributes point at FDescriptor, which points into FAcl, so they are usable only while
    // this object lives.
    FAttributes.lpSecurityDescriptor = &FDescriptor;
    FAttributes.bInheritHandle = FALSE;
    FValid = true;
}

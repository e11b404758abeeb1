#include "Account.h"
#include "Win32.h"

bool IsLocalSystem() {
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    FileHandle owner(token);
    // The user's SID follows the structure: room for the longest SID.
    union {
        TOKEN_USER user;
        BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } info;
    DWORD size = 0;
    return GetTokenInformation(token, TokenUser, &info, sizeof info, &size) &&
           IsWellKnownSid(info.user.User.Sid, WinLocalSystemSid);
}

bool HasAdministratorRights() {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    BOOL member = FALSE;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size) &&
           CheckTokenMembership(nullptr, sid, &member) && member;
}

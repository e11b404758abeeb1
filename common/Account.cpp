#include "Account.h"
#include "Win32.h"

namespace {

// The token's user: the structure and the SID after it, room for the
// longest SID.
union UserOfToken {
    TOKEN_USER user;
    BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
};

// The SID of the process's user, in `info`; false when the token cannot be
// read (the last error says why).
bool ReadTokenUser(UserOfToken& info) {
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    FileHandle owner(token);
    DWORD size = 0;
    return GetTokenInformation(token, TokenUser, &info, sizeof info, &size);
}

}  // namespace

bool HasAdministratorRights() {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    BOOL member = FALSE;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size) &&
           CheckTokenMembership(nullptr, sid, &member) && member;
}

AccountKind RunningAccount() {
    UserOfToken info;
    if (ReadTokenUser(info) && IsWellKnownSid(info.user.User.Sid, WinLocalSystemSid)) return LocalSystem;
    return HasAdministratorRights() ? Administrator : StandardUser;
}

Text RunningAccountName() {
    UserOfToken info;
    if (!ReadTokenUser(info)) return Text();
    char name[256], domain[256];
    DWORD nameSize = sizeof name, domainSize = sizeof domain;
    SID_NAME_USE use;
    if (!LookupAccountSidA(nullptr, info.user.User.Sid, name, &nameSize, domain, &domainSize, &use)) return Text();
    return Text(domain) + "\\" + name;
}

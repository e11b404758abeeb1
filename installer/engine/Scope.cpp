#include "engine/Scope.h"
#include "FolderNames.h"

namespace {

// The scope that the command line names, or the account: the local system
// account has no user of its own to install for.
bool NamedScope(const ScopeFacts& facts, Scope& scope, ScopeReason& reason) {
    if (facts.asked == CurrentUserSwitch) scope = PerUser;
    else if (facts.asked == AllUsersSwitch || facts.account == LocalSystem) scope = PerMachine;
    else return false;
    reason = facts.asked != NoScopeSwitch ? BySwitch : ByAccount;
    return true;
}

Scope Other(Scope scope) { return scope == PerUser ? PerMachine : PerUser; }

}  // namespace

OfferedFolder ChooseDefaultFolder(const ScopeFacts& facts) {
    Scope named = PerUser;
    ScopeReason reason;
    const bool isNamed = NamedScope(facts, named, reason);
    for (unsigned i = 0; i < facts.earlierCount; ++i)
        if (!isNamed || facts.earlier[i].scope == named) return {EarlierFolder, i};
    if (isNamed) return {named == PerMachine ? ProgramFilesFolder : UserProgramsFolder, 0};
    // A standard user cannot make a folder in Program Files.
    return {facts.account == StandardUser ? UserProgramsFolder : ProgramFilesFolder, 0};
}

ScopeDecision DecideScope(const ScopeFacts& facts, const Text& folder) {
    bool inFolder[2] = {false, false};  // by scope
    const Installation* latest = nullptr;
    for (unsigned i = 0; i < facts.earlierCount; ++i) {
        if (!SameFolder(facts.earlier[i].folder, folder.c_str())) continue;
        inFolder[facts.earlier[i].scope] = true;
        if (!latest) latest = &facts.earlier[i];
    }
    ScopeDecision decision = {PerUser, ScopeAllowed, ByDefault};
    if (NamedScope(facts, decision.scope, decision.reason)) {
        // The account alone does not refuse: what the local system account
        // finds in its own profile, an earlier edition put there by mistake.
        if (decision.reason == BySwitch && !inFolder[decision.scope] && inFolder[Other(decision.scope)])
            decision.refusal = OtherScopeInFolder;
    } else if (latest) {
        decision.scope = latest->scope;
        decision.reason = ByEarlier;
    }
    if (!decision.refusal && decision.scope == PerMachine && facts.account == StandardUser)
        decision.refusal = NeedsAdministrator;
    return decision;
}

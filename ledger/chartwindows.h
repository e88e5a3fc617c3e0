// chartwindows.h -- what the window kinds of the chart of accounts share:
// the state that outlives a window, the texts they all read, and the
// installs of each window's handlers.
#pragma once

#include <cstdint>

// Account Information: the account shown (0 while a new one is being
// prepared) and the name to offer when a new account is started from
// another window.
extern int16_t ShownAccount;
extern char PendingAccountName[31];
// The accounts list's selected account, 0 none.
extern int16_t AccountsListSelection;

// Class names (class + 1), linked-account role names (role + 1), and the
// accounts list's type texts ('STR#' 20001: 1 the linked mark, 2 header,
// 3 detail, 4 bank of class 0, 5 bank of class 1).
constexpr int16_t kClassNames = 527;
constexpr int16_t kRoleNames = 546;
constexpr int16_t kAccountTypeTexts = 20001;

void InstallAccountInformation();
void InstallAccountsList();
void InstallAccountLevels();

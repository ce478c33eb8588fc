#pragma once

// Message-waiting values of one account, shared by every model of that account.
class AccountUserData {
public:
    int voicemailCount = 0;
    bool showMwi = false;
};

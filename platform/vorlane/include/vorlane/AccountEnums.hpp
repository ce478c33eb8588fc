#pragma once

// Enumerations of accounts; the numeric values are part of the interface. The classes that own
// them name them as members (Account::..., AccountManagerServicesRequest::Type) through aliases.
#include "vorlane/AccountTypes.hpp"

namespace vorlane {

enum class AccountManagerServicesRequestType {
    SendAccountCreationTokenByPush = 0,
    AccountCreationRequestToken = 1,
    AccountCreationTokenFromAccountCreationRequestToken = 2,
    CreateAccountUsingToken = 3,
    SendPhoneNumberLinkingCodeBySms = 4,
    LinkPhoneNumberUsingCode = 5,
    SendEmailLinkingCodeByEmail = 6,
    LinkEmailUsingCode = 7,
    GetDevicesList = 8,
    DeleteDevice = 9,
    GetCreationTokenAsAdmin = 100,
    GetAccountInfoAsAdmin = 101,
    DeleteAccountAsAdmin = 102
};

enum class TunnelMode { Disable = 0, Enable = 1, Auto = 2 };

} // namespace vorlane

/*
 * Defines enumerations from lists of key and number pairs. Each list is a macro that takes another
 * macro and applies it to every pair, so the enum and any other table made from the same list
 * cannot drift apart.
 */
#pragma once

#include "vorlane/EnumKeys.hpp"

// Enumerations of accounts; the numeric values are part of the interface. The classes that own
// them name them as members (Account::..., AccountManagerServicesRequest::Type) through aliases.
#include "vorlane/AccountTypes.hpp"

namespace vorlane {

// Numbers run from 0 to 9 and then jump to 100, so 13 keys reach up to 102: do not size an array
// by the count and index it by value. A new key needs its own unused number, and each line but the
// last needs its trailing backslash.
#define VORLANE_ACCOUNT_MANAGER_SERVICES_REQUEST_TYPE_KEYS(X)                                                          \
    X(SendAccountCreationTokenByPush, 0)                                                                               \
    X(AccountCreationRequestToken, 1)                                                                                  \
    X(AccountCreationTokenFromAccountCreationRequestToken, 2)                                                          \
    X(CreateAccountUsingToken, 3)                                                                                      \
    X(SendPhoneNumberLinkingCodeBySms, 4)                                                                              \
    X(LinkPhoneNumberUsingCode, 5)                                                                                     \
    X(SendEmailLinkingCodeByEmail, 6)                                                                                  \
    X(LinkEmailUsingCode, 7)                                                                                           \
    X(GetDevicesList, 8)                                                                                               \
    X(DeleteDevice, 9)                                                                                                 \
    X(GetCreationTokenAsAdmin, 100)                                                                                    \
    X(GetAccountInfoAsAdmin, 101)                                                                                      \
    X(DeleteAccountAsAdmin, 102)
// Code outside usually reaches this as AccountManagerServicesRequest::Type.
enum class AccountManagerServicesRequestType { VORLANE_ACCOUNT_MANAGER_SERVICES_REQUEST_TYPE_KEYS(VORLANE_ENUM_KEY) };

// Auto is a third choice beside off and on, so a mode must not be squeezed into a bool.
#define VORLANE_TUNNEL_MODE_KEYS(X)                                                                                    \
    X(Disable, 0)                                                                                                      \
    X(Enable, 1)                                                                                                       \
    X(Auto, 2)
enum class TunnelMode { VORLANE_TUNNEL_MODE_KEYS(VORLANE_ENUM_KEY) };

} // namespace vorlane

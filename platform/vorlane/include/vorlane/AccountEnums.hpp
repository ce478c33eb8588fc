#pragma once

// Enumerations of accounts; the numeric values are part of the interface. The classes that own
// them name them as members (Account::..., AccountManagerServicesRequest::Type) through aliases.
namespace vorlane {

enum class RegistrationState { None = 0, Progress = 1, Ok = 2, Cleared = 3, Failed = 4, Refreshing = 5 };

enum class AuthMethod { HttpDigest = 0, Tls = 1, Bearer = 2 };

enum class TransportType { Udp = 0, Tcp = 1, Tls = 2, Dtls = 3 };

enum class AVPFMode { Default = -1, Disabled = 0, Enabled = 1 };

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

/*
 * Translates between SIP status codes, the engine's reasons and the standard phrases. One table
 * serves the three lookups, each a linear search that stops at the first match, so the order of
 * the entries decides which code a reason with several is sent as.
 */
#include "network/SipStatus.hpp"

#include <array>
#include <utility>

namespace vorlane {

namespace {

// Several codes may share a reason, but a code should be listed once, as a second entry for it
// would never be found.
struct StatusEntry {
    int status;
    Reason reason;
    const char *phrase;
};

// The first entry of a reason is the response that reason is sent as.
constexpr std::array kStatuses{
    StatusEntry{100, Reason::None, "Trying"},
    StatusEntry{180, Reason::None, "Ringing"},
    StatusEntry{200, Reason::None, "OK"},
    StatusEntry{202, Reason::None, "Accepted"},
    StatusEntry{487, Reason::None, "Request Terminated"},
    StatusEntry{301, Reason::MovedPermanently, "Moved Permanently"},
    StatusEntry{401, Reason::Unauthorized, "Unauthorized"},
    StatusEntry{407, Reason::Unauthorized, "Proxy Authentication Required"},
    StatusEntry{403, Reason::Forbidden, "Forbidden"},
    StatusEntry{404, Reason::NotFound, "Not Found"},
    StatusEntry{405, Reason::NotImplemented, "Method Not Allowed"},
    StatusEntry{408, Reason::NoResponse, "Request Timeout"},
    StatusEntry{410, Reason::Gone, "Gone"},
    StatusEntry{415, Reason::UnsupportedContent, "Unsupported Media Type"},
    StatusEntry{420, Reason::Unknown, "Bad Extension"},
    StatusEntry{422, Reason::SessionIntervalTooSmall, "Session Interval Too Small"},
    StatusEntry{480, Reason::TemporarilyUnavailable, "Temporarily Unavailable"},
    StatusEntry{481, Reason::NoMatch, "Call/Transaction Does Not Exist"},
    StatusEntry{484, Reason::AddressIncomplete, "Address Incomplete"},
    StatusEntry{486, Reason::Busy, "Busy Here"},
    StatusEntry{488, Reason::NotAcceptable, "Not Acceptable Here"},
    StatusEntry{489, Reason::BadEvent, "Bad Event"},
    StatusEntry{491, Reason::Unknown, "Request Pending"},
    StatusEntry{501, Reason::NotImplemented, "Not Implemented"},
    StatusEntry{502, Reason::BadGateway, "Bad Gateway"},
    StatusEntry{503, Reason::IOError, "Service Unavailable"},
    StatusEntry{504, Reason::ServerTimeout, "Server Time-out"},
    StatusEntry{600, Reason::Busy, "Busy Everywhere"},
    StatusEntry{603, Reason::Declined, "Decline"},
    StatusEntry{606, Reason::NotAcceptable, "Not Acceptable"},
};

} // namespace

// A code missing from the table, such as 500, gives Unknown, while 487 and the listed codes below
// 300 give None.
Reason reasonForStatus(int status) {
    for (const auto &entry : kStatuses)
        if (entry.status == status)
            return entry.reason;
    return Reason::Unknown;
}

// Do-not-disturb has no entry in the table and is answered here. None and Unknown must be caught
// before the search, or Unknown would be sent as 420, its first entry.
int statusForReason(Reason reason) {
    if (reason == Reason::DoNotDisturb)
        return 600;
    if (reason == Reason::None || reason == Reason::Unknown)
        return 603;
    // Busy gives 486 and not 600, and NotImplemented gives 405 and not 501, because those come
    // first.
    for (const auto &entry : kStatuses)
        if (entry.reason == reason && entry.status >= 300)
            return entry.status;
    return 603;
}

std::string phraseForStatus(int status) {
    for (const auto &entry : kStatuses)
        if (entry.status == status)
            return entry.phrase;
    // Unlisted codes still get a phrase: 204 gives "OK", 500 gives "Error".
    return status < 300 ? "OK" : "Error";
}

} // namespace vorlane

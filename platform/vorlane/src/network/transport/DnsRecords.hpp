#pragma once

#include <QtGlobal>

#include <string>
#include <vector>

namespace vorlane::dns {

// A server a SRV record names.
struct ServiceTarget {
    std::string host;
    quint16 port = 0;
    unsigned short priority = 0;
    unsigned short weight = 0;
};

// A NAPTR record of a SIP domain (RFC 3263 4.1): its service ("SIP+D2U", "SIP+D2T", "SIPS+D2T", …) is offered under
// the SRV name `replacement`.
struct NaptrRecord {
    std::string service;
    std::string replacement;
    unsigned short order = 0;
    unsigned short preference = 0;
};

} // namespace vorlane::dns

#pragma once

#include <QStringList>

#include "service/TolvarServiceConfig.hpp"

class BusinessFakeServer;

// The endpoints of the services the business service owns: the live-chat and social APIs on both
// portal hosts and on one portal host that is not on the configured list, and the CRM's assistant,
// voice ticket, listening pass and profile paths. A path with a fixture is answered from it, any other
// with {"success": true, "data": {"path": <the path below the API's prefix>}}.
class BusinessFakeServices {
public:
    // A portal host below the maker's domain that is not one of the two configured ones.
    static constexpr auto kOffListPortal = "portal.zarnith.example";
    static constexpr auto kLiveChatPrefix = "/app/api/v2/mobile/livechat/";
    static constexpr auto kSocialPrefix = "/app/ad-manager/api/social-posting/";
    static constexpr auto kAssistantPrefix = "/app/api/v2/assistant/";

    explicit BusinessFakeServices(const TolvarServiceConfig &config);

    void install(BusinessFakeServer &server) const;
    // The configured portal hosts and the one off the list.
    [[nodiscard]] static QStringList portalHosts(const TolvarServiceConfig &config);

private:
    TolvarServiceConfig m_config;
};

/*
 * Picks the SIP network for a core from its configuration and the environment, and fills in the
 * transport's settings when that network is UDP.
 */
#include "network/NetworkChoice.hpp"

#include "core/ConfigSections.hpp"
#include "core/Text.hpp"
#include "network/transport/SipTransportNetwork.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/Switchboard.hpp"

#include <QString>
#include <QUuid>
#include <QtGlobal>

namespace vorlane {

std::shared_ptr<SipNetwork> networkFor(Config &config) {
    std::string fallback = "udp";
    if (!qEnvironmentVariableIsEmpty(Switchboard::kDescriptionVariable) ||
        qEnvironmentVariable(Switchboard::kDefaultNetworkVariable) == QStringLiteral("switchboard"))
        fallback = "switchboard";
    // The environment only changes the default; a "network" entry in the configuration wins over
    // it. Case does not matter.
    const std::string choice = lower(config.getString(section::kSip, "network", fallback));
    // Every value other than "udp", a misspelt one included, selects the switchboard.
    if (choice != "udp")
        return Switchboard::instance().network();
    SipTransportNetwork::Settings settings;
    // Each setting's own initial value is passed as the default, so an entry that is absent leaves
    // it as it was.
    settings.bindAddress = config.getString(section::kSip, "bind_address", settings.bindAddress);
    settings.port = config.getInt(section::kSip, "sip_port", settings.port);
    settings.requestTimeoutMs = config.getInt(section::kSip, "request_timeout_ms", settings.requestTimeoutMs);
    settings.onlyFromProxy = config.getInt(section::kSip, "only_from_proxy", 1) != 0;
    settings.rootCa = config.getString(section::kSip, "root_ca", "");
    settings.nameserver = config.getString(section::kSip, "dns_server", "");
    settings.instanceId = config.getString(section::kMisc, "uuid", "");
    // The id is made once and stored, so that later starts with the same configuration present the
    // same instance. An existing value is used as it stands.
    if (settings.instanceId.empty()) {
        settings.instanceId = "urn:uuid:" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        config.setString(section::kMisc, "uuid", settings.instanceId);
        config.sync();
    }
    settings.keepAliveMs = config.getInt(section::kSip, "keepalive_period", settings.keepAliveMs);
    settings.t1Ms = config.getInt(section::kSip, "t1_ms", settings.t1Ms);
    settings.videoBitrateKbps = config.getInt(section::kVideo, "max_bitrate_kbps", settings.videoBitrateKbps);
    return std::make_shared<SipTransportNetwork>(settings);
}

} // namespace vorlane

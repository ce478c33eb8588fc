/*
 * Builds network access managers that carry a configuration's proxy and TLS settings. The
 * constructor copies both out of the configuration, create() hands them to a new manager, and that
 * manager puts the TLS settings on https requests as they are created.
 */
#include "service/DevelopmentNetworkFactory.hpp"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include "service/TolvarServiceConfig.hpp"

namespace {

// Gives every https request the environment's authorities.
class DevelopmentNetwork : public QNetworkAccessManager {
public:
    DevelopmentNetwork(const QSslConfiguration &ssl, QObject *parent)
        : QNetworkAccessManager(parent)
        , m_ssl(ssl) {}

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override {
        if (request.url().scheme() != QLatin1String("https"))
            return QNetworkAccessManager::createRequest(operation, request, outgoingData);
        // The request arrives const, so the settings go on a copy; they replace whatever TLS
        // configuration it had.
        QNetworkRequest trusted(request);
        trusted.setSslConfiguration(m_ssl);
        return QNetworkAccessManager::createRequest(operation, trusted, outgoingData);
    }

private:
    QSslConfiguration m_ssl;
};

} // namespace

DevelopmentNetworkFactory::DevelopmentNetworkFactory(const TolvarServiceConfig &config)
    : m_proxy(config.proxy)
    , m_ssl(config.sslConfiguration()) {}

bool DevelopmentNetworkFactory::applies(const TolvarServiceConfig &config) {
    // An explicit NoProxy also counts, since it differs from the unset DefaultProxy.
    return config.proxy.type() != QNetworkProxy::DefaultProxy || config.hasExtraAuthorities();
}

QNetworkAccessManager *DevelopmentNetworkFactory::create(QObject *parent) {
    auto *network = new DevelopmentNetwork(m_ssl, parent);
    if (m_proxy.type() != QNetworkProxy::DefaultProxy)
        network->setProxy(m_proxy);
    return network;
}

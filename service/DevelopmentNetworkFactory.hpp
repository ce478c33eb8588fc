#pragma once

#include <QNetworkProxy>
#include <QQmlNetworkAccessManagerFactory>
#include <QSslConfiguration>

class TolvarServiceConfig;

// The network of the QML engine under a development environment: remote images and sources the views load reach
// the environment's hosts through its proxy and trust its extra authorities, as the business side's own requests
// do. Under the production defaults the engine keeps Qt's own network.
class DevelopmentNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit DevelopmentNetworkFactory(const TolvarServiceConfig &config);

    // True when the configuration carries a proxy or authorities of its own.
    [[nodiscard]] static bool applies(const TolvarServiceConfig &config);
    // Called by the engine from its loader threads: only reads the values copied at construction.
    QNetworkAccessManager *create(QObject *parent) override;

private:
    QNetworkProxy m_proxy;
    QSslConfiguration m_ssl;
};

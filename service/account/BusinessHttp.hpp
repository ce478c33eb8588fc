#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

#include "framework/base/AbstractObject.hpp"

class TolvarServiceConfig;

// The one HTTPS request function of the business service and its host rule: every request goes to a maker's
// host, and completions of requests sent before the last generation step are dropped.
class BusinessHttp : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(BusinessHttp)
public:
    // Completion of one HTTPS request: the HTTP status (0 without an answer) and the raw reply bytes.
    using Completion = std::function<void(int status, const QByteArray &body)>;
    using Generation = std::shared_ptr<std::atomic<quint32>>;

    explicit BusinessHttp(const TolvarServiceConfig &config, QObject *parent = nullptr);

    // Whether a URL may be contacted: the maker's domain or below it, the scheme given, no user
    // information, port 443 or none.
    [[nodiscard]] bool isTolvarHost(const QUrl &url, const QString &scheme) const;
    // One JSON request to a maker's host. A refused URL completes with (0, empty) before returning.
    // `method` is empty, "PUT", "PATCH" or "DELETE"; `timeoutMs` is an inactivity limit.
    void request(const QUrl &url, const QJsonObject &body, bool post, const QString &bearer, Completion done,
                 const QByteArray &method, int timeoutMs);
    // Aborts every running reply except the last words of a sign-out (live chat's "away", the pass end).
    void abortRunning();
    // Aborts every reply, last words included, without running a completion.
    void abortAll();

    [[nodiscard]] QNetworkAccessManager *network() { return &m_network; }
    // Drops the completions of every request sent so far, and a SIP line set-up still under way.
    void advanceGeneration() { ++*m_generation; }
    [[nodiscard]] quint32 generation() const { return *m_generation; }
    // Shared with work on other threads, which may outlive this object.
    [[nodiscard]] const Generation &generationRef() const { return m_generation; }

private:
    const TolvarServiceConfig &m_config;
    QNetworkAccessManager m_network;
    Generation m_generation = std::make_shared<std::atomic<quint32>>(0);
};

#pragma once

#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "service/TolvarServiceConfig.hpp"
#include "service/TolvarServiceFunctions.hpp"
#include "support/business/BusinessFakeSocial.hpp"

class ServiceBench;
class TolvarService;
class TolvarSocialService;

// The social service of a business service signed in to the local fake, holding the context given
// here: its timers idle unless a test shortens them, and every request counted on its way.
class SocialServiceBench {
public:
    // What went over a counted transport.
    struct Wire {
        int started = 0;
        int completed = 0;
        QStringList completedQueries;
        // Requests of each operation under way, and the most that were under way at once.
        QHash<QString, int> running;
        QHash<QString, int> mostRunning;
    };

    static constexpr int kLongInterval = 3600000;
    static constexpr int kWait = 30000;

    // `tune` changes the configuration of each service the bench makes.
    explicit SocialServiceBench(std::function<void(TolvarServiceConfig &)> tune = {});
    ~SocialServiceBench();

    [[nodiscard]] bool isReady() const;
    // A new service, signed in, its first unread snapshot counted and every request settled.
    [[nodiscard]] bool start();
    void stop();
    // A new service signed in after the running one is dropped, the fake's state kept.
    [[nodiscard]] bool restart();

    [[nodiscard]] ServiceBench &bench() { return *m_bench; }
    [[nodiscard]] TolvarService &service() { return *m_service; }
    [[nodiscard]] TolvarSocialService *social() const;
    [[nodiscard]] BusinessFakeSocial &fake();
    [[nodiscard]] QVariantMap state() const;
    [[nodiscard]] const std::shared_ptr<Wire> &wire() const { return m_wire; }
    // Every counted request has answered.
    [[nodiscard]] bool settled() const { return m_wire->completed == m_wire->started; }
    // No request of the business service is under way.
    [[nodiscard]] bool requestsSettled() const;

    // Every counted request answered and no list, history, action or send under way.
    [[nodiscard]] bool idle() const;
    // The social page shown with the first list page (and `pages - 1` more) loaded.
    bool showList(int pages = 1);
    // Opens a listed thread and waits until its history is ready.
    bool open(const QString &id);

    // The business service's own transport, counting into the wire.
    [[nodiscard]] ChannelTransport counted(const std::shared_ptr<Wire> &wire);
    [[nodiscard]] static BusinessFakeSocial::Script
    scripted(const std::function<void(BusinessFakeSocial::Script &)> &change);
    [[nodiscard]] static QStringList idsOf(const QVariantList &rows);

private:
    bool begin(bool fixtureUnread);

    std::function<void(TolvarServiceConfig &)> m_tune;
    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
    std::shared_ptr<Wire> m_wire;
};

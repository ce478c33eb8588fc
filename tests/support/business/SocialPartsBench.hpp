#pragma once

#include <QJsonObject>
#include <memory>

#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "support/business/SocialServiceBench.hpp"

// A part of the social service on its own: a channel of its own in the scope of a social service signed in to
// the local fake, every request counted, and a page state for the keys the part sets.
class SocialThread;

class SocialPartsBench {
public:
    SocialPartsBench();
    ~SocialPartsBench();

    [[nodiscard]] bool isReady() const { return m_bench->isReady(); }
    // Signed in, the channel in the service's scope and data folder.
    [[nodiscard]] bool start();
    void stop();

    [[nodiscard]] SocialServiceBench &bench() { return *m_bench; }
    [[nodiscard]] BusinessFakeSocial &fake() { return m_bench->fake(); }
    [[nodiscard]] SocialChannel &channel() { return *m_channel; }
    [[nodiscard]] SocialPageState &page() { return m_page; }
    // Every request of the channel answered.
    [[nodiscard]] bool settled() const { return m_wire->completed == m_wire->started; }
    [[nodiscard]] int started() const { return m_wire->started; }
    // A thread row of the fake's test set as the list has it.
    [[nodiscard]] QJsonObject row(const QString &id);
    // Opens that row in the thread and waits until its history is ready and every request answered.
    [[nodiscard]] bool open(SocialThread &thread, const QString &id);

private:
    std::unique_ptr<SocialServiceBench> m_bench;
    std::unique_ptr<SocialChannel> m_channel;
    std::shared_ptr<SocialServiceBench::Wire> m_wire = std::make_shared<SocialServiceBench::Wire>();
    SocialPageState m_page;
};

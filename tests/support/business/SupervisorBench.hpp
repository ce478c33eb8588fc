#pragma once

#include <QJsonObject>
#include <functional>
#include <memory>

#include "support/business/ServiceBench.hpp"

class TolvarService;
class ZarnithSupervisor;

// A business service signed in against the local fake as the client's owner, with its supervisor.
class SupervisorBench {
public:
    // The access token `enterForVoice` signs in with.
    static constexpr auto kVoiceAccessToken = "demo-voice-access-token-0123456789";

    SupervisorBench();
    ~SupervisorBench();

    [[nodiscard]] bool isReady() const { return m_bench.isReady(); }
    [[nodiscard]] ServiceBench &bench() { return m_bench; }
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench.fake().assistant(); }
    [[nodiscard]] TolvarService &service() { return *m_service; }
    [[nodiscard]] ZarnithSupervisor *supervisor() const;

    // Forgets the fake's state and the saved assistant state and makes a new service; `tune` may change
    // its configuration.
    void start(const std::function<void(TolvarServiceConfig &)> &tune = {});
    // Signs out and drops the service.
    void stop();
    // Drops the service as a quit would, without signing out, and makes a new one over the same data
    // folder and secure store; `tune` may change its configuration.
    void restart(const std::function<void(TolvarServiceConfig &)> &tune = {});
    // Signs in with the answer (the owner's by default) and waits until the service is signed in.
    bool signIn(const QJsonObject &answer = ownerAnswer());
    // Signs in with the answer (the owner's by default) and waits until the saved state is restored and the
    // open conversation read.
    bool enter(const QJsonObject &answer = ownerAnswer());
    // No request of the service is under way: every completion due has run.
    [[nodiscard]] bool settled() const;
    // Opens the conversation and waits until it is read and nothing is busy.
    bool open(const QString &conversationId);
    // Signs in as the owner with an access token a voice ticket accepts, allows AI sharing, shows the page
    // and waits until nothing is under way: what a voice session needs before it starts.
    bool enterForVoice();
    // Allows AI sharing and waits until the consent is saved.
    bool allowSending();
    // Types the text into the composer, sends it and waits until the message is saved or given back.
    bool queue(const QString &text);
    // The supervisor's saved document as the secure store holds it now, read directly.
    [[nodiscard]] QJsonObject savedDocument() const;
    // Replaces the saved document in the secure store.
    bool writeDocument(const QJsonObject &document) const;

    // The fake answers every sign-in with this answer.
    static void answerSignIn(ServiceBench &bench, const QJsonObject &answer = ownerAnswer());
    // The demo sign-in answer, and the same as the client's owner.
    [[nodiscard]] static QJsonObject loginAnswer();
    [[nodiscard]] static QJsonObject ownerAnswer();

private:
    ServiceBench m_bench;
    std::unique_ptr<TolvarService> m_service;
};

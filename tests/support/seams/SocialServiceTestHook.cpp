#include "support/seams/SocialServiceTestHook.hpp"

#include "service/social/TolvarSocialService.hpp"

void SocialServiceTestHook::setIntervals(TolvarSocialService &service, int refreshMs, int accountsMs, int unreadMs) {
    service.m_refreshTimer.setInterval(refreshMs);
    service.m_accountsTimer.setInterval(accountsMs);
    service.m_unreadTimer.setInterval(unreadMs);
}

void SocialServiceTestHook::load(TolvarSocialService &service, const QJsonArray &threads, const QJsonObject &openThread,
                                 const QJsonArray &messages) {
    service.m_threads = threads;
    service.m_openThread = openThread;
    service.m_messages = messages;
    service.m_historyReady = !openThread.isEmpty();
}

void SocialServiceTestHook::closeThread(TolvarSocialService &service) {
    service.clearOpenThread();
    service.updateState();
}

void SocialServiceTestHook::openThread(TolvarSocialService &service, const QJsonObject &thread) {
    service.m_openThread = thread;
}

QNetworkAccessManager *SocialServiceTestHook::network(TolvarSocialService &service) {
    return &service.m_network;
}

QString SocialServiceTestHook::composedText(const TolvarSocialService &service) {
    return service.composedText();
}

void SocialServiceTestHook::setBusy(TolvarSocialService &service, bool actionBusy, bool sending) {
    service.m_actionBusy = actionBusy;
    service.m_sending = sending;
}

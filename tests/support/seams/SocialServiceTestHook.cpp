/*
 * Reaches past the social service's own operations into the parts that hold its timers, thread
 * list, open thread and composer. Of the calls that change the thread, only closeThread() also has
 * the service update its state; load() and openThread() leave that to the caller.
 */
#include "support/seams/SocialServiceTestHook.hpp"

#include "service/social/TolvarSocialService.hpp"

void SocialServiceTestHook::setIntervals(TolvarSocialService &service, int refreshMs, int accountsMs, int unreadMs) {
    service.m_upkeep.refreshTimer().setInterval(refreshMs);
    service.m_upkeep.accountsTimer().setInterval(accountsMs);
    service.m_unread.timer().setInterval(unreadMs);
}

void SocialServiceTestHook::load(TolvarSocialService &service, const QJsonArray &threads, const QJsonObject &openThread,
                                 const QJsonArray &messages) {
    service.m_inbox.setThreads(threads);
    service.m_thread.load(openThread, messages);
}

void SocialServiceTestHook::closeThread(TolvarSocialService &service) {
    service.m_thread.close();
    // Runs after the close, so that the update finds the thread already closed.
    service.updateState();
}

void SocialServiceTestHook::openThread(TolvarSocialService &service, const QJsonObject &thread) {
    service.m_thread.detail() = thread;
}

QNetworkAccessManager *SocialServiceTestHook::network(TolvarSocialService &service) {
    // The manager stays a part of the service: callers must neither delete it nor keep it longer
    // than the service.
    return &service.m_media.network();
}

QString SocialServiceTestHook::composedText(const TolvarSocialService &service) {
    return service.m_composer.composedText();
}

void SocialServiceTestHook::setBusy(TolvarSocialService &service, bool actionBusy, bool sending) {
    // Both flags are written on each call, so (true, false) marks an action as running and also
    // ends a send marked earlier.
    service.m_thread.setActionBusy(actionBusy);
    service.m_thread.setSending(sending);
}

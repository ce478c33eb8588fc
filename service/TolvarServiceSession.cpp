// The reset of the service at sign-out and before every new sign-in.
#include "service/TolvarService.hpp"

void TolvarService::signOutCleanup(bool beforeSignIn) {
    // Answers still under way are dropped from here on: batch items, HTTPS replies, the SIP line set-up.
    m_batch.reset();
    advanceRequestGeneration();
    ++m_outbox.progress().generation;
    ++m_outbox.progress().pendingGeneration;
    m_outbox.progress().pendingTeamMessage.clear();
    m_account.beginSignOut();
    m_owned.signOut();
    m_line.stop();
    m_crm.cancelRefresh();
    ChatToasts::clearIdentity(beforeSignIn);
    resetConversationState();

    m_open.actionBusy = false;
    m_open.historyReady = true;
    m_mute.reset();
    m_groupRooms.groups().reset();
    resetPresenceAndTyping();

    m_account.forgetLoginCode();

    // Template replies still under way are void; mute settings stay under the account's prefix.
    m_templates.reset();

    m_attachments.reset();
    resetMessageState();
    m_outbox.progress().uploadStatus.clear();
    m_outbox.progress().uploadProgress = 0;
    m_open.visible = false;
    m_account.setBusy(false);
    m_account.setSignedIn(false);
    m_outbox.progress().sending = false;

    m_notifications.reset();
    m_chat.stop();
    abortRunningRequests();
    m_chat.dropCalls();
    // Rooms and SMS-party answers still under way are dropped too.
    m_directory.dropReplies();

    const QString lineIdentity = m_line.forget();
    m_crm.setSession(QJsonObject());
    m_open.target.clear();
    m_open.title.clear();
    m_account.setError(QString());
    m_open.rows.clear();
    m_directory.clear();

    m_account.deleteSessionFile();
    if (!lineIdentity.isEmpty())
        removeSipAccount(lineIdentity);
    emit changed();
}

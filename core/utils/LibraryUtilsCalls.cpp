// Calls: placing calls and group calls, activated links, playing tones.
#include "core/utils/LibraryUtils.hpp"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMetaEnum>
#include <QThread>
#include <QUrl>
#include <atomic>

#include "core/setting/SettingsCore.hpp"
#include "framework/text/LinkActivation.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Core.hpp>

// Resolves the encryption on the calling thread, then posts the call to the core model's thread.
// Nothing is returned, so a refusal reaches the user as a notice.
void LibraryUtils::createCall(const QString &sipAddress, const QVariantMap &options,
                              VorlaneEnums::MediaEncryption mediaEncryption, const QString &prepareTransfertAddress,
                              const QHash<QString, QString> &headers) {
    if (mediaEncryption == VorlaneEnums::MediaEncryption::None) {
        const auto settings = SettingsCore::getInstance();
        // Without settings the value stays None and is passed on as such.
        const int configured =
            settings ? settings->getMediaEncryption().value(QStringLiteral("id")).toInt() : int(mediaEncryption);
        mediaEncryption = static_cast<VorlaneEnums::MediaEncryption>(configured);
    }
    qInfo().noquote() << "[Utils] create call with uri :" << sipAddress
                      << QMetaEnum::fromType<VorlaneEnums::MediaEncryption>().valueToKey(int(mediaEncryption));
    // Without a core model the request ends here, with the log line above as its trace and no
    // notice.
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    // The cast goes through int, so both enumerations must keep the same numeric values.
    const auto encryption = static_cast<vorlane::MediaEncryption>(static_cast<int>(mediaEncryption));
    QMetaObject::invokeMethod(coreModel.get(), [sipAddress, options, prepareTransfertAddress, headers, encryption] {
        QString error;
        bool waiting = false;
        if (ToolModel::createCall(sipAddress, options, prepareTransfertAddress, headers, encryption, &error, &waiting))
            return;
        // A call that waits for the account is placed later: a notice, not a failure.
        if (waiting)
            showInformationPopup(translated("information_popup_call_waiting_title"),
                                 translated("information_popup_call_waiting_message").arg(sipAddress.toHtmlEscaped()),
                                 true);
        else
            showInformationPopup(translated("information_popup_error_title"),
                                 error.isEmpty() ? translated("information_popup_call_not_created_message") : error,
                                 false);
    });
}

// Surrounding spaces are trimmed in each branch that uses the link.
void LibraryUtils::activateLink(const QString &link) {
    switch (LinkActivation::actionFor(link)) {
    case LinkActivation::Action::Call:
        createCall(link.trimmed());
        return;
    case LinkActivation::Action::Desktop:
        // Strict parsing leaves a malformed link as an invalid URL instead of correcting it into
        // another one.
        QDesktopServices::openUrl(QUrl(link.trimmed(), QUrl::StrictMode));
        return;
    case LinkActivation::Action::Refuse:
        // The log names the scheme alone and leaves out the rest of the link.
        qWarning().noquote() << "[Utils] link not opened, its scheme is not allowed:" << QUrl(link.trimmed()).scheme();
        return;
    }
}

void LibraryUtils::createGroupCall(const QString &subject, const QStringList &participantAddresses) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    // The subject and addresses are captured by value, because the task can run after this method
    // has returned.
    QMetaObject::invokeMethod(coreModel.get(), [subject, participantAddresses] {
        QString error;
        if (ToolModel::createGroupCall(subject, participantAddresses, &error))
            return;
        // The reason given by ToolModel is preferred; the general text stands in when it is empty.
        showInformationPopup(translated("information_popup_error_title"),
                             error.isEmpty() ? translated("information_popup_group_call_not_created_message") : error,
                             false);
    });
}

// Other handlers may run on this thread during the wait, so callers must not count on unchanged
// state afterwards.
void LibraryUtils::playDtmf(const QString &dtmf) {
    // An empty text gives the tone 0, and "12" gives '1'.
    const char tone = dtmf.isEmpty() ? char(0) : dtmf.at(0).toLatin1();
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    // On the library thread the tone is played directly, with nothing to wait for.
    if (QThread::currentThread() == coreModel->thread()) {
        if (auto core = coreModel->getCore())
            core->playDtmf(tone, 200);
        return;
    }
    // Shared with the posted task, since the wait can end before that task has run; a local flag
    // would then be gone.
    auto done = std::make_shared<std::atomic<bool>>(false);
    QObject *waiter = QCoreApplication::instance();
    QMetaObject::invokeMethod(coreModel.get(), [tone, done, waiter] {
        if (auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr)
            core->playDtmf(tone, 200);
        // Set before the wake-up is posted, so that the loop finds it true when it wakes.
        done->store(true);
        // Wakes the waiting thread.
        QMetaObject::invokeMethod(waiter, [] {});
    });
    // A library thread that has stopped never answers: the wait ends with it.
    QThread *libraryThread = coreModel->thread();
    // An idle event loop would not notice that the thread has ended; the queued empty call gives
    // it an event to wake for.
    const auto wake = QObject::connect(
        libraryThread, &QThread::finished, waiter, [] {}, Qt::QueuedConnection);
    // Any event can end one pass, so both conditions are tested again before the next wait.
    while (!done->load() && libraryThread->isRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QObject::disconnect(wake);
}

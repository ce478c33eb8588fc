// QML entries whose behaviour the other parts of the business service provide: until then they do
// nothing and answer with neutral results.
#include "service/TolvarService.hpp"

QVariantList TolvarService::reactionBadges(const QVariantMap &) const {
    return {};
}
bool TolvarService::canReact(const QVariantMap &) const {
    return false;
}
bool TolvarService::reactionPending(const QString &) const {
    return false;
}
void TolvarService::refreshReaction(const QString &) {}
void TolvarService::setReaction(const QString &, const QString &) {}
void TolvarService::retryReaction(const QString &) {}
void TolvarService::hideMessages(const QVariantList &) {}
QUrl TolvarService::voiceRecordingFile() {
    return QUrl();
}
void TolvarService::discardVoiceRecording(const QUrl &) {}
void TolvarService::setNotificationsMuted(bool) {}
void TolvarService::refreshTemplates(const QString &) {}
void TolvarService::moreTemplates() {}
void TolvarService::loadTemplate(const QString &) {}
void TolvarService::saveTemplate(const QString &, const QString &, const QString &, const QString &) {}
void TolvarService::deleteTemplate(const QString &, const QString &) {}

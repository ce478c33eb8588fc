// QML entries whose behaviour the other parts of the business service provide: until then they do
// nothing and answer with neutral results.
#include "service/TolvarService.hpp"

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

/*
 * Records into a newly named file through one library recorder, which must not be null as it is
 * used unchecked. start() names, opens and starts; pause() and stop() act on the recorder and
 * announce a state change. The signals carry no state or path, so receivers read them back through
 * the getters.
 */
#include "model/recorder/RecorderModel.hpp"

#include <QDateTime>
#include <QDebug>
#include <QDir>

#include "framework/thread/Thread.hpp"
#include "framework/time/WallClock.hpp"
#include "framework/utils/Utils.hpp"
#include "model/setting/SettingsModel.hpp"
#include <vorlane/Recorder.hpp>

RecorderModel::RecorderModel(std::shared_ptr<vorlane::Recorder> recorder, QObject *parent)
    : QObject(parent)
    , m_recorder(std::move(recorder)) {
    checkLibraryThread(QStringLiteral("RecorderModel"));
}

RecorderModel::~RecorderModel() = default;

void RecorderModel::fail(const QString &message, const QString &fileName) {
    // The folder stays out of both texts.
    qWarning().noquote() << message.arg(fileName);
    // The space before the colon goes in while %1 is still there to be matched. "Unable to start
    // recording to: %1." with x.mka is sent as "Unable to start recording to : x.mka.", while the
    // log keeps the first form.
    emit errorChanged(QString(message).replace(QStringLiteral(": %1"), QStringLiteral(" : %1")).arg(fileName));
}

void RecorderModel::start() {
    checkLibraryThread(QStringLiteral("RecorderModel::start"));
    // Dashes stand in for the colons of the time, which Windows forbids in file names. At 14:07:09
    // and 42 ms the time part is 14-07-09-042.
    const QString name =
        QStringLiteral("vocal_%1.mka").arg(WallClock::now().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss-zzz")));
    auto settings = SettingsModel::getInstance();
    const QString folder = settings ? settings->getSavedCallsFolder() : QString();
    // Creates missing parent folders as well, and does nothing harmful when the folder exists.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    bool ok = false;
    // Folder and name are joined as they are, so the folder text has to end in its own separator.
    const QString path = Utils::getSafeFilePath(folder + name, &ok);
    // Each step runs only if the one before succeeded, so at most one error is reported.
    if (!ok)
        fail(QStringLiteral("Unable to create safe file path for: %1."), name);
    else if (m_recorder->open(Utils::toCoreString(path)) < 0)
        fail(QStringLiteral("Unable to open safe file path for: %1."), name);
    else if (m_recorder->start() < 0)
        fail(QStringLiteral("Unable to start recording to: %1."), name);
    // Both signals follow a failure too, so receivers read the recorder's real state again.
    emit stateChanged();
    emit fileChanged();
}

void RecorderModel::pause() {
    checkLibraryThread(QStringLiteral("RecorderModel::pause"));
    m_recorder->pause();
    emit stateChanged();
}

void RecorderModel::stop() {
    checkLibraryThread(QStringLiteral("RecorderModel::stop"));
    m_recorder->close();
    emit stateChanged();
}

QString RecorderModel::getFile() const {
    checkLibraryThread(QStringLiteral("RecorderModel::getFile"));
    return Utils::fromCoreString(m_recorder->getFile());
}

vorlane::RecorderState RecorderModel::getState() const {
    checkLibraryThread(QStringLiteral("RecorderModel::getState"));
    return m_recorder->getState();
}

int RecorderModel::getDuration() const {
    checkLibraryThread(QStringLiteral("RecorderModel::getDuration"));
    return m_recorder->getDuration();
}

float RecorderModel::getCaptureVolume() const {
    checkLibraryThread(QStringLiteral("RecorderModel::getCaptureVolume"));
    return m_recorder->getCaptureVolume();
}

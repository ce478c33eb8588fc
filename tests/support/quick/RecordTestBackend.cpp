/*
 * Prepares the files and sound cards that the recordings views are tested with. Folders and
 * finished recordings lie in one temporary folder, while the setting and the card changes are made
 * on the library thread. A call recording is made once for each length and kind and copied from
 * then on. Taking playback away stores each changed card's capabilities, which the call that gives
 * playback back relies on.
 */
#include "support/quick/RecordTestBackend.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>

#include "support/CallRecording.hpp"
#include "support/WavFile.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include <vesmira/vsm.h>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>

RecordTestBackend *RecordTestBackend::create(QQmlEngine *, QJSEngine *) {
    return new RecordTestBackend();
}

QString RecordTestBackend::useNewFolder() {
    // The counter goes up before it is used: the first folder is saved-1, the next saved-2, so no
    // call meets the files of an earlier one.
    const QString folder = m_dir.filePath(QStringLiteral("saved-%1").arg(++m_folders));
    if (!QDir().mkpath(folder))
        return {};
    LibraryThreadCalls::withCore([folder](const std::shared_ptr<vorlane::Core> &core) {
        core->getConfig()->setString("ui", "saved_calls_folder", folder.toStdString());
    });
    return folder;
}

QString RecordTestBackend::writeWav(const QString &folder, const QString &name, int ms) {
    const QString path = QDir(folder).filePath(name);
    return WavFile::writeSine(path, 48000, 1, ms, 0.5) ? path : QString();
}

QString RecordTestBackend::writeRecording(const QString &folder, const QString &name, int ms, bool video) {
    // Both the key in m_recordings and the file name in m_dir: 3000 ms with video gives
    // "3000-video.mkv".
    const QString key = QStringLiteral("%1-%2.mkv").arg(ms).arg(video ? QStringLiteral("video") : QStringLiteral("audio"));
    if (!m_recordings.contains(key)) {
        const QString made = m_dir.filePath(key);
        if (!CallRecording::record(made, ms, video))
            return {};
        // Entered only after a success, so a failed recording is tried again by the next call.
        m_recordings.insert(key, made);
    }
    const QString path = QDir(folder).filePath(name);
    // QFile::copy() does not overwrite, so a file of that name has to go first.
    QFile::remove(path);
    return QFile::copy(m_recordings.value(key), path) ? path : QString();
}

bool RecordTestBackend::exists(const QString &path) const {
    return QFileInfo::exists(path);
}

qint64 RecordTestBackend::fileSize(const QString &path) const {
    // A missing file gives 0, as an empty one does; exists() tells them apart.
    return QFileInfo(path).size();
}

bool RecordTestBackend::setPlaybackAvailable(bool available) {
    bool changed = true;
    LibraryThreadCalls::withCore([this, available, &changed](const std::shared_ptr<vorlane::Core> &core) {
        auto *cards = vsm_factory_get_snd_card_manager(core->getVsmFactory());
        if (available) {
            for (auto it = m_takenPlayback.cbegin(); it != m_takenPlayback.cend(); ++it)
                vsm_snd_card_set_capabilities(vsm_snd_card_manager_get_card(cards, it.key().toUtf8().constData()),
                                              it.value());
            m_takenPlayback.clear();
            return;
        }
        for (int i = 0; i < vsm_snd_card_manager_get_card_count(cards); ++i) {
            auto *card = vsm_snd_card_manager_get_card_at(cards, i);
            const unsigned int capabilities = vsm_snd_card_get_capabilities(card);
            // Cards without playback are skipped, so a second call with false does not replace the
            // stored capabilities with the reduced ones.
            if (!(capabilities & VSM_SND_CARD_CAP_PLAYBACK))
                continue;
            // A card keeps at least one capability: a speaker becomes a microphone.
            const unsigned int rest = capabilities & ~VSM_SND_CARD_CAP_PLAYBACK;
            if (vsm_snd_card_set_capabilities(card, rest ? rest : VSM_SND_CARD_CAP_CAPTURE) != 0) {
                // A card that refuses is not stored, as there is nothing to give back; the loop
                // still goes on to the other cards.
                changed = false;
                continue;
            }
            m_takenPlayback.insert(QString::fromUtf8(vsm_snd_card_get_id(card)), capabilities);
        }
    });
    return changed;
}

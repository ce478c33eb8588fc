/*
 * Lists the media files of the recordings folder and keeps the list current. Each lUpdate, whether
 * from a caller, a folder change, a released call or a retry, starts a scan on the library thread
 * that reads names and media details. The result returns to the UI thread, where applyScan()
 * replaces the rows, renews the folder watch and decides on a retry. The timers, watcher and rows
 * belong to the UI thread; scan() hands over its findings by value.
 */
#include "core/recording/RecordingList.hpp"

#include <QDebug>
#include <QDir>

#include "core/recording/RecordingCore.hpp"
#include "core/recording/RecordingGui.hpp"
#include "framework/file/Paths.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Call.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/MediaLibrary.h>

namespace {

const QStringList &acceptedSuffixes() {
    static const QStringList suffixes{QStringLiteral("mkv"), QStringLiteral("mka"), QStringLiteral("wav")};
    return suffixes;
}

// The media player that probes the files of one scan; null when the core offers none.
VsmMediaPlayer *newProber() {
    // The factory belongs to the core, so without a running core there is no prober.
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    VsmFactory *factory = core ? vorlane_core_get_vsm_factory(core->cPtr()) : nullptr;
    return factory ? vsm_media_player_new(factory, nullptr, nullptr, nullptr) : nullptr;
}

} // namespace

QSharedPointer<RecordingList> RecordingList::create() {
    return createLinked<RecordingList>();
}

RecordingList::RecordingList(QObject *parent)
    : ListProxy(parent)
    , m_watcher(this)
    , m_rescanTimer(this)
    , m_retryTimer(this) {
    checkMainThread(nameOfClass());
    // A row's object reads as its display name where a text is expected (the display role).
    static const bool converter = QMetaType::registerConverter<RecordingGui *, QString>(
        [](RecordingGui *gui) { return gui && gui->getCore() ? gui->getCore()->getDisplayName() : QString(); });
    // The static registers the converter once, however many lists are made; Qt refuses a second
    // one for the same pair of types.
    Q_UNUSED(converter)
    m_rescanTimer.setSingleShot(true);
    // Every trigger restarts this timer, so a burst of folder changes ends in one scan,
    // kRescanDelayMs after the last of them.
    m_rescanTimer.setInterval(kRescanDelayMs);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(kRetryDelayMs);
}

RecordingList::~RecordingList() {
    checkMainThread(QStringLiteral("~RecordingList"));
}

void RecordingList::setSelf(const QSharedPointer<RecordingList> &me) {
    m_modelConnection = SafeConnection<RecordingList, CoreModel>::create(me, CoreModel::getInstance());
    auto link = m_modelConnection;
    connect(&m_rescanTimer, &QTimer::timeout, this, &RecordingList::lUpdate);
    connect(&m_retryTimer, &QTimer::timeout, this, &RecordingList::lUpdate);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_rescanTimer.start(); });
    link->connectCoreSignal(&RecordingList::lUpdate, [this, link] {
        checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)) + QStringLiteral("lUpdate"));
        // The reset is announced here, before the scan is posted; the rows are replaced later, in
        // applyScan().
        emit listAboutToBeReset();
        emit loadingChanged(true);
        link->runOnModelSide([this] { scan(); });
    });
    // A released call starts the same delay as a folder change. The start goes through the UI
    // thread because a QTimer cannot be started from another thread.
    if (CoreModel::getInstance())
        link->connectModelSignal(&CoreModel::callStateChanged,
                                 [this, link](const std::shared_ptr<vorlane::Core> &,
                                              const std::shared_ptr<vorlane::Call> &, vorlane::Call::State state,
                                              const std::string &) {
                                     if (state == vorlane::Call::State::Released)
                                         link->runOnCoreSide([this] { m_rescanTimer.start(); });
                                 });
    // The first scan; emitted last, since the handler connected above must exist to receive it.
    emit lUpdate();
}

void RecordingList::scan() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto settings = SettingsModel::getInstance();
    QString folder = settings ? settings->getSavedCallsFolder() : Paths::getCapturesDirPath();
    // An empty setting falls back to the captures folder, as missing settings do.
    if (folder.isEmpty())
        folder = Paths::getCapturesDirPath();
    // QDir::Time puts the most recently modified file first, and the loop below keeps that order.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
    VsmMediaPlayer *prober = nullptr;
    if (!entries.isEmpty()) {
        prober = newProber();
        // The scan goes on without a prober: files are listed with duration 0 and no video, still
        // count as valid, and cause no retry.
        if (!prober)
            qWarning().noquote() << logFormat().arg(QStringLiteral("No prober available, media info will not be read"));
    }
    bool unreadable = false;
    QList<QSharedPointer<RecordingCore>> recordings;
    for (const QFileInfo &entry : entries) {
        // The suffix is compared in lower case, so "A.MKV" is accepted.
        if (!acceptedSuffixes().contains(entry.suffix().toLower()))
            continue;
        int duration = 0;
        bool isVideo = false;
        bool isValid = true;
        if (prober) {
            if (vsm_media_player_open(prober, entry.absoluteFilePath().toUtf8().constData())) {
                // A negative duration becomes 0.
                duration = std::max(vsm_media_player_get_duration(prober), 0);
                isVideo = vsm_media_player_has_video_track(prober);
                // One player serves the whole scan, so each file is closed before the next is
                // opened.
                vsm_media_player_close(prober);
            } else {
                qWarning().noquote() << logFormat().arg(
                    QStringLiteral("Media %1 is not readable yet, keeping it without media info")
                        .arg(entry.absoluteFilePath()));
                // One file that does not open is enough to ask for another scan; it stays in the
                // list, marked invalid.
                unreadable = true;
                isValid = false;
            }
        }
        auto recording = RecordingCore::create(entry, duration, isVideo, isValid);
        // The name derived from the file is kept when it holds no party to look up.
        if (!recording->getPeerPart().isEmpty())
            recording->setDisplayName(ToolModel::getDisplayName(recording->getPeerPart()));
        recordings << recording;
    }
    vsm_media_player_free(prober);
    m_modelConnection->runOnCoreSide(
        [this, recordings, folder, unreadable] { applyScan(recordings, folder, unreadable); });
}

void RecordingList::applyScan(const QList<QSharedPointer<RecordingCore>> &recordings, const QString &folder,
                              bool unreadable) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    resetData<RecordingCore>(recordings);
    // Each scan makes new recordings, so none is connected twice. The lambda holds a raw pointer,
    // since a shared one stored in the object's own connection would keep it alive; the pointer is
    // valid because the object itself is emitting.
    for (const auto &recording : recordings)
        connect(recording.get(), &RecordingCore::removed, this,
                [this, object = recording.get()] { remove(static_cast<QObject *>(object)); });
    // The watch is also renewed when nothing is watched, which happens when the folder was missing
    // at the last scan or was deleted since. An unchanged, watched folder is left alone.
    if (folder != m_watchedFolder || m_watcher.directories().isEmpty()) {
        if (!m_watcher.directories().isEmpty())
            m_watcher.removePaths(m_watcher.directories());
        m_watchedFolder = folder;
        if (!folder.isEmpty() && QFileInfo::exists(folder))
            m_watcher.addPath(folder);
    }
    emit loadingChanged(false);
    // Retries are limited: were kMaxRetries 3, three unreadable scans in a row would each start
    // the timer and a fourth would not. The count returns to zero after a scan without unreadable
    // files.
    if (!unreadable) {
        m_retryCount = 0;
    } else if (m_retryCount < kMaxRetries) {
        ++m_retryCount;
        m_retryTimer.start();
    }
}

QVariant RecordingList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_list.size())
        return QVariant();
    const auto recording = m_list[row].objectCast<RecordingCore>();
    if (!recording)
        return QVariant();
    switch (role) {
    case ModelDataRole:
        // Each request makes a new handle, which the QML engine collects; the recording stays
        // shared with the list.
        return QVariant::fromValue(new RecordingGui(recording));
    case SectionMonthRole: {
        const QDateTime date = recording->getDateTime();
        // The year is added for other years, so March of this year and March of last year do not
        // fall into one section.
        return Utils::isCurrentYear(date.date()) ? Utils::toDateMonthString(date)
                                                 : Utils::toDateMonthAndYearString(date);
    }
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> RecordingList::roleNames() const {
    return {{ModelDataRole, "$modelData"}, {SectionMonthRole, "$sectionMonth"}};
}

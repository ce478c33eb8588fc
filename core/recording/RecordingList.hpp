#pragma once

#include <QFileSystemWatcher>
#include <QSharedPointer>
#include <QTimer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"

class CoreModel;
class RecordingCore;
template <class A, class B> class SafeConnection;

// The media files of the saved-calls folder, scanned and probed on the library thread and replaced as a whole
// on each scan. It watches the folder and rescans when a call ends; unreadable files (still being written) get
// a few delayed rescans.
class RecordingList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(RecordingList)

public:
    enum Roles {
        // A new RecordingGui of the row's recording.
        ModelDataRole = 0,
        // The month heading: its name, with the year for another year than the current one.
        SectionMonthRole = 1,
    };

    static constexpr int kRescanDelayMs = 700;
    static constexpr int kRetryDelayMs = 3000;
    static constexpr int kMaxRetries = 3;

    [[nodiscard]] static QSharedPointer<RecordingList> create();
    explicit RecordingList(QObject *parent = nullptr);
    ~RecordingList() override;
    void setSelf(const QSharedPointer<RecordingList> &me);

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The folder being watched; empty when none is.
    [[nodiscard]] QString getWatchedFolder() const { return m_watchedFolder; }
    // The delay before each retry of a scan that found an unreadable file (kRetryDelayMs unless set).
    [[nodiscard]] int getRetryDelay() const { return m_retryTimer.interval(); }
    void setRetryDelay(int ms) { m_retryTimer.setInterval(ms); }
    // The delay between a change of the watched folder or an ended call and the scan it asks for (kRescanDelayMs
    // unless set).
    [[nodiscard]] int getRescanDelay() const { return m_rescanTimer.interval(); }
    void setRescanDelay(int ms) { m_rescanTimer.setInterval(ms); }
    // Whether a rescan or a retry waits on its timer.
    [[nodiscard]] bool hasScheduledScan() const { return m_rescanTimer.isActive() || m_retryTimer.isActive(); }

signals:
    void lUpdate();
    void listAboutToBeReset();
    void loadingChanged(bool loading);

private:
    // Library thread.
    void scan();
    void applyScan(const QList<QSharedPointer<RecordingCore>> &recordings, const QString &folder, bool unreadable);

    QString m_watchedFolder;
    QFileSystemWatcher m_watcher;
    QTimer m_rescanTimer;
    QTimer m_retryTimer;
    int m_retryCount = 0;
    QSharedPointer<SafeConnection<RecordingList, CoreModel>> m_modelConnection;
};

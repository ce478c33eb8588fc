#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

// The session's org.freedesktop.ScreenSaver as far as Inhibit and UnInhibit go, served on a connection of
// its own to the given bus. Records every call and the inhibitions still held.
class ScreenSaverService : public QObject {
    Q_OBJECT
public:
    explicit ScreenSaverService(QObject *parent = nullptr);
    ~ScreenSaverService() override;

    // Connects to the bus at `address` and takes the service name; false when either fails.
    bool serve(const QString &address);

    // The (application, reason) of each Inhibit, in order.
    QList<QStringList> inhibitCalls;
    // The cookies of each UnInhibit, in order.
    QList<uint> unInhibitCalls;
    [[nodiscard]] int heldCount() const { return int(held.size()); }

    // Inhibitions granted and not given back.
    QSet<uint> held;

private:
    QString m_connectionName;
};

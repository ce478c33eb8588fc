#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The event loop of the test's thread for the Qt Quick tests (QML singleton QuickTestWait, module "SettingsTest"):
// a wait that ends with the first round of events that handled one, where QtTest's waits last their whole time.
class QuickTestWait : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit QuickTestWait(QObject *parent = nullptr);

    // Processes events for at most `ms` milliseconds, returning after the first round that handled one; objects
    // deleted later by then are deleted.
    Q_INVOKABLE void next(int ms);
};

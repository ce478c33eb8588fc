#pragma once

#include <QObject>

// QML handle of a meeting. The meeting object itself comes with the conferences subsystem.
class ConferenceInfoGui : public QObject {
    Q_OBJECT
public:
    explicit ConferenceInfoGui(QObject *parent = nullptr)
        : QObject(parent) {}
};

#pragma once

#include <QObject>

// QML handle of a call. The call object itself comes with the calls subsystem.
class CallGui : public QObject {
    Q_OBJECT
public:
    explicit CallGui(QObject *parent = nullptr)
        : QObject(parent) {}
};

#pragma once

#include <QObject>
#include <QVariant>

// Lets QML hand a value back to the logic through cb; owned by the QML engine from construction on.
class CallbackHelper : public QObject {
    Q_OBJECT
public:
    explicit CallbackHelper(QObject *parent = nullptr);

signals:
    void cb(const QVariant &arg);
};

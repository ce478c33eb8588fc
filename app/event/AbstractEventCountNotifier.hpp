#pragma once

#include <QObject>

#include "framework/base/AbstractObject.hpp"

// Counts the user's unseen events (missed calls and unread messages) on the library thread.
class AbstractEventCountNotifier : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AbstractEventCountNotifier)
public:
    explicit AbstractEventCountNotifier(QObject *parent = nullptr)
        : QObject(parent) {}

    [[nodiscard]] int getEventCount() const;
    [[nodiscard]] int getCurrentEventCount() const;
    virtual void notifyEventCount(int count) = 0;
};

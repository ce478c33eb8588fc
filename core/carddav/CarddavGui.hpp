#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class CarddavCore;

// QML handle of a CardDAV address book. Created in QML, it starts a new book that its first save creates.
class CarddavGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CarddavGui)
    Q_PROPERTY(CarddavCore *core READ getCore CONSTANT)

public:
    explicit CarddavGui(QObject *parent = nullptr);
    explicit CarddavGui(QSharedPointer<CarddavCore> core);
    ~CarddavGui() override;

    [[nodiscard]] CarddavCore *getCore() const { return m_core.get(); }

private:
    QSharedPointer<CarddavCore> m_core;
};

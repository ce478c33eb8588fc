#pragma once

#include <QObject>
#include <QSharedPointer>

#include "core/conference/ConferenceInfoCore.hpp"

// QML handle of a meeting.
class ConferenceInfoGui : public QObject {
    Q_OBJECT
    Q_PROPERTY(ConferenceInfoCore *core READ getCore CONSTANT)
public:
    explicit ConferenceInfoGui(QObject *parent = nullptr)
        : QObject(parent) {}
    explicit ConferenceInfoGui(QSharedPointer<ConferenceInfoCore> core, QObject *parent = nullptr)
        : QObject(parent)
        , m_core(std::move(core)) {}

    [[nodiscard]] ConferenceInfoCore *getCore() const { return m_core.get(); }

private:
    QSharedPointer<ConferenceInfoCore> m_core;
};

/*
 * Declares a thin handle that shares ownership of a meeting core, fixed at construction, which is
 * why the property can be constant.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "core/conference/ConferenceInfoCore.hpp"
#include "framework/base/AbstractObject.hpp"

// QML handle of a meeting; made in QML, it holds a new meeting.
class ConferenceInfoGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ConferenceInfoGui)
    Q_PROPERTY(ConferenceInfoCore *core READ getCore CONSTANT)
public:
    explicit ConferenceInfoGui(QObject *parent = nullptr);
    explicit ConferenceInfoGui(QSharedPointer<ConferenceInfoCore> core, QObject *parent = nullptr);
    ~ConferenceInfoGui() override;

    // Null for the list's placeholder row, whose handle is built from a null core.
    [[nodiscard]] ConferenceInfoCore *getCore() const { return m_core.get(); }

private:
    QSharedPointer<ConferenceInfoCore> m_core;
};

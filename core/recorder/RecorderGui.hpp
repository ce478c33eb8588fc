/*
 * Declares the object through which QML owns a recorder. Requests and readings go through the core
 * property, and the signals here repeat the core's, so QML can handle them on the handle itself.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

class RecorderCore;
Q_MOC_INCLUDE("core/recorder/RecorderCore.hpp")

// QML handle of a voice recorder: creating one creates the recorder.
class RecorderGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(RecorderGui)
    Q_PROPERTY(RecorderCore *core READ getCore CONSTANT)

public:
    explicit RecorderGui(QObject *parent = nullptr);
    ~RecorderGui() override;

    [[nodiscard]] RecorderCore *getCore() const;
    // For code that must keep the recorder alive beyond the handle.
    [[nodiscard]] QSharedPointer<RecorderCore> getSharedCore() const { return m_core; }

signals:
    void errorChanged(QString error);
    void ready();
    void stateChanged(VorlaneEnums::RecorderState state);

private:
    QSharedPointer<RecorderCore> m_core;
};

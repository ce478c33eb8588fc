/*
 * Declares the light wrapper that RecordingList hands out for a row, giving QML access to the
 * recording's properties and file operations.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class RecordingCore;
Q_MOC_INCLUDE("core/recording/RecordingCore.hpp")

// QML handle of one recording.
class RecordingGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(RecordingGui)
    Q_PROPERTY(RecordingCore *core READ getCore CONSTANT)

public:
    explicit RecordingGui(QSharedPointer<RecordingCore> core);
    ~RecordingGui() override;

    // Valid while the handle, which shares ownership, is alive.
    [[nodiscard]] RecordingCore *getCore() const { return m_core.get(); }

private:
    QSharedPointer<RecordingCore> m_core;
};

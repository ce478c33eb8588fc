#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/SafeConnection.hpp"

class CoreModel;
class RecorderModel;

// UI-thread object of one voice recorder: publishes what its library recorder reports and carries the "l" requests
// to its model on the library thread. The recorder is built on the library thread after creation; `ready` follows.
class RecorderCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(RecorderCore)
    Q_PROPERTY(VorlaneEnums::RecorderState state READ getState NOTIFY stateChanged)
    Q_PROPERTY(QString file READ getFile NOTIFY fileChanged)
    Q_PROPERTY(int duration READ getDuration NOTIFY durationChanged)
    Q_PROPERTY(int captureVolume READ getCaptureVolume NOTIFY captureVolumeChanged)

public:
    [[nodiscard]] static QSharedPointer<RecorderCore> create();
    ~RecorderCore() override;

    void setSelf(const QSharedPointer<RecorderCore> &me);
    // Library thread: a library recorder and its model, linked to the object.
    static void buildRecorder(const QSharedPointer<RecorderCore> &me);

    // Empty until the recorder is built.
    [[nodiscard]] std::shared_ptr<RecorderModel> getModel() const { return m_model; }
    [[nodiscard]] VorlaneEnums::RecorderState getState() const { return m_state; }
    [[nodiscard]] QString getFile() const { return m_file; }
    [[nodiscard]] int getDuration() const { return m_duration; }
    [[nodiscard]] int getCaptureVolume() const { return m_captureVolume; }

signals:
    void lStart();
    void lPause();
    void lStop();
    void lRefresh();

    void stateChanged(VorlaneEnums::RecorderState state);
    void fileChanged();
    void durationChanged();
    void captureVolumeChanged();
    void errorChanged(QString error);
    void ready();

private:
    RecorderCore();
    void applyState(VorlaneEnums::RecorderState state);
    void applyFile(const QString &file);
    // Fresh readings of `lRefresh`; the volume is compared as read, then kept truncated.
    void applyRefresh(int duration, float captureVolume);

    std::shared_ptr<RecorderModel> m_model;
    VorlaneEnums::RecorderState m_state = VorlaneEnums::RecorderState::Closed;
    QString m_file;
    int m_duration = 0;
    int m_captureVolume = 0;
    QSharedPointer<SafeConnection<RecorderCore, RecorderModel>> m_modelConnection;
    QSharedPointer<SafeConnection<RecorderCore, CoreModel>> m_coreModelConnection;
};

#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include <vorlane/MediaEnums.hpp>

namespace vorlane {
class Recorder;
} // namespace vorlane

// Library-thread model of one voice recorder: records into a new file of the saved-calls folder.
class RecorderModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(RecorderModel)
public:
    explicit RecorderModel(std::shared_ptr<vorlane::Recorder> recorder, QObject *parent = nullptr);
    ~RecorderModel() override;

    // Opens "vocal_<date and time>.mka" in the saved-calls folder and starts recording.
    void start();
    void pause();
    // Finishes the file.
    void stop();

    [[nodiscard]] QString getFile() const;
    [[nodiscard]] vorlane::RecorderState getState() const;
    // Milliseconds recorded so far.
    [[nodiscard]] int getDuration() const;
    // The input level as the library reports it.
    [[nodiscard]] float getCaptureVolume() const;
    [[nodiscard]] std::shared_ptr<vorlane::Recorder> getRecorder() const { return m_recorder; }

signals:
    void stateChanged();
    void fileChanged();
    void errorChanged(QString error);

private:
    void fail(const QString &message, const QString &fileName);

    const std::shared_ptr<vorlane::Recorder> m_recorder;
};

#pragma once

#include <QObject>
#include <QSharedPointer>
#include <memory>

#include "framework/base/AbstractObject.hpp"

class SoundPlayerModel;

// UI-thread object of one media player: holds the player's library-thread model, rebuilt as a whole.
class SoundPlayerCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(SoundPlayerCore)

public:
    explicit SoundPlayerCore(QObject *parent = nullptr);
    ~SoundPlayerCore() override;

    [[nodiscard]] std::shared_ptr<SoundPlayerModel> getModel() const { return m_model; }
    // UI thread: takes a new model (a new library player) and announces it with modelRebuilt().
    void setModel(std::shared_ptr<SoundPlayerModel> model);

signals:
    void modelRebuilt();

private:
    std::shared_ptr<SoundPlayerModel> m_model;
};

#pragma once

#include <QVariantMap>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/AbstractListProxy.hpp"

// The sources a user may share: the computer's screens or its visible titled windows, each as a map
// ("name" with "screenIndex" or "windowId"). Rebuilt on update(), on a change of mode and of the set of screens.
class ScreenList : public AbstractListProxy<QVariantMap>, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ScreenList)

public:
    enum Mode { SCREENS = 0, WINDOWS = 1 };
    Q_ENUM(Mode)

    explicit ScreenList(QObject *parent = nullptr);
    ~ScreenList() override;

    [[nodiscard]] Mode getMode() const { return m_mode; }
    void setMode(Mode mode);
    void update();

signals:
    void modeChanged();

private:
    Mode m_mode = WINDOWS;
};

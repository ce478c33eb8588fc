#pragma once

#include <QObject>

// The Qt Quick items alive in the process among those made since the census was installed, counted through Qt's
// hooks for tools (installed by the first census, for the whole process); for tests that check what a closed window
// or a released row leaves behind.
class ObjectCensus : public QObject {
    Q_OBJECT
public:
    explicit ObjectCensus(QObject *parent = nullptr);
    ~ObjectCensus() override;
    ObjectCensus(const ObjectCensus &) = delete;
    ObjectCensus &operator=(const ObjectCensus &) = delete;

    // Objects alive, at no cost: for waits that check it on every event.
    Q_INVOKABLE [[nodiscard]] int objects() const;
    // Qt Quick items alive; with outsideWindows, only those in no window.
    Q_INVOKABLE [[nodiscard]] int quickItems(bool outsideWindows = false) const;
};

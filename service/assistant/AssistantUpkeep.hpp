#pragma once

#include <QObject>
#include <QTimer>

class AssistantPass;
class AssistantRuns;
class AssistantSettings;
class AssistantTools;
namespace desktop {
class SleepInhibitor;
}

// What follows the runner's two switches: the periodic re-check of the tools while answering is on, ending the
// runs and the pass when it goes off, and keeping the computer awake while both switches are on. UI thread only.
class AssistantUpkeep : public QObject {
    Q_OBJECT
public:
    struct Parts {
        const AssistantSettings &settings;
        AssistantTools &tools;
        AssistantRuns &runs;
        AssistantPass &pass;
    };
    struct Timing {
        int recheckMs = 1800000;
        int startupCheckMs = 0;
    };
    AssistantUpkeep(Parts parts, Timing timing, QObject *parent);
    // Lets the computer sleep again.
    ~AssistantUpkeep() override;

    // Answering was switched on or off.
    void followEnabled();
    // Keeping awake was switched on or off.
    void followKeepAwake();

signals:
    void switched();

private:
    void applyKeepAwake(bool allowed);

    Parts m_parts;
    QTimer m_recheckTimer;
    desktop::SleepInhibitor *m_sleepInhibitor = nullptr;
};

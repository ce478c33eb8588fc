#pragma once

#include <QString>

// Makes the application's settings store unwritable while it lives: its folder is moved aside and a
// plain file takes its place, so every sync fails, also for root. The folder comes back afterwards.
class UnwritableSettings {
public:
    UnwritableSettings();
    ~UnwritableSettings();
    UnwritableSettings(const UnwritableSettings &) = delete;
    UnwritableSettings &operator=(const UnwritableSettings &) = delete;

    [[nodiscard]] bool isActive() const { return m_active; }

private:
    QString m_folder;
    bool m_active = false;
};

#pragma once

#include <QHash>
#include <QString>

// While a scope lives, the names `ToolModel::getDisplayName` finds for an address on its thread are kept by the
// address's URI and display name and found again: a rebuild that names the organizer of thousands of meetings,
// mostly the same few people, looks each one up once (a lookup searches the friends' lists and the accounts).
// Scopes nest; outside any, every call looks the address up.
class DisplayNameScope {
public:
    DisplayNameScope();
    ~DisplayNameScope();
    DisplayNameScope(const DisplayNameScope &) = delete;
    DisplayNameScope &operator=(const DisplayNameScope &) = delete;

    // The names of the innermost scope alive on this thread, or none.
    [[nodiscard]] static QHash<QString, QString> *names();

private:
    DisplayNameScope *m_outer;
    QHash<QString, QString> m_names;
};

#pragma once

#include <QObject>

// Owner of the workflow builder window; it opens no window yet, so closing has nothing to end.
class ZarnithSupervisorBuilder : public QObject {
    Q_OBJECT
public:
    explicit ZarnithSupervisorBuilder(QObject *parent = nullptr);

    // Closes the builder window when one is open.
    void close();
};

#pragma once

#include <QString>

// Receives the activations of the program's toasts with what they hand over.
class NotificationActivator {
public:
    // Hands the arguments to the business service's toast routes; always succeeds (0).
    static long Activate(const QString &aumid, const QString &invokedArguments);
};

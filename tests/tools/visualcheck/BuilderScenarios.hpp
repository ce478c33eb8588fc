#pragma once

#include <QString>

class QQuickWindow;

// The assistant's builder window on the real web engine against the local CRM pages. It writes its own
// pictures beside the main window's: "-dashboard" (the CRM dashboard before sign-in), "-draft" (the builder
// page after Continue) and "-changed" (after a conversation switch). It runs after the main window's picture.
namespace BuilderScenarios {
bool builder(QQuickWindow *window, const QString &screenshot);
} // namespace BuilderScenarios

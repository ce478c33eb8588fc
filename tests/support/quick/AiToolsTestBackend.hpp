#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class FakeAiTool;

// The AI-integration page's tests: stand-in AI tools in the private home and a stand-in terminal emulator that
// records the windows it is asked to open. QML singleton "AiToolsTest".
class AiToolsTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AiToolsTest)
    QML_SINGLETON
public:
    explicit AiToolsTestBackend(QObject *parent = nullptr);
    ~AiToolsTestBackend() override;

    // Installs the tool of `kind` where the runner finds it, in `state`: "missing" (removed), "signedOut",
    // "signedIn" (not connected to the tool server) or "connected". `delayMs` slows its version probe.
    // `place`: "home" (~/.local/bin), "path" (a folder put first on the search path) or "npm" (the bin folder of
    // npm's global prefix, set for the process).
    Q_INVOKABLE bool install(const QString &kind, const QString &state, int delayMs = 0,
                             const QString &place = QStringLiteral("home"));
    // A copy of the stand-in tool named `name` in a folder of the home, for choosing a file by hand.
    Q_INVOKABLE QString fileNamed(const QString &name);
    // The terminal windows opened so far, each as its commands joined with " ; " (arguments with spaces).
    Q_INVOKABLE QStringList terminalWindows() const;
    Q_INVOKABLE QString clipboardText() const;
    // Forgets the runner's stored choices (the switches, pills and chosen files) and the recorded windows.
    Q_INVOKABLE void reset();

private:
    std::unique_ptr<FakeAiTool> m_terminal;
};

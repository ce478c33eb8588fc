// Runs the Qt Quick tests of the business sign-in (folder given with -input) under a started
// application object, against the fake of the maker's servers started as a developer starts it: its
// development file named by TOLVAR_BUSINESS_ENV, its network description by the VoIP stand-in's variable.
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "support/business/BusinessFakePaths.hpp"
#include "support/quick/AppQuickTestRun.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"
#include <vorlane/Switchboard.hpp>

namespace {
// Starts the fake and waits until it has written its files.
bool startFake(QProcess &fake, const QString &file, const QString &network) {
    fake.setProcessChannelMode(QProcess::MergedChannels);
    fake.start(QStringLiteral(TOLVAR_BUSINESS_FAKE),
               {QStringLiteral("--file"), file, QStringLiteral("--sip-network"), network});
    if (!fake.waitForStarted(10000))
        return false;
    QByteArray output;
    QDeadlineTimer deadline(30000);
    while (!output.contains("Run the application with:") && !deadline.hasExpired() &&
           fake.state() == QProcess::Running) {
        fake.waitForReadyRead(200);
        output += fake.readAll();
    }
    if (!output.contains("Run the application with:"))
        QTextStream(stderr) << "The fake servers did not start:\n" << output << Qt::endl;
    return output.contains("Run the application with:");
}
} // namespace

int main(int argc, char *argv[]) {
    return IsolatedQuickTestRun::isolated([&] {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("business-dev.json"));
        const QString network = folder.filePath(QStringLiteral("sip-network.json"));
        QProcess fake;
        if (!startFake(fake, file, network))
            return 1;
        qputenv("TOLVAR_BUSINESS_ENV", file.toUtf8());
        qputenv(vorlane::Switchboard::kDescriptionVariable, network.toUtf8());

        const int result = AppQuickTestRun::run(argc, argv, "signin");
        fake.terminate();
        fake.waitForFinished(10000);
        return result;
    });
}

// Runs inside a terminal window opened by desktop::Terminal: the commands given as "<count> <program> <arguments>…"
// one after the other, each with the window's input and output, whatever their exit codes; then it waits for the
// user to close the window.
#include <QCoreApplication>
#include <QProcess>
#include <QTextStream>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QList<QStringList> commands;
    QTextStream out(stdout);
    while (!arguments.isEmpty()) {
        bool ok = false;
        const int count = arguments.takeFirst().toInt(&ok);
        if (!ok || count < 1 || count > arguments.size()) {
            QTextStream(stderr) << "tolvar-terminal-steps: expected <count> <program> <arguments>...\n";
            return 2;
        }
        commands.append(arguments.mid(0, count));
        arguments.remove(0, count);
    }

    for (const QStringList &command : std::as_const(commands)) {
        out << "> " << command.join(QLatin1Char(' ')) << Qt::endl;
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
        process.start(command.first(), command.mid(1));
        if (!process.waitForStarted(-1)) {
            out << process.errorString() << Qt::endl;
            continue;
        }
        process.waitForFinished(-1);
        out << Qt::endl;
    }

    out << "Done. Press Enter to close this window." << Qt::endl;
    QTextStream(stdin).readLine();
    return 0;
}

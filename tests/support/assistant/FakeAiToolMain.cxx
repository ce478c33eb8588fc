// A stand-in for an AI command-line tool. It answers from "<own path>.answers.json", an object whose
// keys are argument lists joined with single spaces ("*" answers any other list) and whose values hold
// "stdout", "stderr", "exitCode", "delayMs" and "readStdin" (default true). Each run appends one JSON
// line to "<own path>.calls.jsonl" with its arguments, working folder, environment and standard input.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    QFile answersFile(self + QStringLiteral(".answers.json"));
    QJsonObject answers;
    if (answersFile.open(QIODevice::ReadOnly))
        answers = QJsonDocument::fromJson(answersFile.readAll()).object();
    const QString key = arguments.join(QLatin1Char(' '));
    const QJsonObject answer = answers.value(answers.contains(key) ? key : QStringLiteral("*")).toObject();

    QByteArray input;
    if (answer.value(QStringLiteral("readStdin")).toBool(true)) {
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly))
            input = in.readAll();
    }

    QJsonObject environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &name : system.keys())
        environment.insert(name, system.value(name));
    const QJsonObject call{{QStringLiteral("program"), self},
                           {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)},
                           {QStringLiteral("cwd"), QDir::currentPath()},
                           {QStringLiteral("environment"), environment},
                           {QStringLiteral("stdin"), QString::fromUtf8(input)}};
    QFile calls(self + QStringLiteral(".calls.jsonl"));
    if (calls.open(QIODevice::WriteOnly | QIODevice::Append))
        calls.write(QJsonDocument(call).toJson(QJsonDocument::Compact) + '\n');
    calls.close();

    QThread::msleep(ulong(answer.value(QStringLiteral("delayMs")).toInt()));
    const QByteArray out = answer.value(QStringLiteral("stdout")).toString().toUtf8();
    const QByteArray err = answer.value(QStringLiteral("stderr")).toString().toUtf8();
    fwrite(out.constData(), 1, size_t(out.size()), stdout);
    fwrite(err.constData(), 1, size_t(err.size()), stderr);
    return answer.value(QStringLiteral("exitCode")).toInt();
}

#pragma once

#include <QTest>

// Runs QtTest classes. Several test files of one area build one executable with the shared main
// (TestMain.cxx); each file registers its class with TOLVAR_TEST_MAIN or TOLVAR_TEST_GUILESS_MAIN,
// and `<executable> <test> [QtTest options]` runs one class in its own process, <test> being the
// file's name (tst_Paths) or the class's (TestPaths). Every run has a private home (TestHome) and
// fails on an unexpected critical message (UnexpectedMessageLogger).
class TestRunner {
public:
    enum class Application { Core, Gui };
    struct Entry {
        const char *className;
        const char *file;
        Application application;
        void (*initMain)();
        QObject *(*create)();
    };

    // Adds a class to the executable's list; used by the registration macros.
    static bool add(const Entry &entry);
    // The shared main: runs the class named by the first argument.
    static int main(int argc, char **argv);
    // QTest::qExec with the check for unexpected messages, for test mains of their own.
    static int exec(QObject *test, int argc, char **argv);
};

// Registers the class as QTEST_MAIN would run it: with a QApplication (a QGuiApplication without
// Qt Widgets).
#define TOLVAR_TEST_MAIN(TestObject) TOLVAR_TEST_REGISTER(TestObject, TestRunner::Application::Gui)
// Registers the class as QTEST_GUILESS_MAIN would run it: with a QCoreApplication.
#define TOLVAR_TEST_GUILESS_MAIN(TestObject) TOLVAR_TEST_REGISTER(TestObject, TestRunner::Application::Core)

#define TOLVAR_TEST_REGISTER(TestObject, application)                                                                  \
    static const bool tolvarTestRegistered##TestObject =                                                               \
        TestRunner::add({#TestObject, __FILE__, application, &QTest::Internal::callInitMain<TestObject>,               \
                         []() -> QObject * { return new TestObject; }});

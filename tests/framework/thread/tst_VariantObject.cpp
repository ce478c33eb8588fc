#include <QSemaphore>
#include <QJSEngine>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

#include "framework/thread/SafeObject.hpp"
#include "framework/thread/VariantObject.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"

// A QThread plays the library thread that holds the core model and every model half.
class TestVariantObject : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void safeObjectEmitsOnlyOnChange_data();
    void safeObjectEmitsOnlyOnChange();
    void defaultValueChangesSilently();
    void answerFromLibraryThreadEmitsOnceOnUiThread();
    void destroyedBeforeTheAnswerDropsIt();
    void scriptOwnedAnswerLivesWithTheObject();

private:
    // Installs the producer pattern: each request computes `answer` on the library thread.
    void produce(VariantObject *object, const QVariant &answer, std::atomic<QThread *> *computedOn = nullptr) {
        auto link = object->m_connection;
        SafeObject *modelHalf = object->m_modelObject.get();
        link->connectCoreSignal(&SafeObject::requestValue, [link, modelHalf, answer, computedOn] {
            link->runOnModelSide([modelHalf, answer, computedOn] {
                if (computedOn)
                    *computedOn = QThread::currentThread();
                emit modelHalf->setValue(answer);
            });
        });
    }

    TestEnvironment m_environment;
    QThread *m_thread = nullptr;
    QSemaphore m_gate;
};

void TestVariantObject::initTestCase() {
    m_thread = new QThread();
    m_thread->start();
    CoreModel::create(m_environment.dataDir() + "/vorlanerc", m_thread);
    QVERIFY(CoreModel::getInstance());
}

void TestVariantObject::cleanupTestCase() {
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void TestVariantObject::safeObjectEmitsOnlyOnChange_data() {
    QTest::addColumn<QVariant>("initial");
    QTest::addColumn<QVariant>("next");
    QTest::addColumn<int>("emitted");
    QTest::newRow("equal number") << QVariant(5) << QVariant(5) << 0;
    QTest::newRow("other number") << QVariant(5) << QVariant(6) << 1;
    QTest::newRow("null to value") << QVariant() << QVariant(true) << 1;
    QTest::newRow("equal text") << QVariant("a") << QVariant("a") << 0;
}

void TestVariantObject::safeObjectEmitsOnlyOnChange() {
    QFETCH(QVariant, initial);
    QFETCH(QVariant, next);
    QFETCH(int, emitted);
    SafeObject object(initial);
    QSignalSpy spy(&object, &SafeObject::valueChanged);
    object.onSetValue(next);
    QCOMPARE(spy.count(), emitted);
    QCOMPARE(object.getValue(), next);
    if (emitted)
        QCOMPARE(spy.at(0).at(0), next);
}

void TestVariantObject::defaultValueChangesSilently() {
    VariantObject object(QStringLiteral("haveAccount"), false);
    QSignalSpy spy(&object, &VariantObject::valueChanged);
    QCOMPARE(object.getValue(), QVariant(false));
    object.setDefaultValue(true);
    QCOMPARE(object.property("value"), QVariant(true));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(object.m_modelObject->thread(), m_thread);
}

void TestVariantObject::answerFromLibraryThreadEmitsOnceOnUiThread() {
    VariantObject object(QStringLiteral("answer"), 0);
    std::atomic<QThread *> computedOn{nullptr};
    produce(&object, 42, &computedOn);
    QThread *emittedOn = nullptr;
    connect(&object, &VariantObject::valueChanged, this, [&emittedOn] { emittedOn = QThread::currentThread(); });
    QSignalSpy spy(&object, &VariantObject::valueChanged);

    object.requestValue();
    QCOMPARE(object.getValue(), QVariant(0)); // QML first sees the default
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0), QVariant(42));
    QCOMPARE(object.getValue(), QVariant(42));
    QCOMPARE(computedOn.load(), m_thread);
    QCOMPARE(emittedOn, QThread::currentThread());

    // The same answer again changes nothing.
    object.requestValue();
    QTRY_COMPARE(object.m_connection->getModelLockCount(), 0);
    QCoreApplication::sendPostedEvents(); // what the library thread sent back is delivered
    QCOMPARE(spy.count(), 1);
}

void TestVariantObject::destroyedBeforeTheAnswerDropsIt() {
    auto *object = new VariantObject(QStringLiteral("late"), 0);
    std::atomic<QThread *> computedOn{nullptr};
    produce(object, 7, &computedOn);
    QPointer<SafeObject> coreHalf(object->m_coreObject.get());
    int changes = 0;
    connect(object->m_coreObject.get(), &SafeObject::valueChanged, this, [&changes] { ++changes; });

    // The library thread is busy while the object goes away.
    QMetaObject::invokeMethod(CoreModel::getInstance().get(), [this] { m_gate.acquire(); });
    object->requestValue();
    delete object;
    m_gate.release();

    // The answer is computed, hops back, finds its half marked deleted, and both halves go.
    QTRY_VERIFY(coreHalf.isNull());
    QCOMPARE(computedOn.load(), m_thread);
    QCOMPARE(changes, 0);
}

// A script-owned handle without parent, as the lookups of conversations and contacts answer, belongs to the object
// once delivered: a view holding it only in a typed property must not lose it to the script engine's collector.
void TestVariantObject::scriptOwnedAnswerLivesWithTheObject() {
    auto *object = new VariantObject(QStringLiteral("handle"));
    auto *handle = new QObject;
    QJSEngine::setObjectOwnership(handle, QJSEngine::JavaScriptOwnership);
    QPointer<QObject> watched(handle);
    produce(object, QVariant::fromValue(handle));
    QSignalSpy spy(object, &VariantObject::valueChanged);
    object->requestValue();
    QTRY_COMPARE(spy.count(), 1);
    QVERIFY(handle->parent() != nullptr);
    delete object;
    QTRY_VERIFY(watched.isNull());
}

TOLVAR_TEST_GUILESS_MAIN(TestVariantObject)
#include "tst_VariantObject.moc"

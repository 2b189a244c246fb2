// The test programs' start-up, as QtTest's own main does it: a class's
// initMain() runs first, before the application object exists.

#include <QtTest>

class TestTestMain : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        initMainRan = true;
        applicationExistedAtInitMain = QCoreApplication::instance() != nullptr;
    }

private slots:
    void initMainRunsBeforeTheApplication()
    {
        QVERIFY(initMainRan);
        QVERIFY(!applicationExistedAtInitMain);
        QVERIFY(QCoreApplication::instance());
    }

private:
    static inline bool initMainRan = false;
    static inline bool applicationExistedAtInitMain = false;
};

QTEST_GUILESS_MAIN(TestTestMain)
#include "tst_testmain.moc"

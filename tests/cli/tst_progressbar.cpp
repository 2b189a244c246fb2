// velmora-cli's progress line on terminals of any width: never wider than the
// terminal, the bar giving way first, the count and the time left kept.

#include "cli/ProgressBar.h"

#include <QtTest>

class TestProgressBar : public QObject
{
    Q_OBJECT
private slots:
    void lineFitsTheTerminal_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("line");
        // 12 of 46 after 11 records answered in 2.2 s: 35 records left, 7 s.
        QTest::newRow("80 columns") << 80 << "Reading [######..................] 12/46  26%  0:07 left  Device: 3";
        QTest::newRow("60 columns: the bar shrinks")
            << 60 << "Reading [####............] 12/46  26%  0:07 left  Device: 3";
        QTest::newRow("50 columns: the bar at its narrowest")
            << 50 << "Reading [#.....] 12/46  26%  0:07 left  Device: 3";
        QTest::newRow("45 columns: the record goes") << 45 << "Reading [###.........] 12/46  26%  0:07 left";
        QTest::newRow("40 columns") << 40 << "Reading [#......] 12/46  26%  0:07 left";
        QTest::newRow("34 columns: the share goes") << 34 << "Reading [#.....] 12/46  0:07 left";
        QTest::newRow("30 columns: the bar goes") << 30 << "Reading 12/46  0:07 left";
        QTest::newRow("20 columns: the label goes") << 20 << "12/46  0:07 left";
        QTest::newRow("10 columns: cut") << 10 << "12/46  0:";
    }
    void lineFitsTheTerminal()
    {
        QFETCH(int, columns);
        QFETCH(QString, line);
        const QString shown = ProgressBar::line(QStringLiteral("Reading"), 12, 46, 2200, QStringLiteral("Device: 3"), columns);
        QCOMPARE(shown, line);
        QVERIFY(shown.size() < columns);
    }

    // Before the first answer there is no pace yet, so no time left.
    void noTimeLeftBeforeTheFirstAnswer()
    {
        QCOMPARE(ProgressBar::line(QStringLiteral("Writing"), 1, 46, 100, QString(), 40),
                 QStringLiteral("Writing [...................] 1/46   2%"));
    }
};

QTEST_GUILESS_MAIN(TestProgressBar)
#include "tst_progressbar.moc"

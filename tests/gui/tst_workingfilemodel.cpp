// The window against a simulated gateway: what a page or the write-all
// sends is what the working file holds when it is sent, as the user saw it.
// A key the file lacks is never sent as a made-up value, another program's
// edit reaches the shown page before its write, and the comparison's list
// is the write.

#include "WindowFixture.h"

#include "GatewayModel.h"
#include "ModalAnswer.h"
#include "core/ConfigLayout.h"
#include "core/Firmware.h"
#include "core/IniFile.h"
#include "core/Records.h"
#include "core/WorkingFileModel.h"
#include "gui/RadioGroup.h"
#include "gui/SaveLoadPage.h"
#include "gui/UpDown.h"
#include "gui/WriteComparisonDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// `bytes` with the line of `key` in `section` replaced by `line` (no line
// at all when empty), as another program would save the file.
QByteArray withLine(const QByteArray &bytes, const QByteArray &section, const QByteArray &key, const QByteArray &line)
{
    const qsizetype head = bytes.indexOf("[" + section + "]\r\n");
    if (head < 0)
        return bytes;
    const qsizetype start = bytes.indexOf("\r\n" + key + "=", head) + 2;
    const qsizetype end = bytes.indexOf("\r\n", start) + 2;
    QByteArray out = bytes;
    return out.replace(start, end - start, line.isEmpty() ? QByteArray() : line + "\r\n");
}

// The request commands among written frames.
QList<QByteArray> commandsOf(const QList<QByteArray> &frames)
{
    QList<QByteArray> commands;
    for (const QByteArray &frame : frames)
        commands << frame.mid(1, frame.indexOf('<') - 1);
    return commands;
}

} // namespace

class TestWorkingFileModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    GatewaySim::Gateway sim;

    template <class T = QWidget>
    T *child(const QString &name) const
    {
        return f->child<T>(name);
    }

    // Starts on a default file, online with the simulated gateway of
    // firmware `firmware`, and reads it all into the working file.
    void startReadFrom(int firmware)
    {
        sim = GatewaySim::Gateway();
        sim.firmware = firmware;
        f->start();
        f->activate();
        f->window->setEditorPagesVisible(true);
        f->goOnline(QByteArray::number(firmware));
        f->port->gateway = [this](const QByteArray &c) {
            sim.store(c);
            return sim.answer(c);
        };
        f->port->answer = true;
        f->showPage(f->window->saveLoadPage());
        child<QPushButton>(QStringLiteral("ButtonAlleDatenLesen"))->click();
        QTRY_VERIFY(!f->window->session().run().isActive());
        f->window->session().writer().drain();
        QVERIFY2(f->errors.isEmpty(), qPrintable(f->errors.join(u'\n')));
    }

    // Another program saves the file with these bytes.
    void saveFromOutside(const QByteArray &bytes)
    {
        QFile file(f->window->workingFile().path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    void arrow(const char *upDown, bool next, int times)
    {
        auto *button = child<UpDown>(QLatin1String(upDown))
                           ->findChild<QToolButton *>(next ? QStringLiteral("UpDownNext")
                                                           : QStringLiteral("UpDownPrevious"));
        for (int i = 0; i < times; ++i)
            button->click();
    }

    // Shows the page of `section` at its address or product.
    void showRecord(const QString &section)
    {
        const RecordId id = *ConfigLayout::recordOfSection(section);
        switch (id.kind) {
        case RecordKind::Points:
            f->showPage(f->window->pointsPage());
            arrow("UpDown3", true, id.number);
            break;
        case RecordKind::Product:
            f->showPage(f->window->pointsPage());
            arrow("UpDown2", true, id.number - 1);
            break;
        case RecordKind::Printer:
            f->showPage(f->window->printerPage());
            break;
        case RecordKind::Interface:
            f->showPage(f->window->interfacePage());
            break;
        }
    }

    QPushButton *writeButton(RecordKind kind) const
    {
        switch (kind) {
        case RecordKind::Points:
            return child<QPushButton>(QStringLiteral("ButtonKonfigurationSchreiben"));
        case RecordKind::Product:
            return child<QPushButton>(QStringLiteral("Button5"));
        case RecordKind::Printer:
            return child<QPushButton>(QStringLiteral("ButtonDruckerSchreiben"));
        case RecordKind::Interface:
            break;
        }
        return child<QPushButton>(QStringLiteral("ButtonWriteInterface"));
    }

    // What a control shows: a list's or a field's text, a group's choice.
    QString shownBy(const QString &control) const
    {
        QWidget *widget = child(control);
        if (auto *box = qobject_cast<QComboBox *>(widget))
            return box->currentText();
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            return edit->text();
        return QString::number(qobject_cast<RadioGroup *>(widget)->itemIndex());
    }

    QList<QByteArray> writesSince(qsizetype mark) const
    {
        QList<QByteArray> writes;
        for (const QByteArray &c : commandsOf(f->port->written.mid(mark))) {
            if (c.startsWith("C1"))
                writes << c;
        }
        return writes;
    }

    // The gateway's records as it answers them now.
    QList<QByteArray> gatewayRecords() const
    {
        QList<QByteArray> records;
        for (const RecordId &id : ConfigLayout::records(FeaturesForVersion(sim.firmware)))
            records << sim.answer(ReadRequest(id));
        return records;
    }

private slots:
    void init()
    {
        f = std::make_unique<WindowFixture>();
        QVERIFY(f->dir.isValid());
    }
    void cleanup() { f.reset(); }

    // Each row changes one key of a complete read: removed before its page
    // is shown (`outside` null), or set by another program while the page
    // shows it. Then the page's write button is pressed (`act` "write"),
    // at once or once the page shows the edit, or the page's arrows step
    // away and back ("step").
    void pageSendsTheFileAsItIsNow_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("outside");
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("shown"); // what the control shows of `outside`
        const QString missing;
        QTest::newRow("points: missing") << "QVR1" << "EDV4" << "ComboBox17" << missing << "write" << "";
        QTest::newRow("product: missing name") << "PRODUKT3" << "Name" << "Edit5" << missing << "write" << "";
        QTest::newRow("product: missing quality") << "PRODUKT3" << "Qualitaet" << "ComboBox1" << missing << "step" << "";
        QTest::newRow("printer: missing") << "PRINTER" << "Head" << "eKopfzeiledrucker" << missing << "write" << "";
        QTest::newRow("interface: missing") << "INTERFACE" << "BaudrateRS232" << "RadioGroupBaudrateRS232"
                                            << missing << "write" << "-1";
        for (const QString &when : {QStringLiteral("write"), QStringLiteral("write when shown")}) {
            QTest::addRow("points: outside edit, %s", qPrintable(when))
                << "QVR0" << "Qualitaet3" << "ComboBox12" << "55" << when << "55";
            QTest::addRow("product: outside edit, %s", qPrintable(when))
                << "PRODUKT3" << "Name" << "Edit5" << "Weizen" << when << "Weizen";
            QTest::addRow("printer: outside edit, %s", qPrintable(when))
                << "PRINTER" << "Head" << "eKopfzeiledrucker" << "Neuer Kopf" << when << "Neuer Kopf";
            QTest::addRow("interface: outside edit, %s", qPrintable(when))
                << "INTERFACE" << "BaudrateRS485" << "RadioGroupBaudrateRS485" << "1" << when << "1";
        }
        QTest::newRow("product: outside edit, step") << "PRODUKT3" << "Name" << "Edit5" << "Weizen" << "step"
                                                     << "Weizen";
        QTest::newRow("points: outside edit, step") << "QVR1" << "EDV2" << "ComboBox15" << "77" << "step" << "77";
    }
    void pageSendsTheFileAsItIsNow()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, control);
        QFETCH(QString, outside);
        QFETCH(QString, act);
        QFETCH(QString, shown);
        startReadFrom(311);
        const RecordId id = *ConfigLayout::recordOfSection(section);
        const QByteArray read = f->iniBytes();
        QVERIFY(read.contains("[" + section.toLatin1() + "]\r\n" ) && read.contains("Complete=yes"));
        const QByteArray edited = withLine(read, section.toLatin1(), key.toLatin1(),
                                           outside.isNull() ? QByteArray()
                                                            : key.toLatin1() + '=' + outside.toLatin1());
        QVERIFY(edited != read);
        if (outside.isNull())
            saveFromOutside(edited);
        showRecord(section);
        if (!outside.isNull()) {
            QVERIFY(shownBy(control) != shown);
            saveFromOutside(edited);
        }
        if (act == QLatin1String("write when shown") || outside.isNull())
            QTRY_COMPARE(shownBy(control), shown);
        if (outside.isNull())
            QCOMPARE(child(control)->accessibleDescription(), QStringLiteral("[%1] %2: fehlt").arg(section, key));

        const qsizetype mark = f->port->written.size();
        if (act == QLatin1String("step")) {
            const bool points = id.kind == RecordKind::Points;
            arrow(points ? "UpDown3" : "UpDown2", true, 1);
            arrow(points ? "UpDown3" : "UpDown2", false, 1);
            QCOMPARE(shownBy(control), shown);
        } else {
            writeButton(id.kind)->click();
        }
        if (act == QLatin1String("step") || outside.isNull()) {
            // Nothing sent, nothing stored.
            QTest::qWait(50);
            QCOMPARE(writesSince(mark), QList<QByteArray>());
            QCOMPARE(f->iniBytes(), edited);
            if (act != QLatin1String("step"))
                QVERIFY2(f->errors.join(u'\n').contains(QStringLiteral("[%1] %2: fehlt").arg(section, key)),
                         qPrintable(f->errors.join(u'\n')));
            return;
        }
        // The record sent is the file's with the edit, and its echo keeps it.
        const Record expected =
            Record::fromFile(WorkingFile::held(edited).snapshot(), id, f->window->session().features());
        QTRY_COMPARE(writesSince(mark), QList<QByteArray>{expected.toRequest()});
        QTRY_VERIFY(!f->window->session().writer().pending());
        f->window->session().writer().drain();
        QCOMPARE(f->stored(qPrintable(section), qPrintable(key)), outside);
        QCOMPARE(shownBy(control), shown);
        QVERIFY2(f->errors.isEmpty(), qPrintable(f->errors.join(u'\n')));
    }

    // A name being typed is not replaced by another program's edit unless
    // the user agrees; kept, it is stored over the edit on leaving.
    void typingIsReplacedOnlyWhenAgreed_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("replaced") << true;
        QTest::newRow("kept") << false;
    }
    void typingIsReplacedOnlyWhenAgreed()
    {
        QFETCH(bool, replace);
        startReadFrom(311);
        showRecord(QStringLiteral("PRODUKT3"));
        auto *edit = child<QLineEdit>(QStringLiteral("Edit5"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Pils"));
        const auto asked = answerNextMessageBox(replace ? QMessageBox::Yes : QMessageBox::No, this);
        saveFromOutside(withLine(f->iniBytes(), "PRODUKT3", "Name", "Name=Weizen"));
        QTRY_VERIFY(asked->seen);
        QVERIFY2(asked->text.contains(QStringLiteral("Pils")) && asked->text.contains(QStringLiteral("Weizen")),
                 qPrintable(asked->text));
        QCOMPARE(edit->text(), replace ? QStringLiteral("Weizen") : QStringLiteral("Pils"));
        f->activate();
        edit->setFocus();
        child(QStringLiteral("ComboBox1"))->setFocus();
        QCOMPARE(f->stored("PRODUKT3", "Name"), replace ? QStringLiteral("Weizen") : QStringLiteral("Pils"));
    }

    // The comparison's list is what the write sends: a file changed while
    // the question is open is compared again and asked about again.
    void fileChangedWhileAskedIsComparedAgain_data()
    {
        QTest::addColumn<bool>("secondAnswer");
        QTest::newRow("agreed again") << true;
        QTest::newRow("declined the second time") << false;
    }
    void fileChangedWhileAskedIsComparedAgain()
    {
        QFETCH(bool, secondAnswer);
        startReadFrom(311);
        // Without [SOURCE] the file is compared first.
        QByteArray file = f->iniBytes();
        file.truncate(file.indexOf("[SOURCE]"));
        saveFromOutside(withLine(file, "PRODUKT3", "Name", "Name=Weizen"));
        const QList<QByteArray> before = gatewayRecords();

        QList<int> rows;
        QString againSummary;
        const auto answer = [](WriteComparisonDialog *dialog, bool yes) {
            dialog->findChild<QDialogButtonBox *>(QStringLiteral("ButtonsComparison"))
                ->button(yes ? QDialogButtonBox::Yes : QDialogButtonBox::No)
                ->click();
        };
        onNextModal<WriteComparisonDialog>(
            [&](WriteComparisonDialog *dialog) {
                rows << dialog->table()->rowCount();
                QByteArray changed = withLine(f->iniBytes(), "PRODUKT4", "Name", "Name=Pils");
                saveFromOutside(withLine(changed, "QVR0", "Qualitaet1", "Qualitaet1=55"));
                answer(dialog, true);
                onNextModal<WriteComparisonDialog>(
                    [&](WriteComparisonDialog *again) {
                        rows << again->table()->rowCount();
                        againSummary = again->findChild<QLabel *>(QStringLiteral("LabelSummary"))->text();
                        answer(again, secondAnswer);
                    },
                    this);
            },
            this);
        const qsizetype mark = f->port->written.size();
        f->showPage(f->window->saveLoadPage());
        child<QPushButton>(QStringLiteral("ButtonAlleDatenSchreiben"))->click();
        QTRY_COMPARE(rows.size(), 2);
        QTRY_VERIFY(!f->window->session().run().isActive());
        QCOMPARE(rows, (QList<int>{1, 3}));
        QVERIFY2(againSummary.startsWith(QStringLiteral("Die Konfigurationsdatei wurde geändert")),
                 qPrintable(againSummary));
        const QList<QByteArray> after = gatewayRecords();
        int changed = 0;
        for (qsizetype i = 0; i < before.size(); ++i)
            changed += before.at(i) != after.at(i) ? 1 : 0;
        if (!secondAnswer) {
            QCOMPARE(writesSince(mark), QList<QByteArray>());
            QCOMPARE(changed, 0);
            return;
        }
        // Three values in three records, and nothing else.
        QCOMPARE(changed, 3);
        QCOMPARE(sim.productName[3], QByteArray("    Weizen"));
        QCOMPARE(sim.productName[4], QByteArray("      Pils"));
        QCOMPARE(sim.quality[0][0], QByteArray("55"));
    }

    // A [SOURCE] naming the gateway's firmware over a read of another, its
    // count of records left as it was, vouches for nothing: the file is
    // compared first, and declined, nothing is written.
    void sourceWithAnotherFirmwaresCountIsCompared()
    {
        startReadFrom(208);
        const int records208 = int(ConfigLayout::records(FeaturesForVersion(208)).size());
        QByteArray file = f->iniBytes();
        QVERIFY(file.contains("Records=" + QByteArray::number(records208) + "\r\n"));
        file.replace("Firmware=2.08", "Firmware=3.11");
        saveFromOutside(file);
        sim.firmware = 311;
        f->port->reply("cV311");
        QCOMPARE(f->window->session().versionText(), QStringLiteral("3.11"));

        QString reasons;
        onNextModal<WriteComparisonDialog>(
            [&](WriteComparisonDialog *dialog) {
                reasons = dialog->findChild<QLabel *>(QStringLiteral("LabelReasons"))->text();
                dialog->findChild<QDialogButtonBox *>(QStringLiteral("ButtonsComparison"))
                    ->button(QDialogButtonBox::No)
                    ->click();
            },
            this);
        const qsizetype mark = f->port->written.size();
        f->showPage(f->window->saveLoadPage());
        child<QPushButton>(QStringLiteral("ButtonAlleDatenSchreiben"))->click();
        QTRY_VERIFY(!reasons.isEmpty());
        QTRY_VERIFY(!f->window->session().run().isActive());
        QVERIFY2(reasons.contains(QStringLiteral("Sie nennt %1 gelesene Datensätze, Firmware 3.11 hat 46.")
                                      .arg(records208)),
                 qPrintable(reasons));
        const QList<QByteArray> sent = commandsOf(f->port->written.mid(mark));
        QVERIFY(!sent.isEmpty());
        QVERIFY(sent.constFirst().startsWith("C0"));
        QCOMPARE(writesSince(mark), QList<QByteArray>());
    }
};

QTEST_MAIN(TestWorkingFileModel)
#include "tst_workingfilemodel.moc"

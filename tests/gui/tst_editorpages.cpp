// The editor pages on the real main window (offscreen), each against a
// temporary working configuration file.

#include "WindowFixture.h"

#include "core/Cp1252.h"
#include "core/Firmware.h"
#include "core/IniFile.h"
#include "gui/ErrorReport.h"
#include "gui/InterfacePage.h"
#include "gui/PageControl.h"
#include "gui/PointsPage.h"
#include "gui/PrinterPage.h"
#include "gui/RadioGroup.h"
#include "gui/StatusLight.h"
#include "gui/UpDown.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

// Each private slot below runs as one test; init gives it a new WindowFixture and cleanup drops
// it, so every test has its own window and its own temporary working file. The helpers only
// forward to that fixture, so they need init to have run first.
class TestEditorPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    QString iniPath() const { return f->iniPath(); }
    void writeIni(const QByteArray &bytes) { f->writeIni(bytes); }
    QByteArray fileBytes() const { return f->iniBytes(); }
    QString stored(const char *section, const char *key) const { return f->stored(section, key); }

    // Starts on the file as it is (the default file when none was written),
    // the editor pages shown as Shift+Enter shows them.
    void start()
    {
        // Start and activate come before the pages are made visible. The tests then look up the
        // pages' controls by object name.
        f->start();
        f->activate();
        f->window->setEditorPagesVisible(true);
    }

    // Starts online with a gateway whose firmware is `version`.
    void startOnline(const QByteArray &version)
    {
        start();
        f->goOnline(version);
        // This confirms that the session took the feature set of the given firmware number before
        // a test relies on counts from it. For example, "311" is compared through
        // FeaturesForVersion(311).
        QCOMPARE(f->window->session().features().productCount,
                 FeaturesForVersion(version.toInt()).productCount);
    }

    void showPage(QWidget *page) { f->showPage(page); }

    template <class T = QWidget>
    T *child(const QString &name) const
    {
        return f->child<T>(name);
    }

    // This finds the named UpDown, then its child tool button UpDownNext or UpDownPrevious, and
    // clicks it `times` times. A count of zero or less clicks nothing, which is how the data rows
    // below leave a stepper where it is.
    void arrow(const char *upDown, bool next, int times = 1)
    {
        auto *button = child<UpDown>(QLatin1String(upDown))
                           ->findChild<QToolButton *>(next ? QStringLiteral("UpDownNext")
                                                           : QStringLiteral("UpDownPrevious"));
        for (int i = 0; i < times; ++i)
            button->click();
    }

    // As the user picks an item from the list.
    static void choose(QComboBox *box, const QString &item)
    {
        // findText needs an exact text match, and the QVERIFY fails the test when the item is
        // absent. setCurrentIndex alone does not emit activated, since Qt emits that only for a
        // user's pick, so it is emitted here by hand to reach whatever reacts to a pick.
        const int index = box->findText(item);
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Key presses carrying any text, also beyond what QTest can spell.
    static void type(QWidget *target, const QString &text)
    {
        // Each character goes as a press and a release with Key_unknown and the character as the
        // event text. The line edit inserts that text through its usual checks, which also works
        // for characters such as 'ß', 'Ä' or '中'.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }

    // These are the labels the tests read after stepping UpDown3 (address) and UpDown2 (product).
    QString address() const { return child<QLabel>(QStringLiteral("Label59"))->text(); }
    QString product() const { return child<QLabel>(QStringLiteral("Label50"))->text(); }

private slots:
    void init()
    {
        f = std::make_unique<WindowFixture>();
        // The fixture's temporary directory must exist, because the working file lives in it.
        QVERIFY(f->dir.isValid());
    }

    void cleanup()
    {
        // This destroys the window and its temporary directory before the next test's init builds
        // new ones.
        f.reset();
    }

    void addressStepperWraps_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("forward");
        QTest::addColumn<QString>("backFromZero");
        // With 24 addresses, 25 steps forward from 0 show 1–9 and A–N (23 values), then wrap to 0
        // and 1. Two steps back from 1 pass 0 and wrap to N. With 16 addresses the same walk is
        // 1–F, 0, 1, and back from 1 lands on F.
        QTest::newRow("24") << QByteArray("311") << 24 << "123456789ABCDEFGHIJKLMN01" << "N";
        QTest::newRow("16") << QByteArray("109") << 16 << "123456789ABCDEF01" << "F";
    }
    void addressStepperWraps()
    {
        QFETCH(QByteArray, version);
        QFETCH(int, count);
        QFETCH(QString, forward);
        QFETCH(QString, backFromZero);
        startOnline(version);
        QCOMPARE(f->window->session().features().addressCount, count);
        showPage(f->window->pointsPage());
        // The file bytes from before are kept so the end of the test can prove that stepping wrote
        // nothing.
        const QByteArray before = fileBytes();

        QString seen;
        for (int i = 0; i < forward.size(); ++i) {
            arrow("UpDown3", true);
            seen += address();
        }
        QCOMPARE(seen, forward);
        arrow("UpDown3", false, 2);
        QCOMPARE(address(), backFromZero);
        // Stepping shows, it does not store.
        QCOMPARE(fileBytes(), before);
        QVERIFY(f->errors.isEmpty());
    }

    void productStepperWraps_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<int>("count");
        // Firmware 106 offers 10 products and firmware 311 offers 20.
        QTest::newRow("10") << QByteArray("106") << 10;
        QTest::newRow("20") << QByteArray("311") << 20;
    }
    void productStepperWraps()
    {
        QFETCH(QByteArray, version);
        QFETCH(int, count);
        startOnline(version);
        QCOMPARE(f->window->session().features().productCount, count);
        showPage(f->window->pointsPage());
        const QByteArray before = fileBytes();

        // One step back from product 1 wraps to the last product. The name field then shows
        // "Produkt" with the number right-aligned to width 2, e.g. "Produkt 10".
        arrow("UpDown2", false);
        QCOMPARE(product(), QString::number(count));
        QCOMPARE(child<QLineEdit>(QStringLiteral("Edit5"))->text(),
                 QStringLiteral("Produkt %1").arg(count, 2));
        // One step forward wraps back to 1. After that, `count` steps give 2…count and then 1; for
        // count 10, seen is 2,3,…,10,1.
        arrow("UpDown2", true);
        QCOMPARE(product(), QStringLiteral("1"));
        QStringList seen;
        for (int i = 0; i < count; ++i) {
            arrow("UpDown2", true);
            seen << product();
        }
        QCOMPARE(seen.first(), QStringLiteral("2"));
        QCOMPARE(seen.at(count - 2), QString::number(count));
        QCOMPARE(seen.last(), QStringLiteral("1"));
        QCOMPARE(fileBytes(), before);
        QVERIFY(f->errors.isEmpty());
    }

    void selectionWritesItsKeyAtOnce_data()
    {
        QTest::addColumn<int>("addressSteps");
        QTest::addColumn<int>("productSteps");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // Address steps count from 0: 11 steps reach B (QVR11), 1 step reaches 1, and −1 is one
        // step back to N (QVR23). Product steps count from 1, so 4 steps reach product 5
        // (PRODUKT5).
        QTest::newRow("quality of point 2 at B") << 11 << 0 << "ComboBox11" << "07" << "QVR11" << "Qualitaet2";
        QTest::newRow("EDV of point 5 at 1") << 1 << 0 << "ComboBox3" << "42" << "QVR1" << "EDV5";
        QTest::newRow("EDV of point 10 at N") << -1 << 0 << "ComboBoxEdvZP10" << "55" << "QVR23" << "EDV10";
        QTest::newRow("quality of product 5") << 0 << 4 << "ComboBox1" << "12" << "PRODUKT5" << "Qualitaet";
    }
    void selectionWritesItsKeyAtOnce()
    {
        QFETCH(int, addressSteps);
        QFETCH(int, productSteps);
        QFETCH(QString, combo);
        QFETCH(QString, item);
        QFETCH(QString, section);
        QFETCH(QString, key);
        startOnline("311");
        showPage(f->window->pointsPage());
        // The sign picks the direction and the magnitude the number of clicks; 0 clicks nothing.
        arrow("UpDown3", addressSteps > 0, qAbs(addressSteps));
        arrow("UpDown2", true, productSteps);

        auto *box = child<QComboBox>(combo);
        choose(box, item);
        // The file is read directly, right after the pick, without the control losing focus, so
        // the key must already be written.
        QCOMPARE(ReadIniValue(iniPath(), section, key, QString()), item);
        QVERIFY(f->errors.isEmpty());

        // Another record shows the file's value, coming back shows the choice.
        const char *stepper = productSteps ? "UpDown2" : "UpDown3";
        arrow(stepper, true);
        QVERIFY(box->currentText() != item);
        arrow(stepper, false);
        QCOMPARE(box->currentText(), item);
    }

    void pendingNameStoredBeforeAnotherRecordShows_data()
    {
        QTest::addColumn<QString>("leaveBy");
        QTest::addColumn<QString>("productAfter");
        // Two steps from product 1 edit PRODUKT3. The product arrow then moves to 4, while the
        // address arrow or a focus move leaves the product at 3.
        QTest::newRow("product arrow") << "UpDown2" << "4";
        QTest::newRow("address arrow") << "UpDown3" << "3";
        QTest::newRow("focus moves on") << "ComboBox1" << "3";
    }
    void pendingNameStoredBeforeAnotherRecordShows()
    {
        QFETCH(QString, leaveBy);
        QFETCH(QString, productAfter);
        start();
        showPage(f->window->pointsPage());
        arrow("UpDown2", true, 2);
        auto *edit = child<QLineEdit>(QStringLiteral("Edit5"));
        edit->setFocus();
        // Selecting all first makes the typed text replace the whole name.
        edit->selectAll();
        type(edit, QStringLiteral("Weißbier Ä"));
        // Typing alone stores nothing yet.
        QVERIFY(stored("PRODUKT3", "Name") != QStringLiteral("Weißbier Ä"));

        if (leaveBy == QLatin1String("ComboBox1"))
            child(leaveBy)->setFocus();
        else
            arrow(leaveBy.toLatin1().constData(), true);
        QCOMPARE(product(), productAfter);
        QCOMPARE(stored("PRODUKT3", "Name"), QStringLiteral("Weißbier Ä"));
        // In Windows-1252, ß is 0xDF and Ä is 0xC4, and lines end in CR LF. The literal is split
        // after \xDF so that the following 'b' is not read as another hex digit of the escape.
        QVERIFY(fileBytes().contains("Name=Wei\xDF" "bier \xC4\r\n"));
        QVERIFY(f->errors.isEmpty());
    }

    // A key the file lacks is shown as missing on every page, never as the
    // value of a new file, and showing, stepping or leaving it stores nothing.
    void missingKeysShowAsMissingAndStayMissing()
    {
        // Only PRODUKT7's quality exists in the file; every other key the pages show is absent.
        writeIni("[PRODUKT7]\r\nQualitaet=07\r\n");
        start();
        const QByteArray before = fileBytes();
        showPage(f->window->pointsPage());
        // The page is shown twice so that the byte comparison further down also covers a repeated
        // showing.
        showPage(f->window->pointsPage());
        QCOMPARE(child<QLabel>(QStringLiteral("LabelIniName1"))->text(), iniPath());
        QVERIFY(child<StatusLight>(QStringLiteral("StatusLightQualitaet"))->lit());
        QVERIFY(child<StatusLight>(QStringLiteral("StatusLightProdukt"))->lit());
        // The lambda checks a control by its kind. A combo must have no current index, a line edit
        // no text, and anything else is taken as a RadioGroup with item index −1. In each case the
        // accessible description must equal `described`, e.g. "[QVR0] EDV4: fehlt".
        const auto missing = [this](const char *name, const QString &described) {
            auto *control = child<QWidget>(QLatin1String(name));
            if (auto *box = qobject_cast<QComboBox *>(control))
                QCOMPARE(box->currentIndex(), -1);
            else if (auto *edit = qobject_cast<QLineEdit *>(control))
                QCOMPARE(edit->text(), QString());
            else
                QCOMPARE(qobject_cast<RadioGroup *>(control)->itemIndex(), -1);
            QCOMPARE(control->accessibleDescription(), described);
        };
        missing("ComboBox10", QStringLiteral("[QVR0] Qualitaet1: fehlt"));
        missing("ComboBox17", QStringLiteral("[QVR0] EDV4: fehlt"));
        missing("ComboBox1", QStringLiteral("[PRODUKT1] Qualitaet: fehlt"));
        missing("Edit5", QStringLiteral("[PRODUKT1] Name: fehlt"));
        // The quality and EDV lists each hold 99 items, whether or not the key exists.
        for (const char *name : {"ComboBox10", "ComboBoxEdvZP10", "ComboBox1"})
            QCOMPARE(child<QComboBox>(QLatin1String(name))->count(), 99);

        // Stepping to the product the file holds shows its quality, its
        // missing name empty; stepping on, and through the name field,
        // stores no name.
        arrow("UpDown2", true, 6);
        QCOMPARE(child<QComboBox>(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("07"));
        QCOMPARE(child<QComboBox>(QStringLiteral("ComboBox1"))->accessibleDescription(), QString());
        missing("Edit5", QStringLiteral("[PRODUKT7] Name: fehlt"));
        // Focus enters the name field and leaves it without typing, which must not create the
        // missing Name key.
        child<QLineEdit>(QStringLiteral("Edit5"))->setFocus();
        child<QComboBox>(QStringLiteral("ComboBox1"))->setFocus();
        arrow("UpDown2", true);
        arrow("UpDown3", true);

        showPage(f->window->printerPage());
        missing("cbDruckerModell", QStringLiteral("[PRINTER] Modell: fehlt"));
        missing("eKopfzeiledrucker", QStringLiteral("[PRINTER] Head: fehlt"));
        child<QLineEdit>(QStringLiteral("eKopfzeiledrucker"))->setFocus();
        child<QComboBox>(QStringLiteral("cbDruckerModell"))->setFocus();

        showPage(f->window->interfacePage());
        for (const char *name : {"RadioGroupBaudrateRS232", "RadioGroupParameterRS232",
                                 "RadioGroupBaudrateRS485", "RadioGroupParameterRS485"})
            missing(name, QStringLiteral("[INTERFACE] %1: fehlt").arg(QLatin1String(name).mid(10)));
        // All the showing, stepping and focus moves above must leave the file byte for byte as it
        // was.
        QCOMPARE(fileBytes(), before);
        // The description follows the window's language.
        f->window->setLanguage(1);
        missing("RadioGroupBaudrateRS232", QStringLiteral("[INTERFACE] BaudrateRS232: is missing"));
        showPage(f->window->pointsPage());

        // A choice makes the key a value like any other.
        auto *box = child<QComboBox>(QStringLiteral("ComboBox10"));
        // Picking an item writes the key, so the control's description loses the missing note.
        choose(box, QStringLiteral("12"));
        QCOMPARE(box->accessibleDescription(), QString());
        QVERIFY(f->errors.isEmpty());
    }

    void storedNonItemsShowEmpty_data()
    {
        QTest::addColumn<QByteArray>("value");
        // None of these values equals an item's text exactly: the items are two-digit strings such
        // as "07" and "42", so "1", "00", "x" and "100" match nothing.
        QTest::newRow("00") << QByteArray("00");
        QTest::newRow("1") << QByteArray("1");
        QTest::newRow("x") << QByteArray("x");
        QTest::newRow("100") << QByteArray("100");
    }
    void storedNonItemsShowEmpty()
    {
        QFETCH(QByteArray, value);
        // The same value goes into two QVR0 keys and into PRODUKT1's quality. Name is present, so
        // the product record's only odd value is its quality.
        writeIni("[QVR0]\r\nQualitaet1=" + value + "\r\nEDV2=" + value
                 + "\r\n[PRODUKT1]\r\nQualitaet=" + value + "\r\nName=Produkt  1\r\n");
        start();
        const QByteArray before = fileBytes();
        showPage(f->window->pointsPage());
        for (const char *name : {"ComboBox10", "ComboBox15", "ComboBox1"})
            QCOMPARE(child<QComboBox>(QLatin1String(name))->currentIndex(), -1);
        // A value the lists do not offer is no missing key.
        QCOMPARE(child<QComboBox>(QStringLiteral("ComboBox10"))->accessibleDescription(), QString());
        QCOMPARE(child<QComboBox>(QStringLiteral("ComboBox14"))->currentIndex(), -1);
        // Stepping away and back shows the record again from the file, and that must not write the
        // values the lists lack.
        arrow("UpDown3", true);
        arrow("UpDown3", false);
        QCOMPARE(fileBytes(), before);
    }

    // Showing the page never changes a value the file holds: a value that
    // fits no item shows no selection and stays as it is.
    void interfaceShowsStoredValuesAndLeavesThem_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("index");
        // The groups' items are numbered from 0 to 5, and the stored text is taken as a number:
        // "03" shows item 3, "0" item 0 and "5" item 5, while "7", "-1" and "x" select nothing.
        QTest::newRow("above 5") << QByteArray("7") << -1;
        QTest::newRow("not a number") << QByteArray("x") << -1;
        QTest::newRow("leading zero") << QByteArray("03") << 3;
        QTest::newRow("negative") << QByteArray("-1") << -1;
        QTest::newRow("first item") << QByteArray("0") << 0;
        QTest::newRow("last item") << QByteArray("5") << 5;
    }
    void interfaceShowsStoredValuesAndLeavesThem()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, index);
        writeIni("[INTERFACE]\r\nBaudrateRS232=" + value + "\r\nParameterRS232=" + value + "\r\nBaudrateRS485="
                 + value + "\r\nParameterRS485=" + value + "\r\n");
        start();
        const QByteArray before = fileBytes();
        // The pages are switched back and forth twice before the interface page is shown again.
        // The byte comparison proves that repeated showing keeps even values that fit no item.
        for (int i = 0; i < 2; ++i) {
            showPage(f->window->interfacePage());
            showPage(f->window->printerPage());
        }
        showPage(f->window->interfacePage());
        auto *group = child<RadioGroup>(QStringLiteral("RadioGroupBaudrateRS485"));
        QCOMPARE(group->itemIndex(), index);
        QCOMPARE(fileBytes(), before);

        // Clicking the fifth button stores "4" for BaudrateRS485 alone, while the other keys keep
        // the file's text unchanged.
        group->findChildren<QRadioButton *>().at(4)->click();
        QCOMPARE(stored("INTERFACE", "BaudrateRS485"), QStringLiteral("4"));
        QCOMPARE(stored("INTERFACE", "BaudrateRS232"), QString::fromLatin1(value));
        QVERIFY(f->errors.isEmpty());
    }

    void printerModelFromStoredValue_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("index");
        // "02" selects the same item as "2", so the value is read as a number. "7" lies past the
        // list and "x" is no number, so both select nothing.
        QTest::newRow("2") << QByteArray("2") << 2;
        QTest::newRow("02") << QByteArray("02") << 2;
        QTest::newRow("3") << QByteArray("3") << 3;
        QTest::newRow("7") << QByteArray("7") << -1;
        QTest::newRow("x") << QByteArray("x") << -1;
    }
    void printerModelFromStoredValue()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, index);
        writeIni("[PRINTER]\r\nModell=" + value + "\r\n");
        start();
        const QByteArray before = fileBytes();
        showPage(f->window->printerPage());
        auto *box = child<QComboBox>(QStringLiteral("cbDruckerModell"));
        QCOMPARE(box->currentIndex(), index);
        QVERIFY(child<StatusLight>(QStringLiteral("StatusLightDrucker"))->lit());
        QCOMPARE(fileBytes(), before);

        // Picking this item stores "2", the same value that selects it in the "2" and "02" rows
        // above.
        choose(box, QStringLiteral("OKI Microline 280"));
        QCOMPARE(stored("PRINTER", "Modell"), QStringLiteral("2"));
    }

    void textFieldsLimitTypingButKeepLongerText_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("product name") << "points" << "Edit5" << 10 << "PRODUKT1" << "Name";
        QTest::newRow("printer header") << "printer" << "eKopfzeiledrucker" << 40 << "PRINTER" << "Head";
    }
    void textFieldsLimitTypingButKeepLongerText()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        QFETCH(int, limit);
        QFETCH(QString, section);
        QFETCH(QString, key);
        // For a limit of 10, this gives 15 'a' followed by 'ü', 16 characters in all, which is
        // more than typing may reach.
        const QString longer = QString(limit + 5, QLatin1Char('a')) + QStringLiteral("ü");
        // Cp1252::encode writes 'ü' as a single byte, as the program's own file format holds it.
        writeIni("[" + section.toLatin1() + "]\r\n" + key.toLatin1() + "=" + Cp1252::encode(longer) + "\r\n");
        start();
        showPage(page == QLatin1String("points") ? static_cast<QWidget *>(f->window->pointsPage())
                                                   : f->window->printerPage());
        auto *edit = child<QLineEdit>(field);
        QCOMPARE(edit->text(), longer);

        // A longer text from the file may shrink but not grow.
        edit->setFocus();
        // The cursor moves to the end without selecting. 'b' is refused because the text already
        // exceeds the limit. Backspace removes the 'ü', and a second 'b' is still refused, since
        // limit + 5 characters remain.
        edit->end(false);
        QTest::keyClicks(edit, QStringLiteral("b"));
        QCOMPARE(edit->text(), longer);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("b"));
        QCOMPARE(edit->text(), longer.left(limit + 5));

        // Typed text stops at the limit; what Windows-1252 lacks is refused.
        edit->selectAll();
        // With limit 10, "Ä" is kept and "中" is refused. Only 9 of the 10 'x' then fit, making 10
        // characters.
        type(edit, QStringLiteral("Ä中") + QString(limit, QLatin1Char('x')));
        QCOMPARE(edit->text(), QStringLiteral("Ä") + QString(limit - 1, QLatin1Char('x')));

        // Leaving the field stores what was typed exactly as shown; a text
        // the program put there is no edit, and leaving it stores nothing.
        QWidget *elsewhere = child(page == QLatin1String("points") ? QStringLiteral("ComboBox1")
                                                                      : QStringLiteral("cbDruckerModell"));
        // Moving focus away is what stores the edit; the file is read straight after.
        elsewhere->setFocus();
        const QString typed = edit->text();
        QCOMPARE(ReadIniValue(iniPath(), section, key, QString()), typed);
        // setText is a change by the program, not by the user, so entering and leaving the field
        // afterwards must leave the typed value in the file.
        edit->setText(longer);
        edit->setFocus();
        elsewhere->setFocus();
        QCOMPARE(ReadIniValue(iniPath(), section, key, QString()), typed);
        QVERIFY(f->errors.isEmpty());
    }

    // A working file that cannot be read is reported once per action, and the
    // pages show no value that did not come from it: nothing the user might
    // take for the file's content, or that leaving a field would store.
    void unreadableFileReportedOncePerAction()
    {
        const QByteArray original("[QVR0]\r\nQualitaet1=42\r\n[PRODUKT1]\r\nName=Pils\r\n[PRINTER]\r\nHead=Kopf\r\n");
        writeIni(original);
        start();
        showPage(f->window->pointsPage());
        QCOMPARE(child<QComboBox>(QStringLiteral("ComboBox10"))->currentText(), QStringLiteral("42"));
        showPage(f->window->printerPage());
        QCOMPARE(child<QLineEdit>(QStringLiteral("eKopfzeiledrucker"))->text(), QStringLiteral("Kopf"));

        // The working file is replaced by a directory of the same name, so the path still exists
        // but cannot be read as a file.
        QVERIFY(QFile::remove(iniPath()));
        QVERIFY(QDir().mkdir(iniPath()));
        // Reports from before are cleared so that the counts below start at zero.
        f->errors.clear();
        // The lambda checks that exactly `count` reports exist so far and that the newest one
        // names the path with " cannot be read: ".
        const auto reported = [this](int count) {
            QCOMPARE(f->errors.size(), count);
            QVERIFY2(f->errors.constLast().contains(iniPath() + QStringLiteral(" cannot be read: ")),
                     qPrintable(f->errors.constLast()));
        };

        // Each of these actions adds exactly one report: showing a page, a step, then two more
        // page changes. The controls go empty instead of keeping 42, Pils or Kopf from the earlier
        // read.
        showPage(f->window->pointsPage());
        reported(1);
        for (const char *name : {"ComboBox10", "ComboBox14", "ComboBox1"})
            QCOMPARE(child<QComboBox>(QLatin1String(name))->currentIndex(), -1);
        QCOMPARE(child<QLineEdit>(QStringLiteral("Edit5"))->text(), QString());
        arrow("UpDown3", true);
        reported(2);
        showPage(f->window->interfacePage());
        reported(3);
        for (const char *name : {"RadioGroupBaudrateRS232", "RadioGroupParameterRS485"})
            QCOMPARE(child<RadioGroup>(QLatin1String(name))->itemIndex(), -1);
        showPage(f->window->printerPage());
        reported(4);
        QCOMPARE(child<QComboBox>(QStringLiteral("cbDruckerModell"))->currentIndex(), -1);
        auto *head = child<QLineEdit>(QStringLiteral("eKopfzeiledrucker"));
        QCOMPARE(head->text(), QString());

        // Once the file is back, leaving the empty fields stores nothing.
        QVERIFY(QDir().rmdir(iniPath()));
        writeIni(original);
        head->setFocus();
        child<QComboBox>(QStringLiteral("cbDruckerModell"))->setFocus();
        showPage(f->window->pointsPage());
        arrow("UpDown2", true);
        QCOMPARE(fileBytes(), original);
        QCOMPARE(f->errors.size(), 4);
    }

    void readOnlyFileBrowsesAndReportsUserChanges()
    {
        start();
        // The file is made read-only. Browsing only reads, so it must not report anything.
        QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        showPage(f->window->pointsPage());
        arrow("UpDown3", true, 3);
        arrow("UpDown2", true, 3);
        showPage(f->window->interfacePage());
        QVERIFY2(f->errors.isEmpty(), qPrintable(f->errors.join(u'\n')));

        showPage(f->window->pointsPage());
        auto *box = child<QComboBox>(QStringLiteral("ComboBox12"));
        // A pick writes at once, so it produces exactly one "cannot be written" report, and the
        // picked text stays on screen.
        choose(box, QStringLiteral("33"));
        QCOMPARE(f->errors, QStringList{QStringLiteral("In %1 kann nicht geschrieben werden").arg(iniPath())});
        QCOMPARE(box->currentText(), QStringLiteral("33"));

        // A typed name that cannot be stored stays on screen; the step does not happen.
        auto *edit = child<QLineEdit>(QStringLiteral("Edit5"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Pils"));
        // The step tries to store the pending name first. That fails with a second report, so the
        // product stays 4 (1 plus the three steps above) and "Pils" stays in the field.
        arrow("UpDown2", true);
        QCOMPARE(f->errors.size(), 2);
        QCOMPARE(product(), QStringLiteral("4"));
        QCOMPARE(edit->text(), QStringLiteral("Pils"));
        // The owner's write permission is restored before cleanup drops the fixture.
        QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    }

};

// QTEST_MAIN creates the application and runs each private slot as a test, calling init before
// each one and cleanup after it.
QTEST_MAIN(TestEditorPages)
#include "tst_editorpages.moc"

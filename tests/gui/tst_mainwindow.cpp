// The main window on the offscreen platform, against a temporary program folder.

#include "ModalAnswer.h"
#include "WindowFixture.h"

#include "core/ConfigLayout.h"
#include "core/DefaultFile.h"
#include "core/IniFile.h"
#include "core/MonitorLog.h"
#include "gui/ErrorReport.h"
#include "gui/FirstPage.h"
#include "gui/InterfacePage.h"
#include "gui/MonitorPage.h"
#include "gui/PageControl.h"
#include "gui/PointsPage.h"
#include "gui/PrinterPage.h"
#include "gui/SaveLoadPage.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Tries a label, then any button, then a group box, and returns the first caption found. Any other
// kind of object gives an empty string, so a table row naming such an object can never match a
// non-empty expected text.
QString captionOf(const QObject *object)
{
    if (auto *label = qobject_cast<const QLabel *>(object))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(object))
        return button->text();
    if (auto *group = qobject_cast<const QGroupBox *>(object))
        return group->title();
    return QString();
}

// One expected caption: the object name used with findChild, the value its "tag" property must
// hold, and the German and English texts as UTF-8 byte strings, read later with QString::fromUtf8.
// A tag of 0 means the object must carry no nonzero tag at all.
struct TaggedCaption
{
    const char *object;
    int tag;
    const char *german;
    const char *english;
};

// Several objects share a tag. All five read buttons carry 7 and all five write buttons carry 8,
// so a tag stands for a caption text rather than for one widget. The tag map built from this table
// must equal the tags found in the window exactly, so an extra or missing tag fails the test.
const TaggedCaption TaggedCaptions[] = {
    {"Button1", 1, "Verbinden", "Connect"},
    {"Label1", 2, "COM Port auswählen:", "Select COM port:"},
    {"Label58", 3, "QVR Adresse", "QVR address"},
    {"Label61", 4, "Zapfpunkt", "Point of disp."},
    {"Label62", 5, "Produktqualität", "Product quality"},
    {"Label63", 6, "EDV Nummer", "EDP number"},
    {"ButtonKonfigurationLesen", 7, "Lesen", "read"},
    {"Button2", 7, "Lesen", "read"},
    {"ButtonReadInterface", 7, "Lesen", "read"},
    {"ButtonDruckerAuslesen", 7, "Lesen", "read"},
    {"ButtonAlleDatenLesen", 7, "Lesen", "read"},
    {"ButtonKonfigurationSchreiben", 8, "Schreiben", "write"},
    {"Button5", 8, "Schreiben", "write"},
    {"ButtonWriteInterface", 8, "Schreiben", "write"},
    {"ButtonDruckerSchreiben", 8, "Schreiben", "write"},
    {"ButtonAlleDatenSchreiben", 8, "Schreiben", "write"},
    {"Label6", 9, "Produkt Nr", "Product no"},
    {"Label44", 10, "Qualität", "quality"},
    {"Label45", 11, "Produktname", "product name"},
    {"Label47", 12, "( max. 10 Zeichen )", "( max. 10 characters )"},
    {"Label2", 13, "Alle Daten aus dem Velmora zum Bearbeiten auslesen:",
     "Get all data to edit from the Velmora:"},
    {"Label3", 14, "Eine gespeicherte Konfiguration zum Bearbeiten laden:",
     "Load a stored configuration to edit:"},
    {"Label4", 15, "Die aktuell geöffnete Konfiguration speichern:",
     "Save the currently opened configuration:"},
    {"Button7", 16, "Datei öffnen", "Open file"},
    {"Button8", 17, "Datei speichern", "Save file"},
    {"Label17", 18, "Die geöffnete, aktuell angezeigte Konfiguration zum Velmora übertragen:",
     "Send the actual opened configuration to the Velmora:"},
    {"Label16", 19, "Konfiguration", "Configuration"},
    {"Label15", 20, "Daten übertragen", "Transfer data"},
    {"Label18", 21, "Druckermodell", "Printer model"},
    // Captions that follow the language without a tag.
    {"GroupBoxPrinter", 0, "Drucker", "Printer"},
    {"LabelBaudrate232", 0, "Baudrate RS232 - EDV", "Baud rate RS232 - EDV"},
    {"LabelBaudrate485", 0, "Baudrate RS485 - QVR", "Baud rate RS485 - QVR"},
    {"LabelDruckerKopfzeile", 0, "Kopfzeile für Ausdruck", "Headline for printout"},
    {"LabelDruckerFusszeile", 0, "(max. 40 Zeichen)", "(max. 40 characters)"},
    {"GroupBoxProduktName", 0, "Produkt", "Product"},
    // Captions that stay the same in both languages.
    {"GroupBox4", 0, "RS 232", "RS 232"},
    {"GroupBox9", 0, "RS485 - QVR", "RS485 - QVR"},
    {"Label22", 0, "Parameter RS232 - EDV", "Parameter RS232 - EDV"},
    {"ButtonDebugCopy", 0, "copy", "copy"},
    {"ButtonDebugSave", 0, "save", "save"},
};

} // namespace

// Each test slot gets a fresh WindowFixture from init and loses it in cleanup. No window,
// temporary folder or ini file carries over from one slot to the next, and the small helpers below
// only forward to that fixture.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    QString folder() const { return f->folder(); }
    QString iniPath() const { return f->iniPath(); }
    void writeIni(const QByteArray &bytes) { f->writeIni(bytes); }
    // An empty program folder is passed through unchanged to the fixture's start, together with
    // the fixed first argument true.
    void start(const QString &programFolder = QString()) { f->start(true, programFolder); }

    template <class T = QWidget>
    T *child(const char *name) const
    {
        // The type defaults to QWidget, so child(name) alone suits calls that only need geometry
        // or focus.
        return f->child<T>(name);
    }

    QString tabText(QWidget *page) const
    {
        // The index is looked up first, because tab indexes move when the editor or monitor tabs
        // are shown or hidden.
        return f->window->pageControl()->tabText(f->window->pageControl()->indexOf(page));
    }

    // The editor pages, in tab order.
    QList<QWidget *> editorPages() const
    {
        MainWindow *w = f->window.get();
        // Tab order is points, save/load, printer, interface. The loops that use this list check
        // all four the same way, so the order only matters for failure messages.
        return {w->pointsPage(), w->saveLoadPage(), w->printerPage(), w->interfacePage()};
    }

    void pressOn(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The target gets the focus before the key is sent, as a real keypress at a focused
        // control would arrive. The hot-key tests depend on the window seeing the key before that
        // control does.
        target->setFocus();
        QTest::keyClick(target, key, modifiers);
    }

private slots:
    void init()
    {
        // A new fixture for every slot. If its temporary folder could not be made, the QVERIFY
        // ends the slot before anything touches the disk.
        f = std::make_unique<WindowFixture>();
        QVERIFY(f->dir.isValid());
    }

    void cleanup()
    {
        // Resetting destroys the window and then the temporary folder with every file a test
        // wrote.
        f.reset();
    }

    // With no ini file in the program folder, start must give a fixed-size window and only the
    // first tab visible. It must also create the ini with exactly the default content and report
    // no error.
    void startShowsFirstPageOfflineWithDefaults()
    {
        start();
        QCOMPARE(f->window->windowTitle(), QStringLiteral("PC / Velmora 1.1.1"));
        QCOMPARE(f->window->size(), QSize(750, 500));
        QCOMPARE(f->window->minimumSize(), QSize(750, 500));
        QCOMPARE(f->window->maximumSize(), QSize(750, 500));
        // Equal minimum and maximum sizes already stop resizing. The missing maximize hint also
        // keeps the title bar from offering it.
        QVERIFY(!(f->window->windowFlags() & Qt::WindowMaximizeButtonHint));
        // The packaged icon, carried inside the program.
        const QImage icon = f->window->windowIcon().pixmap(64, 64).toImage();
        QVERIFY(!icon.isNull());
        // Both images are converted to one pixel format, so the comparison tests pixels and not
        // the format chosen by the icon loader.
        QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 QImage(QStringLiteral(VELMORA_SOURCE_DIR "/packaging/velmora.png"))
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QCOMPARE(child<QLabel>("LabelTitel")->text(), QStringLiteral("PC / Velmora 1.1.1"));
        QCOMPARE(child<QLabel>("LabelTitel")->palette().color(QPalette::WindowText), QColor(188, 207, 19));

        QCOMPARE(f->window->pageControl()->currentWidget(), f->window->firstPage());
        QCOMPARE(tabText(f->window->firstPage()), QStringLiteral("PC / Velmora"));
        // With the monitor tab hidden the first tab is 130 pixels wide. When the monitor is shown
        // it shrinks to 115, as checked in the monitor test.
        QCOMPARE(f->window->pageControl()->tabBar()->tabRect(0).width(), 130);
        QVERIFY(f->window->isPageVisible(f->window->firstPage()));
        QVERIFY(!f->window->isPageVisible(f->window->monitorPage()));
        for (QWidget *page : editorPages())
            QVERIFY(!f->window->isPageVisible(page));

        QCOMPARE(f->window->statusText(MainWindow::LinkStatePanel), QStringLiteral("OFFLINE"));
        QVERIFY(!f->window->statusText(MainWindow::MakerPanel).isEmpty());
        QVERIFY(f->window->statusText(MainWindow::PortPanel).isEmpty());
        QVERIFY(!f->window->statusText(MainWindow::ClockPanel).isEmpty());
        // The clock goes on.
        f->window->setStatusText(MainWindow::ClockPanel, QString());
        QTRY_VERIFY(!f->window->statusText(MainWindow::ClockPanel).isEmpty());
        // No device has been read yet, so the version label still shows its placeholder.
        QCOMPARE(child<QLabel>("lVERSION")->text(), QStringLiteral("---"));
        QVERIFY(child<QPushButton>("Button1")->hasFocus());

        QVERIFY(!f->window->monitorShown());
        QCOMPARE(f->window->session().features().productCount, 20);
        QCOMPARE(f->window->session().features().progressTotal, 37);
        QCOMPARE(f->window->workingFile().path(), iniPath());
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file did not exist before start, so its bytes come entirely from the default content
        // written at start.
        QCOMPARE(file.readAll(), DefaultIniContent());
        QVERIFY(f->errors.isEmpty());
    }

    // The interface radio groups only exist after the editor pages are made visible. Their button
    // texts must then appear in the order checked here.
    void interfaceItemsFilledWhenThePageIsBuilt()
    {
        start();
        // The hidden pages cost the start nothing; they are built before
        // their tabs are shown.
        QVERIFY(!f->window->findChild<QWidget *>("RadioGroupBaudrateRS232"));
        QVERIFY(!f->window->findChild<QWidget *>("MemoDebug"));
        f->window->setEditorPagesVisible(true);
        const QStringList bauds{"1200 Baud", "2400 Baud", "4800 Baud", "9600 Baud (default)",
                                "19200 Baud", "38400 Baud"};
        const QStringList formats{"7-N-1", "7_E-1", "7-O-1", "8-N-1 (default)", "8-E-1", "8-O-1"};
        // Both baud-rate groups must list the same six texts. QStringList comparison is order
        // sensitive, so the buttons must be created in this order.
        for (const char *name : {"RadioGroupBaudrateRS232", "RadioGroupBaudrateRS485"}) {
            const auto buttons = child(name)->findChildren<QAbstractButton *>();
            QStringList texts;
            for (auto *b : buttons)
                texts << b->text();
            QCOMPARE(texts, bauds);
        }
        for (const char *name : {"RadioGroupParameterRS232", "RadioGroupParameterRS485"}) {
            const auto buttons = child(name)->findChildren<QAbstractButton *>();
            QStringList texts;
            for (auto *b : buttons) {
                texts << b->text();
                // After building, no parameter button is checked, whatever the defaults in the ini
                // file.
                QVERIFY(!b->isChecked());
            }
            QCOMPARE(texts, formats);
        }
    }

    // Rows map the stored Speech value to a language. 0 gives German and 1 gives English, the
    // other number 7 also gives English, and a non-number or an empty file gives German.
    void storedLanguageApplies_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("language");
        QTest::newRow("German") << QByteArray("[Speech]\r\nSpeech=0\r\n") << 0;
        QTest::newRow("English") << QByteArray("[Speech]\r\nSpeech=1\r\n") << 1;
        QTest::newRow("other number") << QByteArray("[Speech]\r\nSpeech=7\r\n") << 1;
        QTest::newRow("not a number") << QByteArray("[Speech]\r\nSpeech=x\r\n") << 0;
        QTest::newRow("empty file") << QByteArray() << 0;
    }
    void storedLanguageApplies()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, language);
        writeIni(file);
        start();
        QCOMPARE(f->window->language(), language);
        QCOMPARE(child<QPushButton>("Button1")->text(),
                 language == 0 ? QStringLiteral("Verbinden") : QStringLiteral("Connect"));
        QCOMPARE(child<QLabel>("Label1")->text(),
                 language == 0 ? QStringLiteral("COM Port auswählen:") : QStringLiteral("Select COM port:"));
        // Qt's own dialog strings follow the language as well. In German a Qt translator must be
        // active for the file dialog context; in English the source text comes back unchanged.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"),
                 language == 0 ? QStringLiteral("Suchen in:") : QStringLiteral("Look in:"));
        // An existing file is used as it is, however few keys it holds.
        QFile stored(iniPath());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // Start does not rewrite an existing file. Even the empty file is still empty afterwards,
        // although the defaults were applied in memory.
        QCOMPARE(stored.readAll(), file);
    }

    // Every page and the monitor are built first, so each object in the table exists before its
    // caption and tag are looked up.
    void captionsFollowLanguage()
    {
        start();
        f->window->setEditorPagesVisible(true);
        f->window->toggleMonitor();
        QMap<QString, int> expectedTags;
        for (const TaggedCaption &c : TaggedCaptions) {
            if (c.tag != 0)
                expectedTags.insert(QString::fromLatin1(c.object), c.tag);
        }
        QMap<QString, int> tags;
        for (QObject *object : f->window->findChildren<QObject *>()) {
            const int tag = object->property("tag").toInt();
            if (tag != 0)
                tags.insert(object->objectName(), tag);
        }
        QCOMPARE(tags, expectedTags);

        // Neither language may show the header caption and its length note joined into one text.
        // The table expects them in two separate labels.
        const QString text22 = QStringLiteral("Kopfzeile für Ausdruck (max. 40 Zeichen)");
        const QString text1022 = QStringLiteral("Headline for the printout (max. 40 characters)");
        // The window starts German because there is no file. The sequence 0, 1, 0 therefore skips
        // the key on the first pass and presses Alt+F12 twice, once into English and once back.
        for (int language : {0, 1, 0}) {
            // Alt+F12 flips the language, so it is pressed only when the current language differs
            // from the wanted one.
            if (f->window->language() != language)
                pressOn(child("cb_COM_Port"), Qt::Key_F12, Qt::AltModifier);
            QCOMPARE(f->window->language(), language);
            for (const TaggedCaption &c : TaggedCaptions) {
                QObject *object = child<QObject>(c.object);
                QVERIFY2(object, c.object);
                QCOMPARE(captionOf(object), QString::fromUtf8(language == 0 ? c.german : c.english));
            }
            QCOMPARE(tabText(f->window->pointsPage()), language == 0 ? QStringLiteral("Konfiguration")
                                                                : QStringLiteral("Configuration"));
            QCOMPARE(tabText(f->window->saveLoadPage()), language == 0 ? QStringLiteral("Speichern / Laden")
                                                                : QStringLiteral("Save / Load"));
            QCOMPARE(tabText(f->window->printerPage()),
                     language == 0 ? QStringLiteral("Drucker") : QStringLiteral("Printer"));
            QCOMPARE(tabText(f->window->interfacePage()), QStringLiteral("Interface"));
            QCOMPARE(tabText(f->window->monitorPage()), QStringLiteral("Monitor"));
            for (QObject *object : f->window->findChildren<QObject *>()) {
                const QString caption = captionOf(object);
                QVERIFY2(caption != text22 && caption != text1022, qPrintable(object->objectName()));
            }
        }
        // Alt+F12 does not store the language.
        QCOMPARE(ReadIniValue(iniPath(), "Speech", "Speech", "?"), QStringLiteral("0"));
    }

    // The connect button's caption depends on both link state and language. Online it reads
    // Disconnect or Trennen; a click goes offline, and the next language switch gives Connect
    // again.
    void connectButtonFollowsLinkState()
    {
        start();
        f->goOnline();
        QCOMPARE(f->window->statusText(MainWindow::LinkStatePanel), QStringLiteral("ONLINE"));
        f->window->setLanguage(1);
        QCOMPARE(child<QPushButton>("Button1")->text(), QStringLiteral("Disconnect"));
        f->window->setLanguage(0);
        QCOMPARE(child<QPushButton>("Button1")->text(), QStringLiteral("Trennen"));
        QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(f->window->statusText(MainWindow::LinkStatePanel), QStringLiteral("OFFLINE"));
        f->window->setLanguage(1);
        QCOMPARE(child<QPushButton>("Button1")->text(), QStringLiteral("Connect"));
    }

    // Only Alt+F5 shows the monitor, only Shift+Enter shows the editor pages, and only Alt+F12
    // switches to English. Every extra modifier such as Ctrl or Shift must cancel the hot key.
    void hotKeysNeedTheirExactModifiers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("monitor");
        QTest::addColumn<bool>("pages");
        QTest::addColumn<int>("language");
        const int none = Qt::NoModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier,
                  ctrl = Qt::ControlModifier;
        QTest::newRow("Alt+F5") << int(Qt::Key_F5) << alt << true << false << 0;
        QTest::newRow("F5") << int(Qt::Key_F5) << none << false << false << 0;
        QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << ctrl << false << false << 0;
        QTest::newRow("Shift+Alt+F5") << int(Qt::Key_F5) << (shift | alt) << false << false << 0;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << shift << false << true << 0;
        // A keypad Enter carries the KeypadModifier flag. Shift+keypad Enter must still count as
        // Shift+Enter, so that flag is not treated as an extra modifier.
        QTest::newRow("Shift+keypad Enter")
            << int(Qt::Key_Enter) << (shift | int(Qt::KeypadModifier)) << false << true << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << false << false << 0;
        QTest::newRow("Ctrl+Shift+Enter") << int(Qt::Key_Return) << (ctrl | shift) << false << false << 0;
        QTest::newRow("Alt+F12") << int(Qt::Key_F12) << alt << false << false << 1;
        QTest::newRow("Alt+Shift+F12") << int(Qt::Key_F12) << (alt | shift) << false << false << 0;
        QTest::newRow("Ctrl+Alt+F12") << int(Qt::Key_F12) << (ctrl | alt) << false << false << 0;
    }
    void hotKeysNeedTheirExactModifiers()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, monitor);
        QFETCH(bool, pages);
        QFETCH(int, language);
        start();
        // The first page is made current beforehand, so the final check shows that no hot key, not
        // even Shift+Enter, switched to another tab.
        f->window->pageControl()->setCurrentWidget(f->window->firstPage());
        // Sent to a control that has the focus: the window sees the keys first.
        pressOn(child("cb_COM_Port"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f->window->monitorShown(), monitor);
        QCOMPARE(f->window->isPageVisible(f->window->monitorPage()), monitor);
        for (QWidget *page : editorPages())
            QCOMPARE(f->window->isPageVisible(page), pages);
        QCOMPARE(f->window->language(), language);
        QCOMPARE(f->window->pageControl()->currentWidget(), f->window->firstPage());
        QVERIFY(f->window->isVisible());
    }

    // Shift+Enter from the monitor page must return to the first page and also reveal the editor
    // tabs. Alt+F5 first makes the monitor tab available.
    void shiftEnterSwitchesToFirstPage()
    {
        start();
        pressOn(child("cb_COM_Port"), Qt::Key_F5, Qt::AltModifier);
        f->window->pageControl()->setCurrentWidget(f->window->monitorPage());
        pressOn(child("MemoDebug"), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(f->window->pageControl()->currentWidget(), f->window->firstPage());
        QVERIFY(f->window->isPageVisible(f->window->saveLoadPage()));
        // The log did not take the key.
        QVERIFY(child<QPlainTextEdit>("MemoDebug")->toPlainText().isEmpty());
    }

    // Button order depends on language: German lists Ja before Nein, English lists No before Yes.
    // The ampersands are the mnemonic markers in the captions.
    void escapeAsksBeforeClosing_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("buttons");
        const QString german = QStringLiteral("Möchten Sie das Programm jetzt beenden ?");
        const QStringList ja{"&Ja", "&Nein"};
        QTest::newRow("German, No") << 0 << false << german << ja;
        QTest::newRow("German, Yes") << 0 << true << german << ja;
        QTest::newRow("English, Yes") << 1 << true << QStringLiteral("Quit application now ?")
                                      << QStringList{"&No", "&Yes"};
    }
    void escapeAsksBeforeClosing()
    {
        QFETCH(int, language);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QStringList, buttons);
        start();
        // Switched at run time, away from the language of the start.
        f->window->setLanguage(1 - language);
        f->window->setLanguage(language);
        f->connectToCom3();
        GatewaySession &session = f->window->session();
        QVERIFY(session.isConnecting());
        QVERIFY(session.isPolling());
        // The answer must be arranged before the key is pressed, because the question box is
        // modal. The returned record is filled in once the box appears.
        auto seen = answerNextMessageBox(yes ? QMessageBox::Yes : QMessageBox::No);
        pressOn(child("cb_COM_Port"), Qt::Key_Escape, Qt::NoModifier);
        QTRY_VERIFY(seen->seen);
        QCOMPARE(seen->caption, QStringLiteral("PC / Velmora"));
        QCOMPARE(seen->text, question);
        QCOMPARE(seen->icon, QMessageBox::Warning);
        QCOMPARE(seen->buttons, buttons);
        // Answering Yes hides the window and stops connecting, polling and the clock. Answering No
        // leaves all four as they were.
        QTRY_COMPARE(f->window->isVisible(), !yes);
        QCOMPARE(session.isConnecting(), !yes);
        QCOMPARE(session.isPolling(), !yes);
        QCOMPARE(f->window->clockRunning(), !yes);
        if (!yes) {
            // The clock goes on.
            f->window->setStatusText(MainWindow::ClockPanel, QString());
            QTRY_VERIFY(!f->window->statusText(MainWindow::ClockPanel).isEmpty());
        }
    }

    void titleBarCloseAsksToo()
    {
        start();
        auto seen = answerNextMessageBox(QMessageBox::No);
        // QWidget::close returns false when the close event is ignored. Answering No therefore
        // refuses the title-bar close just as it does for Escape.
        QVERIFY(!f->window->close());
        QVERIFY(seen->seen);
        QVERIFY(f->window->isVisible());
    }

    // The monitor page records traffic only while it is shown. A logSent call while hidden does
    // not even build the page's widgets.
    void monitorLogsOnlyWhileShown()
    {
        start();
        f->window->monitorPage()->logSent(">C0P01<9E\r\n");
        // Nothing logged, so the hidden page was not even built.
        QVERIFY(!f->window->findChild<QPlainTextEdit *>("MemoDebug"));

        f->window->toggleMonitor();
        auto *memo = child<QPlainTextEdit>("MemoDebug");
        QVERIFY(memo->toPlainText().isEmpty());
        QVERIFY(f->window->monitorShown());
        QVERIFY(f->window->isPageVisible(f->window->monitorPage()));
        QCOMPARE(f->window->pageControl()->tabBar()->tabRect(0).width(), 115);
        QCOMPARE(f->window->pageControl()->currentWidget(), f->window->firstPage()); // not switched to

        f->window->monitorPage()->logSent(">C0P01<9E\r\n");
        f->window->monitorPage()->logReceived("  \r\n");
        f->window->monitorPage()->logReceived(">P0101Produkt  1<3A\r\n");
        // QPlainTextEdit joins its blocks with a line feed. Three parts mean the whitespace-only
        // received chunk added nothing, while the received line was followed by a separator of 69
        // dashes and a space. The sent line has no separator.
        QStringList lines = memo->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d # >C0P01<9E$"))
                    .match(lines[0]).hasMatch());
        QVERIFY(lines[1].endsWith(QStringLiteral(" # >P0101Produkt  1<3A")));
        QCOMPARE(lines[2], QString(69, u'-') + u' ');

        // Closing keeps the lines; nothing is logged while closed.
        QTest::mouseClick(child<QPushButton>("ButtonDebugClose"), Qt::LeftButton);
        QVERIFY(!f->window->monitorShown());
        QVERIFY(!f->window->isPageVisible(f->window->monitorPage()));
        QCOMPARE(f->window->pageControl()->tabBar()->tabRect(0).width(), 130);
        // Sent while the monitor is closed, so after reopening the log still holds its three
        // earlier lines and nothing new.
        f->window->monitorPage()->logSent(">S0V<xx\r\n");
        f->window->toggleMonitor();
        QCOMPARE(memo->toPlainText().split(u'\n').size(), 3);

        // Copy puts every line with CR LF on the clipboard, user text included.
        memo->appendPlainText(QStringLiteral("note"));
        QTest::mouseClick(child<QPushButton>("ButtonDebugCopy"), Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.endsWith(QString(69, u'-') + QStringLiteral(" \r\nnote\r\n")));
        QCOMPARE(copied.count(QStringLiteral("\r\n")), 4);

        QTest::mouseClick(child<QPushButton>("ButtonDebugClear"), Qt::LeftButton);
        QVERIFY(memo->toPlainText().isEmpty());
        QTest::mouseClick(child<QPushButton>("ButtonDebugCopy"), Qt::LeftButton);
        // Copying an empty log leaves the clipboard empty, not holding a lone line ending.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // The clock's date speaks German in the German window whatever the
    // system's language, from the moment of the switch.
    void clockDateFollowsTheLanguageSwitch()
    {
        writeIni("[Speech]\r\nSpeech=1\r\n");
        start();
        f->window->setLanguage(0);
        // The clock text puts the date before the first run of three spaces, so section keeps only
        // the date for comparison.
        const QString date = f->window->statusText(MainWindow::ClockPanel).section(QStringLiteral("   "), 0, 0);
        QCOMPARE(date, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    }

    // "save" writes the log as shown, the user's own lines included, as
    // plain UTF-8 text; it sits beside the three buttons, which keep their
    // places.
    void monitorSavesTheLinesAsShown_data()
    {
        // An empty target makes the chooser return an empty path, as a cancelled dialog would.
        // "folder" names a directory, which the save must refuse.
        QTest::addColumn<QString>("target"); // empty: the dialog is cancelled
        QTest::addColumn<bool>("traffic");
        QTest::addColumn<bool>("saved");
        QTest::newRow("traffic and a note") << "monitor.txt" << true << true;
        QTest::newRow("empty log") << "empty.txt" << false << true;
        QTest::newRow("cancelled") << "" << true << false;
        QTest::newRow("a folder is refused") << "folder" << true << false;
    }
    void monitorSavesTheLinesAsShown()
    {
        QFETCH(QString, target);
        QFETCH(bool, traffic);
        QFETCH(bool, saved);
        start();
        f->window->toggleMonitor();
        f->window->pageControl()->setCurrentWidget(f->window->monitorPage());
        auto *memo = child<QPlainTextEdit>("MemoDebug");
        if (traffic) {
            f->window->monitorPage()->logSent(">C0P01<9E\r\n");
            // The single received byte E4 must reach the saved file as the two bytes C3 A4, the
            // UTF-8 form of the character it shows on screen.
            f->window->monitorPage()->logReceived(">P0101Produkt\xE4 1<3A\r\n");
            memo->appendPlainText(QStringLiteral("Zapfsäule 3 meldet nichts"));
        }
        const QString path = target.isEmpty() ? QString() : QDir(folder()).filePath(target);
        // The directory is made in every row. The refused row then has a directory to fail on, and
        // the other rows show it is not disturbed.
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("folder")));
        // The file dialog is replaced by a chooser that returns the prepared path. The lambda
        // captures path by reference, which holds because the click runs before path goes out of
        // scope.
        f->window->setLogFileChooser([&path](QWidget *) { return path; });
        QTest::mouseClick(child<QPushButton>("ButtonDebugSave"), Qt::LeftButton);

        if (saved) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            // The file is the shown text plus one final line feed, using LF only, unlike the CR LF
            // of copy. An empty log is saved as an empty file.
            QCOMPARE(content, traffic ? (memo->toPlainText() + u'\n').toUtf8() : QByteArray());
            if (traffic)
                QVERIFY(content.contains(" # >P0101Produkt\xC3\xA4 1<3A\n"));
            QCOMPARE(f->errors, QStringList());
        } else {
            // Cancelling reports nothing. Choosing a directory reports exactly one error and
            // leaves the directory in place.
            QCOMPARE(f->errors.size(), target.isEmpty() ? 0 : 1);
            QVERIFY(QFileInfo(QDir(folder()).filePath(QStringLiteral("folder"))).isDir());
        }

        const char *buttons[] = {"ButtonDebugCopy", "ButtonDebugClear", "ButtonDebugClose", "ButtonDebugSave"};
        // The four buttons sit 136 pixels apart at x = 8, 144, 280 and 416, each 97 by 25 at y =
        // 11. This holds after a save, a cancel or a refusal.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(child(buttons[i])->geometry(), QRect(8 + 136 * i, 11, 97, 25));
    }

    void monitorKeepsOnlyTheMostRecentLines()
    {
        start();
        f->window->toggleMonitor();
        auto *memo = child<QPlainTextEdit>("MemoDebug");
        // A stream of garbage lines, each logged with its separator.
        for (int i = 0; i < MonitorLineLimit / 2 + 5; ++i)
            f->window->monitorPage()->logReceived("garbage " + QByteArray::number(i) + "\r\n");
        // Each received line adds two blocks, text and separator. With L = MonitorLineLimit, L/2 +
        // 5 lines make L + 10 blocks, and the oldest ten are dropped to keep exactly L.
        QCOMPARE(memo->blockCount(), MonitorLineLimit);
        // The last block is the separator, so the block before it must hold the newest line,
        // number L/2 + 4.
        QVERIFY(memo->document()->lastBlock().previous().text().endsWith(
            QStringLiteral(" # garbage %1").arg(MonitorLineLimit / 2 + 4)));
        // "garbage 0" was among the dropped blocks, so the first remaining block cannot end with
        // it.
        QVERIFY(!memo->document()->firstBlock().text().endsWith(QStringLiteral(" # garbage 0")));
    }

    void monitorToggleFromItsOwnPageAndFromTheLogo()
    {
        start();
        // A double-click on the logo image toggles the monitor, the same as Alt+F5.
        QTest::mouseDClick(child("Image"), Qt::LeftButton);
        QVERIFY(f->window->monitorShown());
        f->window->monitorPage()->logReceived("a\r\n");
        f->window->monitorPage()->logReceived("b\r\n");
        f->window->pageControl()->setCurrentWidget(f->window->monitorPage());
        auto *memo = child<QPlainTextEdit>("MemoDebug");
        // Selecting the monitor page puts the focus in the log with the cursor at the end of the
        // text.
        QVERIFY(memo->hasFocus());
        QVERIFY(memo->textCursor().atEnd());

        // Alt+F5 still works while the log has focus. It hides the monitor and leaves its tab, so
        // the log cannot stay current.
        pressOn(memo, Qt::Key_F5, Qt::AltModifier);
        QVERIFY(!f->window->monitorShown());
        QVERIFY(f->window->pageControl()->currentWidget() != f->window->monitorPage());
        QTest::mouseDClick(child("Image"), Qt::LeftButton);
        QVERIFY(f->window->monitorShown());
    }

    void refusedCreationIsReportedAndStartsGerman()
    {
        writeIni("[Speech]\r\nSpeech=1\r\n"); // not the program folder used below
        // folder() must end with a separator, since "missing/" and then the file name are appended
        // directly. The expected message is built the same way.
        const QString gone = folder() + QStringLiteral("missing/");
        start(gone);
        QTRY_COMPARE(f->errors.size(), 1);
        QCOMPARE(f->errors[0],
                 QStringLiteral("In ") + gone + QStringLiteral("Velmora.ini kann nicht geschrieben werden"));
        // An unwritable program folder reports one German error and starts in German. The window
        // stays open.
        QCOMPARE(f->window->language(), 0);
        QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("COM Port auswählen:"));
        QVERIFY(f->window->isVisible());
    }

    // A write killed before its rename leaves a complete copy; the next start
    // removes it, and only it: the user's files named like it stay. An
    // unreadable file is said once, in German.
    void startRemovesStaleCopiesAndReportsUnreadableFile()
    {
        // A directory at the ini path makes the file unreadable, which start must report.
        QVERIFY(QDir().mkdir(iniPath()));
        // Only this exact hidden temporary name for the ini file is stale. The other names share
        // its suffix or prefix but belong to another file or use another suffix, so they must
        // survive.
        const QString stale = folder() + QStringLiteral(".Velmora.ini.velmora-temp-Xy12Ab");
        const QStringList others{folder() + QStringLiteral(".Other.ini.velmora-temp-Xy12Ab"),
                                 iniPath() + QStringLiteral(".backup"), iniPath() + QStringLiteral(".250101"),
                                 iniPath() + QStringLiteral(".orig01"), iniPath() + QStringLiteral(".Xy12Ab")};
        for (const QString &path : QStringList{stale} + others) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        start();
        QVERIFY(!QFileInfo::exists(stale));
        for (const QString &other : others)
            QVERIFY2(QFileInfo::exists(other), qPrintable(other));
        QTRY_COMPARE(f->errors.size(), 1);
        // The message starts with the path and the German phrase. The reason after the colon is
        // left open, since it comes from the file system.
        QVERIFY2(f->errors[0].startsWith(iniPath() + QStringLiteral(" kann nicht gelesen werden: ")), qPrintable(f->errors[0]));
        // The unreadable file leaves the language at German, the same as an empty file.
        QCOMPARE(f->window->language(), 0);
    }

    void errorsOfHandlersAreReportedAndTheProgramGoesOn()
    {
        start();
        // Only read permission is left, so any attempt to write the ini file must fail.
        QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadUser));
        const QByteArray before = DefaultIniContent();
        // RunGuarded runs the write and passes its failure to the window's error report instead of
        // letting it end the program.
        RunGuarded(f->window->errorReport(), [&] { f->window->workingFile().write("PRINTER", "Head", "x"); });
        QCOMPARE(f->errors, QStringList{QStringLiteral("In ") + iniPath()
                                       + QStringLiteral(" kann nicht geschrieben werden")});
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The failed write left the file byte for byte as start created it.
        QCOMPARE(file.readAll(), before);
        QVERIFY(f->window->isVisible());
    }
};

// QTEST_MAIN creates the application object and runs each private slot between init and cleanup.
// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

/*
 * Checks the small widgets and the message boxes built by MakeMessageBox: a RadioGroup's chosen
 * index, checked buttons and itemIndexChanged emissions, the two arrows of UpDown, the centre
 * colour of a StatusLight, and how long messages and long unbroken names are laid out. Most slots
 * are data-driven, each paired with a _data slot that fills its rows. The two helpers in the
 * anonymous namespace turn a signal spy into the list of emitted indexes and find which radio
 * button is checked, so each test compares the signal sequence and the visible state against one
 * expected row.
 */
#include "core/ConfigLayout.h"
#include "gui/MessageBox.h"
#include "texts/Texts.h"
#include "gui/RadioGroup.h"
#include "gui/StatusLight.h"
#include "gui/UpDown.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Six entries, so valid indexes run 0 to 5; the rows asking for 6 or 99 expect the group to clamp
// to 5.
const QStringList SixItems = {
    QStringLiteral("1200 Baud"), QStringLiteral("2400 Baud"), QStringLiteral("4800 Baud"),
    QStringLiteral("9600 Baud (default)"), QStringLiteral("19200 Baud"), QStringLiteral("38400 Baud"),
};

QList<int> emittedIndexes(const QSignalSpy &spy)
{
    // Collects the first argument of every captured emission in order, so a test compares the
    // exact sequence; an empty list means the signal never fired.
    QList<int> result;
    for (const QList<QVariant> &args : spy)
        result.append(args.at(0).toInt());
    return result;
}

// Index of the radio button that is visibly checked, -1 for none.
int checkedButton(const RadioGroup &group)
{
    // The index is the button's position in findChildren's list, which the tests compare with the
    // group's item index.
    const QList<QRadioButton *> buttons = group.findChildren<QRadioButton *>();
    int found = -1;
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked()) {
            // A second checked button gives -2, which no expected value matches, so a group
            // showing two choices fails the comparison.
            if (found != -1)
                return -2;
            found = i;
        }
    }
    return found;
}

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void longMessageIsASummaryAboveAScrollableList_data();
    void longMessageIsASummaryAboveAScrollableList();
    void longNamesWrapInsideTheBox_data();
    void longNamesWrapInsideTheBox();
    void radioGroupSetIndex_data();
    void radioGroupSetIndex();
    void radioGroupUserClick();
    void radioGroupNewItemsDropSelection();
    void upDownArrows_data();
    void upDownArrows();
    void statusLightColour_data();
    void statusLightColour();
};

void TestWidgets::radioGroupSetIndex_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QList<int>>("emitted");

    // Any negative request clears the selection and reports -1 once; "-5 when nothing selected"
    // emits nothing because the index was already -1.
    QTest::newRow("-1 clears") << 2 << -1 << -1 << QList<int>{-1};
    QTest::newRow("-5 clears") << 2 << -5 << -1 << QList<int>{-1};
    QTest::newRow("-5 when nothing selected") << -1 << -5 << -1 << QList<int>{};
    QTest::newRow("0 first") << -1 << 0 << 0 << QList<int>{0};
    QTest::newRow("3 default") << 5 << 3 << 3 << QList<int>{3};
    QTest::newRow("5 last") << -1 << 5 << 5 << QList<int>{5};
    // Requests past the end are clamped to the last item; "99 when last already" then emits
    // nothing, as the clamped value equals the current one.
    QTest::newRow("6 clamps to last") << -1 << 6 << 5 << QList<int>{5};
    QTest::newRow("99 clamps to last") << 0 << 99 << 5 << QList<int>{5};
    QTest::newRow("99 when last already") << 5 << 99 << 5 << QList<int>{};
    QTest::newRow("same index twice") << 3 << 3 << 3 << QList<int>{};
}

void TestWidgets::radioGroupSetIndex()
{
    QFETCH(int, start);
    QFETCH(int, requested);
    QFETCH(int, expected);
    QFETCH(QList<int>, emitted);

    RadioGroup group;
    group.setItems(SixItems);
    group.setItemIndex(start);
    // The spy is made after the start index is set, so only the change under test is recorded.
    QSignalSpy spy(&group, &RadioGroup::itemIndexChanged);

    group.setItemIndex(requested);

    QCOMPARE(group.itemIndex(), expected);
    QCOMPARE(checkedButton(group), expected);
    QCOMPARE(emittedIndexes(spy), emitted);
}

void TestWidgets::radioGroupUserClick()
{
    RadioGroup group;
    group.setItems(SixItems);
    group.setItemIndex(1);
    group.show();
    // The group must be shown and exposed before simulated mouse clicks reach its buttons.
    QVERIFY(QTest::qWaitForWindowExposed(&group));
    QSignalSpy spy(&group, &RadioGroup::itemIndexChanged);
    // The handler reads the index back, so it must be current when the signal fires.
    QList<int> seenInSlot;
    connect(&group, &RadioGroup::itemIndexChanged, &group,
            [&] { seenInSlot.append(group.itemIndex()); });

    // Position 4 is the fifth button, the "19200 Baud" item.
    QRadioButton *fourth = group.findChildren<QRadioButton *>().at(4);
    QTest::mouseClick(fourth, Qt::LeftButton);
    // A second click on the checked button changes nothing, so exactly one emission of 4 is
    // expected.
    QTest::mouseClick(fourth, Qt::LeftButton);

    QCOMPARE(group.itemIndex(), 4);
    QCOMPARE(emittedIndexes(spy), QList<int>{4});
    QCOMPARE(seenInSlot, QList<int>{4});

    // After a click, clearing from code must uncheck the button as well.
    group.setItemIndex(-1);
    QCOMPARE(checkedButton(group), -1);
    QCOMPARE(emittedIndexes(spy), (QList<int>{4, -1}));
}

void TestWidgets::radioGroupNewItemsDropSelection()
{
    RadioGroup group;
    group.setItems(SixItems);
    group.setItemIndex(2);
    QSignalSpy spy(&group, &RadioGroup::itemIndexChanged);

    const QStringList formats = {QStringLiteral("7-N-1"), QStringLiteral("7_E-1"),
                                 QStringLiteral("R&D")};
    // Replacing the items drops the old selection of 2 and reports -1 once, with no button left
    // checked.
    group.setItems(formats);

    QCOMPARE(group.items(), formats);
    QCOMPARE(group.itemIndex(), -1);
    QCOMPARE(emittedIndexes(spy), QList<int>{-1});
    QStringList shown;
    for (QRadioButton *button : group.findChildren<QRadioButton *>()) {
        QVERIFY(!button->isChecked());
        shown.append(button->text());
    }
    // "&" would otherwise turn into a mnemonic and vanish from the caption.
    QCOMPARE(shown, (QStringList{QStringLiteral("7-N-1"), QStringLiteral("7_E-1"),
                                 QStringLiteral("R&&D")}));
    // With three items, 10 clamps to the last index, 2.
    group.setItemIndex(10);
    QCOMPARE(group.itemIndex(), 2);
}

void TestWidgets::upDownArrows_data()
{
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<UpDown::Button>("expected");

    QTest::newRow("left arrow") << QStringLiteral("UpDownPrevious") << UpDown::Button::Previous;
    QTest::newRow("right arrow") << QStringLiteral("UpDownNext") << UpDown::Button::Next;
}

void TestWidgets::upDownArrows()
{
    QFETCH(QString, arrow);
    QFETCH(UpDown::Button, expected);

    UpDown upDown;
    // Sized to its hint so both arrow buttons get room to be clicked.
    upDown.resize(upDown.sizeHint());
    upDown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&upDown));
    QSignalSpy spy(&upDown, &UpDown::clicked);

    auto *button = upDown.findChild<QToolButton *>(arrow);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // Unlike the radio group, repeated presses of the same arrow are each reported: two clicks
    // give two emissions.
    QTest::mouseClick(button, Qt::LeftButton);

    QList<UpDown::Button> pressed;
    for (const QList<QVariant> &args : spy)
        pressed.append(args.at(0).value<UpDown::Button>());
    QCOMPARE(pressed, (QList<UpDown::Button>{expected, expected}));
}

void TestWidgets::statusLightColour_data()
{
    QTest::addColumn<QList<bool>>("changes");
    QTest::addColumn<bool>("red");

    // A new light reports lit and paints red; setLit(false) turns it green, and the last call
    // decides.
    QTest::newRow("new light") << QList<bool>{} << true;
    QTest::newRow("put out") << QList<bool>{false} << false;
    QTest::newRow("put out, lit again") << QList<bool>{false, true} << true;
    QTest::newRow("lit twice, put out") << QList<bool>{true, true, false} << false;
}

void TestWidgets::statusLightColour()
{
    QFETCH(QList<bool>, changes);
    QFETCH(bool, red);

    StatusLight light;
    for (bool lit : changes)
        light.setLit(lit);
    QCOMPARE(light.lit(), red);

    const QImage image = light.grab().toImage();
    // The centre pixel of the rendered widget is judged by its dominant channel rather than an
    // exact colour.
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    if (red) {
        QVERIFY2(centre.red() > 150 && centre.green() < 100 && centre.blue() < 100,
                 qPrintable(centre.name()));
    } else {
        QVERIFY2(centre.green() > 120 && centre.red() < 100 && centre.blue() < 100,
                 qPrintable(centre.name()));
    }
}

// A write-all the gateway ignored: every value listed, the box still on a
// 1024 x 768 screen with its button in reach; a short message stays Qt's box.
void TestWidgets::longMessageIsASummaryAboveAScrollableList_data()
{
    QTest::addColumn<int>("values");
    QTest::addColumn<int>("language");
    // Each value becomes one line below a summary line, so a row's line count is values + 1.
    QTest::newRow("515 values, German") << 515 << 0;
    QTest::newRow("515 values, English") << 515 << 1;
    QTest::newRow("13 values") << 13 << 0;
    QTest::newRow("3 values: Qt's box") << 3 << 1;
}
void TestWidgets::longMessageIsASummaryAboveAScrollableList()
{
    QFETCH(int, values);
    QFETCH(int, language);
    QList<ValueDifference> differences;
    for (int i = 0; i < values; ++i)
        differences.append({QStringLiteral("QVR%1").arg(i / 20), QStringLiteral("EDV%1").arg(i % 20 + 1),
                            QStringLiteral("12"), QStringLiteral("34")});
    const QString text = NotTakenText(differences, LanguageOfIndex(language));
    QWidget window;
    window.resize(750, 500);
    window.show();
    const std::unique_ptr<QDialog> box = MakeMessageBox(QMessageBox::Critical, text, &window);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // A message whose lines fit MessageBoxLines stays a plain QMessageBox holding the whole text.
    if (values + 1 <= MessageBoxLines) {
        QVERIFY(qobject_cast<QMessageBox *>(box.get()));
        QCOMPARE(static_cast<QMessageBox *>(box.get())->text(), text);
        return;
    }
    // A long list must still keep the frame within a 1024 x 768 screen.
    QVERIFY(box->frameGeometry().width() <= 1024 && box->frameGeometry().height() <= 768);
    const QStringList lines = text.split(u'\n');
    // The first line goes to the summary label; all following lines go unchanged into the
    // scrollable details.
    QCOMPARE(box->findChild<QLabel *>("ListMessageSummary")->text(), lines.constFirst());
    auto *details = box->findChild<QPlainTextEdit *>("ListMessageDetails");
    QCOMPARE(details->toPlainText(), lines.mid(1).join(u'\n'));
    QCOMPARE(details->accessibleName(), lines.constFirst());
    // Only lists of more than twenty values need the details' scroll bar.
    QCOMPARE(details->verticalScrollBar()->isVisible(), values > 20);
    QPushButton *ok = box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isVisible());
    // The OK button's rectangle, mapped into the box, must lie inside it, so the button is not
    // clipped off.
    QVERIFY(box->rect().contains(QRect(ok->mapTo(box.get(), QPoint(0, 0)), ok->size())));
    // Space activates the focused button; the box must then report being accepted.
    QTest::keyClick(ok, Qt::Key_Space);
    QCOMPARE(box->result(), int(QDialog::Accepted));
}

// A file name without a blank in it (185 characters) wraps inside the box
// instead of widening it past the screen; a screen reader reads it whole.
void TestWidgets::longNamesWrapInsideTheBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label"); // the object name of the label showing the first line
    const QString name = QStringLiteral("/home/t/Standortkonfiguration") + QString(150, u'X') + QStringLiteral(".ini");
    const QString heading = Word(Words::SaveFailed, Language::German).arg(name);
    QTest::newRow("Qt's box") << heading + QStringLiteral("\nIn den Ordner kann nicht geschrieben werden.")
                              << "qt_msgbox_label";
    QStringList lines{heading};
    // MessageBoxLines + 3 lines below the heading are always too many, so this row takes the list
    // box path.
    for (int i = 0; i < MessageBoxLines + 3; ++i)
        lines << QStringLiteral("[QVR%1] EDV1").arg(i);
    QTest::newRow("list box") << lines.join(u'\n') << "ListMessageSummary";
}
void TestWidgets::longNamesWrapInsideTheBox()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QWidget window;
    window.resize(750, 500);
    window.show();
    const std::unique_ptr<QDialog> box = MakeMessageBox(QMessageBox::Critical, text, &window);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // The box may grow no wider than its 750-pixel parent window.
    QVERIFY2(box->frameGeometry().width() <= 750, qPrintable(QString::number(box->frameGeometry().width())));
    auto *shown = box->findChild<QLabel *>(label);
    QVERIFY(shown);
    const QString firstLine = text.section(u'\n', 0, 0);
    // Shown with break opportunities only: no character lost or changed.
    QVERIFY(shown->text().remove(QChar(0x200B)).startsWith(firstLine));
    QVERIFY(shown->width() <= box->width());
    // The accessible name carries the same first line but none of the break characters, so a
    // screen reader gets the name as written.
    QVERIFY(shown->accessibleName().startsWith(firstLine));
    QVERIFY(!shown->accessibleName().contains(QChar(0x200B)));
}

// Widgets are shown and grabbed here, so a full QApplication is needed.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"

// The window as a screen reader and a keyboard meet it, through Qt's
// accessibility interface on the offscreen platform.

#include "WindowFixture.h"

#include "core/TransferRun.h"
#include "gui/MonitorPage.h"
#include "gui/PointsPage.h"
#include "gui/SaveLoadPage.h"
#include "gui/StatusLight.h"
#include "texts/Texts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QProgressBar>
#include <QSet>
#include <QTabBar>
#include <QTemporaryFile>
#include <QtTest>

namespace {

// Fetches one text of the widget's accessible interface. When Qt gives no interface, a visible
// placeholder comes back, so a comparison fails showing that text instead of an empty string.
QString accessibleText(QWidget *widget, QAccessible::Text text)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(text) : QStringLiteral("<no interface>");
}

// Every text the window names its controls with, in `language`.
QSet<QString> namesIn(Language language)
{
    // Builds the set from the tagged captions 1 to 22 and from every Word up to Words::Count, all
    // in the one language.
    QSet<QString> names;
    for (int tag = 1; tag <= 22; ++tag)
        names << TaggedCaptionText(tag, language);
    for (int w = 0; w < int(Words::Count); ++w)
        names << Word(Words(w), language);
    // Qt names the tab bar's arrows in English.
    if (language == Language::English)
        names << QStringLiteral("Scroll Left") << QStringLiteral("Scroll Right");
    // An empty text appears when a caption or word has nothing in a language. Left in, it would
    // compare equal to every nameless item in TreeWalk's language check.
    names.remove(QString());
    return names;
}

// Roles that must report a current value, either as Value text or through a value interface.
bool isValueControl(QAccessible::Role role)
{
    return role == QAccessible::ComboBox || role == QAccessible::SpinBox || role == QAccessible::ProgressBar
           || role == QAccessible::Slider;
}

// Controls and pictures a screen reader announces by name, focusable or not
// (the stepper's arrows take no focus, but a pointer can reach them).
bool mustBeNamed(QAccessible::Role role)
{
    // Only these roles are checked for a name regardless of focus. Any other role is checked only
    // when it is focusable.
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Link:
    case QAccessible::Graphic:
    case QAccessible::PageTab:
    case QAccessible::ProgressBar:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
        return true;
    default:
        return false;
    }
}

// What a screen reader meets on the shown page: the faults found in the
// accessible tree below `root`.
struct TreeWalk
{
    // Names found only in the other language. It is filled by the caller as the difference of the
    // two languages' name sets, so a word both languages share is never flagged.
    QSet<QString> otherLanguage;
    // The pages that are not current when the walk starts. The caller rebuilds this set for each
    // page before walking.
    QSet<const QObject *> hiddenPages;
    // Objects that are left out of the other-language check but not out of the other checks.
    QSet<const QObject *> ownLanguageNamed; // named in their own language on purpose
    // Collected across every walk. The caller removes duplicates, because the same control can be
    // faulted once per page walked.
    QStringList faults;
    // Names of PageTab items in the order the tree gives them, visible or not. The caller clears
    // this before each walk and compares it with the shown tabs.
    QStringList tabs;

    // Gives class name, object name and accessible name for a fault line. It uses "-" for the
    // class when the interface has no QObject behind it.
    static QString describe(QAccessibleInterface *face)
    {
        QObject *object = face->object();
        return QStringLiteral("%1 %2 \"%3\"")
            .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("-"),
                 object ? object->objectName() : QString(), face->text(QAccessible::Name));
    }

    // Walks depth first from `face` and adds a line to `faults` for each rule an item breaks. It
    // still descends into items that broke a rule, so every fault below is found too.
    void walk(QAccessibleInterface *face, int depth = 0)
    {
        // The depth limit of 40 ends the walk should the tree loop back on itself or grow
        // unreasonably deep.
        if (!face || !face->isValid() || depth > 40)
            return;
        // A page that is not current is a fault if it shows up at all. It is still walked, so its
        // own faults are listed as well.
        if (hiddenPages.contains(face->object()))
            faults << QStringLiteral("hidden page in the tree: ") + describe(face);
        const QAccessible::State state = face->state();
        const QString name = face->text(QAccessible::Name);
        // Tabs are recorded before the visibility test, so an invisible tab item would still
        // appear and break the comparison with the shown tabs.
        if (face->role() == QAccessible::PageTab)
            tabs << name;
        // Name, value, text and language are judged only for items a screen reader would present,
        // that is those not marked invisible.
        if (!state.invisible) {
            if ((state.focusable || mustBeNamed(face->role())) && name.trimmed().isEmpty())
                faults << QStringLiteral("no name: ") + describe(face);
            // A value control passes when either its Value text is non-empty or its value
            // interface holds a valid current value. It fails only when both are missing.
            if (isValueControl(face->role()) && face->text(QAccessible::Value).isEmpty()
                && !(face->valueInterface() && face->valueInterface()->currentValue().isValid()))
                faults << QStringLiteral("no value: ") + describe(face);
            // Drop-down lists and steppers must also expose a text interface, so a reader can
            // spell out what they show.
            if ((face->role() == QAccessible::ComboBox || face->role() == QAccessible::SpinBox)
                && !face->textInterface())
                faults << QStringLiteral("no text: ") + describe(face);
            // An object on the own-language list skips this check but still gets the name, value
            // and text checks above.
            if (!ownLanguageNamed.contains(face->object())) {
                for (const QString &word : otherLanguage) {
                    // Matches the whole name or the word followed by a space. For example, a word
                    // "Lesen" flags "Lesen" and "Lesen 3", but not "Lesenswert".
                    if (name == word || name.startsWith(word + u' '))
                        faults << QStringLiteral("other language: ") + describe(face);
                }
            }
        }
        // The items of a closed drop-down list are the list's business.
        if (face->role() == QAccessible::List && face->parent() && face->parent()->role() == QAccessible::ComboBox)
            return;
        // Children are visited in the order the interface numbers them, which is the order `tabs`
        // records.
        for (int i = 0; i < face->childCount(); ++i)
            walk(face->child(i), depth + 1);
    }
};

} // namespace

// Every test function and every data row gets a fresh fixture through init, so no window, folder
// or collected error carries over between them.
class TestAccessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // The window with every page and the monitor shown, in `language`.
    void startWithAllPages(int language)
    {
        // The window is shown first and then switched, so the language change is tested as a
        // switch on a live window. The editor pages are shown without any connection, and the
        // monitor page is toggled on.
        f->start();
        f->window->setLanguage(language);
        f->window->setEditorPagesVisible(true);
        f->window->toggleMonitor();
    }

    // Presses Tab from the focused control until `target` has the focus or
    // the chain comes round; true when it got there.
    bool tabReaches(QWidget *target)
    {
        // Starts from whichever control holds the focus. If the focus is lost the loop ends with
        // false, as it does when the chain comes back to where it began.
        QWidget *first = QApplication::focusWidget();
        for (QWidget *w = first; w;) {
            QTest::keyClick(w, Qt::Key_Tab);
            w = QApplication::focusWidget();
            if (w == target)
                return true;
            if (w == first)
                return false;
        }
        return false;
    }

private slots:
    // A new fixture per run gives each case its own temporary program folder.
    void init() { f = std::make_unique<WindowFixture>(); }
    // Dropping the fixture closes the window before its temporary folder is deleted, because the
    // fixture's destructor resets the window first.
    void cleanup() { f.reset(); }

    // Language 0 is German and 1 is English, as the row names show. The same numbering is used
    // throughout this file.
    void everyFocusableControlHasAName_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("German") << 0;
        QTest::newRow("English") << 1;
    }
    // Every page is made current in turn, and each time all widgets of the window are checked, not
    // just those on that page.
    void everyFocusableControlHasAName()
    {
        QFETCH(int, language);
        startWithAllPages(language);
        QStringList unnamed;
        PageControl *pages = f->window->pageControl();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            // Only controls the Tab key can stop on are judged. Controls that are hidden from the
            // window's view, are disabled, or pass their focus to a proxy are skipped.
            for (QWidget *w : f->window->findChildren<QWidget *>()) {
                // A control with a focus proxy hands the focus on (the tabs).
                if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isVisibleTo(f->window.get())
                    || !w->isEnabled())
                    continue;
                // A control without an accessible interface gets the placeholder text and so is
                // not listed here.
                if (accessibleText(w, QAccessible::Name).trimmed().isEmpty())
                    unnamed << w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
            }
        }
        // The same control is met once per page while it stays visible, so duplicates are dropped
        // before the report.
        unnamed.removeDuplicates();
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
    }

    // The tree a screen reader walks, page by page, offline (the first page
    // alone) and with every page shown.
    void accessibleTreeOfEveryPage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("allPages");
        QTest::newRow("German, offline") << 0 << false;
        QTest::newRow("German, every page") << 0 << true;
        QTest::newRow("English, offline") << 1 << false;
        QTest::newRow("English, every page") << 1 << true;
    }
    // The accessible tree is checked for each shown page. Then the Tab chain is checked starting
    // from the tab bar. Faults from both are gathered and reported together at the end.
    void accessibleTreeOfEveryPage()
    {
        QFETCH(int, language);
        QFETCH(bool, allPages);
        // A port in the list, so that it has a value to tell.
        QTemporaryFile device;
        // The temporary file must exist on disk before a link can point to it.
        QVERIFY(device.open());
        QVERIFY(QDir(f->folder()).mkpath(QStringLiteral("ports")));
        // The link is created before start, so the window finds it when it builds its port list on
        // first show.
        QVERIFY(QFile::link(device.fileName(), f->folder() + QStringLiteral("ports/COM7")));
        f->start();
        if (allPages) {
            // Every row of the largest firmware, loaded, with the link closed.
            f->goOnline("311");
            QTest::mouseClick(f->child<QPushButton>("Button1"), Qt::LeftButton);
            f->window->setEditorPagesVisible(true);
            f->window->toggleMonitor();
        }
        f->window->setLanguage(language);
        f->activate();
        const Language own = LanguageOfIndex(language);
        TreeWalk walk;
        // Only names that differ from every name in the window's own language count as foreign. A
        // word spelled the same in both languages is therefore never a fault.
        walk.otherLanguage = namesIn(own == Language::German ? Language::English : Language::German) - namesIn(own);
        // The two flag images carry their own language's name, as the name rows further down
        // expect: "Deutsch" in English and "English" in German.
        walk.ownLanguageNamed = {f->child("Image1"), f->child("Image2")};
        PageControl *pages = f->window->pageControl();
        QStringList shownTabs;
        // The shown tabs are gathered once, before any page is changed, as the list every walk's
        // tabs must equal.
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->isTabVisible(i))
                shownTabs << pages->tabText(i);
        }
        QStringList faults;
        for (int i = 0; i < pages->count(); ++i) {
            if (!pages->isTabVisible(i))
                continue;
            pages->setCurrentIndex(i);
            // Every page except the current one counts as hidden for this walk, and the set is
            // rebuilt for each page.
            walk.hiddenPages.clear();
            for (int j = 0; j < pages->count(); ++j) {
                if (j != i)
                    walk.hiddenPages << pages->widget(j);
            }
            walk.tabs.clear();
            // The walk starts at the window itself, so the tab bar, the current page and anything
            // outside the pages are all covered.
            walk.walk(QAccessible::queryAccessibleInterface(f->window.get()));
            // The tree must list exactly the shown tabs in tab order, whichever page is current.
            QCOMPARE(walk.tabs, shownTabs);

            // The Tab key goes round the shown page and the tab bar only,
            // and every stop has a name.
            pages->tabBar()->setFocus();
            QWidget *first = QApplication::focusWidget();
            QVERIFY(first);
            QWidget *w = first;
            // At most 200 Tab presses per page, so a chain that never returns to the tab bar
            // cannot hang the test.
            for (int stop = 0; stop < 200; ++stop) {
                QTest::keyClick(w, Qt::Key_Tab);
                w = QApplication::focusWidget();
                // Reaching the tab bar again means the chain has closed. A null focus ends the
                // loop as well.
                if (!w || w == first)
                    break;
                // A stop is faulted when it is invisible or lies outside the current page. The tab
                // bar itself is never checked, because the loop ends there.
                if (!w->isVisible() || !(pages->currentWidget()->isAncestorOf(w)))
                    faults << QStringLiteral("Tab reaches %1 off the page").arg(w->objectName());
                if (accessibleText(w, QAccessible::Name).trimmed().isEmpty())
                    faults << QStringLiteral("unnamed Tab stop %1 %2").arg(w->metaObject()->className(), w->objectName());
            }
        }
        faults << walk.faults;
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A drop-down list tells its value, gives it as its text, and has its
    // list of items with the shown one selected; a stepper tells its value
    // as text and as a number in its range.
    void valueControlsTellTheirValue()
    {
        // "07" is chosen so that the value, the text and the selected list item can all be
        // compared with the same string.
        startWithAllPages(0);
        f->showPage(f->window->pointsPage());
        auto *list = f->child<QComboBox>("ComboBox12");
        list->setCurrentIndex(list->findText(QStringLiteral("07")));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("07"));
        QVERIFY(face->textInterface());
        QCOMPARE(face->textInterface()->text(0, face->textInterface()->characterCount()), QStringLiteral("07"));
        // A closed drop-down exposes one child, its item list. TreeWalk deliberately does not
        // descend into that list.
        QCOMPARE(face->childCount(), 1);
        QAccessibleInterface *items = face->child(0);
        QVERIFY(items && items->role() == QAccessible::List);
        QStringList selected;
        for (int i = 0; i < items->childCount(); ++i) {
            if (items->child(i)->state().selected)
                selected << items->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(selected, QStringList{QStringLiteral("07")});

        // A fresh window's address stepper is stepped down once. It wraps to its top value, 23,
        // which the text interface shows as "N", matching the "down wraps" row further on.
        QWidget *address = f->child("UpDown3");
        face = QAccessible::queryAccessibleInterface(address);
        face->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        QVERIFY(face->valueInterface());
        QCOMPARE(face->valueInterface()->currentValue().toInt(), 23);
        QCOMPARE(face->valueInterface()->minimumValue().toInt(), 0);
        QCOMPARE(face->valueInterface()->maximumValue().toInt(), 23);
        QCOMPARE(face->textInterface()->text(0, 1), QStringLiteral("N"));
    }

    // Ctrl+Tab and Ctrl+PgDn (and back) change the page from any control,
    // a drop-down list included, over the shown tabs only.
    void ctrlTabChangesThePageFromAnyControl_data()
    {
        // Each row starts on the points page from the named control. Forward keys land on
        // TabSheetInterface and backward keys on TabSheet1, the shown neighbours of the points
        // page.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("page");
        // Modifiers and keys are stored as ints, because the data columns are declared as int.
        const int ctrl = int(Qt::ControlModifier);
        const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("drop-down, Ctrl+Tab") << "ComboBox12" << int(Qt::Key_Tab) << ctrl << "TabSheetInterface";
        QTest::newRow("drop-down, Ctrl+PgDn") << "ComboBox12" << int(Qt::Key_PageDown) << ctrl << "TabSheetInterface";
        QTest::newRow("drop-down, Ctrl+PgUp") << "ComboBox12" << int(Qt::Key_PageUp) << ctrl << "TabSheet1";
        // Ctrl+Shift+Tab arrives as Key_Backtab with Shift held, so it is sent in the same form.
        QTest::newRow("drop-down, Ctrl+Shift+Tab") << "ComboBox12" << int(Qt::Key_Backtab) << ctrlShift << "TabSheet1";
        QTest::newRow("name field, Ctrl+Tab") << "Edit5" << int(Qt::Key_Tab) << ctrl << "TabSheetInterface";
        QTest::newRow("stepper, Ctrl+PgDn") << "UpDown3" << int(Qt::Key_PageDown) << ctrl << "TabSheetInterface";
    }
    // The page must change even when the focused control would normally use the key itself.
    void ctrlTabChangesThePageFromAnyControl()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, page);
        f->start();
        f->goOnline("311");
        f->activate();
        f->showPage(f->window->pointsPage());
        QWidget *target = f->child(control);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        auto *list = qobject_cast<QComboBox *>(target);
        // The list's item is recorded before the key press. For controls that are not lists, 0
        // only fills the variable and is never compared.
        const int item = list ? list->currentIndex() : 0;
        // The key goes to the focused control and not to the tab bar, so the window must catch it
        // whatever the control does with it.
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f->window->pageControl()->currentWidget()->objectName(), page);
        // The key changed the page, not the list's item.
        if (list)
            QCOMPARE(list->currentIndex(), item);
    }

    // With a drop-down's list open, Ctrl+Tab closes the list and changes
    // the page; other keys stay the list's.
    void ctrlTabClosesAnOpenList()
    {
        // Once the popup is open, keys go to the popup's view rather than to the combo box.
        f->start();
        f->goOnline("311");
        f->activate();
        f->showPage(f->window->pointsPage());
        auto *list = f->child<QComboBox>("ComboBox12");
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        const int item = list->currentIndex();
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        // Down only moves within the open list. The page stays the same, and the list stays open,
        // as the next two checks confirm.
        QTest::keyClick(list->view(), Qt::Key_Down);
        QVERIFY(list->view()->isVisible());
        QCOMPARE(f->window->pageControl()->currentWidget(), f->window->pointsPage());
        QTest::keyClick(list->view(), Qt::Key_Tab, Qt::ControlModifier);
        QTRY_VERIFY(!list->view()->isVisible());
        QCOMPARE(f->window->pageControl()->currentWidget()->objectName(), QStringLiteral("TabSheetInterface"));
        // The item that Down highlighted is not taken when Ctrl+Tab closes the list, so the index
        // is the one from before the popup opened.
        QCOMPARE(list->currentIndex(), item);
    }

    // Each page is named by its tab, so that the page is spoken with the
    // control that takes the focus when it changes.
    void pagesAreNamedByTheirTabs_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("German") << 0;
        QTest::newRow("English") << 1;
    }
    // Every page is checked, shown or not: each must have the Pane role and be named by its own
    // tab text in the current language.
    void pagesAreNamedByTheirTabs()
    {
        QFETCH(int, language);
        startWithAllPages(language);
        PageControl *pages = f->window->pageControl();
        for (int i = 0; i < pages->count(); ++i) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(pages->widget(i));
            QVERIFY(face);
            QCOMPARE(face->role(), QAccessible::Pane);
            QCOMPARE(face->text(QAccessible::Name), pages->tabText(i));
        }
    }

    // The run's result line and the no-answer hint are notifications a
    // screen reader speaks, named by their whole text.
    void outcomesAreNotifications()
    {
        // Runs a read-all that ends without an answer. The result label and the status hint must
        // both carry the Notification role.
        f->start();
        f->goOnline("311");
        f->showPage(f->window->saveLoadPage());
        // The silence count starts from what has already been written, so only a few requests get
        // their answers before the run meets silence.
        f->port->answer = true;
        f->port->silentAfter = int(f->port->written.size()) + 2;
        QTest::mouseClick(f->child<QPushButton>("ButtonAlleDatenLesen"), Qt::LeftButton);
        // QTRY keeps polling until the run has ended on its own after the missing reply.
        QTRY_VERIFY(!f->window->session().run().isActive());
        QAccessibleInterface *result = QAccessible::queryAccessibleInterface(f->child("Label5"));
        QCOMPARE(result->role(), QAccessible::Notification);
        // The name is compared in full and in German, the language a fresh window starts in here.
        QCOMPARE(result->text(QAccessible::Name),
                 QStringLiteral("Keine Antwort vom Velmora \u2013 Übertragung abgebrochen. 2 von 46 Datensätzen "
                                "gespeichert, die übrigen sind unverändert."));
        QAccessibleInterface *hint = QAccessible::queryAccessibleInterface(f->child("StatusHint"));
        QCOMPARE(hint->role(), QAccessible::Notification);
    }

    // A message box shown while a run goes on, closed after the run ended:
    // the focus is back on the run's button, not on the next control.
    void focusReturnsToTheRunButtonAfterABox()
    {
        // A message box opened during a run and closed only after the run ended must give the
        // focus back to the run's button.
        f->start();
        f->goOnline("311");
        f->activate();
        f->showPage(f->window->saveLoadPage());
        // The error reporter is cleared, so the report opens a real message box instead of being
        // collected into the fixture's list.
        f->window->setErrorReporter({});
        auto *read = f->child<QPushButton>("ButtonAlleDatenLesen");
        read->setFocus();
        QTRY_VERIFY(read->hasFocus());
        f->port->answer = true;
        f->port->silentAfter = int(f->port->written.size()) + 2;
        QTest::keyClick(read, Qt::Key_Space);
        const TransferRun &run = f->window->session().run();
        QVERIFY(run.isActive());
        // The box stays until the run has ended behind it.
        QTimer closer;
        // Polls every 10 ms. It clicks OK only once a box is visible and the run has already ended
        // behind it.
        connect(&closer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->isVisible() && !run.isActive())
                box->button(QMessageBox::Ok)->click();
        });
        closer.start(10);
        // This call returns only after the box is closed, which is why the timer has to do the
        // closing.
        f->window->errorReport().show(QStringLiteral("Eine Meldung während des Lesens"));
        closer.stop();
        QVERIFY(!run.isActive());
        // The box took the activation, so the window is activated again before the focus is
        // compared.
        f->activate();
        QTRY_COMPARE(QApplication::focusWidget(), read);
    }

    // The working file's path shows both its ends with "…" between them,
    // and the whole as tooltip and description.
    void longPathIsElidedInTheMiddle()
    {
        // Segments are appended until the folder path is at least 200 characters long, far wider
        // than either label.
        QString folder = f->folder();
        while (folder.size() < 200)
            folder += QStringLiteral("Standortkonfigurationen/");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("Velmora.ini");
        f->start();
        // The chooser ignores its arguments and always returns the long path, so the click on
        // Button7 picks that file without a dialog.
        f->window->setFileChooser([&](QWidget *, bool) { return path; });
        f->goOnline("311");
        f->showPage(f->window->saveLoadPage());
        QTest::mouseClick(f->child<QPushButton>("Button7"), Qt::LeftButton);
        // LabelIniName1 lives on the points page, so that page is shown before the label is
        // measured.
        for (const char *name : {"LabelIniName2", "LabelIniName1"}) {
            if (QLatin1String(name) == QLatin1String("LabelIniName1"))
                f->showPage(f->window->pointsPage());
            auto *label = f->child<QLabel>(name);
            const QString shown = label->text();
            QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
            // The part before the ellipsis must be the start of the real path, and the part after
            // must end with the file name.
            QVERIFY(path.startsWith(shown.section(QChar(0x2026), 0, 0)));
            QVERIFY(shown.endsWith(QStringLiteral("Velmora.ini")));
            // The elided text must fit the label's contents rectangle in the label's own font.
            QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
            QCOMPARE(label->toolTip(), path);
            QCOMPARE(accessibleText(label, QAccessible::Description), path);
        }
    }

    // Offline, only the first page and the toggled monitor page are shown, so Ctrl+Tab must
    // alternate between those two.
    void ctrlTabSkipsHiddenPages()
    {
        f->start();
        f->window->toggleMonitor();
        f->activate();
        QWidget *list = f->child("cb_COM_Port");
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f->window->pageControl()->currentWidget(), f->window->monitorPage());
        // The focus moved to the new page, so the second key is sent to whatever control now holds
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f->window->pageControl()->currentWidget(), f->window->firstPage());
    }

    // Space on a run button starts the run; the focus waits on the progress
    // bar while the button is disabled, not on the next button (a second
    // Space would open the file dialog), and comes back when the run ends.
    void focusStaysWithTheRunOfItsButton()
    {
        // A Space press starts the run. The checks hold both while the run is active and after it
        // is aborted.
        f->start();
        f->goOnline("311");
        f->activate();
        f->showPage(f->window->saveLoadPage());
        auto *read = f->child<QPushButton>("ButtonAlleDatenLesen");
        read->setFocus();
        QTRY_VERIFY(read->hasFocus());
        QTest::keyClick(read, Qt::Key_Space);
        QVERIFY(f->window->session().run().isActive());
        auto *progress = f->child<QProgressBar>("ProgressAnzeige");
        // While the run is active the button is disabled, so the focus rests on the progress bar.
        // A second Space then cannot reach another button.
        QCOMPARE(QApplication::focusWidget(), progress);
        QCOMPARE(accessibleText(progress, QAccessible::Name), QStringLiteral("Fortschritt"));
        // Aborting ends the run at once, and the focus is already back on the button at the next
        // line.
        f->window->session().run().abort(RunResult::Outcome::Stopped);
        QCOMPARE(QApplication::focusWidget(), read);
        // Once the run is over the progress bar takes no focus, so it is not a Tab stop outside a
        // run.
        QCOMPARE(progress->focusPolicy(), Qt::NoFocus);
    }

    // Each row gives the control and the expected name in the given language. The names are taken
    // from the labels shown beside the controls.
    void namesComeFromTheVisibleLabels_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("port list") << 0 << "cb_COM_Port" << "COM Port auswählen:";
        QTest::newRow("address stepper") << 0 << "UpDown3" << "QVR Adresse";
        QTest::newRow("product stepper, English") << 1 << "UpDown2" << "Product no";
        QTest::newRow("quality of point 3") << 0 << "ComboBox12" << "Produktqualität 3";
        QTest::newRow("EDV number of point 10, English") << 1 << "ComboBoxEdvZP10" << "EDP number 10";
        QTest::newRow("product name") << 1 << "Edit5" << "product name";
        QTest::newRow("printer model") << 0 << "cbDruckerModell" << "Druckermodell";
        QTest::newRow("German flag") << 1 << "Image1" << "Deutsch";
        QTest::newRow("English flag") << 0 << "Image2" << "English";
        QTest::newRow("mail link") << 0 << "LabelMailto" << "mailto:service@example.com";
        QTest::newRow("points read, German") << 0 << "ButtonKonfigurationLesen" << "Zapfstellen lesen";
        QTest::newRow("product write, English") << 1 << "Button5" << "Write product";
        QTest::newRow("points light") << 0 << "StatusLightQualitaet" << "Statusanzeige Zapfstellen";
        QTest::newRow("product light, English") << 1 << "StatusLightProdukt" << "Status light of the product";
        QTest::newRow("progress bar, English") << 1 << "ProgressAnzeige" << "Progress";
        // Buttons captioned "Lesen" or "Schreiben" on several pages.
        QTest::newRow("read all") << 0 << "ButtonAlleDatenLesen" << "Alle Daten lesen";
        QTest::newRow("write all, English") << 1 << "ButtonAlleDatenSchreiben" << "Write all data";
        QTest::newRow("interface read") << 0 << "ButtonReadInterface" << "Interface lesen";
        QTest::newRow("printer read, English") << 1 << "ButtonDruckerAuslesen" << "Read printer";
        QTest::newRow("printer write") << 0 << "ButtonDruckerSchreiben" << "Drucker schreiben";
    }
    // The window starts in the other language's index only when the row asks for it;
    // startWithAllPages switches to the row's language.
    void namesComeFromTheVisibleLabels()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, name);
        startWithAllPages(language);
        QCOMPARE(accessibleText(f->child(control), QAccessible::Name), name);
    }

    // The window's own controls: the role a screen reader announces and
    // the action it offers first.
    void controlsHaveTheirRoleAndAction_data()
    {
        // Only the first action name is compared, because that is the one a screen reader offers
        // by default.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("action");
        QTest::newRow("port list") << "cb_COM_Port" << int(QAccessible::ComboBox)
                                   << QAccessibleActionInterface::showMenuAction();
        QTest::newRow("quality list") << "ComboBox12" << int(QAccessible::ComboBox)
                                      << QAccessibleActionInterface::showMenuAction();
        QTest::newRow("address stepper") << "UpDown3" << int(QAccessible::SpinBox)
                                         << QAccessibleActionInterface::increaseAction();
        QTest::newRow("flag") << "Image1" << int(QAccessible::Button) << QAccessibleActionInterface::pressAction();
        QTest::newRow("mail link") << "LabelMailto" << int(QAccessible::Link)
                                   << QAccessibleActionInterface::pressAction();
    }
    // Every control is checked in German. Role and action do not depend on the language.
    void controlsHaveTheirRoleAndAction()
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, action);
        startWithAllPages(0);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(f->child(control));
        QVERIFY(face);
        QCOMPARE(int(face->role()), role);
        QVERIFY(face->actionInterface());
        QCOMPARE(face->actionInterface()->actionNames().value(0), action);
    }

    // Each row names the page and the control that Tab, starting from the tab bar, must reach on
    // that page.
    void tabReachesSteppersFlagsAndLinks_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::newRow("address stepper") << "TabSheet2" << "UpDown3";
        QTest::newRow("product stepper") << "TabSheet2" << "UpDown2";
        QTest::newRow("German flag") << "TabSheet1" << "Image1";
        QTest::newRow("English flag") << "TabSheet1" << "Image2";
        QTest::newRow("web link") << "TabSheet1" << "LabelUrl";
        QTest::newRow("mail link") << "TabSheet1" << "LabelMailto";
    }
    // The tab bar is focused after the page is set, so the chain starts where a user switching
    // pages would start.
    void tabReachesSteppersFlagsAndLinks()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        startWithAllPages(0);
        f->activate();
        f->window->pageControl()->setCurrentWidget(f->child(page));
        f->window->pageControl()->tabBar()->setFocus();
        QVERIFY(tabReaches(f->child(control)));
    }

    // Keys step the focused stepper as its arrows do, and so do a screen
    // reader's increase and decrease.
    void keysAndActionsStepTheSteppers_data()
    {
        // Each row gives the stepper, a key or an action, the label that shows the stepper's
        // value, and the text expected after one step.
        QTest::addColumn<QString>("stepper");
        QTest::addColumn<int>("key");       // 0: the accessible action instead
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        const QString increase = QAccessibleActionInterface::increaseAction();
        const QString decrease = QAccessibleActionInterface::decreaseAction();
        // A fresh window's address shows a value from which one step up gives "1" and one step
        // down wraps to "N". The product stepper likewise gives "2" up and wraps to "20" down.
        QTest::newRow("address, right") << "UpDown3" << int(Qt::Key_Right) << "" << "Label59" << "1";
        QTest::newRow("address, up") << "UpDown3" << int(Qt::Key_Up) << "" << "Label59" << "1";
        QTest::newRow("address, left wraps") << "UpDown3" << int(Qt::Key_Left) << "" << "Label59" << "N";
        QTest::newRow("address, down wraps") << "UpDown3" << int(Qt::Key_Down) << "" << "Label59" << "N";
        QTest::newRow("address, increase") << "UpDown3" << 0 << increase << "Label59" << "1";
        QTest::newRow("product, right") << "UpDown2" << int(Qt::Key_Right) << "" << "Label50" << "2";
        QTest::newRow("product, left wraps") << "UpDown2" << int(Qt::Key_Left) << "" << "Label50" << "20";
        QTest::newRow("product, decrease") << "UpDown2" << 0 << decrease << "Label50" << "20";
    }
    void keysAndActionsStepTheSteppers()
    {
        QFETCH(QString, stepper);
        QFETCH(int, key);
        QFETCH(QString, action);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        startWithAllPages(0);
        f->activate();
        f->showPage(f->window->pointsPage());
        QWidget *arrows = f->child(stepper);
        if (key != 0) {
            arrows->setFocus();
            QTRY_VERIFY(arrows->hasFocus());
            QTest::keyClick(arrows, Qt::Key(key));
        } else {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(arrows);
            QVERIFY(face && face->actionInterface());
            face->actionInterface()->doAction(action);
        }
        QCOMPARE(f->child<QLabel>(label)->text(), shown);
        // The accessible Value is the label's text, such as "N", and not the stepper's number.
        QCOMPARE(accessibleText(arrows, QAccessible::Value), shown);
    }

    void flagsAndLinksArePressedWithKeys_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("opened");
        // An empty `opened` means no address may be opened. For the flags, the key must change the
        // language instead.
        QTest::newRow("English flag, space") << "Image2" << int(Qt::Key_Space) << 1 << "";
        QTest::newRow("German flag, return") << "Image1" << int(Qt::Key_Return) << 0 << "";
        QTest::newRow("web link, enter") << "LabelUrl" << int(Qt::Key_Enter) << 0 << "https://www.example.com";
    }
    void flagsAndLinksArePressedWithKeys()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, language);
        QFETCH(QString, opened);
        QString seen;
        // A stored language is written before start, so the key's change can be seen in the file
        // afterwards.
        f->writeIni("[Speech]\r\nSpeech=1\r\n");
        f->start();
        f->window->setAddressOpener([&seen](const QString &address) {
            seen = address;
            return true;
        });
        // The window is set to the other language first. Otherwise pressing the flag would leave
        // everything as it was and prove nothing.
        f->window->setLanguage(1 - language); // the key must change it
        f->activate();
        QWidget *target = f->child(control);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(seen, opened);
        if (opened.isEmpty()) {
            QCOMPARE(f->window->language(), language);
            // For example, on the German-flag row the window is set to 1, Return switches it to 0,
            // and "0" must then be stored under [Speech].
            QCOMPARE(f->stored("Speech", "Speech"), QString::number(language));
        }
    }

    void statusLightsSayWhatTheyShow_data()
    {
        // A lit light reads as red, not yet confirmed. An unlit light reads as green, confirmed.
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("lit");
        QTest::addColumn<QString>("text");
        QTest::newRow("German, lit") << 0 << true << "Rot: vom Velmora noch nicht bestätigt";
        QTest::newRow("German, confirmed") << 0 << false << "Grün: vom Velmora bestätigt";
        QTest::newRow("English, lit") << 1 << true << "Red: not yet confirmed by the Velmora";
        QTest::newRow("English, confirmed") << 1 << false << "Green: confirmed by the Velmora";
    }
    void statusLightsSayWhatTheyShow()
    {
        QFETCH(int, language);
        QFETCH(bool, lit);
        QFETCH(QString, text);
        // The window starts in the other language and is then switched, so the texts are checked
        // after a language change and not only at start.
        startWithAllPages(1 - language);
        f->window->setLanguage(language); // follows a switch
        for (const char *name : {"StatusLightQualitaet", "StatusLightProdukt", "StatusLightDrucker",
                                 "ApdStatusLightInterface"}) {
            auto *light = f->child<StatusLight>(name);
            // The same lit state is set on each of the four lights, and each must report the
            // matching text.
            light->setLit(lit);
            QCOMPARE(light->toolTip(), text);
            QCOMPARE(accessibleText(light, QAccessible::Description), text);
            // The spoken text sits in the tooltip and the description. The name only has to be
            // present.
            QVERIFY(!accessibleText(light, QAccessible::Name).isEmpty());
        }
    }
};

// QTEST_MAIN provides a full application object, which the widgets under test need.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

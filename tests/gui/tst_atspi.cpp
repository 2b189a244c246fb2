// The window as a screen reader hears it: the events Qt's bridge sends on the
// accessibility bus (AT-SPI), recorded by a second connection to that bus
// that registers for them as a screen reader does. Runs under the xcb
// platform with a session bus of its own (see atspi-session.sh).

#include "WindowFixture.h"

#include "core/TransferRun.h"
#include "gui/ElidedLabel.h"
#include "gui/PointsPage.h"
#include "gui/PrinterPage.h"
#include "gui/SaveLoadPage.h"
#include "texts/ErrorTexts.h"
#include "texts/Texts.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// One event as a screen reader receives it, with what its source was when
// it arrived.
struct SpokenEvent
{
    QString kind;   // "focus", "state-changed:focused", "state-changed:showing", "property-change:..."
    int detail = 0; // 1: the state was set
    QString path;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QString objectName;
    QString focusedThen; // the control that held the focus when it arrived
    // The source or its nearest widget holds the keyboard focus, or held
    // it since the step began (a page change passes the focus on).
    bool holdsFocus = false;
    // Names of its ancestors, nearest first, that a screen reader speaks as
    // the context of a new focus (panels, pages, groups with a name).
    QStringList context;

    QString describe() const
    {
        return QStringLiteral("%1(%2) %3 \"%4\" [%5] (focus on %6)")
            .arg(kind)
            .arg(detail)
            .arg(objectName.isEmpty() ? path : objectName, name, context.join(u" / "), focusedThen);
    }
    bool isFocus() const
    {
        return kind == QLatin1String("focus") || (kind == QLatin1String("state-changed:focused") && detail == 1);
    }
};

bool isSpokenContext(QAccessible::Role role)
{
    return role == QAccessible::Pane || role == QAccessible::Grouping || role == QAccessible::PageTab
           || role == QAccessible::PropertyPage;
}

QAccessible::Id idOfPath(const QString &path)
{
    return path.section(u'/', -1).toUInt();
}

} // namespace

// Registers for the events a screen reader listens to and records them.
class AtSpiListener : public QObject
{
    Q_OBJECT
public:
    QList<SpokenEvent> events;
    // The widgets that held the focus since the last take().
    QSet<const QObject *> focusHolders;

    // Connects to the accessibility bus of the session; false with the
    // reason when there is none.
    bool start(QString *why)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now)
                focusHolders.insert(now);
        });
        QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                         QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusReply<QString> address = QDBusConnection::sessionBus().call(ask);
        if (!address.isValid()) {
            *why = QStringLiteral("no accessibility bus: ") + address.error().message();
            return false;
        }
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address.value(), QStringLiteral("screen-reader-stand-in")));
        if (!m_bus->isConnected()) {
            *why = QStringLiteral("cannot connect to ") + address.value();
            return false;
        }
        const QString object = QStringLiteral("org.a11y.atspi.Event.Object");
        for (const char *member : {"StateChanged", "PropertyChange"}) {
            m_bus->connect(QString(), QString(), object, QLatin1String(member), this,
                           SLOT(received(QDBusMessage)));
        }
        m_bus->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Focus"), QStringLiteral("Focus"),
                       this, SLOT(received(QDBusMessage)));
        for (const char *event : {"object:", "focus:"}) {
            QDBusMessage reg = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
            reg << QString::fromLatin1(event) << QStringList() << QString();
            const QDBusMessage answer = m_bus->call(reg);
            if (answer.type() == QDBusMessage::ErrorMessage) {
                *why = QStringLiteral("the registry refuses listeners: ") + answer.errorMessage();
                return false;
            }
        }
        return true;
    }

    // Waits until every event sent so far has arrived: a marker sent after
    // them through the same connection comes last. Each marker is an object
    // of its own, so that a late one of an earlier wait is not taken for it.
    bool settle()
    {
        auto marker = std::make_unique<QWidget>();
        marker->setAccessibleName(QStringLiteral("marker"));
        QAccessibleEvent event(marker.get(), QAccessible::NameChanged);
        const QString path = QStringLiteral("/org/a11y/atspi/accessible/%1")
                                 .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(marker.get())));
        m_markerPaths.insert(path);
        m_markers.push_back(std::move(marker));
        QAccessible::updateAccessibility(&event);
        for (int waited = 0; waited < 100; ++waited) {
            for (const SpokenEvent &e : std::as_const(events)) {
                if (e.path == path)
                    return true;
            }
            QTest::qWait(20);
            // The bridge sends events only once it has seen the listener
            // register; until then the marker is sent again.
            if (waited % 10 == 9)
                QAccessible::updateAccessibility(&event);
        }
        return false;
    }

    // The events since the last call, the markers left out.
    QList<SpokenEvent> take()
    {
        QList<SpokenEvent> taken;
        for (const SpokenEvent &e : std::as_const(events)) {
            if (!m_markerPaths.contains(e.path))
                taken << e;
        }
        events.clear();
        focusHolders.clear();
        if (QWidget *focused = QApplication::focusWidget())
            focusHolders.insert(focused);
        return taken;
    }

private slots:
    void received(const QDBusMessage &message)
    {
        SpokenEvent e;
        const QList<QVariant> args = message.arguments();
        const QString type = args.value(0).toString();
        e.kind = message.member() == QLatin1String("Focus")
                     ? QStringLiteral("focus")
                     : (message.member() == QLatin1String("StateChanged") ? QStringLiteral("state-changed:")
                                                                          : QStringLiteral("property-change:"))
                           + type;
        e.detail = args.value(1).toInt();
        e.path = message.path();
        if (QWidget *focused = QApplication::focusWidget())
            e.focusedThen = focused->objectName();
        if (QAccessibleInterface *face = QAccessible::accessibleInterface(idOfPath(e.path)); face && face->isValid()) {
            e.role = face->role();
            e.name = face->text(QAccessible::Name);
            e.description = face->text(QAccessible::Description);
            QAccessibleInterface *carrier = face;
            while (carrier && !carrier->object())
                carrier = carrier->parent();
            if (carrier) {
                e.objectName = QString::fromLatin1(carrier->object()->metaObject()->className()) + u' '
                               + carrier->object()->objectName();
                e.holdsFocus = focusHolders.contains(carrier->object());
            }
            for (QAccessibleInterface *up = face->parent(); up; up = up->parent()) {
                if (isSpokenContext(up->role()) && !up->text(QAccessible::Name).isEmpty())
                    e.context << up->text(QAccessible::Name);
                if (up->role() == QAccessible::Window || up->role() == QAccessible::Application)
                    break;
            }
        }
        events << e;
    }

private:
    std::unique_ptr<QDBusConnection> m_bus;
    // Kept while the test runs, so that no other object gets their paths.
    std::vector<std::unique_ptr<QWidget>> m_markers;
    QSet<QString> m_markerPaths;
};

class TestAtSpi : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    std::unique_ptr<AtSpiListener> reader;

    // The events of the last step, failing on a focus event from an object
    // that does not hold the focus.
    QList<SpokenEvent> step(const char *what)
    {
        // VELMORA_ATSPI_PAUSE=ms gives a real screen reader listening along
        // time to speak each step.
        if (const int pause = qEnvironmentVariableIntValue("VELMORA_ATSPI_PAUSE"); pause > 0)
            QTest::qWait(pause);
        if (!reader->settle())
            qWarning("%s: the marker event did not arrive", what);
        const QList<SpokenEvent> events = reader->take();
        // VELMORA_ATSPI_LOG=1 prints every step's events.
        if (qEnvironmentVariableIsSet("VELMORA_ATSPI_LOG")) {
            qInfo("== %s: %d events", what, int(events.size()));
            for (const SpokenEvent &e : events)
                qInfo("  %s", qPrintable(e.describe()));
        }
        QStringList stolen;
        for (const SpokenEvent &e : events) {
            if (e.isFocus() && !e.holdsFocus)
                stolen << e.describe();
        }
        if (!stolen.isEmpty())
            m_faults << QStringLiteral("%1: focus events from objects without the focus:\n  %2")
                            .arg(QLatin1String(what), stolen.join(QStringLiteral("\n  ")));
        return events;
    }

    // The step's events must speak `text`: an announcement that shows it,
    // or the focus arriving on a control that names or describes it.
    void expectSpoken(const QList<SpokenEvent> &events, const QString &text, const char *what)
    {
        for (const SpokenEvent &e : events) {
            const bool announced = e.kind == QLatin1String("state-changed:showing") && e.detail == 1
                                   && (e.role == QAccessible::Notification || e.role == QAccessible::Alert)
                                   && e.name.contains(text);
            const bool focused = e.isFocus() && e.holdsFocus
                                 && (e.name.contains(text) || e.description.contains(text));
            if (announced || focused)
                return;
        }
        QStringList heard;
        for (const SpokenEvent &e : events)
            heard << e.describe();
        m_faults << QStringLiteral("%1: nothing speaks \"%2\"; events:\n  %3")
                        .arg(QLatin1String(what), text, heard.join(QStringLiteral("\n  ")));
    }

    // The page change is spoken with the page's name: the focus it ends on
    // lies on the page, which is named by its tab.
    void expectPageSpoken(const QList<SpokenEvent> &events, const QString &page, const char *what)
    {
        const auto last = std::find_if(events.crbegin(), events.crend(),
                                       [](const SpokenEvent &e) { return e.kind == QLatin1String("focus"); });
        if (last != events.crend() && (last->context.contains(page) || last->name == page))
            return;
        QStringList heard;
        for (const SpokenEvent &e : events)
            heard << e.describe();
        m_faults << QStringLiteral("%1: the page \"%2\" is not spoken; events:\n  %3")
                        .arg(QLatin1String(what), page, heard.join(QStringLiteral("\n  ")));
    }

    void ctrlTab()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    }

    void focusOn(const char *name)
    {
        QWidget *w = f->child(name);
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
    }

    QStringList m_faults;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the xcb platform with an accessibility bus (atspi-session.sh)");
        reader = std::make_unique<AtSpiListener>();
        QString why;
        if (!reader->start(&why))
            QFAIL(qPrintable(why));
        QVERIFY2(reader->settle(), "the bridge sends no events to a registered listener");
    }
    void init()
    {
        f = std::make_unique<WindowFixture>();
        m_faults.clear();
    }
    void cleanup()
    {
        f.reset();
        reader->settle();
        reader->take();
    }
    void cleanupTestCase() { reader.reset(); }

    // Connect, change pages with Ctrl+Tab, read everything, step the
    // address, and a read cut short by a gateway that stops answering.
    void journeyIsHeardAsItHappens()
    {
        f->start();
        f->activate();
        step("start");
        const Language german = Language::German;

        // Connect: the focus stays on the connect button; the gateway does
        // not answer the first polls, which the status bar says.
        auto *connect = f->child<QPushButton>("Button1");
        connect->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(connect->hasFocus());
        step("focus on connect");
        f->connectToCom3();
        step("connecting");
        for (int poll = 0; poll < GatewaySession::UnansweredPollLimit; ++poll)
            f->window->session().pollOnce();
        auto *hint = f->child<ElidedLabel>("StatusHint");
        QVERIFY(hint->isVisible());
        expectSpoken(step("no answer"), hint->fullText(), "no answer");
        f->port->answer = true;
        f->port->reply(PollReply());
        f->port->reply("cV311");
        step("connect");

        // Ctrl+Tab to the configuration page, then on to save/load.
        ctrlTab();
        QCOMPARE(f->window->pageControl()->currentWidget(), f->window->pointsPage());
        expectPageSpoken(step("Ctrl+Tab to the configuration"), Word(Words::ConfigurationTab, german),
                         "Ctrl+Tab to the configuration");
        f->window->pageControl()->setCurrentWidget(f->window->printerPage());
        step("printer page");
        ctrlTab();
        QCOMPARE(f->window->pageControl()->currentWidget(), f->window->saveLoadPage());
        expectPageSpoken(step("Ctrl+Tab to save/load"), Word(Words::SaveLoadTab, german),
                         "Ctrl+Tab to save/load");

        // Read everything.
        focusOn("ButtonAlleDatenLesen");
        step("focus on read-all");
        const TransferRun &run = f->window->session().run();
        QSignalSpy ended(&run, &TransferRun::finished);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(ended.count(), 1);
        expectSpoken(step("read-all"), QStringLiteral("OK"), "read-all");

        // Step the address on the configuration page.
        f->window->pageControl()->setCurrentWidget(f->window->pointsPage());
        focusOn("UpDown3");
        step("focus on the address");
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTRY_COMPARE(f->child<QLabel>("Label59")->text(), QStringLiteral("3"));
        step("address steps");

        // A read cut short: the gateway stops answering.
        f->window->pageControl()->setCurrentWidget(f->window->saveLoadPage());
        focusOn("ButtonAlleDatenLesen");
        f->port->silentAfter = int(f->port->written.size()) + 10;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(ended.count(), 2);
        expectSpoken(step("read cut short"), Word(Words::RecordsStored, german).arg(run.recordsStored()).arg(run.total()),
                     "read cut short");

        for (const QString &fault : std::as_const(m_faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(m_faults.isEmpty(), "a screen reader would hear it wrong (see the warnings)");
    }
};

QTEST_MAIN(TestAtSpi)
#include "tst_atspi.moc"

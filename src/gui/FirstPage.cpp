/*
 * Wires the first page. The connect button starts, cancels or ends a link through GatewaySession,
 * and the session's state changes enable or disable the port list and recaption the button. Open
 * failures appear in a box that names the port. Event filters reread the ports before the list's
 * popup opens, turn a double click on the logo into a monitor toggle, and show a hand cursor and
 * bold text on hovered links. The opening port's name is kept from the click until the session
 * reports Connecting or Closed, so a later failure can name it.
 */
#include "gui/FirstPage.h"

#include "core/Errors.h"
#include "core/GatewaySession.h"
#include "core/NetworkPort.h"
#include "texts/ErrorTexts.h"
#include "texts/ReasonTexts.h"
#include "texts/Texts.h"
#include "gui/AboutLinks.h"
#include "gui/ErrorReport.h"
#include "gui/Fonts.h"
#include "gui/JpegImage.h"
#include "gui/LabelButton.h"
#include "gui/PortList.h"

#include "ui_TabSheet1.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace {

// The hand cursor is pushed once and popped once, so that moving from one
// link straight onto the other keeps it and other override cursors survive.
bool handCursorShown = false;

void showHandCursor(bool show)
{
    // Repeated calls with the same value do nothing, so two Enters push one cursor and a Leave
    // without an Enter pops none.
    if (show == handCursorShown)
        return;
    handCursorShown = show;
    if (show)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    else
        QApplication::restoreOverrideCursor();
}

// A press that opens the port list's drop-down: the list is read again
// first, so that new ports are in the popup.
bool opensPopup(QComboBox *box, QEvent *event)
{
    // Only a left-button press counts as opening the popup.
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_F4:
        return key->modifiers() == Qt::NoModifier;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt with Up or Down opens it, even when other modifiers are held as well.
        return key->modifiers() & Qt::AltModifier;
    case Qt::Key_Space:
        return !box->isEditable();
    default:
        return false;
    }
}

void showPicture(QLabel *label, const char *resource, bool sizeToContent)
{
    const QImage image = LoadJpeg(QString::fromLatin1(resource));
    if (image.isNull())
        return; // a damaged picture leaves its place empty
    label->setPixmap(QPixmap::fromImage(image));
    // Only the logo takes the picture's size; the flags keep the size the form gives them.
    if (sizeToContent)
        label->resize(image.size());
}

} // namespace

FirstPage::FirstPage(GatewaySession &session, const ErrorReport &report, const WindowLanguage &language, const QString &portsFolder,
                     QWidget *parent)
    : QWidget(parent), m_session(session), m_report(report), m_language(language), m_portsFolder(portsFolder),
      m_ui(std::make_unique<Ui::TabSheet1>())
{
    setFont(PageFont(11));
    m_ui->setupUi(this);
    m_ui->LabelTitel->setFont(PageFont(12, true));
    SetTextColour(m_ui->LabelTitel, QColor(188, 207, 19));
    for (QLabel *link : {m_ui->LabelUrl, m_ui->LabelMailto}) {
        QFont font = PageFont(11);
        font.setUnderline(true);
        link->setFont(font);
        SetTextColour(link, Qt::blue);
    }
    SetTextColour(m_ui->Label8, DarkShadow);
    SetTextColour(m_ui->lVERSION, DarkShadow);

    // Guarded reports whatever a handler throws, such as the NumberError for a port name without a
    // number, through m_report instead of letting it pass through Qt.
    connect(m_ui->Button1, &QPushButton::clicked, this, Guarded(m_report, [this] { connectButtonClicked(); }));
    connect(&m_session, &GatewaySession::stateChanged, this,
            Guarded(m_report, [this](GatewaySession::State state) { sessionStateChanged(state); }));
    connect(&m_session, &GatewaySession::openFailed, this,
            Guarded(m_report, [this](const PortFailure &failure) { showOpenFailure(failure); }));
    m_ui->cb_COM_Port->installEventFilter(this);
    setupAbout();
}

FirstPage::~FirstPage()
{
    // A page closed under the mouse gets no leave event.
    showHandCursor(false);
}

void FirstPage::setupAbout()
{
    // The resources sit in a static library: without this call the linker
    // drops them.
    Q_INIT_RESOURCE(pictures);
    showPicture(m_ui->Image, ":/pictures/logo.jpg", true);
    showPicture(m_ui->Image1, ":/pictures/flag_de.jpg", false);
    showPicture(m_ui->Image2, ":/pictures/flag_gb.jpg", false);
    for (QLabel *label : std::initializer_list<QLabel *>{m_ui->Image, m_ui->LabelUrl, m_ui->LabelMailto})
        label->installEventFilter(this);
    m_ui->Image->setAccessibleName(Phrase(Phrases::MakerLogo));
    // Each flag is named in its own language, as language choosers are.
    m_ui->Image1->setAccessibleName(Word(Words::LanguageName, Language::German));
    m_ui->Image2->setAccessibleName(Word(Words::LanguageName, Language::English));
    connect(m_ui->LabelUrl, &LabelButton::clicked, this, Guarded(m_report, [this] { openWebAddress(); }));
    connect(m_ui->LabelMailto, &LabelButton::clicked, this, Guarded(m_report, [this] { openMailAddress(); }));
    // Image1, named in German, emits 0; Image2, named in English, emits 1.
    connect(m_ui->Image1, &LabelButton::clicked, this, [this] { emit languageChosen(0); });
    connect(m_ui->Image2, &LabelButton::clicked, this, [this] { emit languageChosen(1); });
}

bool FirstPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->cb_COM_Port) {
        // Disabled while the link is open: the open port's entry must not move.
        if (opensPopup(m_ui->cb_COM_Port, event) && m_ui->cb_COM_Port->isEnabled())
            RunGuarded(m_report, [this] { ListSerialPorts(m_ui->cb_COM_Port, m_portsFolder, m_language.current()); });
        // Returning false lets the combo box handle the press itself, so the popup opens on the
        // list that was just reread.
        return false;
    }
    if (watched == m_ui->Image) {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        emit monitorToggleRequested();
        // The double click is consumed; every other event on the logo passes on.
        return true;
    }
    // The only other filtered objects are the two link labels.
    if (event->type() == QEvent::Enter)
        RunGuarded(m_report, [&] { showLinkHovered(watched, true); });
    else if (event->type() == QEvent::Leave)
        RunGuarded(m_report, [&] { showLinkHovered(watched, false); });
    return false;
}

void FirstPage::shown()
{
    QComboBox *box = m_ui->cb_COM_Port;
    if (!box->isEnabled())
        return;
    ListSerialPorts(box, m_portsFolder, m_language.current());
    // Each showing resets the choice to the first port; an empty list keeps index -1.
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

void FirstPage::connectButtonClicked()
{
    // While a server far away is being reached the button cancels.
    if (m_session.isOpening()) {
        m_session.cancelConnect();
        return;
    }
    if (m_session.isOpen()) {
        emit disconnectRequested();
        return;
    }
    // The number comes from the text after the first "COM" is removed: "COM3" gives 3, while
    // "ttyUSB0" or an empty list leaves no number and throws NumberError.
    const QString portName = m_ui->cb_COM_Port->currentText();
    QString digits = portName;
    const qsizetype com = digits.indexOf(QLatin1String("COM"));
    if (com >= 0)
        digits.remove(com, 3);
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok)
        throw NumberError(digits);

    // The rebuilt name turns "COM03" into "COM3" and is looked up without regard to case; index -1
    // means no item data applies.
    const QString name = QStringLiteral("COM%1").arg(number);
    const int index = m_ui->cb_COM_Port->findText(name, Qt::MatchFixedString);
    // An address file that names no port: which file, and what is wrong with it.
    if (const QString problem = index >= 0 ? m_ui->cb_COM_Port->itemData(index, PortProblemRole).toString() : QString();
        !problem.isEmpty()) {
        // The name is set so that showOpenFailure names the port; no connection is started.
        m_openingName = name;
        showOpenFailure(problem, false);
        return;
    }
    // A timeout of 0 or less, or a port that is not in the list, uses the network port's default.
    const int timeoutMs = index >= 0 ? m_ui->cb_COM_Port->itemData(index, ConnectTimeoutRole).toInt() : 0;
    m_session.setConnectTimeout(timeoutMs > 0 ? timeoutMs : NetworkPort::DefaultConnectTimeoutMs);
    m_openingName = name;
    m_openingLabel = portName;
    m_openingDevice = index >= 0 ? m_ui->cb_COM_Port->itemData(index, Qt::UserRole).toString() : QString();
    m_session.startConnect(m_openingDevice);
}

void FirstPage::sessionStateChanged(GatewaySession::State state)
{
    switch (state) {
    case GatewaySession::State::Opening:
        showLinkOpen(true);
        break;
    case GatewaySession::State::Connecting:
        // m_openingName is set only for a link this page started, so linkOpened fires once per
        // click even if Connecting comes again.
        if (!m_openingName.isEmpty()) {
            m_openingName.clear();
            emit linkOpened(m_openingLabel, m_openingDevice);
        }
        showLinkOpen(true);
        break;
    case GatewaySession::State::Closed:
        // A failure is reported right after: it names the port.
        m_closedName = std::exchange(m_openingName, QString());
        showLinkOpen(false);
        break;
    case GatewaySession::State::Online:
        break;
    }
}

void FirstPage::showOpenFailure(const PortFailure &failure)
{
    const Language language = m_language.current();
    showOpenFailure(PortFailureReason(failure, language), failure.isPermissionError());
}

void FirstPage::showOpenFailure(const QString &reason, bool permissionHint)
{
    // The opening name is taken when it is still set, as for a problem found before any connect;
    // otherwise the name saved at Closed is used. Either way it is cleared, so it names one
    // failure only.
    const QString name =
        m_openingName.isEmpty() ? std::exchange(m_closedName, QString()) : std::exchange(m_openingName, QString());
    const Language language = m_language.current();
    QString text = Word(Words::CannotOpenComPort, language);
    // An empty reason leaves only the general text, without the port's name.
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + name + QStringLiteral(": ") + reason;
    if (permissionHint)
        text += QStringLiteral("\n\n") + Word(Words::PermissionHint, language);
    QMessageBox box(QMessageBox::Information, Phrase(Phrases::AppCaption), text, QMessageBox::Ok, window());
    box.setObjectName(QStringLiteral("OpenPortFailed"));
    box.exec();
}

void FirstPage::showLinkOpen(bool open)
{
    m_ui->cb_COM_Port->setEnabled(!open);
    refreshCaptions();
}

void FirstPage::refreshCaptions()
{
    // Opening is checked before open, so a link that is still being reached shows the cancel
    // caption.
    const Words caption = m_session.isOpening() ? Words::CancelConnect
                          : m_session.isOpen()  ? Words::Disconnect
                                                : Words::Connect;
    m_ui->Button1->setText(Word(caption, m_language.current()));
}

void FirstPage::showVersion(const QString &version)
{
    m_ui->lVERSION->setText(version);
}

void FirstPage::focusConnectButton()
{
    m_ui->Button1->setFocus();
}

void FirstPage::setTitle(const QString &title)
{
    m_ui->LabelTitel->setText(title);
}

bool FirstPage::openAddress(const QString &address) const
{
    // The result tells whether the address opened: openWebAddress ignores it, and openMailAddress
    // shows a box when it is false.
    return m_opener ? m_opener(address) : OpenAddress(address);
}

void FirstPage::openWebAddress()
{
    try {
        openAddress(m_ui->LabelUrl->text());
    } catch (...) {
        // A web address that does not open is not reported.
    }
}

void FirstPage::openMailAddress()
{
    bool opened = false;
    try {
        // A throw counts as not opened and leads to the same box.
        opened = openAddress(MailTarget(m_ui->LabelMailto->text()));
    } catch (...) {
        opened = false;
    }
    if (opened)
        return;
    // English in both languages, a plain box without icon.
    QMessageBox box(QMessageBox::NoIcon, Phrase(Phrases::AppCaption), Phrase(Phrases::NoMailProgram),
                    QMessageBox::Ok, window());
    box.setObjectName(QStringLiteral("NoMailProgram"));
    box.exec();
}

void FirstPage::showLinkHovered(QObject *link, bool hovered)
{
    showHandCursor(hovered);
    auto *label = qobject_cast<QLabel *>(link);
    if (!label)
        return;
    QFont font = label->font();
    font.setBold(hovered);
    // The underline stays either way; only boldness follows the hover.
    font.setUnderline(true);
    label->setFont(font);
}

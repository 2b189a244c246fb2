#include "gui/Announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QSet>

namespace {

// The labels made announcing, while they live.
QSet<const QObject *> &announcingLabels()
{
    static QSet<const QObject *> labels;
    return labels;
}

class AccessibleAnnouncement : public QAccessibleWidget
{
public:
    explicit AccessibleAnnouncement(QLabel *label) : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *label = static_cast<const QLabel *>(widget());
        if (t == QAccessible::Name) {
            if (!label->accessibleName().isEmpty())
                return label->accessibleName();
            // A label that shows its text cut holds the whole as description.
            return label->accessibleDescription().isEmpty() ? label->text() : label->accessibleDescription();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *announcementFactory(const QString &, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (label && announcingLabels().contains(label))
        return new AccessibleAnnouncement(label);
    return nullptr;
}

} // namespace

void MakeAnnouncing(QLabel *label)
{
    static const bool installed = (QAccessible::installFactory(announcementFactory), true);
    Q_UNUSED(installed);
    announcingLabels().insert(label);
    QObject::connect(label, &QObject::destroyed, [](QObject *gone) { announcingLabels().remove(gone); });
    // A plain label's interface made before (setting a text makes one while
    // a screen reader listens) gives way to the notification's.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(label);
    if (face && face->role() != QAccessible::Notification)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

void Announce(QLabel *label)
{
    // Also while its page is not the current one: the outcome of a run
    // reaches the user on any page.
    if (label->isHidden())
        return;
    QAccessibleEvent shown(label, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

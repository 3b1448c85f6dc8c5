#include "tests/support/widgets/WindowLayout.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRubberBand>
#include <QSizeGrip>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

namespace testsupport {
namespace {

// A widget as the fault names it: its class, its object name, its text when it has one.
QString name(const QWidget& w)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        text = button->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(&w))
        text = group->title();
    QString result = QString::fromLatin1(w.metaObject()->className());
    if (!w.objectName().isEmpty())
        result += QStringLiteral(" \"%1\"").arg(w.objectName());
    if (!text.isEmpty())
        result += QStringLiteral(" '%1'").arg(text.left(40));
    return result;
}

QString geometry(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A widget outside its parent's layout that covers the parent whole: a wait or lock panel
// laid over everything on purpose.
bool coversItsParent(const QWidget& w)
{
    const QWidget* parent = w.parentWidget();
    return parent && w.geometry() == parent->rect() &&
           (!parent->layout() || parent->layout()->indexOf(&w) < 0);
}

// Widgets that float over others by design; among them a table lying over part of its own
// table, as fixed columns do.
bool floats(const QWidget& w)
{
    return qobject_cast<const QRubberBand*>(&w) || qobject_cast<const QFocusFrame*>(&w) ||
           qobject_cast<const QSizeGrip*>(&w) ||
           (qobject_cast<const QTableView*>(&w) &&
            qobject_cast<const QTableView*>(w.parentWidget()));
}

// Widgets whose inner parts Qt lays out itself: an editor inside a combo box or a spin box
// is meant to be lower than a free-standing one.
bool composite(const QWidget& w)
{
    return qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w);
}

// What a person sees of a widget's children: the ones shown inside it.
QList<QWidget*> shownChildren(const QWidget& parent)
{
    QList<QWidget*> children;
    for (QObject* o : parent.children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !w->isHidden() && !floats(*w) && !w->size().isEmpty())
            children << w;
    }
    return children;
}

// The contents of a scroll area move under its viewport: they may be larger than it.
bool scrollsInside(const QWidget& parent)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent.parentWidget());
    return area && area->viewport() == &parent;
}

// The smallest size at which a widget shows itself whole, as its layout would grant it.
QSize smallestWhole(const QWidget& w)
{
    const QSize hint = w.minimumSizeHint();
    const QSizePolicy policy = w.sizePolicy();
    auto least = [](int set, int hint, QSizePolicy::Policy p) {
        if (set > 0)
            return set;
        return p == QSizePolicy::Ignored ? 0 : std::max(hint, 0);
    };
    return {least(w.minimumWidth(), hint.width(), policy.horizontalPolicy()),
            least(w.minimumHeight(), hint.height(), policy.verticalPolicy())};
}

// Text widgets whose contents Qt cuts without a word when they are too small.
bool cutsText(const QWidget& w)
{
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        return !label->wordWrap() && !label->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        return !button->text().isEmpty();
    if (const auto* group = qobject_cast<const QGroupBox*>(&w))
        return !group->title().isEmpty();
    return qobject_cast<const QLineEdit*>(&w) != nullptr;
}

void checkSqueezed(const QString& window, const QWidget& w, QStringList& faults)
{
    if (!cutsText(w))
        return;
    const QSize smallest = smallestWhole(w);
    if (w.width() < smallest.width() || w.height() < smallest.height())
        faults << QStringLiteral("%1: %2 is %3x%4, too small to show whole (needs %5x%6)")
                      .arg(window, name(w))
                      .arg(w.width())
                      .arg(w.height())
                      .arg(smallest.width())
                      .arg(smallest.height());
}

void checkCaptions(const QString& window, const QHeaderView& header, QStringList& faults)
{
    if (header.orientation() != Qt::Horizontal || !header.model())
        return;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int i = 0; i < header.count(); ++i) {
        if (header.isSectionHidden(i) || header.sectionSize(i) <= 0)
            continue;
        const QAbstractItemModel& model = *header.model();
        const QString caption = model.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (caption.isEmpty())
            continue;
        const QVariant captionFont = model.headerData(i, Qt::Horizontal, Qt::FontRole);
        const QFontMetrics metrics(captionFont.isValid() ? captionFont.value<QFont>()
                                                         : header.font());
        int width = 0;
        for (const QString& line : caption.split(QLatin1Char('\n')))
            width = std::max(width, metrics.horizontalAdvance(line));
        const QString tip = model.headerData(i, Qt::Horizontal, Qt::ToolTipRole).toString();
        if (header.sectionSize(i) < width + 2 * margin && !tip.contains(caption))
            faults << QStringLiteral("%1: %2 column '%3' is %4 wide, its caption needs %5")
                          .arg(window, name(*header.parentWidget()), caption)
                          .arg(header.sectionSize(i))
                          .arg(width + 2 * margin);
    }
}

// A tool bar too short for its commands hides the last ones behind its extension button.
void checkToolBar(const QString& window, const QToolBar& bar, QStringList& faults)
{
    const auto* more = bar.findChild<const QWidget*>(QStringLiteral("qt_toolbar_ext_button"),
                                                     Qt::FindDirectChildrenOnly);
    if (more && !more->isHidden())
        faults << QStringLiteral("%1: %2 hides commands behind its extension button")
                      .arg(window, name(bar));
}

void checkChildren(const QString& window, const QWidget& parent, QStringList& faults)
{
    const QList<QWidget*> children = shownChildren(parent);
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QWidget& child = *children[i];
        if (!scrollsInside(parent) && !parent.rect().contains(child.geometry()))
            faults << QStringLiteral("%1: %2 %3 reaches beyond its parent %4 %5")
                          .arg(window, name(child), geometry(child.geometry()), name(parent),
                               geometry(parent.rect()));
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            const QWidget& other = *children[j];
            if (child.geometry().intersects(other.geometry()) && !coversItsParent(child) &&
                !coversItsParent(other))
                faults << QStringLiteral("%1: %2 %3 and %4 %5 overlap in %6")
                              .arg(window, name(child), geometry(child.geometry()), name(other),
                                   geometry(other.geometry()), name(parent));
        }
        // A cell editor takes the height of its row.
        if (!scrollsInside(parent))
            checkSqueezed(window, child, faults);
        if (const auto* header = qobject_cast<const QHeaderView*>(&child))
            checkCaptions(window, *header, faults);
        if (const auto* bar = qobject_cast<const QToolBar*>(&child))
            checkToolBar(window, *bar, faults);
        if (!composite(child))
            checkChildren(window, child, faults);
    }
}

}  // namespace

QStringList windowLayoutFaults(const QWidget& window)
{
    QStringList faults;
    checkChildren(name(window), window, faults);
    return faults;
}

QString screenshotFolder()
{
    const QString folder = qEnvironmentVariable(
        "VARDECK_SCREENSHOT_DIR", QDir::current().filePath(QStringLiteral("screenshots")));
    QDir().mkpath(folder);
    return folder;
}

void saveScreenshot(QWidget& window, const QString& name)
{
    const QString file = QDir(screenshotFolder()).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(window.grab().toImage().save(file, "PNG")) << file.toStdString();
    for (const QString& fault : windowLayoutFaults(window))
        ADD_FAILURE() << name.toStdString() << ".png: " << fault.toStdString();
    // Enlarged by a person, the window keeps every control whole; then it is given back.
    if (!window.isVisible() || window.isMaximized())
        return;
    const QSize size = window.size();
    window.resize(size.width() * 3 / 2, size.height() * 3 / 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const QString& fault : windowLayoutFaults(window))
        ADD_FAILURE() << name.toStdString() << ".png enlarged: " << fault.toStdString();
    window.resize(size);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace testsupport

/*
 * Draws one backlog entry as a card and measures the height it needs. The layout hangs on whether
 * the title fits on one line: titleIsOneLine decides it for both calculateHeight and paintEvent,
 * so height and contents agree. Highlighting, hiding and edit mode are flags that schedule a
 * repaint; in edit mode a delete button takes the place of the number badge and passes its click
 * to the panel.
 */
#include "panels/UITLBacklogRecord.h"

#include <algorithm>

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QColorDialog>
#include <QPushButton>
#include <QTextLayout>

#include "panels/UITLPanelImages.h"
#include "panels/UITLProjectEditPanel.h"
#include "platform/qt/TLQtFonts.h"

namespace {

QColor grey(int n)
{
    return QColor(n, n, n);
}

QFont panelFont(const char* name, double size)
{
    return TLQtFonts::fontFor(TLFont(name, size));
}

// Lines of a fixed height from the rectangle's top, clipped to it.
void drawLines(QPainter& p, const QString& text, const QRectF& rect, const QFont& f, double lineHeight)
{
    QTextLayout layout(text, f);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    // Lines are made only while their top is inside the rectangle: a height of 30 with lines of 15
    // gives two, and the rest of the text is dropped. A last line that sticks out is cut by the
    // clip. The painter's current pen is used, so callers set the colour first.
    while (y < rect.height()) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        // Centred in its fixed height, as a line of that height would be.
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        y += lineHeight;
    }
    layout.endLayout();
    p.save();
    p.setClipRect(rect);
    layout.draw(&p, rect.topLeft());
    p.restore();
}

void drawText(QPainter& p, const QString& text, const QRectF& rect, const QFont& f, const QColor& colour,
              int alignment = Qt::AlignLeft)
{
    p.setFont(f);
    p.setPen(colour);
    p.drawText(rect, alignment | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace

UITLBacklogRecord::UITLBacklogRecord(const QRect& frame, UITLProjectEditPanel* panel, QWidget* parent)
    : UITLBacklogRecord(frame, panel, parent, TLBacklogItem(), 0)
{
}

UITLBacklogRecord::UITLBacklogRecord(const QRect& frame, UITLProjectEditPanel* panel, QWidget* parent,
                                     const TLBacklogItem& entry, int index)
    : QWidget(parent), m_backlogItem(entry), m_index(index), m_panel(panel)
{
    setGeometry(frame);
    // The card ignores the mouse, so that moves without a button pass on to
    // the page and its drag controller too.
    setMouseTracking(true);
    if (pageInEditMode())
        addDelButton();
}

UITLBacklogRecord::~UITLBacklogRecord() = default;

void UITLBacklogRecord::apply(const TLBacklogItem& entry, int index)
{
    setBacklogItem(entry);
    setIndex(index);
}

void UITLBacklogRecord::setHighlighted(bool highlighted)
{
    // Mouse moves repeat the same state many times; returning early avoids a repaint for each and
    // keeps m_redrawRequests a count of real changes.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    ++m_redrawRequests;
    update();
}

void UITLBacklogRecord::setInvisible(bool invisible)
{
    if (m_invisible == invisible)
        return;
    // The card isn't hidden as a widget, so it keeps its geometry and merely paints nothing. The
    // button paints itself and has to be hidden separately.
    m_invisible = invisible;
    if (m_deleteButton)
        m_deleteButton->setVisible(!invisible);
    update();
}

QFont UITLBacklogRecord::titleFont()
{
    return panelFont("HelveticaNeue", 13);
}

double UITLBacklogRecord::findHeightForWidth(const QString& text, double width, const QFont& f)
{
    const QFontMetricsF metrics(f);
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
    // pixelSize() is -1 for a font set in points, in which case the point size gives the minimum
    // height.
    return std::max(f.pixelSize() > 0 ? f.pixelSize() + 2.0 : f.pointSizeF() + 2.0, bounds.height() + 1.0);
}

bool UITLBacklogRecord::titleIsOneLine() const
{
    const float th = static_cast<float>(
        findHeightForWidth(QString::fromStdString(m_backlogItem.getTitle()), width() - 60.0, titleFont()));
    // If a line measures 16, one line gives 17 and two give 33, so 30 separates them. The width
    // subtracted above must match the title rectangle in paintEvent.
    return th < 30.0f;
}

// Depends on the card's current width, so set that first. A short title without notes needs 75, a
// wrapped title with notes 105.
float UITLBacklogRecord::calculateHeight() const
{
    float h = titleIsOneLine() ? 90.0f : 105.0f;
    if (m_backlogItem.getNotes().empty())
        h -= 15.0f;
    return h;
}

bool UITLBacklogRecord::pageInEditMode() const
{
    return m_panel && m_panel->isEditMode();
}

void UITLBacklogRecord::addDelButton()
{
    // Makes repeated calls harmless: the constructor and onEditModeChanged can both ask for the
    // button.
    if (m_deleteButton)
        return;
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("deleteButton"));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(QIcon(UITLPanelImages::named("iconDel")));
    button->setIconSize(QSize(20, 20));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // Its place is kept from the left and top edges, where the badge was.
    button->setGeometry(15, 8, 20, 20);
    QObject::connect(button, &QPushButton::clicked, this, [this] { deleteMe(); });
    // A child added to a parent that is already visible stays hidden until it is shown.
    button->show();
    m_deleteButton = button;
    update();
}

void UITLBacklogRecord::onEditModeChanged()
{
    if (pageInEditMode()) {
        addDelButton();
        return;
    }
    if (m_deleteButton) {
        m_deleteButton->hide();
        // Deferred, so the button stays valid even if the mode changes during its own click.
        // Clearing the pointer at once lets the next switch to edit mode create a new button.
        m_deleteButton->deleteLater();
        m_deleteButton = nullptr;
        update();
    }
}

void UITLBacklogRecord::deleteMe()
{
    if (m_panel)
        m_panel->removeBacklog(this);
}

void UITLBacklogRecord::paintEvent(QPaintEvent* event)
{
    if (m_invisible)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double W = width();
    // Everything below the title moves up by the line a short title doesn't use, the same 15 that
    // calculateHeight saves.
    const double e = titleIsOneLine() ? 15.0 : 0.0;

    // The highlight takes precedence over the white fill; with neither, the parent shows through.
    if (m_highlighted)
        p.fillRect(event->rect(), grey(230));
    else if (autoFillBackground())
        p.fillRect(event->rect(), Qt::white);

    if (!pageInEditMode()) {
        p.setPen(QPen(grey(202), 1.0));
        p.setBrush(grey(245));
        p.drawEllipse(QRectF(16.5, 9.5, 17, 17));
        // Index 99 is shown as 100, the first number with three digits, which needs the smaller
        // font to fit the circle.
        const bool wide = m_index >= 99;
        const QRectF numberRect = wide ? QRectF(15, 10, 20, 15) : QRectF(15, 7, 20, 20);
        drawText(p, QString::number(m_index + 1), numberRect.adjusted(0, wide ? 2 : 4, 0, 0),
                 panelFont("HelveticaNeue", wide ? 8 : 12), QColor(94, 94, 95), Qt::AlignHCenter);
    }

    p.setPen(grey(61));
    drawLines(p, QString::fromStdString(m_backlogItem.getTitle()), QRectF(45, 8, W - 60, 30), titleFont(), 15.0);

    const QDateTime created = QDateTime::fromSecsSinceEpoch(m_backlogItem.getDate());
    drawText(p, QLocale().toString(created, QStringLiteral("MMM dd, yyyy HH:mm")), QRectF(45, 45 - e, W - 60, 15),
             panelFont("HelveticaNeue", 11), grey(163));

    const auto text = [this](const char* key) {
        const QString localized = m_panel ? m_panel->localizedText(key) : QString();
        // Without a panel or a translation the key itself is drawn.
        return localized.isEmpty() ? QString::fromLatin1(key) : localized;
    };
    drawText(p, text("S_PRIORITY"), QRectF(45, 63 - e, 70, 15), panelFont("HelveticaNeue", 11), grey(163));

    const int priority = m_backlogItem.getPriority();
    if (priority >= 1) {
        const QPixmap star = UITLPanelImages::named("starActive_small");
        // The target uses the logical size and the source the real pixels, so a 20 pixel image
        // with a ratio of 2 is drawn 10 wide and stays sharp.
        const QSizeF s = star.deviceIndependentSize();
        // At most five stars are drawn, half a star apart: with a width of 10 they start at 110,
        // 125, 140 and so on.
        for (int i = 0; i < priority && i < 5; ++i)
            p.drawPixmap(QRectF(110 + i * 1.5 * s.width(), 77 - e - s.height(), s.width(), s.height()), star,
                         QRectF(QPointF(0, 0), star.size()));
    } else {
        const QString none = text("S_NO_PRIORITY");
        const QFont medium = panelFont("HelveticaNeue-Medium", 11);
        // A text that fits on one line is drawn directly; a longer translation wraps in lines of
        // 14, where the third starts at 28 and is cut at 36.
        if (findHeightForWidth(none, 130, medium) <= 21) {
            drawText(p, none, QRectF(110, 61 - e, 130, 16), medium, grey(137));
        } else {
            p.setPen(grey(137));
            drawLines(p, none, QRectF(110, 63 - e, 130, 36), medium, 14.0);
        }
    }

    if (!m_backlogItem.getNotes().empty()) {
        QFont underlined = panelFont("HelveticaNeue", 11);
        underlined.setUnderline(true);
        drawText(p, text("S_NOTES_SMALL"), QRectF(45, 81 - e, 60, 15), underlined, grey(107));
    }

    // Painted last so that it lies above the title, which can reach under it.
    if (m_highlighted) {
        const QPixmap mark = UITLPanelImages::named("backlogEdit");
        const QSizeF s = mark.deviceIndependentSize();
        p.drawPixmap(QRectF(W - s.width() - 8, 8, s.width(), s.height()), mark, QRectF(QPointF(0, 0), mark.size()));
    }
}

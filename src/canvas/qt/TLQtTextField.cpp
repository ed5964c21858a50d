/*
 * Wraps a QLineEdit as the canvas's text field and passes Return on to the stored action. The line
 * edit belongs to its Qt parent, so it can be deleted before this object; the QPointer then reads
 * null, and the methods that use it do nothing or return an empty value. The field itself is owned
 * by its host, and removing it there can destroy it while its own Return handler is still running,
 * which shapes both the destructor and returnPressed().
 */
#include "canvas/qt/TLQtTextField.h"

#include <limits>

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

#include "canvas/qt/TLQtTextFieldHost.h"
#include "platform/qt/TLQtFonts.h"

namespace {

QColor qColor(const TLDrawColor& c)
{
    return QColor::fromRgbF(static_cast<float>(c.redComponent()), static_cast<float>(c.greenComponent()),
                            static_cast<float>(c.blueComponent()), static_cast<float>(c.alphaComponent()));
}

// The explicit length keeps text with embedded null characters whole.
QString qString(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TLQtTextField::TLQtTextField(TLQtTextFieldHost* host, QWidget* parent, const TLRect& frame)
    : m_host(host), m_edit(new QLineEdit(parent))
{
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Qt cuts a line edit's text at 32767 characters; a longer title would
    // lose its tail on the next commit.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    // The lambda holds a bare this, so the destructor has to cut the connection before the line
    // edit outlives the field.
    QObject::connect(m_edit, &QLineEdit::returnPressed, m_edit, [this] { returnPressed(); });
    setFrame(frame);
}

TLQtTextField::~TLQtTextField()
{
    if (!m_edit)
        return;
    QLineEdit* edit = m_edit;
    QObject::disconnect(edit, nullptr, nullptr, nullptr);
    // The canvas takes the keyboard back, so that Esc and the like reach it.
    QWidget* parent = edit->parentWidget();
    // Asked before hide(), since hiding a focused widget moves the focus away and the answer would
    // be lost.
    const bool focused = QApplication::focusWidget() == edit;
    edit->hide();
    if (focused && parent)
        parent->setFocus(Qt::OtherFocusReason);
    // Deferred, because the line edit may be emitting returnPressed further up the call stack.
    edit->deleteLater();
}

std::u16string TLQtTextField::stringValue() const
{
    if (!m_edit)
        return {};
    const QString text = m_edit->text();
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

void TLQtTextField::setStringValue(const std::u16string& text)
{
    if (m_edit)
        m_edit->setText(qString(text));
}

TLRect TLQtTextField::frame() const
{
    if (!m_edit)
        return {};
    const QRect g = m_edit->geometry();
    return TLRect(g.x(), g.y(), g.width(), g.height());
}

void TLQtTextField::setFrame(const TLRect& frame)
{
    // Rounds outwards to whole pixels: x 10.4 with width 20.2 ends at 30.6 and becomes 10 to 31,
    // width 21. frame() then reports the rounded values.
    if (m_edit)
        m_edit->setGeometry(QRectF(frame.x, frame.y, frame.width, frame.height).toAlignedRect());
}

void TLQtTextField::setFont(const TLFont& font)
{
    if (m_edit)
        m_edit->setFont(TLQtFonts::fontFor(font));
}

void TLQtTextField::setTextColor(const TLDrawColor& color)
{
    if (!m_edit)
        return;
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, qColor(color));
    m_edit->setPalette(palette);
}

void TLQtTextField::setDrawsBackground(bool draws)
{
    // Kept apart from the colour, so switching the background off and on again brings back the
    // last colour set.
    m_drawsBackground = draws;
    applyBackground();
}

void TLQtTextField::setBackgroundColor(const TLDrawColor& color)
{
    m_backgroundColor = color;
    applyBackground();
}

void TLQtTextField::applyBackground()
{
    if (!m_edit)
        return;
    QPalette palette = m_edit->palette();
    // Base is the palette role a line edit fills its background with; a transparent one lets the
    // canvas show through.
    palette.setColor(QPalette::Base, m_drawsBackground ? qColor(m_backgroundColor) : QColor(Qt::transparent));
    m_edit->setPalette(palette);
}

void TLQtTextField::setAlignment(TLTextAlignment alignment)
{
    if (!m_edit)
        return;
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == TLTextAlignment::Center)
        horizontal = Qt::AlignHCenter;
    else if (alignment == TLTextAlignment::Right)
        horizontal = Qt::AlignRight;
    m_edit->setAlignment(horizontal | Qt::AlignVCenter);
}

void TLQtTextField::setBordered(bool bordered)
{
    if (!m_edit)
        return;
    // Qt's line edit shows focus through its frame only.
    m_edit->setFrame(bordered);
}

void TLQtTextField::becomeFirstResponder()
{
    if (!m_edit)
        return;
    m_edit->setFocus(Qt::OtherFocusReason);
    // The whole text is selected, so typing replaces it.
    m_edit->selectAll();
}

void TLQtTextField::removeFromSuperview()
{
    // Frees this field; nothing of it is touched afterwards.
    m_host->remove(this);
}

void TLQtTextField::returnPressed()
{
    // A copy: the action may remove the field and so free this object.
    const auto action = m_action;
    if (action)
        action();
}

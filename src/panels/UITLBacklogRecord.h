#pragma once

#include <string>

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "kernel/TLBacklogItem.h"

class UITLProjectEditPanel;

// One backlog entry in the project page's list: index badge, title,
// creation date, priority stars and notes mark, drawn from the card's own
// copy of the entry. The page builds the cards; the drag controller
// highlights and drags them. Outside the list's edit mode a delete button
// takes the badge's place.
class UITLBacklogRecord : public QWidget {
public:
    static constexpr int kInitialHeight = 120;

    // A card always belongs to a page, except the drag's clone (no page),
    // which draws as outside edit mode.
    UITLBacklogRecord(const QRect& frame, UITLProjectEditPanel* panel, QWidget* parent);
    // Made with its entry, which spares drawing up an identifier for a
    // default entry that is replaced at once.
    UITLBacklogRecord(const QRect& frame, UITLProjectEditPanel* panel, QWidget* parent, const TLBacklogItem& entry,
                      int index);
    ~UITLBacklogRecord() override;

    void apply(const TLBacklogItem& entry, int index);
    TLBacklogItem backlogItem() const { return m_backlogItem; }
    void setBacklogItem(const TLBacklogItem& entry) { m_backlogItem = entry; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    std::string itemID() const { return m_backlogItem.getItemID(); }
    UITLProjectEditPanel* panel() const { return m_panel; }

    // The pressed card keeps its place but draws nothing while its clone
    // is dragged.
    void setInvisible(bool invisible);
    bool isInvisible() const { return m_invisible; }
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // Redraws asked for since the card was made; a test reads it.
    int redrawRequests() const { return m_redrawRequests; }

    float calculateHeight() const;
    // Whether the title takes one line at the card's present width.
    bool titleIsOneLine() const;
    static QFont titleFont();
    // The height a text needs wrapped to a width: never less than the
    // font's size + 2.
    static double findHeightForWidth(const QString& text, double width, const QFont& font);

    void addDelButton();
    // The page's edit mode changed; the page tells its cards when it posts
    // the change, so that thousands of cards are not thousands of observers.
    void onEditModeChanged();
    void deleteMe();
    QPushButton* deleteButton() const { return m_deleteButton.data(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool pageInEditMode() const;

    TLBacklogItem m_backlogItem;
    int m_index = 0;
    bool m_highlighted = false;
    bool m_invisible = false;
    UITLProjectEditPanel* m_panel;
    QPointer<QPushButton> m_deleteButton;
    int m_redrawRequests = 0;
};

/*
 * Measures, highlights and draws single backlog cards. Most tests build a card by hand on the
 * fixture's page, feed it an entry through apply and then read its height, redraw count or pixels.
 * The edit-mode test instead uses a card the page made itself, since there the page does the
 * switching.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "BacklogTestSupport.h"

using namespace canvastest;
using namespace panelstest;

TEST(BacklogRecord, HeightFollowsTheTitleLinesAndTheNotes)
{
    struct Case {
        const char* name;
        std::string title, notes;
        int height;
    };
    const std::string longTitle = "A title long enough to need a second line on a card this wide";
    // A card with one title line and no notes is 75 high; a second title line adds 15 and notes
    // add 15, so both together give 75 + 15 + 15 = 105.
    const std::vector<Case> cases = {
        {"one line, notes", "Short", "some", 90},
        {"two lines, notes", longTitle, "some", 105},
        {"one line, no notes", "Short", "", 75},
        {"two lines, no notes", longTitle, "", 90},
    };
    ProjectPage f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UITLBacklogRecord card(QRect(0, 0, 250, UITLBacklogRecord::kInitialHeight), f.page, nullptr);
        TLBacklogItem entry;
        entry.setTitle(c.title);
        entry.setNotes(c.notes);
        card.apply(entry, 0);
        EXPECT_EQ(card.calculateHeight(), c.height);
    }
}

TEST(BacklogRecord, HighlightRedrawsOnlyOnAChange)
{
    ProjectPage f;
    UITLBacklogRecord card(QRect(0, 0, 250, 90), f.page, nullptr);
    card.setHighlighted(true);
    card.setHighlighted(true);
    // A fresh card has counted no redraws, so 1 after two equal calls means the second changed
    // nothing.
    EXPECT_EQ(card.redrawRequests(), 1);
    card.setHighlighted(false);
    EXPECT_EQ(card.redrawRequests(), 2);
}

TEST(BacklogRecord, EditModeSwapsTheBadgeForADeleteButtonAndBack)
{
    ProjectPage f;
    f.addEntry(f.project, "one", 1);
    f.show(0);
    // The same pointer is used across both toggles, so the page must keep its card objects when
    // edit mode changes.
    UITLBacklogRecord* card = f.page->records().front();
    f.page->onEditBacklog();
    ASSERT_NE(card->deleteButton(), nullptr);
    EXPECT_EQ(card->deleteButton()->geometry(), QRect(15, 8, 20, 20));
    f.page->onEditBacklog();
    EXPECT_EQ(card->deleteButton(), nullptr);
}

// Draws cards of every kind into a PNG to look at: badges 1, 10 and 100,
// one and two title lines, stars (7 shows five), no priority, notes mark,
// highlight with the edit mark, and one in edit mode.
TEST(BacklogRecord, Pictures)
{
    ProjectPage f;
    struct Card {
        std::string title, notes;
        int32_t priority;
        int index;
        bool highlighted;
    };
    const std::vector<Card> cards = {
        {"Write the press release", "Check with legal", 3, 0, false},
        {"A title long enough to need a second line on a card", "", 7, 9, true},
        {"No stars yet", "", 0, 99, false},
        {"Negative priority with notes", "n", -2, 4, false},
    };
    const int W = 250;
    QImage sheet(W * 2 + 10, 420, QImage::Format_ARGB32);
    sheet.fill(QColor(250, 250, 250));
    for (int column = 0; column < 2; ++column) {
        // Edit mode is switched once, before the second column's cards are built, so they are
        // created on a page already in that mode.
        if (column == 1)
            f.page->onEditBacklog();
        int y = 0;
        for (const Card& c : cards) {
            UITLBacklogRecord card(QRect(0, 0, W, 120), f.page, nullptr);
            TLBacklogItem entry;
            entry.setTitle(c.title);
            entry.setNotes(c.notes);
            entry.setPriority(c.priority);
            entry.m_nDate = 1767261600;  // 2026-01-01 10:00 UTC
            card.apply(entry, c.index);
            // The height depends on the title and notes, so the card can be sized only after
            // apply; the 120 it was built with is provisional.
            card.resize(W, static_cast<int>(card.calculateHeight()));
            card.setHighlighted(c.highlighted && column == 0);
            card.render(&sheet, QPoint(column * (W + 10), y));
            // With a first card 90 high the next starts at 94, so the pixel read at y 155 lies in
            // the highlighted card.
            y += card.height() + 4;
        }
    }
    const QString path = QDir::currentPath() + QStringLiteral("/backlog_cards.png");
    ASSERT_TRUE(sheet.save(path));
    // The highlight and a badge's grey are where the card puts them.
    EXPECT_EQ(QColor(sheet.pixel(5, 95 + 60)).red(), 230);
}

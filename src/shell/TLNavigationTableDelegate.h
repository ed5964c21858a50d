#pragma once

#include <string>
#include <vector>

#include <QImage>
#include <QObject>
#include <QRectF>

#include "platform/TLLifetime.h"
#include "platform/TLObserverToken.h"

class AppDelegate;
class QWidget;
class TLNavigationButton;
class TLNavigationContentView;
class TLNavigationSelectorButton;
class TLTilePictureReader;

// Runs the start window: the Templates and Recents tabs, their tiles and
// layout, the remembered tab, and opening a tile's file through the
// application's own doors.
class TLNavigationTableDelegate : public QObject {
public:
    static constexpr const char* kSelectedIsRecentTab = "SelectedIsRecentTab";
    static constexpr float kTileWidth = 170.0f;
    static constexpr float kTileHeight = 127.0f;
    static constexpr float kColumnWidth = 204.0f;
    static constexpr float kRowGap = 34.0f;
    // Delay from filling the window to showing its first tab.
    static constexpr double kFirstTabDelay = 0.1;

    explicit TLNavigationTableDelegate(AppDelegate& application, QObject* parent = nullptr);
    ~TLNavigationTableDelegate() override;

    // The window's parts, made by the window that owns them.
    void setOutlets(TLNavigationContentView* background, QWidget* window, TLNavigationSelectorButton* templatesButton,
                    TLNavigationSelectorButton* recentsButton);
    // Creates the tile holder, listens for the close request and schedules
    // the first tab.
    void awakeFromNib();
    // The first tab, chosen from the remembered one, 0.1 s later.
    void scheduleFirstTab();

    void onSelectTemplates() { LoadTemplates(); }
    void onSelectRecents() { LoadRecents(); }
    void LoadTemplates();
    void LoadRecents();
    void cleanContent();
    void updateTemplates();
    void updateRecents();
    void placeButtons();
    void contentFrameChanged() { placeButtons(); }
    void onFileSelected(TLNavigationButton* tile);
    void onLinkClick();
    void onClose();

    QWidget* contentView() const { return _contentView; }
    std::vector<TLNavigationButton*> tiles() const;
    TLTilePictureReader& pictureReader() const { return *m_reader; }

    // The folder whose entries are the Templates tab; by default the
    // installed data folder next to the program, else the build tree's.
    const std::string& templatesFolder() const { return m_templatesFolder; }
    void setTemplatesFolder(std::string folder) { m_templatesFolder = std::move(folder); }
    static std::string defaultTemplatesFolder();
    static std::string templatesFolderFor(const std::string& programFolder);

    // The frame of the tile at `index` in a tile area of width W, y down;
    // and the height the area needs for `count` tiles.
    static int columnsForWidth(float width);
    static QRectF tileFrame(int index, float width);
    static float contentHeightFor(int count, float width);

private:
    void addTile(const std::string& path, const std::string& title);
    QImage emptyPreview() const;

    AppDelegate& m_application;
    TLNavigationContentView* _background = nullptr;
    QWidget* _contentView = nullptr;
    QWidget* _window = nullptr;
    TLNavigationSelectorButton* templatesButton = nullptr;
    TLNavigationSelectorButton* recentsButton = nullptr;

    std::string m_templatesFolder;
    TLTilePictureReader* m_reader = nullptr;
    TLObserverToken m_closeObserver;
    TLLifetime m_firstTab;
    TLLifetime m_lifetime;
};

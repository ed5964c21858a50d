/*
 * Fills the start window with file tiles, from the templates folder or the recent documents, and
 * handles clicks on them. `setOutlets` must come before `awakeFromNib`, which creates the tile
 * container and schedules the first tab. Loading a tab clears the old tiles, adds and places the
 * new ones, then marks the tab buttons and stores the choice. Pictures are delivered through the
 * reader's callback, separately from the making of the tile. The layout functions compute frames
 * and heights from a width and a tile index or count alone.
 */
#include "shell/TLNavigationTableDelegate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QWidget>

#include "platform/IScheduler.h"
#include "platform/IURLOpener.h"
#include "platform/IUserDefaults.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLRecentDocuments.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "shell/AppDelegate.h"
#include "shell/TLNavigationButton.h"
#include "shell/TLNavigationContentView.h"
#include "shell/TLNavigationSelectorButton.h"
#include "shell/TLTilePictureReader.h"
#include "shell/TLXibLocalizer.h"

namespace {

// Only plain files become tiles: a folder, pipe or device is no document,
// and opening a pipe would block.
bool isRegularFile(const std::filesystem::path& path)
{
    // With the error argument, a missing or unreachable path gives false instead of an exception.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

TLNavigationTableDelegate::TLNavigationTableDelegate(AppDelegate& application, QObject* parent)
    : QObject(parent), m_application(application), m_templatesFolder(defaultTemplatesFolder()),
      m_reader(new TLTilePictureReader(this))
{
}

TLNavigationTableDelegate::~TLNavigationTableDelegate()
{
    // The delayed first-tab run holds `this`, so it must not outlive the delegate.
    m_firstTab.end();
    m_lifetime.end();
}

void TLNavigationTableDelegate::setOutlets(TLNavigationContentView* background, QWidget* window,
                                           TLNavigationSelectorButton* templates, TLNavigationSelectorButton* recents)
{
    _background = background;
    _window = window;
    templatesButton = templates;
    recentsButton = recents;
}

void TLNavigationTableDelegate::awakeFromNib()
{
    if (_window)
        TLXibLocalizer::localize(_window);
    if (TLNotificationCenter* centre = m_application.services().canvas.notifications)
        m_closeObserver =
            centre->addObserver("NOTIFICATION_CLOSE_GALLERY", nullptr, [this](const TLNotification&) { onClose(); });
    if (_background && !_contentView) {
        _contentView = new QWidget(_background);
        _contentView->setGeometry(_background->rect());
    }
    // Comes after the container is made: without a scheduler the tab loads at once, and `addTile`
    // does nothing without a container.
    scheduleFirstTab();
}

void TLNavigationTableDelegate::scheduleFirstTab()
{
    const TLShellServices& services = m_application.services();
    // Recents come first only if that tab was stored as the last choice and the list has entries;
    // otherwise the templates do.
    const bool wantsRecents = services.defaults && services.defaults->boolForKey(kSelectedIsRecentTab);
    const bool hasRecents = services.recents && !services.recents->recentDocuments().empty();
    // Only the latest request counts when the window is shown again quickly.
    m_firstTab.end();
    // The choice is captured by value, so it is settled now and not when the delay ends.
    auto run = [this, recents = wantsRecents && hasRecents] {
        if (recents)
            LoadRecents();
        else
            LoadTemplates();
    };
    if (services.canvas.scheduler)
        services.canvas.scheduler->after(kFirstTabDelay, m_firstTab, run);
    else
        run();
}

// Also the way taken when the recents list is empty; the stored choice then becomes templates.
void TLNavigationTableDelegate::LoadTemplates()
{
    cleanContent();
    updateTemplates();
    if (templatesButton)
        templatesButton->setSelected(true);
    if (recentsButton)
        recentsButton->setSelected(false);
    if (IUserDefaults* defaults = m_application.services().defaults)
        defaults->setValue(kSelectedIsRecentTab, false);
}

void TLNavigationTableDelegate::LoadRecents()
{
    cleanContent();
    updateRecents();
    if (recentsButton)
        recentsButton->setSelected(true);
    if (templatesButton)
        templatesButton->setSelected(false);
    if (IUserDefaults* defaults = m_application.services().defaults)
        defaults->setValue(kSelectedIsRecentTab, true);
}

void TLNavigationTableDelegate::cleanContent()
{
    // Pictures still being read belong to the tiles going now.
    m_reader->cancel();
    if (!_contentView)
        return;
    // `tiles()` returns a vector of its own, so the loop is not disturbed when a deleted tile
    // drops out of the container's children.
    for (TLNavigationButton* tile : tiles())
        delete tile;
}

void TLNavigationTableDelegate::updateTemplates()
{
    std::error_code error;
    // A folder that cannot be opened sets `error` and gives no tiles, but `placeButtons` still
    // runs and resets the area's height. Tiles come in the directory's order, which is not sorted.
    std::filesystem::directory_iterator entries(m_templatesFolder, error);
    if (!error) {
        const std::filesystem::directory_iterator end;
        for (; entries != end; entries.increment(error)) {
            if (error)
                break;
            const std::filesystem::path& path = entries->path();
            if (!isRegularFile(path))
                continue;
            // Only the last extension is dropped from the title: `plan.v2.txt` shows as `plan.v2`.
            addTile(path.string(), path.filename().stem().string());
        }
    }
    placeButtons();
}

void TLNavigationTableDelegate::updateRecents()
{
    if (TLRecentDocuments* recents = m_application.services().recents) {
        for (const std::string& entry : recents->recentDocuments()) {
            const std::filesystem::path path(entry);
            // An entry whose file is gone gets no tile but stays in the list.
            if (!isRegularFile(path))
                continue;
            addTile(entry, path.filename().stem().string());
        }
    }
    placeButtons();
}

void TLNavigationTableDelegate::addTile(const std::string& path, const std::string& title)
{
    if (!_contentView)
        return;
    // File names are bytes; ones that are no UTF-8 still show, with stand-ins.
    auto* tile = new TLNavigationButton(path, QFile::decodeName(QByteArray::fromStdString(title)), _contentView);
    connect(tile, &QAbstractButton::clicked, this, [this, tile] { onFileSelected(tile); });
    // `cleanContent` may delete the tile before its picture arrives; the guard is then null and
    // the picture is dropped.
    QPointer<TLNavigationButton> guard(tile);
    m_reader->read(path, [this, guard](const QImage& picture) {
        if (guard)
            guard->setImage(picture.isNull() ? emptyPreview() : picture);
    });
    // A child widget added to a parent that is already visible stays hidden until it is shown.
    tile->show();
}

QImage TLNavigationTableDelegate::emptyPreview() const
{
    const TLQtImageCatalogue* images = m_application.services().images;
    // Without a catalogue the tile gets a null image and shows its title alone.
    return images ? images->image("empty_preview") : QImage();
}

std::vector<TLNavigationButton*> TLNavigationTableDelegate::tiles() const
{
    std::vector<TLNavigationButton*> result;
    if (!_contentView)
        return result;
    // Qt appends new children at the end, so the tiles come out in the order they were added, and
    // `placeButtons` numbers them that way.
    for (QObject* child : _contentView->children()) {
        if (auto* tile = dynamic_cast<TLNavigationButton*>(child))
            result.push_back(tile);
    }
    return result;
}

int TLNavigationTableDelegate::columnsForWidth(float width)
{
    // At least one column, however narrow the area.
    return std::max(1, static_cast<int>(std::floor(width / kColumnWidth)));
}

QRectF TLNavigationTableDelegate::tileFrame(int index, float width)
{
    const int columns = columnsForWidth(width);
    // The width left over is shared by the gaps between and beside the columns: with 3 columns and
    // 40 to spare, each of the 4 gaps is 10. The lower bound of zero keeps the gap from turning
    // negative when the area is narrower than a tile.
    const float gap = std::max(0.0f, (width - kTileWidth * static_cast<float>(columns)) / static_cast<float>(columns + 1));
    // With 3 columns, index 7 lands in column 1 of row 2, both counted from zero.
    const int column = index % columns;
    const int row = index / columns;
    const float x = static_cast<float>(column + 1) * gap + kTileWidth * static_cast<float>(column);
    const float y = kRowGap * static_cast<float>(row + 1) + kTileHeight * static_cast<float>(row);
    return {x, y, kTileWidth, kTileHeight};
}

float TLNavigationTableDelegate::contentHeightFor(int count, float width)
{
    const int columns = columnsForWidth(width);
    // Rounds up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows. No tiles give no rows, and the
    // height is then a single row gap.
    const int rows = (count + columns - 1) / columns;
    return kRowGap + static_cast<float>(rows) * (kTileHeight + kRowGap);
}

void TLNavigationTableDelegate::placeButtons()
{
    if (!_contentView || !_background)
        return;
    const std::vector<TLNavigationButton*> all = tiles();
    const float width = static_cast<float>(_background->width());
    // The area grows downwards for many tiles; its scroll view shows the rest.
    const int needed = static_cast<int>(std::ceil(contentHeightFor(static_cast<int>(all.size()), width)));
    // A new minimum can resize the area, which reports back through its `resizeEvent`; an
    // unchanged height is therefore not set again.
    if (_background->minimumHeight() != needed)
        _background->setMinimumHeight(needed);
    // Reads the area's rectangle only now, as the new minimum may have changed it.
    _contentView->setGeometry(_background->rect());
    int index = 0;
    for (TLNavigationButton* tile : all)
        tile->setGeometry(tileFrame(index++, width).toRect());
}

void TLNavigationTableDelegate::onFileSelected(TLNavigationButton* tile)
{
    if (!tile)
        return;
    // Copied before the window closes, so the path stays valid whatever happens to the tile.
    const std::string path = tile->identifier();
    if (_window)
        _window->close();
    m_application.openFile(path);
}

void TLNavigationTableDelegate::onLinkClick()
{
    if (IURLOpener* opener = m_application.services().urlOpener)
        opener->openAddress(TLFixedAddress::ProductPage);
}

void TLNavigationTableDelegate::onClose()
{
    if (_window)
        _window->close();
}

// Prefers the folder at its place relative to the program, then the build's own folder if one is
// compiled in. When neither exists, the installed path is returned all the same, and
// `updateTemplates` finds nothing there. `lexically_normal` resolves `..` parts by text alone,
// without looking at the disk.
std::string TLNavigationTableDelegate::templatesFolderFor(const std::string& programFolder)
{
    const std::filesystem::path installed =
        (std::filesystem::path(programFolder) / TAVREL_DATA_FROM_PROGRAM / "tavrel" / "Templates").lexically_normal();
    std::error_code error;
    if (std::filesystem::is_directory(installed, error))
        return installed.string();
#ifdef TAVREL_BUILD_TEMPLATES_DIR
    if (std::filesystem::is_directory(TAVREL_BUILD_TEMPLATES_DIR, error))
        return TAVREL_BUILD_TEMPLATES_DIR;
#endif
    return installed.string();
}

std::string TLNavigationTableDelegate::defaultTemplatesFolder()
{
    // Qt knows the program's folder only once an application object exists; until then the path is
    // taken relative to the working directory.
    if (!QCoreApplication::instance())
        return templatesFolderFor(".");
    return templatesFolderFor(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
}

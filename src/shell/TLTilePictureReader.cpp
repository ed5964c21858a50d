/*
 * Reads pictures on a pool of two threads and delivers each on the reader's own thread. A shared
 * counter tells which results still count: read notes its value, cancel raises it, and work
 * holding an older value ends without calling its completion. Reads started after a cancel note
 * the new value and run normally.
 */
#include "shell/TLTilePictureReader.h"

#include <filesystem>

#include <QMetaObject>
#include <QPointer>

#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext_Preview.h"

TLTilePictureReader::TLTilePictureReader(QObject* parent)
    : QObject(parent), m_generation(std::make_shared<std::atomic<std::uint64_t>>(0))
{
    m_pool.setMaxThreadCount(2);
}

TLTilePictureReader::~TLTilePictureReader()
{
    // Cancelling first drops the waiting reads, so the wait covers just those already running.
    cancel();
    m_pool.waitForDone();
}

void TLTilePictureReader::read(const std::string& path, Completion done)
{
    const std::uint64_t generation = m_generation->load();
    auto current = m_generation;
    QPointer<TLTilePictureReader> self(this);
    m_pool.start([self, current, generation, path, done = std::move(done)]() mutable {
        if (current->load() != generation)
            return;
        QImage picture = readPicture(path);
        if (current->load() != generation)
            return;
        // The reader outlives its workers (its destructor waits for them),
        // so `self` is still valid here; the queued call is dropped with it.
        QMetaObject::invokeMethod(
            self.data(),
            [current, generation, picture = std::move(picture), done = std::move(done)] {
                // Checked once more, because cancel may run while this call sits in the queue.
                if (current->load() == generation)
                    done(picture);
            },
            Qt::QueuedConnection);
    });
}

void TLTilePictureReader::cancel()
{
    m_pool.clear();
    ++*m_generation;
}

bool TLTilePictureReader::waitForDone(int milliseconds)
{
    return m_pool.waitForDone(milliseconds);
}

QImage TLTilePictureReader::readPicture(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return {};
    std::unique_ptr<TLImage> image = TLSerializeContext_Preview::LoadDocumentPreview(path);
    return image ? toQImage(*image) : QImage();
}

QImage TLTilePictureReader::toQImage(const TLImage& image)
{
    // This image only borrows the pixel memory, at 4 bytes a pixel; the copy below makes the
    // result independent of the source.
    QImage pixels(image.pixels().data(), image.pixelWidth(), image.pixelHeight(), image.pixelWidth() * 4,
                  QImage::Format_RGBA8888);
    QImage copy = pixels.copy();
    // 340 pixels declared as 170 points wide give a ratio of 2.
    if (image.width() > 0)
        copy.setDevicePixelRatio(image.pixelWidth() / static_cast<double>(image.width()));
    return copy;
}

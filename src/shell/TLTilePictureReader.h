#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QObject>
#include <QThreadPool>

class TLImage;

// Reads the pictures stored in document files on worker threads, so that a
// window full of tiles shows at once; each result comes back on the main
// thread. Only regular files are opened: a pipe or a device would block.
class TLTilePictureReader : public QObject {
public:
    using Completion = std::function<void(const QImage&)>;

    explicit TLTilePictureReader(QObject* parent = nullptr);
    ~TLTilePictureReader() override;

    // `done` gets the picture, or a null image when none can be read; it
    // is not called once cancel() has run or the reader is gone.
    void read(const std::string& path, Completion done);
    // Drops waiting reads and forgets the ones in progress.
    void cancel();
    // Blocks until every started read has finished (tests).
    bool waitForDone(int milliseconds);

    // On the calling thread, for tests and for the worker itself.
    static QImage readPicture(const std::string& path);
    // The picture's pixels at its declared point size.
    static QImage toQImage(const TLImage& image);

private:
    QThreadPool m_pool;
    std::shared_ptr<std::atomic<std::uint64_t>> m_generation;
};

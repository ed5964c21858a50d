/*
 * Exercises the C-style services under the generator directly, without loading the module: UUIDs,
 * the count of instances per factory, URLs, requests and drawing. A drawing passes from a request
 * to a context it creates, through a wrapper made current, and back into the request by a flush,
 * after which the bitmap can be read. References are counted by hand, so the tests release what
 * they create. The registry and the current wrapper are shared between tests, so those that change
 * them put them back to 0 and to none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "quicklook/TLQuickLookServices.h"

namespace {

// Takes at most 16 values, the size of the array they go into; a shorter list leaves the remaining
// bytes 0.
TLUUIDBytes bytesFrom(std::initializer_list<uint8_t> list) {
    TLUUIDBytes b{};
    std::size_t i = 0;
    for (uint8_t v : list) b.bytes[i++] = v;
    return b;
}

TEST(QuickLookUUID, ParsesTheCanonicalFormInEitherCase) {
    const TLUUIDBytes expected = bytesFrom(
        {0x86, 0x5A, 0xF5, 0xE0, 0x6D, 0x30, 0x43, 0x45, 0x95, 0x1B, 0xD3, 0x71, 0x05, 0x75, 0x4F, 0x2D});
    for (const char* text : {"865AF5E0-6D30-4345-951B-D37105754F2D", "865af5e0-6d30-4345-951b-d37105754f2d"}) {
        TLUUIDRef id = TLUUIDCreateFromString(text);
        ASSERT_NE(id, nullptr) << text;
        TLUUIDBytes got = TLUUIDGetUUIDBytes(id);
        // Comparing the raw bytes fixes their order as well: they are stored in the order in which
        // the text spells them.
        EXPECT_EQ(std::memcmp(got.bytes, expected.bytes, 16), 0) << text;
        EXPECT_TRUE(TLUUIDEqual(id, TLQLGeneratorCallbacksInterfaceID()));
        TLUUIDRelease(id);
    }
}

TEST(QuickLookUUID, RejectsMalformedText) {
    // Some of these have the right length of 36 and fail on form alone: one lacks the first hyphen
    // but carries an extra digit, one has an underscore for a hyphen, and one starts with a letter
    // that is not hexadecimal.
    for (const char* text : {"", "865AF5E0", "865AF5E0-6D30-4345-951B-D37105754F2", "865AF5E0-6D30-4345-951B-D37105754F2DA",
                             "865AF5E06D30-4345-951B-D37105754F2D0", "865AF5E0-6D30-4345-951B_D37105754F2D",
                             "G65AF5E0-6D30-4345-951B-D37105754F2D", "{865AF5E0-6D30-4345-951B-D37105754F2D}"}) {
        EXPECT_EQ(TLUUIDCreateFromString(text), nullptr) << text;
    }
    EXPECT_EQ(TLUUIDCreateFromString(nullptr), nullptr);
}

TEST(QuickLookUUID, ConstantsAreOneObjectPerValueAndSurviveRelease) {
    TLUUIDBytes value = bytesFrom({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    TLUUIDRef a = TLUUIDGetConstantUUIDWithBytes(value);
    // A constant takes no part in reference counting. Two releases without a matching reference
    // must leave the object in place, so the second lookup finds the same pointer.
    TLUUIDRelease(a);
    TLUUIDRelease(a);
    TLUUIDRef b = TLUUIDGetConstantUUIDWithBytes(value);
    EXPECT_EQ(a, b);
    TLUUIDRef made = TLUUIDCreateFromUUIDBytes(value);
    // A UUID made from the same bytes is a separate object, so pointer comparison says nothing
    // about equality and TLUUIDEqual has to be used.
    EXPECT_NE(made, a);
    EXPECT_TRUE(TLUUIDEqual(made, a));
    EXPECT_FALSE(TLUUIDEqual(made, TLQLGeneratorTypeID()));
    // Null equals only null, and either argument may be null, so callers need no check of their
    // own.
    EXPECT_FALSE(TLUUIDEqual(made, nullptr));
    EXPECT_TRUE(TLUUIDEqual(nullptr, nullptr));
    TLUUIDRelease(made);
}

TEST(QuickLookUUID, WellKnownIdentifiersHaveTheirPublicValues) {
    struct Case {
        TLUUIDRef id;
        const char* text;
    };
    for (const Case& c : {Case{TLQLGeneratorTypeID(), "5E2D9680-5022-40FA-B806-43349622E5B9"},
                          Case{TLQLGeneratorCallbacksInterfaceID(), "865AF5E0-6D30-4345-951B-D37105754F2D"},
                          Case{TLIUnknownInterfaceID(), "00000000-0000-0000-C000-000000000046"}}) {
        // The parsed UUID is released on each round, while the identifiers in the table are
        // constants and are left alone.
        TLUUIDRef parsed = TLUUIDCreateFromString(c.text);
        EXPECT_TRUE(TLUUIDEqual(parsed, c.id)) << c.text;
        TLUUIDRelease(parsed);
    }
}

TEST(QuickLookRegistry, CountsInstancesPerFactory) {
    TLUUIDRef a = TLUUIDCreateFromString("11111111-2222-3333-4444-555555555555");
    // A second object with the same value, which shows that the registry is keyed by the bytes and
    // not by the pointer: adding both brings the count to 2.
    TLUUIDRef sameAsA = TLUUIDCreateFromString("11111111-2222-3333-4444-555555555555");
    TLUUIDRef b = TLUUIDCreateFromString("11111111-2222-3333-4444-666666666666");
    TLPlugInAddInstanceForFactory(a);
    TLPlugInAddInstanceForFactory(sameAsA);
    TLPlugInAddInstanceForFactory(b);
    EXPECT_EQ(TLPlugInGetInstanceCountForFactory(a), 2u);
    EXPECT_EQ(TLPlugInGetInstanceCountForFactory(b), 1u);
    TLPlugInRemoveInstanceForFactory(a);
    TLPlugInRemoveInstanceForFactory(sameAsA);
    TLPlugInRemoveInstanceForFactory(sameAsA);  // one too many leaves it at 0
    TLPlugInRemoveInstanceForFactory(b);
    // The count is unsigned, so without a stop at 0 the extra removal would wrap it round to
    // 4294967295.
    EXPECT_EQ(TLPlugInGetInstanceCountForFactory(a), 0u);
    EXPECT_EQ(TLPlugInGetInstanceCountForFactory(b), 0u);
    for (TLUUIDRef id : {a, sameAsA, b}) TLUUIDRelease(id);
}

struct URLCase {
    const char* uri;
    const char* path;  // null: no path
};

TEST(QuickLookURL, FilePathsOfURIs) {
    // The query and fragment are cut off before decoding, or the '#' that %23 stands for would end
    // the path at "a". %00 is refused because a C string would stop there and name a different
    // file. An absent host and "localhost" both mean this machine; another host gives no path.
    const URLCase cases[] = {
        {"file:///home/u/plan.tvd", "/home/u/plan.tvd"},
        {"FILE:///home/u/plan.tvd", "/home/u/plan.tvd"},
        {"file://localhost/home/u/plan.tvd", "/home/u/plan.tvd"},
        {"file:/home/u/plan.tvd", "/home/u/plan.tvd"},
        {"file:///home/u/my%20plan%C3%A9.tvd", "/home/u/my plan\xC3\xA9.tvd"},
        {"file:///home/u/a%23b.tvd?x=1#frag", "/home/u/a#b.tvd"},
        {"file://server/home/u/plan.tvd", nullptr},
        {"file:///home/u/bad%0.tvd", nullptr},
        {"file:///home/u/bad%zz.tvd", nullptr},
        {"file:///home/u/evil%00.png", nullptr},
        {"file://", nullptr},
        {"sftp://host/home/u/plan.tvd", nullptr},
        {"http://example.invalid/plan.tvd", nullptr},
        {"trash:///plan.tvd", nullptr},
    };
    for (const URLCase& c : cases) {
        TLURLRef url = TLURLCreateWithString(c.uri);
        // Every entry is a valid URI and must give an object, even where no local path exists.
        // Parsing and having a path are separate questions.
        ASSERT_NE(url, nullptr) << c.uri;
        const char* path = TLURLGetFileSystemPath(url);
        if (c.path == nullptr) {
            EXPECT_EQ(path, nullptr) << c.uri;
        } else {
            ASSERT_NE(path, nullptr) << c.uri;
            EXPECT_STREQ(path, c.path) << c.uri;
        }
        // The path is not freed here and is last read before the URL is released.
        TLURLRelease(url);
    }
}

TEST(QuickLookURL, TextWithoutSchemeIsNoURIButAPathIsTakenAsItStands) {
    // A scheme has to start with a letter, so "1abc:" does not count as one.
    for (const char* text : {"", "/home/u/plan.tvd", "plan.tvd", "1abc:/x"}) EXPECT_EQ(TLURLCreateWithString(text), nullptr) << text;
    // A path is taken literally: it may be relative, and its %20 stays three characters, where a
    // URI would turn it into a space.
    TLURLRef url = TLURLCreateWithFileSystemPath("relative/my%20plan.tvd");
    EXPECT_STREQ(TLURLGetFileSystemPath(url), "relative/my%20plan.tvd");
    // Retain returns its argument, so this pair adds and drops one reference, and the URL must
    // still answer afterwards.
    TLURLRelease(TLURLRetain(url));
    EXPECT_STREQ(TLURLGetFileSystemPath(url), "relative/my%20plan.tvd");
    TLURLRelease(url);
    EXPECT_EQ(TLURLGetFileSystemPath(nullptr), nullptr);
}

struct ContextCase {
    double pointWidth, pointHeight, maxWidth, maxHeight;
    int pixelWidth, pixelHeight;  // 0: no context
};

TEST(QuickLookRequest, ContextPixelsComeFromTheRequestedSize) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The scale is the smaller of the two ratios of maximum to point size: 150 x 300 in 128 gives
    // 128 / 300 and so 64 x 128. For 10000 x 1 the height would be 0.0128 pixels and is held at 1.
    // A side of 10000 points is accepted and 10000.5 is not. NaN makes every ordering comparison
    // false, so a check that only asks whether a size is too large would let it through.
    const ContextCase cases[] = {
        {150, 150, 256, 256, 256, 256},
        {150, 150, 64, 64, 64, 64},
        {300, 150, 256, 256, 256, 128},
        {150, 300, 128, 128, 64, 128},
        {10000, 1, 128, 128, 128, 1},
        {10000, 10000, 16, 16, 16, 16},
        {10000.5, 10, 256, 256, 0, 0},
        {1e300, 1e300, 256, 256, 0, 0},
        {inf, 150, 256, 256, 0, 0},
        {150, nan, 256, 256, 0, 0},
        {0, 150, 256, 256, 0, 0},
        {150, -1, 256, 256, 0, 0},
        {150, 150, 0, 0, 0, 0},
        {150, 150, nan, 256, 0, 0},
    };
    for (const ContextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointWidth << "x" << c.pointHeight << " in " << c.maxWidth << "x"
                                        << c.maxHeight);
        TLThumbnailRequestRef thumbnail = TLThumbnailRequestCreate({c.maxWidth, c.maxHeight});
        TLPreviewRequestRef preview = TLPreviewRequestCreate({c.maxWidth, c.maxHeight});
        // Both kinds of request are given the same sizes, since a thumbnail and a preview have to
        // follow the same rules.
        TLDrawingContextRef contexts[] = {
            TLThumbnailRequestCreateContext(thumbnail, {c.pointWidth, c.pointHeight}, false, nullptr),
            TLPreviewRequestCreateContext(preview, {c.pointWidth, c.pointHeight}, false, nullptr)};
        for (TLDrawingContextRef context : contexts) {
            if (c.pixelWidth == 0) {
                EXPECT_EQ(context, nullptr);
                continue;
            }
            ASSERT_NE(context, nullptr);
            int32_t w = 0, h = 0;
            TLDrawingContextGetPixelSize(context, &w, &h);
            EXPECT_EQ(w, c.pixelWidth);
            EXPECT_EQ(h, c.pixelHeight);
            TLDrawingContextRelease(context);
        }
        // A context that was created and released but never flushed leaves the request empty. The
        // out argument may be null when only the answer is wanted.
        EXPECT_FALSE(TLThumbnailRequestGetFlushedBitmap(thumbnail, nullptr));
        EXPECT_FALSE(TLPreviewRequestGetFlushedBitmap(preview, nullptr));
        TLThumbnailRequestRelease(thumbnail);
        TLPreviewRequestRelease(preview);
    }
}

// A 2x2 picture: red above blue on the left, green above white on the right.
struct Quad {
    // Four RGBA bytes a pixel, the top row first, so a row takes 8 bytes.
    uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Lends out the pixels without copying them, so the Quad has to outlive every use of the
    // bitmap.
    TLBitmap bitmap() const { return {2, 2, 8, pixels}; }
};

// Row 0 is the top of the picture, whichever way the wrapper that drew it was flipped.
const uint8_t* pixelAt(const TLBitmap& b, int x, int y) { return b.pixels + y * b.bytesPerRow + x * 4; }

std::vector<int> rgba(const uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }

// Draws quad into rect of a fresh 100x100-point context of the request and
// flushes it; returns the flushed bitmap.
TLBitmap drawQuad(TLThumbnailRequestRef request, TLQLRect rect, bool flipped) {
    Quad quad;
    TLBitmap source = quad.bitmap();
    TLDrawingContextRef context = TLThumbnailRequestCreateContext(request, {100, 100}, false, nullptr);
    TLGraphicsContextRef wrapper = TLGraphicsContextCreateWithDrawingContext(context, flipped);
    // The state is saved before the wrapper is made current, so the restore below brings back
    // whatever was current before. In the opposite order the wrapper would remain current after
    // the function returned.
    TLGraphicsContextSaveGraphicsState();
    TLGraphicsContextSetCurrentContext(wrapper);
    TLGraphicsContextDrawBitmapInRect(&source, rect);
    TLGraphicsContextRestoreGraphicsState();
    TLThumbnailRequestFlushContext(request, context);
    TLGraphicsContextRelease(wrapper);
    TLDrawingContextRelease(context);
    // Fetched after the context is gone, because the flush has left the picture with the request.
    // Callers read the pixels before they release the request.
    TLBitmap out{};
    EXPECT_TRUE(TLThumbnailRequestGetFlushedBitmap(request, &out));
    return out;
}

TEST(QuickLookDrawing, PictureDrawnIntoTheWholeContextKeepsItsColoursAndOrientation) {
    // With the rectangle covering the whole context, both settings must give the same upright
    // picture: flipping moves rectangles and does not turn the image over.
    for (bool flipped : {false, true}) {
        TLThumbnailRequestRef request = TLThumbnailRequestCreate({200, 200});
        TLBitmap out = drawQuad(request, {{0, 0}, {100, 100}}, flipped);
        ASSERT_EQ(out.width, 200);
        ASSERT_EQ(out.height, 200);
        EXPECT_EQ(rgba(pixelAt(out, 20, 20)), (std::vector<int>{255, 0, 0, 255}));
        EXPECT_EQ(rgba(pixelAt(out, 180, 20)), (std::vector<int>{0, 255, 0, 255}));
        EXPECT_EQ(rgba(pixelAt(out, 20, 180)), (std::vector<int>{0, 0, 255, 255}));
        EXPECT_EQ(rgba(pixelAt(out, 180, 180)), (std::vector<int>{255, 255, 255, 255}));
        TLThumbnailRequestRelease(request);
    }
}

TEST(QuickLookDrawing, UnflippedRectanglesCountFromTheBottomEdge) {
    struct Case {
        bool flipped;
        int paintedRow;  // a row inside the 25-point band that was drawn
        int blankRow;
    };
    // 100 points over 200 pixels make the 25-point band 50 rows high. Unflipped, it covers rows
    // 150 to 199 and so holds row 190; flipped, it covers rows 0 to 49 and holds row 10.
    for (const Case& c : {Case{false, 190, 10}, Case{true, 10, 190}}) {
        TLThumbnailRequestRef request = TLThumbnailRequestCreate({200, 200});
        TLBitmap out = drawQuad(request, {{0, 0}, {100, 25}}, c.flipped);
        EXPECT_EQ(pixelAt(out, 20, c.paintedRow)[3], 255) << c.flipped;
        // An alpha of 0 shows that a new context starts out transparent and that the drawing
        // stayed inside its rectangle.
        EXPECT_EQ(pixelAt(out, 20, c.blankRow)[3], 0) << c.flipped;
        TLThumbnailRequestRelease(request);
    }
}

TEST(QuickLookDrawing, NothingIsDrawnWithoutACurrentWrapperOrAfterTheFlush) {
    Quad quad;
    TLBitmap source = quad.bitmap();
    TLThumbnailRequestRef request = TLThumbnailRequestCreate({50, 50});
    TLDrawingContextRef context = TLThumbnailRequestCreateContext(request, {100, 100}, false, nullptr);
    // Also catches an earlier test that left a wrapper current, which would make the next draw
    // land somewhere.
    ASSERT_EQ(TLGraphicsContextGetCurrentContext(), nullptr);
    TLGraphicsContextDrawBitmapInRect(&source, {{0, 0}, {100, 100}});
    EXPECT_EQ(TLGraphicsContextCreateWithDrawingContext(nullptr, false), nullptr);

    TLGraphicsContextRef wrapper = TLGraphicsContextCreateWithDrawingContext(context, false);
    TLGraphicsContextSaveGraphicsState();
    TLGraphicsContextSetCurrentContext(wrapper);
    EXPECT_EQ(TLGraphicsContextGetCurrentContext(), wrapper);
    // The flush comes while the wrapper is still current, so the draw after it fails to show
    // because of the flush and not for want of a wrapper.
    TLThumbnailRequestFlushContext(request, context);
    TLGraphicsContextDrawBitmapInRect(&source, {{0, 0}, {100, 100}});
    TLGraphicsContextRestoreGraphicsState();
    EXPECT_EQ(TLGraphicsContextGetCurrentContext(), nullptr);
    TLGraphicsContextRestoreGraphicsState();  // unbalanced: harmless

    TLBitmap out{};
    ASSERT_TRUE(TLThumbnailRequestGetFlushedBitmap(request, &out));
    // Both draws covered the whole context, so a single transparent pixel in the middle rules out
    // either having reached the bitmap.
    EXPECT_EQ(pixelAt(out, 25, 25)[3], 0);
    TLGraphicsContextRelease(wrapper);
    TLDrawingContextRelease(context);
    TLThumbnailRequestRelease(request);
}

TEST(QuickLookDrawing, AContextFlushesOnlyIntoItsOwnRequest) {
    TLThumbnailRequestRef owner = TLThumbnailRequestCreate({50, 50});
    TLThumbnailRequestRef other = TLThumbnailRequestCreate({50, 50});
    TLDrawingContextRef context = TLThumbnailRequestCreateContext(owner, {100, 100}, false, nullptr);
    // A flush into the wrong request is ignored and does not use the context up: the later flush
    // into its owner still has to work.
    TLThumbnailRequestFlushContext(other, context);
    TLThumbnailRequestFlushContext(other, nullptr);
    EXPECT_FALSE(TLThumbnailRequestGetFlushedBitmap(other, nullptr));
    TLThumbnailRequestFlushContext(owner, context);
    EXPECT_TRUE(TLThumbnailRequestGetFlushedBitmap(owner, nullptr));
    TLDrawingContextRelease(context);
    TLThumbnailRequestRelease(owner);
    TLThumbnailRequestRelease(other);
}

TEST(QuickLookDrawing, SavedStatesNestPerWrapper) {
    TLThumbnailRequestRef request = TLThumbnailRequestCreate({50, 50});
    TLDrawingContextRef context = TLThumbnailRequestCreateContext(request, {100, 100}, false, nullptr);
    TLGraphicsContextRef first = TLGraphicsContextCreateWithDrawingContext(context, false);
    // Both wrappers share one drawing context, so the state being saved and restored is which
    // wrapper is current, not the context beneath.
    TLGraphicsContextRef second = TLGraphicsContextCreateWithDrawingContext(context, true);
    // The first save records that no wrapper is current and the second records first, so the
    // restores return them in reverse: first, then none.
    TLGraphicsContextSaveGraphicsState();
    TLGraphicsContextSetCurrentContext(first);
    TLGraphicsContextSaveGraphicsState();
    TLGraphicsContextSetCurrentContext(second);
    TLGraphicsContextRelease(second);  // the current wrapper holds its own reference
    EXPECT_EQ(TLGraphicsContextGetCurrentContext(), second);
    // Replacing second drops the reference that kept it alive after its release above, so it is
    // not used again.
    TLGraphicsContextRestoreGraphicsState();
    EXPECT_EQ(TLGraphicsContextGetCurrentContext(), first);
    TLGraphicsContextRestoreGraphicsState();
    EXPECT_EQ(TLGraphicsContextGetCurrentContext(), nullptr);
    TLGraphicsContextRelease(first);
    TLDrawingContextRelease(context);
    TLThumbnailRequestRelease(request);
}

}  // namespace

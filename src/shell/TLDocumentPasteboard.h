#pragma once

#include <string>

class TLDocument;
class UITLDocumentView;
class UITLItemsLine;
class UITLProjectView;

// What copy puts on the pasteboard: the title as plain text and the
// pasteboard form under its private type. An empty type means nothing was
// selected and the pasteboard is to be emptied.
struct TLPasteboardContents {
    std::string text;
    std::string type;
    std::string payload;
};

// Copies the selection of a window's canvas into the pasteboard form and
// pastes that form back into the canvas's document. It neither opens a
// transaction nor touches a clipboard: the window does both, so that a
// whole paste is one undo step and the clipboard stays the platform's.
class TLDocumentPasteboard {
public:
    static constexpr const char* kItemPasteboardType = "TLItemPasteboardType";
    static constexpr const char* kProjectPasteboardType = "TLProjectPasteboardType";
    // The clipboard formats the two types travel under here.
    static constexpr const char* kItemMimeType = "application/x-tavrel-item";
    static constexpr const char* kProjectMimeType = "application/x-tavrel-project";
    // The clipboard format of a pasteboard type; the type itself when it
    // is none of the two.
    static const char* mimeType(const char* pasteboardType);

    explicit TLDocumentPasteboard(UITLDocumentView& canvas);

    TLPasteboardContents copySelection() const;

    // Into the selected row (first free line) or beside the selected bar
    // (its line asked for). False, with nothing changed, when there is no
    // such target or the form does not read.
    bool pasteItem(const std::string& payload);
    // Appends the project with its connections and backlog and selects its
    // row; none, with nothing changed, when the form does not read.
    UITLProjectView* pasteProject(const std::string& payload);

private:
    UITLProjectView* selectedRow(UITLItemsLine** line) const;

    UITLDocumentView& m_canvas;
};

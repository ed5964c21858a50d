#pragma once

class UITLProjectView;

// What the editing canvas asks of the window that holds it: the commands
// that live in the window, not in the canvas.
class ITLCanvasWindowController {
public:
    virtual ~ITLCanvasWindowController() = default;
    // Adds a project to the document, shows its row and starts editing its
    // title; the new row, or none.
    virtual UITLProjectView* makeNewProject() = 0;
    // The selection to the clipboard, and back from it.
    virtual void copy() = 0;
    virtual void paste() = 0;
};

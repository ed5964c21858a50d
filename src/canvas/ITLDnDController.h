#pragma once

#include "platform/TLMouseEvent.h"
#include "platform/TLRect.h"

class ITouchable;
class UITLItemView;
class UITLProjectView;

// What the editing canvas asks of its gesture controller: it forwards the
// mouse to it and reads the selection and the connecting mode from it.
class ITLDnDController {
public:
    virtual ~ITLDnDController() = default;

    virtual void mouseDown(const TLMouseEvent& event) = 0;
    virtual void mouseDragged(const TLMouseEvent& event) = 0;
    virtual void mouseUp(const TLMouseEvent& event) = 0;
    virtual void rightMouseDown(const TLMouseEvent& event) = 0;
    virtual void rightMouseUp(const TLMouseEvent& event) = 0;
    virtual void mouseMoved(const TLMouseEvent& event) = 0;

    // The selected drawn object, or none.
    virtual ITouchable* operatingObject() const = 0;
    virtual void setOperatingObject(ITouchable* object) = 0;
    virtual bool isConnectingMode() const = 0;
    // The control that the left button holds in the gesture under way (the
    // resize handle being dragged), or none.
    virtual const ITouchable* heldControl() const { return nullptr; }
    // Leaves connecting mode and empties the dependency builder's picks.
    virtual void cancelOperation() = 0;
    // Enters connecting mode with nothing picked (the add-dependency command).
    virtual void dependencyBuildMode() = 0;
    // Adds a project through the window when the point (view coordinates)
    // lies above the last row, always without a point (the new-project
    // command), and selects its row.
    virtual void tryAddNewProject(const TLPoint* point) = 0;
    // Marks the live connection line's area for redraw.
    virtual void updateConnectionRect() = 0;
    // Shows the object (or nothing) in the side panel.
    virtual void showEditMenu(ITouchable* object) = 0;
    virtual void selectProject(UITLProjectView* row) = 0;
    virtual void selectItem(UITLItemView* bar) = 0;
    // Places a bar at a frame in its line's coordinates, keeping it after
    // its predecessors, and re-packs its line.
    virtual void moveItemTo(UITLItemView* bar, const TLRect& frame) = 0;
};

#pragma once

// What the editing canvas asks of its in-place title editor.
class ITLEditController {
public:
    virtual ~ITLEditController() = default;
    // Commits and closes a field that is open; nothing otherwise.
    virtual void closeEditField() = 0;
};

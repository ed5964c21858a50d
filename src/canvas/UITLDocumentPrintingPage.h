#pragma once

#include <memory>
#include <vector>

#include "platform/TLRect.h"

class UITLProjectView;

// One printed timeline page: where it lies on the tall canvas and the rows
// it shows.
class UITLDocumentPrintingPage {
public:
    void addProject(const std::shared_ptr<UITLProjectView>& projectView) { m_projects.push_back(projectView); }
    const std::vector<std::shared_ptr<UITLProjectView>>& projects() const { return m_projects; }

    // (0, top, paper width, paper height): the page's rows are moved up by
    // top when drawn.
    TLRect pageRect() const { return m_pageRect; }
    void setPageRect(const TLRect& rect) { m_pageRect = rect; }

private:
    TLRect m_pageRect;
    std::vector<std::shared_ptr<UITLProjectView>> m_projects;
};

/*
 * Builds documents from a fixed table of plans and writes each to a file together with a preview
 * picture. makeDocument turns one table entry into projects, items and links; writeTemplates calls
 * it for each name, renders the result through a view and saves both. Links name lanes and tasks
 * by position, so reordering the table changes what they join.
 */
#include "shell/TLTemplateMaker.h"

#include <filesystem>

#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/qt/TLQtPictureRenderer.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "platform/TLFixedClock.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtTextMeasurer.h"
#include "shell/AppDelegate.h"

namespace {

constexpr std::int64_t kDay = 86400;

// Days count from kTemplateStart, and the finish is the start plus the length: "Prototype" with 21
// and 12 runs from day 21 to day 33.
struct Task {
    const char* title;
    int startDay;
    int days;
};

// The colour is an index for AppDelegate::paletteColor, not a colour value.
struct Lane {
    const char* title;
    int colour;
    std::vector<Task> tasks;
};

// (lane, task) of a source and a destination.
struct Link {
    int fromLane, fromTask, toLane, toTask;
};

// The name serves both as the lookup key and as the file name. The span sets the document's finish
// by itself and is not derived from the tasks, so a longer task needs a look at it too.
struct Plan {
    const char* name;
    int spanDays;
    std::vector<Lane> lanes;
    std::vector<Link> links;
};

const std::vector<Plan>& plans()
{
    // In these plans every link's source ends no later than its destination starts, and every task
    // ends within the span. For example, {1, 2, 2, 1} in the software plan joins "Sprint 3",
    // ending on day 60, to "Beta testing", starting on day 61.
    static const std::vector<Plan> all = {
        {"Product Launch.tvdtemplate", 70,
         {{"Research", 14, {{"Market study", 0, 10}, {"Customer interviews", 5, 9}}},
          {"Design", 0, {{"Concept", 12, 8}, {"Prototype", 21, 12}, {"Packaging", 35, 7}}},
          {"Marketing", 7, {{"Campaign plan", 24, 10}, {"Press kit", 36, 8}, {"Launch event", 48, 3}}}},
         {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 1, 2}, {2, 0, 2, 1}, {1, 2, 2, 2}}},
        {"Software Release.tvdtemplate", 84,
         {{"Planning", 18, {{"Requirements", 0, 8}, {"Architecture", 9, 6}}},
          {"Development", 12, {{"Sprint 1", 16, 14}, {"Sprint 2", 31, 14}, {"Sprint 3", 46, 14}}},
          {"Quality", 4, {{"Test plan", 16, 6}, {"Beta testing", 61, 10}}},
          {"Release", 26, {{"Release notes", 66, 5}, {"Ship", 73, 2}}}},
         {{0, 0, 0, 1}, {0, 1, 1, 0}, {1, 0, 1, 1}, {1, 1, 1, 2}, {1, 2, 2, 1}, {2, 1, 3, 1}}},
        {"Event Planning.tvdtemplate", 56,
         {{"Venue", 22, {{"Shortlist venues", 0, 5}, {"Book venue", 6, 3}, {"Set-up", 45, 2}}},
          {"Program", 16, {{"Speakers", 4, 14}, {"Agenda", 19, 6}, {"Rehearsal", 44, 1}}},
          {"Guests", 6, {{"Invitations", 10, 4}, {"Registrations", 15, 25}, {"Event day", 47, 1}}}},
         {{0, 0, 0, 1}, {0, 1, 2, 0}, {1, 0, 1, 1}, {0, 2, 2, 2}}},
        {"Home Renovation.tvdtemplate", 63,
         {{"Preparation", 19, {{"Plans and permits", 0, 12}, {"Order materials", 10, 6}}},
          {"Building work", 3, {{"Demolition", 14, 4}, {"Electrics", 19, 7}, {"Plumbing", 19, 6}, {"Plastering", 27, 6}}},
          {"Finishing", 20, {{"Flooring", 34, 6}, {"Painting", 41, 7}, {"Move back in", 50, 2}}}},
         {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 0, 1, 2}, {1, 1, 1, 3}, {1, 3, 2, 0}, {2, 0, 2, 1}, {2, 1, 2, 2}}},
    };
    return all;
}

// The result points into the static table, so it stays valid for the rest of the run. The name
// must match exactly, extension included.
const Plan* planNamed(const std::string& name)
{
    for (const Plan& plan : plans()) {
        if (name == plan.name)
            return &plan;
    }
    return nullptr;
}

} // namespace

std::vector<std::string> TLTemplateMaker::templateNames()
{
    std::vector<std::string> names;
    for (const Plan& plan : plans())
        names.emplace_back(plan.name);
    return names;
}

std::unique_ptr<TLDocument> TLTemplateMaker::makeDocument(const std::string& name)
{
    const Plan* plan = planNamed(name);
    if (!plan)
        return nullptr;
    auto document = std::make_unique<TLDocument>();
    document->setLoading(true);
    document->setStartDate(kTemplateStart);
    // A span of 70 days adds 70 * 86400 = 6048000 seconds to the start.
    document->setFinishDate(kTemplateStart + plan->spanDays * kDay);
    // Mirrors the plan's lanes and tasks, so that a link's indexes find the items made for them.
    std::vector<std::vector<TLItem*>> items;
    for (const Lane& lane : plan->lanes) {
        auto* project = new TLProject(document.get());
        document->addChild(project);
        project->setTitle(lane.title);
        project->setColor(AppDelegate::paletteColor(lane.colour));
        std::vector<TLItem*>& row = items.emplace_back();
        for (const Task& task : lane.tasks) {
            // Dated before it joins, or the document would grow to its default dates.
            auto* item = new TLItem(project);
            item->setStartDate(kTemplateStart + task.startDay * kDay);
            item->setFinishDate(kTemplateStart + (task.startDay + task.days) * kDay);
            item->setTitle(task.title);
            project->addChild(item);
            row.push_back(item);
        }
    }
    // Links wait until all lanes exist, because a link may lead to a later lane. The indexes are
    // not checked, so the table must keep them in range.
    for (const Link& link : plan->links)
        document->getItemsGraph()->connect(items[link.fromLane][link.fromTask], items[link.toLane][link.toTask]);
    document->setLoading(false);
    // Comes after all the edits above, so the finished document starts out unmodified.
    document->setModified(false);
    return document;
}

bool TLTemplateMaker::writeTemplates(const std::string& folder, std::string& error)
{
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // These services are declared outside the loop and so outlive each view that is given them.
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLManualScheduler scheduler;
    // The clock stands at the templates' first day, so nothing drawn from it depends on the day of
    // the run.
    TLFixedClock clock(kTemplateStart);
    TLPlatformServices services;
    services.textMeasurer = &measurer;
    services.images = &images;
    services.notifications = &notifications;
    services.scheduler = &scheduler;
    services.clock = &clock;
    TLQtPictureRenderer renderer(&images);
    for (const std::string& name : templateNames()) {
        // Declared before the view, so the document outlives it. The view's frame is six tiles
        // each way: 6 * 170 = 1020 and 6 * 127 = 762.
        std::unique_ptr<TLDocument> document = makeDocument(name);
        // The tiles are 170 by 127: a canvas of that shape fills them evenly.
        UITLDrawableDocumentView view(services, TLRect(0, 0, 1020, 762));
        view.setPictureRenderer(&renderer);
        view.setKernelDocument(document.get());
        view.prepareUI();
        // With no window around it, the view fits into its own frame.
        view.setFrameSize(TLSize(1020, 762));
        view.fitDocument();
        std::unique_ptr<TLImage> preview = view.generatePreview();
        const std::string path = (std::filesystem::path(folder) / name).string();
        TLSerializeContext context;
        // A missing preview counts as a failure and nothing is saved for that name. The first
        // failure ends the run, while files written earlier stay in the folder.
        if (!preview || !context.saveToFile(path, document.get(), preview.get(), true)) {
            error = "cannot write " + path;
            return false;
        }
        // Detaches the document before both it and the view are destroyed at the end of this pass.
        view.setKernelDocument(nullptr);
    }
    return true;
}

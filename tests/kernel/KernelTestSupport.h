#pragma once

// Small helpers shared by the kernel tests.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/ITLCompositionObserver.h"
#include "kernel/ITLUndoCommand.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "kernel/TLDateUtils.h"

constexpr int64_t kDay = 86400;

// A day well after today. A new item starts and finishes now, and the
// document widens to cover that as soon as the item reports its first date;
// dates after today keep the tests' documents to the ranges they set up.
inline const int64_t kBase = startOfDay(std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count()) +
                             400 * kDay;

// Keeps every command it is sent, in order.
class RecordingObserver final : public ITLCompositionObserver
{
public:
    void onCommand(ITLUndoCommand* command) override { commands.emplace_back(command); }
    std::vector<std::unique_ptr<ITLUndoCommand>> commands;
};

// What the history holds, as (kind, property) per command of every step.
using Shape = std::vector<std::vector<std::pair<int, uint32_t>>>;

inline Shape historyShape(TLUndoManager* manager)
{
    Shape shape;
    for (const auto& step : manager->getSteps())
    {
        shape.emplace_back();
        for (const auto& command : step)
            shape.back().emplace_back(command->getKind(), command->getProperty());
    }
    return shape;
}

inline TLProject* addProject(TLDocument& doc, const std::string& title = "P")
{
    auto* project = new TLProject(&doc);
    doc.addChild(project);
    project->setTitle(title);
    return project;
}

inline TLItem* addItem(TLProject* project, int64_t start, int64_t finish,
                       const std::string& title = "")
{
    auto* item = new TLItem(project);
    item->setStartDate(start);
    item->setFinishDate(finish);
    item->setTitle(title);
    project->addChild(item);
    return item;
}

// Everything that identifies the model's state, compared as a whole.
struct ModelSnapshot
{
    struct Item
    {
        std::string id, title;
        int64_t start, finish;
        bool operator==(const Item&) const = default;
    };
    struct Project
    {
        std::string id, title;
        std::vector<Item> items;
        bool operator==(const Project&) const = default;
    };
    std::vector<Project> projects;
    std::vector<std::pair<std::string, std::string>> connections;
    std::vector<std::string> registered;
    bool operator==(const ModelSnapshot&) const = default;
};

inline ModelSnapshot snapshot(TLDocument& doc)
{
    ModelSnapshot s;
    for (TLProject* p : doc.getProjects())
    {
        ModelSnapshot::Project mp{p->getID(), p->getTitle(), {}};
        for (TLItem* i : p->getItems())
        {
            mp.items.push_back({i->getID(), i->getTitle(), i->getStartDate(), i->getFinishDate()});
            if (doc.getItemsGraph()->findItem(i->getID()) == i)
                s.registered.push_back(i->getID());
        }
        s.projects.push_back(mp);
    }
    // Undo re-connects in reverse, so pairs of one source may change their
    // relative order; the set of pairs is what must come back.
    for (const auto& c : doc.getItemsGraph()->connections())
        s.connections.push_back(c);
    std::sort(s.connections.begin(), s.connections.end());
    return s;
}

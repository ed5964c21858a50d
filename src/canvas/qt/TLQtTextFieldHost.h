#pragma once

#include <memory>
#include <vector>

#include "platform/ITLTextFieldHost.h"

class QWidget;
class TLQtTextField;

// Lays text fields over a widget (the canvas's) and owns them until they
// are removed.
class TLQtTextFieldHost : public ITLTextFieldHost {
public:
    explicit TLQtTextFieldHost(QWidget* view);
    ~TLQtTextFieldHost() override;
    TLQtTextFieldHost(const TLQtTextFieldHost&) = delete;
    TLQtTextFieldHost& operator=(const TLQtTextFieldHost&) = delete;

    std::weak_ptr<ITLTextField> addTextField(const TLRect& frame) override;
    void remove(TLQtTextField* field);
    const std::vector<std::shared_ptr<TLQtTextField>>& fields() const { return m_fields; }

private:
    QWidget* m_view;
    std::vector<std::shared_ptr<TLQtTextField>> m_fields;
};

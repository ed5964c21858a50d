/*
 * Creates text fields as children of the canvas's widget and holds the owning pointers. Callers
 * get a weak pointer, which expires once remove() drops the field.
 */
#include "canvas/qt/TLQtTextFieldHost.h"

#include <algorithm>

#include <QLineEdit>

#include "canvas/qt/TLQtTextField.h"

TLQtTextFieldHost::TLQtTextFieldHost(QWidget* view) : m_view(view) {}

TLQtTextFieldHost::~TLQtTextFieldHost() = default;

std::weak_ptr<ITLTextField> TLQtTextFieldHost::addTextField(const TLRect& frame)
{
    auto field = std::make_shared<TLQtTextField>(this, m_view, frame);
    field->lineEdit()->show();
    // Puts the new field above its sibling widgets.
    field->lineEdit()->raise();
    m_fields.push_back(field);
    return field;
}

void TLQtTextFieldHost::remove(TLQtTextField* field)
{
    const auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const auto& f) { return f.get() == field; });
    // An unknown or already removed field is ignored.
    if (it == m_fields.end())
        return;
    // Held until the erase is done: the field may be the caller.
    const auto keep = *it;
    m_fields.erase(it);
}

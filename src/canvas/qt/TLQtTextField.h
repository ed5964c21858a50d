#pragma once

#include <functional>

#include <QPointer>

#include "platform/ITLTextField.h"

class QLineEdit;
class QWidget;
class TLQtTextFieldHost;

// A text field on a QLineEdit, a child of the canvas's widget, so that
// typing goes through Qt's input methods. Only Return runs the action;
// editingFinished, which focus loss also sends, is not used.
class TLQtTextField : public ITLTextField {
public:
    TLQtTextField(TLQtTextFieldHost* host, QWidget* parent, const TLRect& frame);
    // The line edit is hidden at once and deleted from the event loop: the
    // field may go from inside its own Return handling.
    ~TLQtTextField() override;
    TLQtTextField(const TLQtTextField&) = delete;
    TLQtTextField& operator=(const TLQtTextField&) = delete;

    QLineEdit* lineEdit() const { return m_edit; }

    std::u16string stringValue() const override;
    void setStringValue(const std::u16string& text) override;
    TLRect frame() const override;
    void setFrame(const TLRect& frame) override;
    void setFont(const TLFont& font) override;
    void setTextColor(const TLDrawColor& color) override;
    void setDrawsBackground(bool draws) override;
    void setBackgroundColor(const TLDrawColor& color) override;
    void setAlignment(TLTextAlignment alignment) override;
    void setBordered(bool bordered) override;
    void setAction(std::function<void()> action) override { m_action = std::move(action); }
    void becomeFirstResponder() override;
    void removeFromSuperview() override;

private:
    void applyBackground();
    void returnPressed();

    TLQtTextFieldHost* m_host;
    QPointer<QLineEdit> m_edit;
    std::function<void()> m_action;
    bool m_drawsBackground = true;
    TLDrawColor m_backgroundColor = TLDrawColor::white();
};

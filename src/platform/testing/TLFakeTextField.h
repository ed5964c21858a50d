#pragma once

#include <functional>
#include <string>

#include "platform/ITLTextField.h"

class TLFakeTextFieldHost;

// A text field that only remembers what it was told, for tests of the
// logic that opens and closes fields: the test types into it and presses
// Return.
class TLFakeTextField : public ITLTextField {
public:
    explicit TLFakeTextField(TLFakeTextFieldHost* host, const TLRect& frame);

    std::u16string stringValue() const override { return m_text; }
    void setStringValue(const std::u16string& text) override { m_text = text; }
    TLRect frame() const override { return m_frame; }
    void setFrame(const TLRect& frame) override { m_frame = frame; }
    void setFont(const TLFont& font) override { m_font = font; }
    void setTextColor(const TLDrawColor& color) override { m_textColor = color; }
    void setDrawsBackground(bool draws) override { m_drawsBackground = draws; }
    void setBackgroundColor(const TLDrawColor& color) override { m_backgroundColor = color; }
    void setAlignment(TLTextAlignment alignment) override { m_alignment = alignment; }
    void setBordered(bool bordered) override { m_bordered = bordered; }
    void setAction(std::function<void()> action) override { m_action = std::move(action); }
    void becomeFirstResponder() override;
    void removeFromSuperview() override;

    const TLFont& font() const { return m_font; }
    const TLDrawColor& textColor() const { return m_textColor; }
    bool drawsBackground() const { return m_drawsBackground; }
    const TLDrawColor& backgroundColor() const { return m_backgroundColor; }
    TLTextAlignment alignment() const { return m_alignment; }
    bool bordered() const { return m_bordered; }
    bool hasFocus() const;

    // What the user does: typing replaces the text, Return runs the action.
    void type(const std::u16string& text) { m_text = text; }
    void pressReturn();

private:
    TLFakeTextFieldHost* m_host;
    std::u16string m_text;
    TLRect m_frame;
    TLFont m_font;
    TLDrawColor m_textColor = TLDrawColor::black();
    bool m_drawsBackground = true;
    TLDrawColor m_backgroundColor = TLDrawColor::white();
    TLTextAlignment m_alignment = TLTextAlignment::Left;
    bool m_bordered = true;
    std::function<void()> m_action;
};

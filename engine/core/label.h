// Label: a line (or lines) of text in a font named by file.
//
// The content size comes from measuring the text in its font (see font.h),
// which works without a display, so headless layout equals windowed layout.
// The text colour is the node colour.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"

namespace engine {

/// A text node, anchored at its centre by default.
class Label : public Node {
  public:
    static std::unique_ptr<Label> create(const std::string& text, const std::string& fontFile,
                                         float fontSize);

    Label();
    std::string_view kind() const override { return "label"; }
    std::string_view className() const override { return "Label"; }

    /// Changes the text and re-measures it.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    /// The resolved font path (empty when no font could be found).
    const std::string& getFontPath() const { return fontPath_; }

  private:
    void remeasure();

    std::string text_;
    std::string fontFile_;
    std::string fontPath_;
    float fontSize_ = 12;
};

}  // namespace engine

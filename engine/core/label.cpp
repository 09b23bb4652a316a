/*
 * Builds text nodes whose content size follows from measuring their string, once at creation and
 * again when the string changes.
 */
#include "engine/core/label.h"

#include "engine/core/file_utils.h"
#include "engine/core/font.h"

namespace engine {

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& fontFile,
                                     float fontSize) {
    auto l = std::make_unique<Label>();
    l->init();
    l->text_ = text;
    l->fontFile_ = fontFile;
    l->fontSize_ = fontSize;
    // Resolved only here, so a later change of asset folder leaves this stored path as it was.
    l->fontPath_ = resolveFontPath(FileUtils::assetDir(), fontFile);
    l->remeasure();
    return l;
}

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    remeasure();
}

void Label::remeasure() {
    TextExtent e = measureText(FileUtils::assetDir(), fontFile_, fontSize_, text_);
    setContentSize({e.width, e.height});
}

}  // namespace engine

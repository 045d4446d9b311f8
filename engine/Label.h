// Label: text in a TrueType font, laid out with the font's real metrics (advances and kerning),
// headless as well as on screen. The text wraps at a maximum line width (at spaces; a word wider
// than the line breaks between letters) and at line feeds; lines are aligned within the label,
// spaced by the font's line height plus the line spacing (which may be negative), and letters by
// their advance plus the additional kerning.
//
// Promises: the content size is the measured size of the text (or the dimensions, when set);
// every letter, one per code point of the text (line feeds and spaces included, so indices match
// the string), has a box inside the content size with its position and width and a colour of its
// own (white by default, multiplied by the text colour and the node's colour). Invalid UTF-8
// bytes show as U+FFFD.
//
// Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/TextAlignment.h"
#include "engine/ui/Texture2D.h"

namespace engine {

class Label : public Node {
public:
    // dimensions: a fixed box (width 0: no wrapping; height 0: as tall as the text).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTTFConfig(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    // 0: no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return lineSpacing_; }
    void setAdditionalKerning(float kerning);
    float getAdditionalKerning() const { return kerning_; }

    int getLineCount() const { return static_cast<int>(lineWidths_.size()); }
    // Letters (code points) of the text.
    int getStringLength() const;
    // The letter's box in the label's space (its line's height); Rect::ZERO out of range.
    Rect getLetterRect(int index) const;
    Vec2 getLetterPosition(int index) const;
    float getLetterWidth(int index) const;
    void setLetterColor(int index, const Color3B& color);
    Color3B getLetterColor(int index) const;
    // The picture of the text the backend draws; rebuilt after changes.
    Texture2D* getTexture() const;

    void draw(render::Backend& backend, const AffineTransform& toWorld) override;

protected:
    // Game labels derive from Label to fix their font and colour rules.
    Label() = default;

private:
    struct Letter {
        std::uint32_t codepoint = 0;
        float x = 0;  // left edge within its line
        float advance = 0;
        int line = 0;
        Color3B color;
    };
    // Lays the letters out and sets the content size; the picture is redrawn when next needed.
    void relayout();
    void render() const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Color4B textColor_ = Color4B::WHITE;
    float maxLineWidth_ = 0;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    float lineSpacing_ = 0;
    float kerning_ = 0;

    std::vector<Letter> letters_;
    std::vector<float> lineWidths_;
    std::vector<float> lineOffsets_;
    float lineHeight_ = 0;
    float top_ = 0;  // y of the first line's top edge
    mutable bool textureDirty_ = true;
    mutable RefPtr<Texture2D> texture_;
};

}  // namespace engine

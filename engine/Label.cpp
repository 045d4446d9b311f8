/*
 * Lays text out letter by letter and paints it into a texture that is drawn as one quad. Setters
 * that affect the layout run relayout() at once, which fills letters_ and the line arrays and sets
 * the content size. Painting waits: textureDirty_ is only a mark, and draw() reaches render()
 * through getTexture() when it is set. Layout coordinates have y pointing up from the bottom of
 * the box, while surface rows count down from the top.
 */
#include "engine/ui/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/scene/Backend.h"
#include "engine/ui/FontCache.h"

namespace engine {

namespace {

constexpr std::uint32_t kLineFeed = '\n';
constexpr std::uint32_t kSpace = ' ';
constexpr float kFull = 255;

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
    // The fields are set directly so that the text is laid out once, not once per setter.
    auto* label = initAndAutorelease(new Label());
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->relayout();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTTFConfig(const std::string& fontFile, float fontSize) {
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    // 0 means no wrapping. The value counts only while dimensions_ has no width.
    maxLineWidth_ = std::max(width, 0.0f);
    relayout();
}

void Label::setDimensions(float width, float height) {
    // A side of 0 takes its size from the text.
    dimensions_ = Size(std::max(width, 0.0f), std::max(height, 0.0f));
    relayout();
}

void Label::setAlignment(TextHAlignment h) {
    hAlignment_ = h;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlignment_ = h;
    vAlignment_ = v;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment v) {
    vAlignment_ = v;
    relayout();
}

void Label::setLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    relayout();
}

void Label::setAdditionalKerning(float kerning) {
    kerning_ = kerning;
    relayout();
}

void Label::relayout() {
    textureDirty_ = true;
    // Colours stay with the index, not the character: when "cat" becomes "dog", the "d" keeps the
    // colour of the "c". Letters beyond the old length start white.
    std::vector<Color3B> colors;
    for (const Letter& l : letters_) colors.push_back(l.color);
    letters_.clear();
    lineWidths_.clear();
    lineOffsets_.clear();
    TTF_Font* font =
        FontCache::getInstance().get(fontFile_, static_cast<int>(std::lround(fontSize_)));
    // Without a font the layout still works, with the font size as line height and advances of 0.
    lineHeight_ = font ? static_cast<float>(TTF_FontHeight(font)) : fontSize_;
    const float wrapWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;

    const std::vector<std::uint32_t> codepoints = utf8::decode(text_);
    int line = 0;
    float pen = 0;
    std::uint32_t previous = 0;
    std::size_t lineStart = 0;  // index of the line's first letter
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        Letter letter;
        letter.codepoint = codepoints[i];
        letter.color = i < colors.size() ? colors[i] : Color3B::WHITE;
        if (letter.codepoint == kLineFeed) {
            // A line feed is kept as a letter, so indices in letters_ match those of the decoded
            // text.
            letter.x = pen;
            letter.line = line;
            letters_.push_back(letter);
            ++line;
            pen = 0;
            previous = 0;
            lineStart = letters_.size();
            continue;
        }
        int advance = 0;
        if (font && TTF_GlyphMetrics32(font, letter.codepoint, nullptr, nullptr, nullptr, nullptr,
                                       &advance) != 0)
            advance = 0;
        const float kern = font && previous ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(
                                                  font, previous, letter.codepoint))
                                            : 0;
        letter.advance = static_cast<float>(advance);
        // No kerning at the start of a line, where pen is 0.
        float x = pen + (pen > 0 ? kern + kerning_ : 0);
        // A line keeps at least one letter even if that letter is wider than the limit. A space
        // never causes a break; it may hang over the edge.
        if (wrapWidth > 0 && x + letter.advance > wrapWidth && i > lineStart &&
            letter.codepoint != kSpace) {
            // Break after the last space of the line when there is one, else before this letter.
            std::size_t breakAt = letters_.size();
            // With a limit of 50 and letters 10 wide, "ab cde" overflows at "e". The search finds
            // the space at index 2, so breakAt is 3; "c" and "d" move from 30 and 40 to 0 and 10,
            // and "e" follows at 20. In "abcdef" there is no space, so "f" alone starts the new
            // line at 0.
            for (std::size_t k = letters_.size(); k > lineStart; --k)
                if (letters_[k - 1].codepoint == kSpace) {
                    breakAt = k;
                    break;
                }
            ++line;
            // breakAt equals the size when no letter moves down, and then there is no element to
            // read.
            float shift = breakAt < letters_.size() ? letters_[breakAt].x : 0;
            for (std::size_t k = breakAt; k < letters_.size(); ++k) {
                letters_[k].line = line;
                letters_[k].x -= shift;
            }
            lineStart = breakAt;
            pen = letters_.size() > breakAt ? letters_.back().x + letters_.back().advance : 0;
            x = pen + (pen > 0 ? kern + kerning_ : 0);
        }
        letter.x = x;
        letter.line = line;
        letters_.push_back(letter);
        pen = x + letter.advance;
        previous = letter.codepoint;
    }
    const int lines = line + 1;
    // Even empty text has one line, so max_element() below always has a value to point at.
    lineWidths_.assign(lines, 0);
    for (const Letter& l : letters_) {
        // Trailing spaces at a break do not widen the line.
        if (l.codepoint == kSpace || l.codepoint == kLineFeed) continue;
        lineWidths_[l.line] = std::max(lineWidths_[l.line], l.x + l.advance);
    }
    const float textWidth = *std::max_element(lineWidths_.begin(), lineWidths_.end());
    // Three lines of 20 with a spacing of 4 make 68. A strongly negative spacing could take the
    // sum below 0, hence the clamp.
    const float textHeight = std::max(0.0f, lines * lineHeight_ + (lines - 1) * lineSpacing_);
    const Size size(dimensions_.width > 0 ? dimensions_.width : textWidth,
                    dimensions_.height > 0 ? dimensions_.height : textHeight);
    for (float w : lineWidths_) {
        // A line of 60 in a box of 100 starts at 0, 20 or 40 for left, centre or right. Room is
        // negative when the line is wider than the box, so centred text then sticks out on both
        // sides.
        const float room = size.width - w;
        lineOffsets_.push_back(hAlignment_ == TextHAlignment::LEFT     ? 0
                               : hAlignment_ == TextHAlignment::CENTER ? room / 2
                                                                       : room);
    }
    const float roomY = size.height - textHeight;
    // The y of the first line's upper edge. Text 40 high in a box of 100 gives 100 at the top, 70
    // in the centre and 40 at the bottom.
    top_ = size.height - (vAlignment_ == TextVAlignment::TOP      ? 0
                          : vAlignment_ == TextVAlignment::CENTER ? roomY / 2
                                                                  : roomY);
    setContentSize(size);
}

int Label::getStringLength() const {
    return static_cast<int>(letters_.size());
}

Rect Label::getLetterRect(int index) const {
    if (index < 0 || index >= getStringLength()) return Rect::ZERO;
    const Letter& l = letters_[index];
    const float lineTop = top_ - l.line * (lineHeight_ + lineSpacing_);
    return Rect(lineOffsets_[l.line] + l.x, lineTop - lineHeight_, l.advance, lineHeight_);
}

Vec2 Label::getLetterPosition(int index) const {
    const Rect r = getLetterRect(index);
    return Vec2(r.getMidX(), r.getMidY());
}

float Label::getLetterWidth(int index) const {
    return getLetterRect(index).size.width;
}

void Label::setLetterColor(int index, const Color3B& color) {
    if (index < 0 || index >= getStringLength()) return;
    letters_[index].color = color;
    // A colour moves no letter, so repainting is enough and relayout() is not needed.
    textureDirty_ = true;
}

Color3B Label::getLetterColor(int index) const {
    if (index < 0 || index >= getStringLength()) return Color3B::WHITE;
    return letters_[index].color;
}

Texture2D* Label::getTexture() const {
    if (textureDirty_) render();
    return texture_.get();
}

void Label::render() const {
    // Cleared before anything can fail, so a texture that cannot be created is not tried again
    // until the text or a colour changes.
    textureDirty_ = false;
    const Size size = getContentSize();
    // Rounded up so that a fractional last column or row still has pixels.
    texture_ = Texture2D::createEmpty(static_cast<int>(std::ceil(size.width)),
                                      static_cast<int>(std::ceil(size.height)), text_);
    if (!texture_) return;
    TTF_Font* font =
        FontCache::getInstance().get(fontFile_, static_cast<int>(std::lround(fontSize_)));
    if (!font) return;
    SDL_Surface* target = texture_->getSurface();
    const float height = static_cast<float>(target->h);
    for (int i = 0; i < getStringLength(); ++i) {
        const Letter& l = letters_[i];
        SDL_Surface* glyph = FontCache::getInstance().glyph(font, l.codepoint);
        // Line feeds and characters the font lacks have no surface; the layout has already given
        // them their space.
        if (!glyph) continue;
        const Rect box = getLetterRect(i);
        const int left = static_cast<int>(std::lround(box.getMinX()));
        // Flips y: a box whose upper edge is at 70 in a surface 100 high starts at row 30.
        const int top = static_cast<int>(std::lround(height - box.getMaxY()));
        // The glyph's coverage becomes the alpha of the letter's colour. Composed by hand: a
        // blit onto transparent pixels would darken the anti-aliased edges.
        for (int gy = 0; gy < glyph->h; ++gy) {
            const int y = top + gy;
            if (y < 0 || y >= target->h) continue;
            const auto* src = static_cast<const std::uint8_t*>(glyph->pixels) + gy * glyph->pitch;
            auto* dst = static_cast<std::uint8_t*>(target->pixels) + y * target->pitch;
            for (int gx = 0; gx < glyph->w; ++gx) {
                const int x = left + gx;
                const std::uint8_t alpha = src[gx * 4 + 3];
                if (x < 0 || x >= target->w || alpha == 0) continue;
                std::uint8_t* p = dst + x * 4;
                // Where neighbouring letters overlap, the stronger coverage wins, so a faint edge
                // cannot wipe out a solid stroke. On a tie the later letter wins.
                if (alpha < p[3]) continue;
                p[0] = l.color.r;
                p[1] = l.color.g;
                p[2] = l.color.b;
                p[3] = alpha;
            }
        }
    }
    texture_->markChanged();
}

void Label::draw(render::Backend& backend, const AffineTransform& toWorld) {
    if (letters_.empty()) return;
    Texture2D* texture = getTexture();
    if (!texture) return;
    const Color3B node = getDisplayedColor();
    // Multiplies the two colours per channel: 200 with 100 gives 78. Letter colours are already in
    // the texture, so a change of this tint needs no repaint.
    const Color4B color(static_cast<std::uint8_t>(node.r * textColor_.r / kFull),
                        static_cast<std::uint8_t>(node.g * textColor_.g / kFull),
                        static_cast<std::uint8_t>(node.b * textColor_.b / kFull),
                        static_cast<std::uint8_t>(getDisplayedOpacity() * textColor_.a / kFull));
    const Size size = getContentSize();
    // Leaves out the part added by rounding up: a width of 50.4 in a texture of 51 pixels gives
    // about 0.988.
    const float u = size.width / texture->getPixelsWide();
    const float v = size.height / texture->getPixelsHigh();
    // render() stores the colour unscaled beside its alpha, so the blend must do the multiplying.
    backend.drawQuad(texture, toWorld, Rect(Vec2::ZERO, size), Rect(0, 0, u, v), color,
                     BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace engine

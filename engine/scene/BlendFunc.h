// BlendFunc: how a node's pixels combine with what is already drawn, as source and destination
// factors. Textures hold straight alpha, so ALPHA_NON_PREMULTIPLIED is the ordinary blend; the
// drawing backend maps each pair to the nearest blend its renderer offers.
#pragma once

namespace engine {

struct BlendFunc {
    enum class Factor { ZERO, ONE, SRC_ALPHA, ONE_MINUS_SRC_ALPHA, DST_COLOR, SRC_COLOR };
    Factor src = Factor::SRC_ALPHA;
    Factor dst = Factor::ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }

    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
    static const BlendFunc DISABLE;
};

inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{Factor::ONE, Factor::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{Factor::SRC_ALPHA,
                                                              Factor::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{Factor::SRC_ALPHA, Factor::ONE};
inline constexpr BlendFunc BlendFunc::DISABLE{Factor::ONE, Factor::ZERO};

}  // namespace engine

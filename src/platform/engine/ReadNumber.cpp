#include "platform/engine/ReadNumber.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine::text {

namespace {

// --- Whole numbers of any size ---

// A non-negative whole number in 32-bit limbs, least significant first, with no zero limb on
// top. Only what exact rounding needs: multiply and add small numbers, shift, compare, subtract.
class Big {
public:
    void MulAdd(uint32_t factor, uint32_t add) {
        uint64_t carry = add;
        for (uint32_t& limb : limbs_) {
            carry += static_cast<uint64_t>(limb) * factor;
            limb = static_cast<uint32_t>(carry);
            carry >>= 32;
        }
        if (carry) limbs_.push_back(static_cast<uint32_t>(carry));
    }
    void MulPow10(int n) {
        for (; n >= 9; n -= 9) MulAdd(1000000000u, 0);
        static constexpr uint32_t POW10[]
            = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000 };
        if (n > 0) MulAdd(POW10[n], 0);
    }
    void ShiftLeft(int bits) {
        if (limbs_.empty() || bits <= 0) return;
        const int words = bits / 32, rest = bits % 32;
        if (rest) {
            uint32_t carry = 0;
            for (uint32_t& limb : limbs_) {
                const uint32_t next = limb >> (32 - rest);
                limb = (limb << rest) | carry;
                carry = next;
            }
            if (carry) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), static_cast<size_t>(words), 0u);
    }
    void ShiftRightOne() {
        for (size_t i = 0; i < limbs_.size(); ++i) {
            limbs_[i] >>= 1;
            if (i + 1 < limbs_.size()) limbs_[i] |= limbs_[i + 1] << 31;
        }
        Trim();
    }
    // this -= other, where other <= this.
    void Subtract(const Big& other) {
        int64_t borrow = 0;
        for (size_t i = 0; i < limbs_.size(); ++i) {
            int64_t d = static_cast<int64_t>(limbs_[i]) - borrow
                - (i < other.limbs_.size() ? static_cast<int64_t>(other.limbs_[i]) : 0);
            borrow = d < 0;
            limbs_[i] = static_cast<uint32_t>(d + (borrow << 32));
        }
        Trim();
    }
    int BitLength() const {
        if (limbs_.empty()) return 0;
        return static_cast<int>(32 * (limbs_.size() - 1)) + 32 - std::countl_zero(limbs_.back());
    }
    bool IsZero() const { return limbs_.empty(); }
    friend bool operator<(const Big& a, const Big& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
        return std::lexicographical_compare(
            a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(), b.limbs_.rend());
    }

private:
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<uint32_t> limbs_;
};

// --- Rounding ---

// What a binary floating-point type holds: bits of mantissa (with the leading one) and the
// exponent of the lowest bit of its smallest subnormal; the powers of ten past which every
// number reads as infinity or zero.
struct Format {
    int mantissaBits;
    int lowestExponent;
    int overflowPow10;
    int underflowPow10;
};
constexpr Format DOUBLE { 53, -1074, 310, -325 };
constexpr Format FLOAT { 24, -149, 40, -47 };

// The nearest value of `format` to digits * 10^exp10, ties to even, as m * 2^e with m below
// 2^mantissaBits (or equal to it after rounding up).
struct Rounded {
    uint64_t mantissa;
    int exponent;
    bool infinite;
};

Rounded Nearest(const std::string& digits, int exp10, const Format& format) {
    const int count = static_cast<int>(digits.size());
    if (count + exp10 - 1 > format.overflowPow10) return { 0, 0, true };
    if (count + exp10 < format.underflowPow10) return { 0, 0, false };
    Big num, den;
    for (char c : digits) num.MulAdd(10, static_cast<uint32_t>(c - '0'));
    den.MulAdd(1, 1);
    if (exp10 >= 0)
        num.MulPow10(exp10);
    else
        den.MulPow10(-exp10);
    // num * 2^k / den lies in [2^(P+1), 2^(P+3)): two bits below the mantissa and a sticky rest.
    const int p = format.mantissaBits;
    const int k = p + 2 - (num.BitLength() - den.BitLength());
    if (k >= 0)
        num.ShiftLeft(k);
    else
        den.ShiftLeft(-k);
    den.ShiftLeft(p + 3);
    uint64_t q = 0;
    for (int i = 0; i < p + 3; ++i) {
        den.ShiftRightOne();
        q <<= 1;
        if (!(num < den)) {
            num.Subtract(den);
            q |= 1;
        }
    }
    const bool sticky = !num.IsZero();
    // The value is q * 2^-k (and a little more when sticky); keep the bits from the mantissa's
    // lowest place, which subnormals raise to the format's lowest exponent.
    const int top = 63 - std::countl_zero(q) - k;
    const int low = std::max(top - (p - 1), format.lowestExponent);
    const int drop = low + k;
    if (drop > 62) return { 0, 0, false }; // far below half the smallest subnormal
    uint64_t m = q >> drop;
    const uint64_t rest = q & ((uint64_t { 1 } << drop) - 1), half = uint64_t { 1 } << (drop - 1);
    if (rest > half || (rest == half && (sticky || (m & 1)))) ++m;
    return { m, low, false };
}

// --- Text ---

bool Is(std::string_view text, std::string_view word) {
    return text.size() == word.size()
        && std::equal(
            text.begin(), text.end(), word.begin(), [](char a, char b) { return (a | 0x20) == b; });
}

// Digits past this many only decide ties, and a single nonzero digit in their place decides
// them the same way (a tie between two doubles has at most 767 significant digits).
constexpr size_t KEPT_DIGITS = 800;

enum class Kind { Finite, Infinite, NotANumber };
struct Parsed {
    Kind kind = Kind::Finite;
    bool negative = false;
    std::string digits; // significant: no leading zeros; empty for zero
    int exp10 = 0;
};

std::optional<Parsed> Parse(std::string_view text) {
    Parsed out;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        out.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (Is(text, "inf") || Is(text, "infinity")) {
        out.kind = Kind::Infinite;
        return out;
    }
    if (Is(text, "nan")) {
        out.kind = Kind::NotANumber;
        return out;
    }
    size_t i = 0;
    bool any = false, point = false, droppedNonzero = false;
    long long exp10 = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        any = true;
        if (out.digits.empty() && c == '0') {
            if (point) --exp10;
            continue;
        }
        if (out.digits.size() < KEPT_DIGITS) {
            out.digits += c;
            if (point) --exp10;
        } else {
            droppedNonzero |= c != '0';
            if (!point) ++exp10;
        }
    }
    if (!any) return std::nullopt;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        if (i == text.size()) return std::nullopt;
        long long e = 0;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            e = std::min(e * 10 + (text[i] - '0'), 1'000'000'000LL);
        }
        exp10 += negative ? -e : e;
    }
    if (droppedNonzero) {
        out.digits += '1';
        --exp10;
    }
    if (out.digits.empty()) exp10 = 0;
    out.exp10 = static_cast<int>(std::clamp(exp10, -2'000'000'000LL, 2'000'000'000LL));
    return out;
}

template <typename Number> std::optional<Number> Read(std::string_view text, const Format& format) {
    const std::optional<Parsed> parsed = Parse(text);
    if (!parsed) return std::nullopt;
    Number value;
    if (parsed->kind == Kind::NotANumber) {
        value = std::numeric_limits<Number>::quiet_NaN();
    } else if (parsed->kind == Kind::Infinite) {
        value = std::numeric_limits<Number>::infinity();
    } else if (parsed->digits.empty()) {
        value = 0;
    } else {
        const Rounded r = Nearest(parsed->digits, parsed->exp10, format);
        value = r.infinite ? std::numeric_limits<Number>::infinity()
                           : std::ldexp(static_cast<Number>(r.mantissa), r.exponent);
    }
    return parsed->negative ? -value : value;
}

} // namespace

std::optional<double> ReadDouble(std::string_view text) {
    return Read<double>(text, DOUBLE);
}

std::optional<float> ReadFloat(std::string_view text) {
    return Read<float>(text, FLOAT);
}

} // namespace engine::text

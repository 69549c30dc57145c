#include "engine/portable/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace engine {
namespace {

bool readsBack(const std::string& digits, int exponent, float value) {
    const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" +
                             std::to_string(exponent);
    return std::strtof(text.c_str(), nullptr) == value;
}

/// Significant digits d1 d2 ... and the decimal exponent of d1.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

/// Adds `step` (+1 or -1) to the last digit, carrying; the exponent moves
/// when the digit count would change.
Decimal neighbour(Decimal d, int step) {
    int i = static_cast<int>(d.digits.size()) - 1;
    if (step > 0) {
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    } else {
        while (i >= 0 && d.digits[i] == '0') d.digits[i--] = '9';
        if (i < 0) return {};
        --d.digits[i];
        if (d.digits[0] == '0') {
            if (d.digits.size() == 1) return {};
            d.digits.erase(d.digits.begin());
            d.digits.push_back('9');
            --d.exponent;
        }
    }
    return d;
}

/// The shortest digits that read back as `value` (> 0, finite); among the
/// shortest, the nearest to it.
Decimal shortest(float value) {
    for (int precision = 0; precision < 9; ++precision) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(value));
        Decimal nearest;
        const char* p = buf;
        for (; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9') nearest.digits.push_back(*p);
        nearest.exponent = std::atoi(p + 1);
        if (readsBack(nearest.digits, nearest.exponent, value)) return nearest;
        // Just above a power of two the gap below is half the gap above, so a
        // digit string one step from the rounded one may still read back.
        for (int step : {-1, 1}) {
            Decimal n = neighbour(nearest, step);
            if (!n.digits.empty() && readsBack(n.digits, n.exponent, value)) return n;
        }
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.8e", static_cast<double>(value));
    Decimal d;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    d.exponent = std::atoi(p + 1);
    return d;
}

std::string trimZeros(std::string digits) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits;
}

}  // namespace

std::string floatTextFallback(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const Decimal d = shortest(std::fabs(value));
    const std::string digits = trimZeros(d.digits);
    const int n = static_cast<int>(digits.size());
    const int e = d.exponent;

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    scientific += e < 0 ? "e-" : "e+";
    const int ae = e < 0 ? -e : e;
    if (ae < 10) scientific += "0";
    scientific += std::to_string(ae);

    std::string fixed;
    if (e < 0) {
        fixed = "0." + std::string(static_cast<size_t>(-e - 1), '0') + digits;
    } else if (e + 1 >= n) {
        // A whole number in fixed form shows its exact digits (as to_chars
        // does), not the shortest ones padded with zeros; the length is the same.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::fabs(value)));
        fixed = buf;
    } else {
        fixed = digits.substr(0, static_cast<size_t>(e + 1)) + "." +
                digits.substr(static_cast<size_t>(e + 1));
    }
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::string floatText(float value) {
#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && __GNUC__ >= 11)
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
#else
    return floatTextFallback(value);
#endif
}

}  // namespace engine

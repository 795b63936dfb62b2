// The printf engine of the Java VM's vfprintf hook.
#include "support/Printf.h"

#include <cstddef>
#include <cstdint>

namespace launcher {

namespace {

struct Spec {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1;
};

void Pad(std::string& out, const std::string& body, const Spec& spec, size_t signLength = 0) {
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    if (body.size() >= width) {
        out += body;
    } else if (spec.left) {
        out += body;
        out.append(width - body.size(), ' ');
    } else if (spec.zero && spec.precision < 0) {
        out.append(body, 0, signLength);
        out.append(width - body.size(), '0');
        out.append(body, signLength, std::string::npos);
    } else {
        out.append(width - body.size(), ' ');
        out += body;
    }
}

std::string Digits(uint64_t value, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[24];
    size_t n = 0;
    do {
        buffer[n++] = digits[value % base];
        value /= base;
    } while (value);
    std::string text;
    while (n) text += buffer[--n];
    return text;
}

std::string Integer(uint64_t magnitude, bool negative, unsigned base, bool upper, const Spec& spec, size_t& signLength) {
    std::string digits = (spec.precision == 0 && magnitude == 0) ? std::string() : Digits(magnitude, base, upper);
    if (spec.precision > 0 && digits.size() < static_cast<size_t>(spec.precision))
        digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), '0');
    std::string sign = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    if (spec.alternate && base == 16 && magnitude != 0) sign += upper ? "0X" : "0x";
    if (spec.alternate && base == 8 && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");
    signLength = sign.size();
    return sign + digits;
}

std::string Decimal(double value, const Spec& spec, size_t& signLength) {
    const bool negative = value < 0 || (value == 0 && 1 / value < 0);
    double magnitude = negative ? -value : value;
    std::string sign = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    signLength = sign.size();
    if (magnitude != magnitude) return sign + "nan";
    if (magnitude > 1.8e19) return sign + (magnitude - magnitude != 0 ? "inf" : "1e19+");
    const int precision = spec.precision < 0 ? 6 : spec.precision > 9 ? 9 : spec.precision;
    uint64_t scale = 1;
    for (int i = 0; i < precision; ++i) scale *= 10;
    uint64_t whole = static_cast<uint64_t>(magnitude);
    uint64_t fraction = static_cast<uint64_t>((magnitude - static_cast<double>(whole)) * static_cast<double>(scale) + 0.5);
    if (fraction >= scale) {
        ++whole;
        fraction -= scale;
    }
    std::string text = sign + Digits(whole, 10, false);
    if (precision > 0 || spec.alternate) text += '.';
    if (precision > 0) {
        const std::string digits = Digits(fraction, 10, false);
        text.append(static_cast<size_t>(precision) - digits.size(), '0');
        text += digits;
    }
    return text;
}

}  // namespace

std::string FormatArguments(const char* format, va_list arguments) {
    std::string out;
    if (!format) return out;
    va_list args;
    va_copy(args, arguments);
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += *p++;
            continue;
        }
        Spec spec;
        for (;; ++p) {
            if (*p == '-') spec.left = true;
            else if (*p == '+') spec.plus = true;
            else if (*p == ' ') spec.space = true;
            else if (*p == '#') spec.alternate = true;
            else if (*p == '0') spec.zero = true;
            else break;
        }
        if (*p == '*') {
            spec.width = va_arg(args, int);
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
            ++p;
        } else {
            for (; *p >= '0' && *p <= '9'; ++p) spec.width = spec.width * 10 + (*p - '0');
        }
        if (*p == '.') {
            ++p;
            spec.precision = 0;
            if (*p == '*') {
                spec.precision = va_arg(args, int);
                ++p;
            } else {
                for (; *p >= '0' && *p <= '9'; ++p) spec.precision = spec.precision * 10 + (*p - '0');
            }
        }
        // How wide the argument is: 0 int, 1 long, 2 long long / 64 bits,
        // 3 size_t and pointer-sized, 4 intmax_t.
        int size = 0;
        if (p[0] == 'h') {
            p += p[1] == 'h' ? 2 : 1;
        } else if (p[0] == 'l') {
            size = p[1] == 'l' ? 2 : 1;
            p += size;
        } else if (p[0] == 'q' || p[0] == 'L') {
            size = 2;
            ++p;
        } else if (p[0] == 'z' || p[0] == 't') {
            size = 3;
            ++p;
        } else if (p[0] == 'j') {
            size = 4;
            ++p;
        } else if (p[0] == 'I') {
            if (p[1] == '6' && p[2] == '4') {
                size = 2;
                p += 3;
            } else if (p[1] == '3' && p[2] == '2') {
                p += 3;
            } else {
                size = 3;
                ++p;
            }
        }
        const char conversion = *p;
        if (!conversion) break;
        ++p;
        size_t signLength = 0;
        if (conversion == 'd' || conversion == 'i') {
            int64_t value = size == 0 ? va_arg(args, int)
                            : size == 1 ? va_arg(args, long)
                            : size == 2 ? va_arg(args, long long)
                            : size == 3 ? static_cast<int64_t>(va_arg(args, ptrdiff_t))
                                        : static_cast<int64_t>(va_arg(args, intmax_t));
            const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            Pad(out, Integer(magnitude, value < 0, 10, false, spec, signLength), spec, signLength);
        } else if (conversion == 'u' || conversion == 'x' || conversion == 'X' || conversion == 'o') {
            uint64_t value = size == 0 ? va_arg(args, unsigned)
                             : size == 1 ? va_arg(args, unsigned long)
                             : size == 2 ? va_arg(args, unsigned long long)
                             : size == 3 ? static_cast<uint64_t>(va_arg(args, size_t))
                                         : static_cast<uint64_t>(va_arg(args, uintmax_t));
            const unsigned base = conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16;
            Pad(out, Integer(value, false, base, conversion == 'X', spec, signLength), spec, signLength);
        } else if (conversion == 'p') {
            spec.alternate = true;
            Pad(out, Integer(reinterpret_cast<uintptr_t>(va_arg(args, void*)), false, 16, false, spec, signLength),
                spec, signLength);
        } else if (conversion == 'c') {
            Pad(out, std::string(1, static_cast<char>(va_arg(args, int))), spec);
        } else if (conversion == 's') {
            const char* text = va_arg(args, const char*);
            std::string body = text ? text : "(null)";
            if (spec.precision >= 0 && body.size() > static_cast<size_t>(spec.precision))
                body.resize(static_cast<size_t>(spec.precision));
            Pad(out, body, spec);
        } else if (conversion == 'f' || conversion == 'F' || conversion == 'e' || conversion == 'E' ||
                   conversion == 'g' || conversion == 'G' || conversion == 'a' || conversion == 'A') {
            const double value = size == 2 ? static_cast<double>(va_arg(args, long double)) : va_arg(args, double);
            Pad(out, Decimal(value, spec, signLength), spec, signLength);
        } else if (conversion == 'n') {
            // Writes nothing, and nothing is written through it either.
            (void)va_arg(args, void*);
        } else {
            break;
        }
    }
    va_end(args);
    return out;
}

}  // namespace launcher

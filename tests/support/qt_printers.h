// How GoogleTest shows Qt's strings in a failure: as the quoted text, not as a list of QChar
// bytes or an address. Every test source gets this header ahead of its own (tests/CMakeLists.txt
// includes it on the command line), so one translation unit never prints a QString otherwise
// than another. Control characters, quotes and backslashes are escaped, so that a stray line
// break or a trailing blank is seen.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <ostream>
#include <string>

namespace kelmora_test_detail {

// The bytes between quotes; text is UTF-8, so bytes from 0x80 up pass as they are when utf8.
inline void printQuoted(const QByteArray& bytes, bool utf8, std::ostream* os)
{
    std::string out = "\"";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20 || u == 0x7F || (u >= 0x80 && !utf8)) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", u);
                out += hex;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    *os << out;
}

}  // namespace kelmora_test_detail

inline void PrintTo(const QString& text, std::ostream* os)
{
    if (text.isNull()) {
        *os << "null QString";
        return;
    }
    kelmora_test_detail::printQuoted(text.toUtf8(), true, os);
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    kelmora_test_detail::printQuoted(bytes, false, os);
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i ? ", " : " ");
        PrintTo(list[i], os);
    }
    *os << (list.isEmpty() ? "}" : " }");
}

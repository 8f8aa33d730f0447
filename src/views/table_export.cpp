#include "views/table_export.h"

#include "logging/report_file_error.h"
#include "views/cell_colors.h"
#include "views/export_file.h"

#include "platform/date_time.h"
#include "report/report_row_texts.h"
#include "report/report_rows.h"
#include "views/export_chunks.h"

#include <QBuffer>
#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {
// UTF-16 little-endian text through an ExportStream, starting with the byte-order mark.
class Utf16Writer {
public:
    explicit Utf16Writer(QIODevice& device) : out_(device) { out_.write("\xFF\xFE", 2); }

    // Room for n more characters; done(end) keeps those written up to end.
    char16_t* room(qsizetype n)
    {
        room_ = reinterpret_cast<char16_t*>(out_.room(2 * n));
        return room_;
    }
    void done(const char16_t* end)
    {
        const qsizetype n = end - room_;
        if constexpr (std::endian::native == std::endian::big)
            for (qsizetype i = 0; i < n; ++i)
                room_[i] = char16_t((room_[i] >> 8) | (room_[i] << 8));
        out_.commit(2 * n);
    }
    void write(QStringView text)
    {
        done(put(room(text.size()), text));
    }
    void flush() { out_.flush(); }
    // Text made elsewhere, already little-endian (see toLittleEndian).
    void writeLittleEndian(const QByteArray& bytes) { out_.write(bytes.constData(), bytes.size()); }

    // Characters made into a byte array in the processor's order, made little-endian.
    static void toLittleEndian(QByteArray& bytes, const char16_t* end)
    {
        char16_t* begin = reinterpret_cast<char16_t*>(bytes.data());
        if constexpr (std::endian::native == std::endian::big)
            for (char16_t* c = begin; c != end; ++c)
                *c = char16_t((*c >> 8) | (*c << 8));
        bytes.resize(2 * (end - begin));
    }
    // Room for n characters at the start of bytes.
    static char16_t* roomIn(QByteArray& bytes, qsizetype n)
    {
        bytes.resize(2 * n);
        return reinterpret_cast<char16_t*>(bytes.data());
    }

    static char16_t* put(char16_t* at, QStringView text)
    {
        return std::copy_n(text.utf16(), text.size(), at);
    }
    // A cell text of a ReportRowTexts (its place can be read kCellCopy characters far) where
    // there is room for kCellCopy characters: short texts, nearly all of them, are copied in
    // one piece of a fixed size, made without a call; what is copied beyond the text is
    // overwritten by what follows it.
    static constexpr qsizetype kCellCopy = ReportRowTexts::kReadableChars;
    static char16_t* putCell(char16_t* at, QStringView text)
    {
        if (text.size() > kCellCopy)
            return put(at, text);
        std::memcpy(at, text.utf16(), kCellCopy * sizeof(char16_t));
        return at + text.size();
    }
    static char16_t* put(char16_t* at, std::u16string_view text) { return std::copy(text.begin(), text.end(), at); }
    static char16_t* blanks(char16_t* at, qsizetype n) { return std::fill_n(at, std::max<qsizetype>(n, 0), u' '); }
    // The same where there is room for kCellCopy characters: up to that many blanks are
    // written in one piece of a fixed size, the rest overwritten by what follows.
    static char16_t* cellBlanks(char16_t* at, qsizetype n)
    {
        static constexpr std::array<char16_t, kCellCopy> kBlanks = [] {
            std::array<char16_t, kCellCopy> b{};
            b.fill(u' ');
            return b;
        }();
        if (n > kCellCopy)
            return blanks(at, n);
        std::memcpy(at, kBlanks.data(), sizeof kBlanks);
        return at + std::max<qsizetype>(n, 0);
    }

private:
    ExportStream out_;
    char16_t* room_ = nullptr;
};

// What each worker making a report's chunks keeps from chunk to chunk: the rows' memory and
// the texts with their caches.
struct ChunkScratch {
    explicit ChunkScratch(const ReportRows& report) : rows(std::size_t(ChunkWorkers(report.chunkCount())))
    {
        texts.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            texts.emplace_back(report.head());
    }
    std::vector<std::vector<ReportRow>> rows;
    std::vector<ReportRowTexts> texts;
};

// The longest text of each column, found without making the texts of the data rows: a date is
// always 8 characters and a time 5; a value's text grows with its magnitude (a minus sign
// for a negative value that does not round to zero), so the longest value text is that of the
// column's largest or smallest value, or "---" when the column holds an invalid reading.
std::array<qsizetype, ReportTable::kColumnCount> columnWidths(const ReportRows& report)
{
    const ReportTable& head = report.head();
    std::array<qsizetype, ReportTable::kColumnCount> width{};
    const qsizetype textRows = head.isNoData() ? report.rowCount() : 1;
    for (qsizetype r = 0; r < textRows; ++r)
        for (int c = 0; c < ReportTable::kColumnCount; ++c)
            width[c] = std::max(width[c], head.cellText(r, c).size());
    if (head.isNoData())
        return width;

    const RowFacts& facts = report.facts();
    char digits[kTableValueChars];
    if (facts.anyDate) {
        width[0] = std::max<qsizetype>(width[0], kDateChars);
        width[1] = std::max<qsizetype>(width[1], kTimeChars);
    }
    width[2] = std::max<qsizetype>(width[2], facts.nonFiniteHumidityChars);
    int column = 2;
    for (const auto& [invalid, e] : {std::pair{facts.humidityInvalid, facts.humidity}, std::pair{facts.temperatureInvalid, facts.temperature}}) {
        if (invalid)
            width[column] = std::max<qsizetype>(width[column], 3);
        if (e.any)
            width[column] = std::max<qsizetype>({width[column], TableValueChars(e.low, digits), TableValueChars(e.high, digits)});
        ++column;
    }
    return width;
}

// Every row of the report in order, header first: the row's texts are made into texts, then
// each(data, r) sees them with the data row they came from (null for the header row and the
// "no data" row) and the row's number in the table. A data row's each() returning false ends
// the walk.
template <typename Each>
void forEachRow(const ReportRows& report, ReportRowTexts& texts, Each each)
{
    texts.makeFixed(0);
    each(static_cast<const ReportRow*>(nullptr), qsizetype(0));
    if (report.head().isNoData()) {
        texts.makeFixed(1);
        each(static_cast<const ReportRow*>(nullptr), qsizetype(1));
        return;
    }
    const std::unique_ptr<RowCursor> rows = report.rows();
    qsizetype index = 1;
    while (const ReportRow* row = rows->next()) {
        texts.make(*row);
        if (!each(row, index++))
            return;
    }
}

// A line of the text form: each field centred in its column's width plus one, CR LF after;
// at must have room for kCellCopy characters beyond the line.
char16_t* asciiLine(char16_t* at, const ReportRowTexts& texts, const std::array<qsizetype, ReportTable::kColumnCount>& width)
{
    for (int c = 0; c < ReportTable::kColumnCount; ++c) {
        const QStringView text = texts.text(c);
        // ceil((W - L) / 2) blanks before a shorter text, then blanks to fill W + 1.
        const qsizetype before = text.size() < width[c] ? (width[c] - text.size() + 1) / 2 : 0;
        at = Utf16Writer::cellBlanks(at, before);
        at = Utf16Writer::putCell(at, text);
        at = Utf16Writer::cellBlanks(at, width[c] + 1 - before - text.size());
    }
    *at++ = u'\r';
    *at++ = u'\n';
    return at;
}

void writeAscii(QIODevice& device, const ReportRows& report)
{
    const auto width = columnWidths(report);
    qsizetype lineLength = 2;
    for (const qsizetype w : width)
        lineLength += w + 1;
    Utf16Writer out(device);
    ReportRowTexts texts(report.head());
    const auto fixedLine = [&](qsizetype row) {
        texts.makeFixed(row);
        char16_t* at = out.room(lineLength + Utf16Writer::kCellCopy);
        out.done(asciiLine(at, texts, width));
    };
    fixedLine(0);
    if (report.head().isNoData()) {
        fixedLine(1);
    } else {
        // The data rows' lines, a chunk at a time on the processor's cores.
        ChunkScratch scratch(report);
        MakeChunksInOrder(
            report.chunkCount(),
            [&](qsizetype k, QByteArray& bytes, int worker) {
                const std::span<const ReportRow> rows = report.chunk(k, scratch.rows[std::size_t(worker)]);
                ReportRowTexts& chunkTexts = scratch.texts[std::size_t(worker)];
                char16_t* at = Utf16Writer::roomIn(bytes, qsizetype(rows.size()) * lineLength + Utf16Writer::kCellCopy);
                for (const ReportRow& row : rows) {
                    chunkTexts.make(row);
                    at = asciiLine(at, chunkTexts, width);
                }
                Utf16Writer::toLittleEndian(bytes, at);
            },
            [&](const QByteArray& bytes) { out.writeLittleEndian(bytes); });
    }
    out.flush();
}

QString hex(Rgb color)
{
    return QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

class HtmlStyles {
public:
    HtmlStyles(const ReportTable& head, const PlatformColors& colors)
        : table_(head), header_{colors.buttonFace, colors.windowText, false}, normal_{colors.window, colors.windowText, false}
    {
    }

    const CellStyle& header() const { return header_; }
    const CellStyle& normal() const { return normal_; }

    // The style of a cell of the row texts made last (as cellStyleOf gives it); data is the
    // data row they came from (null for the header row and the "no data" row).
    CellStyle styleOf(qsizetype row, const ReportRow* data, int column, const ReportRowTexts& texts) const
    {
        if (row == 0)
            return header_;
        if (column <= 1)
            return normal_;
        if (!data)
            return cellStyleOf(row, column, texts.text(column).toString(), table_.thresholds(), normal_);
        if (data->flags & (column == 2 ? kHumidityInvalid : kTemperatureInvalid))
            return kInvalidCellStyle;
        return ValueCellColor(column, texts.shownValue(column), table_.thresholds(), normal_);
    }

    // The class number of a style, numbering new styles in order of first use.
    int classOf(const CellStyle& style)
    {
        for (std::size_t i = 0; i < known_.size(); ++i)
            if (known_[i].first == style)
                return known_[i].second;
        const QString text = HtmlCellStyle(style);
        const QString key = text.toLower();
        int index = static_cast<int>(texts_.size());
        const auto it = byText_.constFind(key);
        if (it != byText_.constEnd()) {
            index = it.value();
        } else {
            byText_.insert(key, index);
            texts_.push_back(text);
        }
        known_.emplace_back(style, index);
        return index;
    }
    // Every style a data cell can have is known: no later cell can add a class.
    bool allKnown() const { return known_.size() >= 5; }
    // The class of a style the first pass has seen (it sees them all), without adding any:
    // several threads may ask at once.
    int knownClassOf(const CellStyle& style) const
    {
        for (const auto& [known, index] : known_)
            if (known == style)
                return index;
        throw std::logic_error("a cell style the first pass did not see");
    }

    const std::vector<QString>& texts() const { return texts_; }

private:
    const ReportTable& table_;
    CellStyle header_;
    CellStyle normal_;
    std::vector<std::pair<CellStyle, int>> known_;
    QHash<QString, int> byText_;
    std::vector<QString> texts_;
};

bool blankText(QStringView text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

void writeHtml(QIODevice& device, const ReportRows& report, const PlatformColors& colors)
{
    HtmlStyles styles(report.head(), colors);
    ReportRowTexts texts(report.head());
    // First pass: the styles in order of first use, so the style block can come first. The
    // date and time cells of data rows always have the normal style, and a cell can have one
    // of five styles (header, normal, "---", above, below), so the pass ends once all are seen.
    forEachRow(report, texts, [&](const ReportRow* data, qsizetype r) {
        for (int c = 0; c < ReportTable::kColumnCount; ++c)
            if (r <= 1 || c >= 2)
                styles.classOf(styles.styleOf(r, data, c, texts));
        return !styles.allKnown();
    });

    Utf16Writer out(device);
    out.write(u"<style>\r\n");
    for (std::size_t i = 0; i < styles.texts().size(); ++i)
        out.write(QStringLiteral(".c%1 {%2}\r\n").arg(i).arg(styles.texts()[i]));
    out.write(u"</style>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">\r\n");

    // The opening tag of a cell of each class.
    std::vector<std::u16string> opening;
    for (std::size_t i = 0; i < styles.texts().size(); ++i)
        opening.push_back((QStringLiteral("<td class=\"c%1\" nowrap=\"nowrap\">").arg(i)).toStdU16String());
    const int headerClass = styles.classOf(styles.header());
    const int normalClass = styles.classOf(styles.normal());
    constexpr std::u16string_view rowStart = u"<tr>\r\n", rowEnd = u"</tr>\r\n", cellEnd = u"</td>\r\n", nbsp = u"&nbsp;";
    // The longest a row's lines can be, and the lines themselves.
    const auto rowLength = [&](const ReportRowTexts& t) {
        qsizetype length = rowStart.size() + rowEnd.size();
        for (int c = 0; c < ReportTable::kColumnCount; ++c)
            length += 48 + std::max<qsizetype>(t.text(c).size(), nbsp.size()) + cellEnd.size();
        return length;
    };
    const auto rowLines = [&](char16_t* at, const ReportRowTexts& t, const ReportRow* data, qsizetype r) {
        at = Utf16Writer::put(at, rowStart);
        for (int c = 0; c < ReportTable::kColumnCount; ++c) {
            const int cls = r == 0 ? headerClass : c <= 1 ? normalClass : styles.knownClassOf(styles.styleOf(r, data, c, t));
            at = Utf16Writer::put(at, std::u16string_view(opening[std::size_t(cls)]));
            const QStringView text = t.text(c);
            at = blankText(text) ? Utf16Writer::put(at, nbsp) : Utf16Writer::putCell(at, text);
            at = Utf16Writer::put(at, cellEnd);
        }
        return Utf16Writer::put(at, rowEnd);
    };
    // No data row's cell text is longer than its column's widest text (see columnWidths).
    const auto width = columnWidths(report);
    qsizetype dataRowBound = rowStart.size() + rowEnd.size();
    for (int c = 0; c < ReportTable::kColumnCount; ++c)
        dataRowBound += 48 + std::max<qsizetype>(width[c], nbsp.size()) + cellEnd.size();
    const auto fixedRow = [&](qsizetype r) {
        texts.makeFixed(r);
        out.done(rowLines(out.room(rowLength(texts) + Utf16Writer::kCellCopy), texts, nullptr, r));
    };
    fixedRow(0);
    if (report.head().isNoData()) {
        fixedRow(1);
    } else {
        // The data rows, a chunk at a time on the processor's cores.
        ChunkScratch scratch(report);
        MakeChunksInOrder(
            report.chunkCount(),
            [&](qsizetype k, QByteArray& bytes, int worker) {
                const std::span<const ReportRow> rows = report.chunk(k, scratch.rows[std::size_t(worker)]);
                ReportRowTexts& chunkTexts = scratch.texts[std::size_t(worker)];
                char16_t* at = Utf16Writer::roomIn(bytes, qsizetype(rows.size()) * dataRowBound + Utf16Writer::kCellCopy);
                for (const ReportRow& row : rows) {
                    chunkTexts.make(row);
                    at = rowLines(at, chunkTexts, &row, 1);
                }
                Utf16Writer::toLittleEndian(bytes, at);
            },
            [&](const QByteArray& bytes) { out.writeLittleEndian(bytes); });
    }
    out.write(u"</table>\r\n\r\n");
    out.flush();
}

QString decodeUtf16Le(const QByteArray& bytes)
{
    const qsizetype n = (bytes.size() - 2) / 2;
    QString text(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        text[i] = QChar(char16_t(uchar(bytes[2 + 2 * i]) | (uchar(bytes[3 + 2 * i]) << 8)));
    return text;
}

template <typename Write>
void saveTo(const QString& fileName, Write write)
{
    WriteExportFile(fileName, [&](QIODevice& device) {
        write(device);
    });
}
}  // namespace

QString HtmlCellStyle(const CellStyle& style)
{
    QString text = QStringLiteral("background-color: #") + hex(style.background) + QStringLiteral(";color: #")
                   + hex(style.fontColor) + QStringLiteral(";font-size:8pt");
    if (style.bold)
        text += QStringLiteral(";font-weight: bold");
    // Tahoma first, as the window shows the table; where it is missing (most Linux desktops)
    // the reader takes DejaVu Sans or its own sans-serif face rather than a serif default.
    text += QStringLiteral(";font-family: Tahoma, \"DejaVu Sans\", sans-serif;text-align: center;vertical-align: middle");
    return text;
}

QString AsciiReportText(const ReportTable& table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeAscii(buffer, TableRows(table));
    return decodeUtf16Le(buffer.data());
}

void SaveToASCII(const QString& fileName, const ReportTable& table)
{
    SaveToASCII(fileName, TableRows(table));
}

void SaveToASCII(const QString& fileName, const ReportRows& report)
{
    saveTo(fileName, [&](QIODevice& device) { writeAscii(device, report); });
}

QString HtmlReportText(const ReportTable& table, const PlatformColors& colors)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeHtml(buffer, TableRows(table), colors);
    return decodeUtf16Le(buffer.data());
}

void SaveToHTML(const QString& fileName, const ReportTable& table, const PlatformColors& colors)
{
    SaveToHTML(fileName, TableRows(table), colors);
}

void SaveToHTML(const QString& fileName, const ReportRows& report, const PlatformColors& colors)
{
    saveTo(fileName, [&](QIODevice& device) { writeHtml(device, report, colors); });
}

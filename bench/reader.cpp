// Reading a generated movement file through the delimited reader (split and checked against
// its layout, as an import does), against a plain std::getline + split loop over the same file.
#include "BenchSupport.h"

#include "KV.Data.Field.h"
#include "KV.TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Generates one file, reads it with the plain loop and then with the delimited reader, and reports
// the two times once both have counted the same fields. The header is outside this count of lines:
// 2,000 lines of 30 columns give 60,000 fields.
const int kLines = int(kvbench::sized(500000, 2000));
constexpr int kCols = 30;

// The QFile closes when the function returns, so the whole file is written out before either
// reader opens the path.
QString Generate(const QString& dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("movimento.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray header;
    for (int c = 0; c < kCols; ++c)
        header += (c ? ";" : "") + QByteArray("CAMPO") + QByteArray::number(c);
    f.write(header + "\r\n");
    // Windows-1252 text with accents, codes, dates and empty columns, as operators send it.
    static const char* const names[] = {"JO\xC3O DA SILVA", "MARIA CONCEI\xC7\xC3O", "JOS\xC9 D'AVILA", "ANA L\xDA" "CIA"};
    QByteArray line;
    for (int i = 0; i < kLines; ++i) {
        line.clear();
        for (int c = 0; c < kCols; ++c) {
            if (c)
                line += ';';
            switch (c % 6) {
            case 0: line += QByteArray::number(100000 + i * 7 + c); break;
            // The name shifts with both row and column: row 0 takes names[1] in column 1 and
            // names[3] in column 7. The last literal is split because C is a hex digit and would
            // otherwise join the \xDA escape.
            case 1: line += names[(i + c) % 4]; break;
            // Days stay within 1 to 28 and months within 1 to 9, so each date exists and the fixed
            // "/0" gives a two-digit month. Row 0, column 2 gives 03/03/1985.
            case 2: line += QByteArray::number(1 + (i + c) % 28).rightJustified(2, '0') + "/0" + QByteArray::number(1 + c % 9) + "/1985"; break;
            // The separator is already written, so an empty column still counts as a field.
            case 3: break;
            case 4: line += "RUA DAS FLORES " + QByteArray::number(i % 1000); break;
            default: line += QByteArray::number(i % 97); break;
            }
        }
        line += "\r\n";
        f.write(line);
    }
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString path = Generate(kvbench::scratchDir(QStringLiteral("reader")));

    long baselineFields = 0;
    const double baseline = kvbench::timeIt([&] {
        std::ifstream in(path.toStdString(), std::ios::binary);
        std::string line;
        std::vector<std::string> fields;
        std::getline(in, line);   // header
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            fields.clear();
            std::size_t start = 0;
            // A line with n separators gives n + 1 fields, empty ones included: "a;;b" gives
            // three. The piece after the last separator is added before the loop ends.
            for (;;) {
                const std::size_t end = line.find(';', start);
                if (end == std::string::npos) {
                    fields.push_back(line.substr(start));
                    break;
                }
                fields.push_back(line.substr(start, end - start));
                start = end + 1;
            }
            baselineFields += static_cast<long>(fields.size());
        }
    });

    TKVFieldList layout;
    QStringList columns;
    for (int c = 0; c < kCols; ++c) {
        // These types must follow the switch in Generate: remainder 2 writes dates and remainder 5
        // writes integers from 0 to 96. The rest, the numeric codes of remainder 0 included, are
        // declared as strings.
        const TKVFieldType type = c % 6 == 2 ? TKVFieldType::ftDate : c % 6 == 5 ? TKVFieldType::ftInteger : TKVFieldType::ftString;
        layout.AddField(TKVField(QStringLiteral("CAMPO%1").arg(c), type, 70, 0));
        columns << QStringLiteral("CAMPO%1").arg(c);
    }
    long oursFields = 0;
    const double ours = kvbench::timeIt([&] {
        TKVDelimitedTextFile reader;
        reader.FileName = path;
        reader.FirstLineIsHeader = true;
        reader.FillTextFieldDef(layout, columns);
        if (!reader.Open())
            std::exit(1);
        while (!reader.Eof()) {
            reader.ReadLine();
            oursFields += reader.values().size();
            // Validation is inside the timed work, while the baseline does nothing but split.
            reader.Validate(reader.values(), reader.fieldDefs());
        }
    });
    // Different totals mean the two loops did not split the file alike, so their times cannot be
    // compared. This exit comes before the removal below and leaves the generated file on disk.
    if (oursFields != baselineFields) {
        std::fprintf(stderr, "field counts differ: %ld vs %ld\n", oursFields, baselineFields);
        return 1;
    }
    QFile::remove(path);
    std::printf("lines=%d columns=%d fields=%ld\n", kLines, kCols, oursFields);
    kvbench::report(QStringLiteral("reader"), ours, baseline);
    return 0;
}

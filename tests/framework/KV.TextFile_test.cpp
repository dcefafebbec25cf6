#include <gtest/gtest.h>

#include "KV.Data.Field.h"
#include "KV.System.Exceptions.h"
#include "KV.TextFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <random>

#include <tuple>

namespace {

const QString kBreak = QStringLiteral("\r\n");

QString WriteFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("in.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// The layout of the cases: a code, a name of ten characters cut when longer, an integer, a
// decimal and an optional date.
TKVFieldList& Layout()
{
    static TKVFieldList list;
    if (list.Count() == 0) {
        TKVField* codigo = list.AddField(TKVField(QStringLiteral("CODIGO"), TKVFieldType::ftString, 6, 0));
        codigo->OnlyNumeric = true;
        codigo->IsRequired = true;
        list.AddField(TKVField(QStringLiteral("NOME"), TKVFieldType::ftString, 10, 0))->TruncateIfExceedLength = true;
        list.AddField(TKVField(QStringLiteral("QTD"), TKVFieldType::ftInteger, 0, 0));
        list.AddField(TKVField(QStringLiteral("VALOR"), TKVFieldType::ftDecimal, 0, 2));
        list.AddField(TKVField(QStringLiteral("DATA"), TKVFieldType::ftDate, 0, 0));
    }
    return list;
}

struct ReadCase
{
    const char* name;
    QByteArray bytes;
    bool header;
    bool skipBlank;
    QList<QStringList> lines;      // values of each line returned, in order (after Validate)
    QList<QStringList> alerts;     // alert texts of each line returned
};

const QStringList kCols = {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("QTD"),
                           QStringLiteral("VALOR"), QStringLiteral("DATA")};

QStringList V(std::initializer_list<const char*> items)
{
    QStringList l;
    for (const char* i : items)
        l << QString::fromUtf8(i);
    return l;
}

const ReadCase kCases[] = {
    {"HeaderIsSkipped", "CODIGO;NOME;QTD;VALOR;DATA\r\n1;ANA;2;3;01/02/2020\r\n", true, false,
     {V({"1", "ANA", "2", "3,00", "01/02/2020"})}, {{}}},
    {"BlankLinesReturnedUnlessSkipped", "1;A;;;\n\n2;B;;;\n", false, false,
     {V({"1", "A", "", "", ""}), V({}), V({"2", "B", "", "", ""})}, {{}, {}, {}}},
    {"BlankLinesSkipped", "1;A;;;\n   \n2;B;;;\n", false, true, {V({"1", "A", "", "", ""}), V({"2", "B", "", "", ""})},
     {{}, {}}},
    {"TrailingDelimitersBeyondTheLayoutDropped", "1;A;;;;;\n", false, false, {V({"1", "A", "", "", ""})}, {{}}},
    {"QuotedLine", "\"1;A;2;3;\"\n", false, false, {V({"1", "A", "2", "3,00", ""})}, {{}}},
    {"QuotedFieldHoldsTheDelimiter", "1;\"x;y\";;;\n", false, false, {V({"1", "x;y", "", "", ""})}, {{}}},
    {"IntegerTrimmed", "1;A; 12 ;;\n", false, false, {V({"1", "A", "12", "", ""})}, {{}}},
    {"NegativeIntegerRejected", "1;A;-12;;\n", false, false, {V({"1", "A", "-12", "", ""})},
     {{QStringLiteral("O campo QTD deve conter somente números de 0 a 9.") + kBreak + QStringLiteral("Valor informado: -12")}}},
    {"DecimalCorrected", "1;A;;1.234,56;\n", false, false, {V({"1", "A", "", "1234,56", ""})}, {{}}},
    {"DecimalRejected", "1;A;;12a;\n", false, false, {V({"1", "A", "", "12a", ""})},
     {{QStringLiteral("O campo VALOR deve conter somente números de 0 a 9") + kBreak + QStringLiteral("Valor informado:  12a")}}},
    {"InvalidDate", "1;A;;;31/02/2020\n", false, false, {V({"1", "A", "", "", "31/02/2020"})},
     {{QStringLiteral("O campo DATA não contém uma data válida.") + kBreak + QStringLiteral("Valor informado: 31/02/2020")}}},
    {"DateBefore1900", "1;A;;;31/12/1899\n", false, false, {V({"1", "A", "", "", "31/12/1899"})},
     {{QStringLiteral("O campo DATA não contém uma data válida.") + kBreak + QStringLiteral("Valor informado: 31/12/1899")}}},
    {"RequiredNumericTextEmpty", ";A;;;\n", false, false, {V({"", "A", "", "", ""})},
     {{QStringLiteral("O campo CODIGO deve conter apenas caracteres alfanuméricos.") + kBreak + QStringLiteral("Informado: ")}}},
    {"Truncated", "1;ABCDEFGHIJKL;;;\n", false, false, {V({"1", "ABCDEFGHIJ", "", "", ""})},
     {{QStringLiteral("O valor informado para o campo NOME contém um tamanho maior que o permitido. Portanto será considerado "
                      "somente até o tamanho máximo permitido.")
       + kBreak + QStringLiteral("Informado: ABCDEFGHIJKL    considerado: ABCDEFGHIJ")}}},
    {"ShortLineRejected", "1;A\n2;B;;;\n", false, false, {V({"1", "A"}), V({"2", "B", "", "", ""})},
     {{QStringLiteral("O campo QTD não foi informado: a linha tem 2 coluna(s), são esperadas 5.")}, {}}},
    // The same name in the three encodings an operator's system writes: the mark is no part of
    // the first value.
    {"Windows1252", "1;JO\xc3O;;;\n", false, false, {V({"1", "JOÃO", "", "", ""})}, {{}}},
    {"Utf8WithoutBom", "1;JO\xc3\x83O;;;\n", false, false, {V({"1", "JOÃO", "", "", ""})}, {{}}},
    {"Utf8WithBom", "\xef\xbb\xbf" "1;JO\xc3\x83O;;;\n", false, false, {V({"1", "JOÃO", "", "", ""})}, {{}}},
    // Bytes that are valid UTF-8 and Windows-1252 alike are taken as UTF-8.
    {"ValidUtf8IsUtf8", "1;\xc3\x83\xc2\xa9;;;\n", false, false, {V({"1", "Ã©", "", "", ""})}, {{}}},
    // No file the system writes can carry a control character: each field that holds one says so.
    {"TabInAName", "1;ANA\tMARIA;;;\n", false, false, {V({"1", "ANA\tMARIA", "", "", ""})},
     {{QStringLiteral("O campo NOME contém um caractere de controle (código 9).")}}},
    {"EscapeInAnInteger", "1;A;1\x1b" "2;;\n", false, false, {V({"1", "A", "1\x1b" "2", "", ""})},
     {{QStringLiteral("O campo QTD contém um caractere de controle (código 27).")}}},
    {"VerticalTabInADate", "1;A;;;01/02/2020\v\n", false, false, {V({"1", "A", "", "", "01/02/2020\v"})},
     {{QStringLiteral("O campo DATA contém um caractere de controle (código 11).")}}},
    {"ControlsInTwoFields", "1;\x01" "A;\x02;;\n", false, false, {V({"1", "\x01" "A", "\x02", "", ""})},
     {{QStringLiteral("O campo NOME contém um caractere de controle (código 1)."),
       QStringLiteral("O campo QTD contém um caractere de controle (código 2).")}}},
};

class ReaderTest : public ::testing::TestWithParam<ReadCase>
{
};

} // namespace

TEST_P(ReaderTest, ValuesAndAlerts)
{
    const ReadCase& c = GetParam();
    QTemporaryDir dir;
    TKVDelimitedTextFile reader;
    reader.FileName = WriteFile(dir, c.bytes);
    reader.FirstLineIsHeader = c.header;
    reader.SkipBlankLines = c.skipBlank;
    reader.FillTextFieldDef(Layout(), kCols);
    ASSERT_TRUE(reader.Open());
    QList<QStringList> lines;
    QList<QStringList> alerts;
    while (!reader.Eof()) {
        const QString line = reader.ReadLine();
        QStringList values = reader.values();
        QStringList texts;
        if (!line.isEmpty()) {
            const bool ok = reader.Validate(values, reader.fieldDefs());
            for (int i = 0; i < reader.GetAlertList().Count(); ++i)
                texts << reader.GetAlertList().GetAlert(i).Text;
            EXPECT_EQ(ok, texts.isEmpty());
        }
        lines << (line.isEmpty() ? QStringList() : values);
        alerts << texts;
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(alerts, c.alerts);
}

INSTANTIATE_TEST_SUITE_P(TKVDelimitedTextFile, ReaderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TKVDelimitedTextFile, DelimiterOnlyLineComesBackEmpty)
{
    QTemporaryDir dir;
    TKVDelimitedTextFile reader;
    reader.FileName = WriteFile(dir, " ; ;;;;\r\n");
    reader.FillTextFieldDef(Layout(), kCols);
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(reader.ReadLine(), QString());
    EXPECT_TRUE(reader.Eof());
    EXPECT_EQ(reader.GetCurrentLineNumber(), 1);
}

TEST(TKVDelimitedTextFile, ExtraNonEmptyValuesStay)
{
    QTemporaryDir dir;
    TKVDelimitedTextFile reader;
    reader.FileName = WriteFile(dir, "1;2;3;4;5;6\n");
    reader.FillTextFieldDef(Layout(), kCols);
    ASSERT_TRUE(reader.Open());
    reader.ReadLine();
    EXPECT_EQ(reader.values().size(), 6);
}

TEST(TKVDelimitedTextFile, HeaderOnlyFileGivesNoData)
{
    QTemporaryDir dir;
    TKVDelimitedTextFile reader;
    reader.FileName = WriteFile(dir, "CODIGO;NOME\r\n");
    reader.FirstLineIsHeader = true;
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(reader.ReadLine(), QString());
    EXPECT_TRUE(reader.Eof());
}

TEST(TKVDelimitedTextFile, ProgressAndMissingFile)
{
    QTemporaryDir dir;
    TKVDelimitedTextFile reader;
    reader.FileName = WriteFile(dir, "12345678\r\n12345678\r\n");
    ASSERT_TRUE(reader.Open());
    reader.ReadLine();
    EXPECT_EQ(reader.GetReadParcent(), 50);

    TKVDelimitedTextFile missing;
    missing.FileName = QDir(dir.path()).filePath(QStringLiteral("nao.csv"));
    try {
        missing.Open();
        FAIL() << "no exception";
    } catch (const EKVFileError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo não existe ") + missing.FileName);
    }
}

TEST(TKVDelimitedTextFile, UnknownLayoutColumn)
{
    TKVDelimitedTextFile reader;
    try {
        reader.FillTextFieldDef(Layout(), {QStringLiteral("CPF")});
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Método FindField(). Nome de Campo informado não foi encontrado: CPF"));
    }
}

TEST(TKVDelimitedTextFile, LinesAcrossReadChunks)
{
    // More than one read chunk of UTF-8, so multi-byte characters straddle chunk borders.
    QTemporaryDir dir;
    QByteArray bytes("\xef\xbb\xbf");
    const int count = 120000;
    for (int i = 1; i <= count; ++i)
        bytes += QByteArray::number(i) + ";JOÃO ÇÁ " + QByteArray::number(i) + (i % 2 ? "\r\n" : "\n");
    TKVDelimitedTextFile reader;
    reader.FileName = WriteFile(dir, bytes);
    ASSERT_TRUE(reader.Open());
    int lines = 0;
    bool allGood = true;
    while (!reader.Eof()) {
        reader.ReadLine();
        ++lines;
        allGood = allGood && reader.values().size() == 2
                  && reader.values().at(1) == QStringLiteral("JOÃO ÇÁ ") + QString::number(lines);
    }
    EXPECT_EQ(lines, count);
    EXPECT_TRUE(allGood);
}

namespace {

struct Utf8Case
{
    const char* name;
    QByteArray bytes;
    bool valid;
    bool nonAscii;
};

const Utf8Case kUtf8[] = {
    {"Empty", "", true, false},
    {"Ascii", "JOAO DA SILVA;123\r\n", true, false},
    {"TwoBytes", "JO\xc3\x83O", true, true},
    {"ThreeBytes", "\xe2\x82\xac 10", true, true},
    {"FourBytes", "\xf0\x9f\x98\x80", true, true},
    {"LoneContinuation", "A\x80", false, true},
    {"Windows1252Accent", "JOS\xc9 ", false, true},
    {"Overlong", "\xc0\xaf", false, true},
    {"OverlongThree", "\xe0\x80\xaf", false, true},
    {"Surrogate", "\xed\xa0\x80", false, true},
    {"AboveTheLastCodePoint", "\xf4\x90\x80\x80", false, true},
    {"Truncated", "ABC\xe2\x82", false, true},
    {"InvalidAfterValid", "\xc3\xa9\xe9", false, true},
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case>
{
};

} // namespace

// Fed whole or cut at any byte, the bytes give the same answer: a sequence may straddle two
// pieces of a large file.
TEST_P(Utf8Test, ValidatesInAnyPieces)
{
    const Utf8Case& c = GetParam();
    for (qsizetype corte = 0; corte <= c.bytes.size(); ++corte) {
        SCOPED_TRACE(corte);
        TKVValidadorUtf8 v;
        v.Alimentar(c.bytes.constData(), corte);
        v.Alimentar(c.bytes.constData() + corte, c.bytes.size() - corte);
        EXPECT_EQ(v.Concluir(), c.valid);
        if (c.valid) {
            EXPECT_EQ(v.NaoAscii(), c.nonAscii);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TKVValidadorUtf8, Utf8Test, ::testing::ValuesIn(kUtf8),
                         [](const auto& info) { return std::string(info.param.name); });

// What decides may come at the end of a file larger than any piece read at once.
TEST(KVDetectarCodificacao, TheWholeFileDecides)
{
    const QByteArray ascii(3 * 1024 * 1024 + 17, 'A');
    struct Caso
    {
        const char* name;
        QByteArray bytes;
        bool utf8;
        bool marca;
    } const casos[] = {
        {"Empty", "", false, false},
        {"AsciiOnly", ascii, false, false},
        {"Bom", "\xef\xbb\xbf" + ascii, true, true},
        {"BomWithInvalidBytesAfter", "\xef\xbb\xbf" "JOS\xc9", true, true},
        {"LateUtf8", ascii + "JO\xc3\x83O", true, false},
        {"LateWindows1252AfterUtf8", "JO\xc3\x83O" + ascii + "JOS\xc9", false, false},
        {"UnfinishedAtTheEnd", ascii + "\xc3", false, false},
    };
    QTemporaryDir dir;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        QFile f(WriteFile(dir, c.bytes));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const TKVCodificacaoTexto r = KVDetectarCodificacao(f);
        EXPECT_EQ(r.Utf8, c.utf8);
        EXPECT_EQ(r.Marca, c.marca);
    }
}

// A Windows-1252 accent on the last line of a large file that is otherwise UTF-8: every line is
// read as Windows-1252, none garbled halfway.
TEST(TKVDelimitedTextFile, ALateWindows1252ByteDecidesForTheWholeFile)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "1;A\xc3\x83" + QByteArray::number(i) + "\r\n";
    bytes += "2;JOS\xc9\r\n";
    TKVDelimitedTextFile reader;
    reader.FileName = WriteFile(dir, bytes);
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("1;AÃƒ0"));
    QString last;
    while (!reader.Eof())
        last = reader.ReadLine();
    EXPECT_EQ(last, QStringLiteral("2;JOSÉ"));
}

namespace {

struct LinhaCase
{
    const char* name;
    QByteArray bytes;
    bool header;
    QList<TKVLinhaCSV> lines;
};

TKVLinhaCSV L(int numero, const QString& texto, const QStringList& valores, const QString& critica = QString())
{
    return {numero, texto, valores, critica};
}

const LinhaCase kLinhas[] = {
    {"HeaderBlankAndDelimiterOnlyLinesAreSkipped",
     "CODIGO;NOME\r\n1;ANA\r\n\r\n ; ;;\r\n  2;BIA  \r\n",
     true,
     {L(2, "1;ANA", {"1", "ANA"}), L(5, "2;BIA", {"2", "BIA"})}},
    {"AQuotedValueHoldsTheDelimiterAndAQuote",
     "1;\"D\"\"ÁVILA; JOSÉ\";X\n",
     false,
     {L(1, "1;\"D\"\"ÁVILA; JOSÉ\";X", {"1", "D\"ÁVILA; JOSÉ", "X"})}},
    {"AWhollyQuotedLineIsUnwrapped", "\"1;ANA\"\n", false, {L(1, "\"1;ANA\"", {"1", "ANA"})}},
    {"AMarkLeftOnALaterLineIsDropped",
     "\xef\xbb\xbf" "1;ANA\n\xef\xbb\xbf" "2;BIA\n",
     false,
     {L(1, "1;ANA", {"1", "ANA"}), L(2, "2;BIA", {"2", "BIA"})}},
    {"Windows1252", "1;CONCEI\xc7\xc3O\n", false, {L(1, "1;CONCEIÇÃO", {"1", "CONCEIÇÃO"})}},
    // A quoted value runs over lines, blank ones included, each joined with the break it had.
    {"AQuotedValueRunsOverLines",
     "1;\"A\r\nB\";X\r\n2;\"C\nD\r\n\r\nE;\"\"F\"\"\";Y\n3;Z\n",
     false,
     {L(1, "1;\"A\r\nB\";X", {"1", "A\r\nB", "X"}),
      L(3, "2;\"C\nD\r\n\r\nE;\"\"F\"\"\";Y", {"2", "C\nD\r\n\r\nE;\"F\"", "Y"}), L(7, "3;Z", {"3", "Z"})}},
    {"AHeaderRunsOverLines", "\"CO\nDIGO\";NOME\r\n1;ANA\r\n", true, {L(3, "1;ANA", {"1", "ANA"})}},
    {"AQuoteInsideAValueOpensNothing", "1;AB\"C;D\n2;E\n", false,
     {L(1, "1;AB\"C;D", {"1", "AB\"C", "D"}), L(2, "2;E", {"2", "E"})}},
    // A quote never closed refuses its own line only: the lines after it are read as lines.
    {"ANeverClosedQuoteRefusesOnlyItsLine",
     "1;ANA\n2;\"BIA\n3;CAIO\n\n4;DORA\n",
     false,
     {L(1, "1;ANA", {"1", "ANA"}),
      L(2, "2;\"BIA", {}, "Linha 2: as aspas abertas nesta linha não são fechadas até o fim do arquivo"),
      L(3, "3;CAIO", {"3", "CAIO"}), L(5, "4;DORA", {"4", "DORA"})}},
};

class LeitorCSVTest : public ::testing::TestWithParam<LinhaCase>
{
};

} // namespace

TEST_P(LeitorCSVTest, LinesAsTheImportsReadThem)
{
    const LinhaCase& c = GetParam();
    QTemporaryDir dir;
    TKVLeitorCSV leitor(c.header);
    ASSERT_TRUE(leitor.Abrir(WriteFile(dir, c.bytes)));
    QList<TKVLinhaCSV> lidas;
    while (std::optional<TKVLinhaCSV> l = leitor.Proxima())
        lidas << *l;
    // Read again into lines handed back, as an import reuses them: one line every time, and two
    // in turn, the one before held (its values shared) while the next is read.
    for (const int emUso : {1, 2}) {
        TKVLeitorCSV outra(c.header);
        ASSERT_TRUE(outra.Abrir(WriteFile(dir, c.bytes)));
        TKVLinhaCSV linhas[2];
        QStringList anteriores;
        for (int i = 0;; ++i) {
            TKVLinhaCSV& l = linhas[i % emUso];
            if (!outra.Proxima(l))
                break;
            SCOPED_TRACE(QStringLiteral("reused %1, line %2").arg(emUso).arg(i).toStdString());
            ASSERT_LT(i, lidas.size());
            EXPECT_EQ(l.Numero, lidas[i].Numero);
            EXPECT_EQ(l.Texto, lidas[i].Texto);
            EXPECT_EQ(l.Valores, lidas[i].Valores);
            EXPECT_EQ(l.Critica, lidas[i].Critica);
            // what was taken from the line before is not written over
            if (i > 0) {
                EXPECT_EQ(anteriores, lidas[i - 1].Valores);
            }
            anteriores = l.Valores;
        }
    }
    ASSERT_EQ(lidas.size(), c.lines.size());
    for (int i = 0; i < lidas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lidas[i].Numero, c.lines[i].Numero);
        EXPECT_EQ(lidas[i].Texto, c.lines[i].Texto);
        EXPECT_EQ(lidas[i].Valores, c.lines[i].Valores);
        EXPECT_EQ(lidas[i].Critica, c.lines[i].Critica);
    }
}

INSTANTIATE_TEST_SUITE_P(TKVLeitorCSV, LeitorCSVTest, ::testing::ValuesIn(kLinhas),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TKVLeitorCSV, AMissingFileIsSaid)
{
    QTemporaryDir dir;
    TKVLeitorCSV leitor;
    const QString nome = QDir(dir.path()).filePath(QStringLiteral("nao.csv"));
    EXPECT_FALSE(leitor.Abrir(nome));
    EXPECT_EQ(leitor.ErroAbertura(), QStringLiteral("O arquivo não existe ") + nome);
}

namespace {

const int kBound = TKVTextFile::MaxLineLength;

struct LongLineCase
{
    const char* name;
    QByteArray bytes;
    // Of each line read: its length, whether it was over the bound, and its first character.
    QList<std::tuple<int, bool, char>> lines;
    bool header = false;   // the first line is declared a header
    int physical = -1;     // lines counted at the end, when not those read
};

QByteArray Chars(int count, char c) { return QByteArray(count, c); }

const LongLineCase kLongLines[] = {
    {"AtTheBoundWithCrLf", Chars(kBound, 'a') + "\r\nb\r\n", {{kBound, false, 'a'}, {1, false, 'b'}}},
    {"AtTheBoundWithoutBreakAtTheEnd", Chars(kBound, 'a'), {{kBound, false, 'a'}}},
    {"OneOverTheBound", Chars(kBound + 1, 'a') + "\r\nb\r\n", {{kBound, true, 'a'}, {1, false, 'b'}}},
    {"OneOverTheBoundAtTheEnd", "b\n" + Chars(kBound + 1, 'a'), {{1, false, 'b'}, {kBound, true, 'a'}}},
    {"ACrBeforeTheBreakIsNoCharacter", Chars(kBound, 'a') + "\r\n" + Chars(3, 'c'),
     {{kBound, false, 'a'}, {3, false, 'c'}}},
    // The CR is the last byte of the first read chunk, its LF the first of the next one.
    {"ACrEndingAReadChunk", Chars(1024 * 1024 - kBound - 2, 'z') + "\n" + Chars(kBound, 'a') + "\r\nb",
     {{kBound, true, 'z'}, {kBound, false, 'a'}, {1, false, 'b'}}},
    // Longer than a read chunk, so the break comes in a chunk never decoded.
    {"OverSeveralChunks", "x\n" + Chars(3 * 1024 * 1024 + 5, 'a') + "\nb;c\n",
     {{1, false, 'x'}, {kBound, true, 'a'}, {3, false, 'b'}}},
    {"NoBreakAtAll", Chars(5 * 1024 * 1024, 'a'), {{kBound, true, 'a'}}},
    {"TwoLongLinesInARow", Chars(kBound * 2, 'a') + "\n" + Chars(kBound * 3, 'b') + "\nc",
     {{kBound, true, 'a'}, {kBound, true, 'b'}, {1, false, 'c'}}},
    // A declared header is skipped only when it is within the bound: one over it is read, and
    // critiqued, as any other overlong line.
    {"AHeaderAtTheBoundIsSkipped", Chars(kBound, 'h') + "\r\nb\r\n", {{1, false, 'b'}}, true, 2},
    {"AnOverlongHeaderIsALine", Chars(70000, 'h') + "\r\nb\r\n", {{kBound, true, 'h'}, {1, false, 'b'}}, true},
    {"NoBreakAtAllWithAHeader", Chars(5 * 1024 * 1024, 'a'), {{kBound, true, 'a'}}, true},
};

class LongLineTest : public ::testing::TestWithParam<LongLineCase>
{
};

} // namespace

// A line longer than the bound is its beginning only, and the lines after it are read whole.
TEST_P(LongLineTest, ALongLineIsItsBeginningAndTheNextLinesFollow)
{
    const LongLineCase& c = GetParam();
    QTemporaryDir dir;
    TKVTextFile reader(WriteFile(dir, c.bytes), TModeFile::tmfOpenRead);
    reader.FirstLineIsHeader = c.header;
    ASSERT_TRUE(reader.Open());
    QList<std::tuple<int, bool, char>> lines;
    while (!reader.Eof()) {
        const QString line = reader.ReadLine();
        lines.append({int(line.size()), reader.LineTooLong(), line.isEmpty() ? '\0' : char(line.front().unicode())});
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(reader.GetCurrentLineNumber(), c.physical < 0 ? c.lines.size() : c.physical);
}

INSTANTIATE_TEST_SUITE_P(TKVTextFile, LongLineTest, ::testing::ValuesIn(kLongLines),
                         [](const auto& info) { return std::string(info.param.name); });

// After a long line of UTF-8 the next lines decode afresh, even when a character of the long
// line was cut by the end of a read chunk.
TEST(TKVTextFile, Utf8AfterALongLineDecodesAfresh)
{
    QTemporaryDir dir;
    QByteArray longa;
    while (longa.size() < 2 * 1024 * 1024)
        longa += "ÇÃO ";
    const QByteArray bytes = "\xef\xbb\xbf" "1;JOÃO\r\n" + longa + "\r\n2;CONCEIÇÃO\r\n";
    TKVTextFile reader(WriteFile(dir, bytes), TModeFile::tmfOpenRead);
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("1;JOÃO"));
    EXPECT_EQ(reader.ReadLine(), QString::fromUtf8(longa.left(2 * kBound)).left(kBound));
    EXPECT_TRUE(reader.LineTooLong());
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("2;CONCEIÇÃO"));
    EXPECT_FALSE(reader.LineTooLong());
    EXPECT_TRUE(reader.Eof());
}

// The imports' reader hands a long line on with its critique, its first 1,000 characters and no
// values; a header or the blank test never swallows it.
TEST(TKVLeitorCSV, ALongLineComesWithItsCritique)
{
    QTemporaryDir dir;
    const QByteArray bytes = "CODIGO;NOME\r\n1;ANA\r\n" + Chars(kBound + 10, ' ') + "X;Y\r\n" + Chars(kBound + 1, ';')
                             + "\r\n2;BIA\r\n";
    TKVLeitorCSV leitor(true);
    ASSERT_TRUE(leitor.Abrir(WriteFile(dir, bytes)));
    QStringList lidas;
    while (std::optional<TKVLinhaCSV> l = leitor.Proxima())
        lidas << QString::number(l->Numero) + QLatin1Char('|') + l->Valores.join(QLatin1Char(',')) + QLatin1Char('|')
                     + QString::number(l->Texto.size()) + QLatin1Char('|') + l->Critica;
    EXPECT_EQ(lidas, (QStringList{"2|1,ANA|5|", "3||0|Linha 3: a linha tem mais de 65.536 caracteres",
                                  QStringLiteral("4||%1|Linha 4: a linha tem mais de 65.536 caracteres").arg(TKVLeitorCSV::InicioLinhaLonga),
                                  "5|2,BIA|5|"}));

    // Declared a header, an overlong first line is still that line with its critique, and a
    // file without any line break is not read as a header alone.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QStringList lidas;
    } comCabecalho[] = {
        {"OverlongHeader", Chars(70000, 'H') + "\r\n1;ANA\r\n",
         {QStringLiteral("1||%1|Linha 1: a linha tem mais de 65.536 caracteres").arg(TKVLeitorCSV::InicioLinhaLonga), "2|1,ANA|5|"}},
        {"NoLineBreak", Chars(3 * 1024 * 1024, 'H'),
         {QStringLiteral("1||%1|Linha 1: a linha tem mais de 65.536 caracteres").arg(TKVLeitorCSV::InicioLinhaLonga)}},
    };
    for (const auto& c : comCabecalho) {
        SCOPED_TRACE(c.name);
        TKVLeitorCSV cabecalho(true);
        ASSERT_TRUE(cabecalho.Abrir(WriteFile(dir, c.bytes)));
        QStringList outras;
        while (std::optional<TKVLinhaCSV> l = cabecalho.Proxima())
            outras << QString::number(l->Numero) + QLatin1Char('|') + l->Valores.join(QLatin1Char(',')) + QLatin1Char('|')
                          + QString::number(l->Texto.size()) + QLatin1Char('|') + l->Critica;
        EXPECT_EQ(outras, c.lidas);
    }
}

// Every control character of the values is said with its field, and checked before anything
// else: alone it is no blank.
TEST(TKVTextFile, ControlCharactersAreSaidWithTheirField)
{
    TKVDelimitedTextFile reader;
    reader.FillTextFieldDef(Layout(), kCols);
    const QString nul(QChar(0));
    const QStringList values = {QStringLiteral("1\x1f"), QStringLiteral("AN") + nul + QStringLiteral("A"),
                                QStringLiteral("\x07"), QStringLiteral("1\r5"), QStringLiteral("01/02/2020")};
    EXPECT_FALSE(reader.CheckControlCharacters(values, reader.fieldDefs()));
    QStringList alerts;
    for (int i = 0; i < reader.GetAlertList().Count(); ++i) {
        const TKVAlert& a = reader.GetAlertList().GetAlert(i);
        alerts << a.Field + QLatin1Char('|') + a.Text + QLatin1Char('|') + QString::number(a.Content.size());
    }
    EXPECT_EQ(alerts, (QStringList{"CODIGO|O campo CODIGO contém um caractere de controle (código 31).|2",
                                   "NOME|O campo NOME contém um caractere de controle (código 0).|4",
                                   "QTD|O campo QTD contém um caractere de controle (código 7).|1",
                                   "VALOR|O campo VALOR contém um caractere de controle (código 13).|3"}));
    const QStringList limpos = {QStringLiteral("1"), QStringLiteral("JOSÉ ÇÃ"), QString(), QString(), QString()};
    EXPECT_TRUE(reader.CheckControlCharacters(limpos, reader.fieldDefs()));
    EXPECT_EQ(reader.GetAlertList().Count(), 0);
}

// Values of every length up to a few times the width the check takes at once: a control
// character anywhere is found and said with its code, and characters above it (accents, the
// replacement character, the upper half of the code units) are none.
TEST(TKVTextFile, ControlCharactersAtEveryPlaceOfValuesOfEveryLength)
{
    TKVDelimitedTextFile reader;
    reader.FillTextFieldDef(Layout(), kCols);
    const QString altos = QStringLiteral("AÃ\u00A0\uFFFD\u8000 ~");
    for (int tamanho = 0; tamanho <= 35; ++tamanho) {
        QString limpo;
        for (int k = 0; k < tamanho; ++k)
            limpo += altos.at(k % altos.size());
        EXPECT_TRUE(reader.CheckControlCharacters({limpo, {}, {}, {}, {}}, reader.fieldDefs())) << tamanho;
        for (int onde = 0; onde < tamanho; ++onde)
            for (const char16_t codigo : {u'\0', u'\t', u'\x1f'}) {
                QString v = limpo;
                v[onde] = QChar(codigo);
                if (onde + 1 < tamanho)
                    v[tamanho - 1] = QChar(u'\x01');   // a later one is not the one said
                ASSERT_FALSE(reader.CheckControlCharacters({v, {}, {}, {}, {}}, reader.fieldDefs())) << tamanho << ' ' << onde;
                ASSERT_EQ(reader.GetAlertList().Count(), 1);
                EXPECT_EQ(reader.GetAlertList().GetAlert(0).Text,
                          QStringLiteral("O campo CODIGO contém um caractere de controle (código %1).").arg(int(codigo)))
                    << tamanho << ' ' << onde;
            }
    }
}

// Lines whose values have every length from none to several times the width the split looks at
// once split as the values were written.
TEST(TKVDelimitedTextFile, ValuesOfEveryLengthSplitAsWritten)
{
    QTemporaryDir dir;
    QByteArray bytes;
    QList<QStringList> escritas;
    for (int tamanho = 0; tamanho <= 40; ++tamanho) {
        QStringList valores;
        for (int k = 0; k < 5; ++k)
            valores << QString(QChar(u'A' + k)).repeated((tamanho + k * 7) % 41);
        valores[0] = QString::number(tamanho);   // no line of delimiters alone
        escritas << valores;
        bytes += valores.join(QLatin1Char(';')).toLatin1() + "\r\n";
    }
    TKVDelimitedTextFile reader;
    reader.FileName = WriteFile(dir, bytes);
    ASSERT_TRUE(reader.Open());
    for (const QStringList& esperada : std::as_const(escritas)) {
        reader.ReadLine();
        QStringList lidas = reader.values();
        while (lidas.size() < esperada.size())
            lidas << QString();   // empty values at the end are not kept without definitions
        EXPECT_EQ(lidas, esperada);
    }
    EXPECT_TRUE(reader.Eof());
}

// A Windows-1252 file reads every byte as the engine's decoder reads it, whatever its place
// among runs of ASCII of any length.
TEST(TKVTextFile, EveryWindows1252ByteReadsAsTheDecoderReadsIt)
{
    QTemporaryDir dir;
    QByteArray linha;
    for (int b = 0x20; b <= 0xFF; ++b) {
        linha += QByteArray(b % 23, 'x');
        linha += static_cast<char>(b);
    }
    QByteArray bytes;
    for (int k = 0; k < 3; ++k)
        bytes += linha.mid(k) + "\n";
    QStringDecoder decoder("windows-1252");
    ASSERT_TRUE(decoder.isValid());
    const QString esperado = decoder(bytes);
    TKVTextFile file(WriteFile(dir, bytes), TModeFile::tmfOpenRead);
    ASSERT_TRUE(file.Open());
    QString lido;
    while (!file.Eof())
        lido += file.ReadLine() + QLatin1Char('\n');
    EXPECT_EQ(lido, esperado);
}

// A quoted value that does not close within the line bound refuses the line that opened it,
// and the lines it would have taken are read again as lines of their own.
TEST(TKVLeitorCSV, AQuoteNotClosedWithinTheBoundRefusesItsLine)
{
    QTemporaryDir dir;
    QByteArray bytes = "1;\"ANA\r\n";
    for (int i = 0; i < 100; ++i)
        bytes += Chars(1000, 'b') + "\r\n";
    bytes += "2;BIA\"\r\n3;CAIO\r\n";
    TKVLeitorCSV leitor;
    ASSERT_TRUE(leitor.Abrir(WriteFile(dir, bytes)));
    QList<TKVLinhaCSV> lidas;
    while (std::optional<TKVLinhaCSV> l = leitor.Proxima())
        lidas << *l;
    ASSERT_EQ(lidas.size(), 103);
    EXPECT_EQ(lidas.front().Numero, 1);
    EXPECT_EQ(lidas.front().Texto, QStringLiteral("1;\"ANA"));
    EXPECT_EQ(lidas.front().Critica, QStringLiteral("Linha 1: as aspas abertas nesta linha não são fechadas em 65.536 caracteres"));
    for (int i = 1; i <= 100; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lidas[i].Numero, i + 1);
        EXPECT_EQ(lidas[i].Valores, QStringList{QString(1000, QLatin1Char('b'))});
        EXPECT_TRUE(lidas[i].Critica.isEmpty());
    }
    EXPECT_EQ(lidas[101].Valores, (QStringList{"2", "BIA\""}));
    EXPECT_EQ(lidas[102].Numero, 103);
    EXPECT_EQ(lidas[102].Valores, (QStringList{"3", "CAIO"}));
}

// Lines that each open a quote and keep a quote from before open (a";"): every line is refused
// as a line of its own, the ones whose quote reaches the end of the file with that critique, and
// a line between quoted lines that closes them all is read with them as one record.
TEST(TKVLeitorCSV, EveryLineOfStrayQuotesIsRefusedAsItsOwn)
{
    QTemporaryDir dir;
    const int linhas = 20000;   // over the bound of 65,536 characters joined
    QByteArray bytes;
    for (int i = 0; i < linhas; ++i)
        bytes += "a\";\"\n";
    TKVLeitorCSV leitor;
    ASSERT_TRUE(leitor.Abrir(WriteFile(dir, bytes)));
    int lidas = 0;
    int noFim = 0;
    TKVLinhaCSV l;
    while (leitor.Proxima(l)) {
        ++lidas;
        ASSERT_EQ(l.Numero, lidas);
        ASSERT_EQ(l.Texto, QStringLiteral("a\";\""));
        ASSERT_TRUE(l.Valores.isEmpty());
        if (l.Critica == TKVLeitorCSV::CriticaAspasAbertas(lidas, true))
            ++noFim;
        else
            ASSERT_EQ(l.Critica, TKVLeitorCSV::CriticaAspasAbertas(lidas, false));
    }
    EXPECT_EQ(lidas, linhas);
    // Those whose lines to the end of the file fit the bound (n lines of 4 characters and n - 1
    // breaks) reach the end of the file; the others pass the bound.
    EXPECT_EQ(noFim, (kBound + 1) / 5);
}

namespace {

// The records of a file of lines as the reader's rules read them, each one followed character
// by character from its own first line (no line holds blanks at its ends, no line is blank):
// number, critique (0 none, 1 the bound, 2 the end of the file) and text.
struct TRegistroRef
{
    int Numero;
    int Critica;
    QString Texto;
    bool operator==(const TRegistroRef&) const = default;
};

QList<TRegistroRef> RegistrosDeReferencia(const QStringList& linhas)
{
    enum { Inicio, NaoCitado, Citado, AposAspas };
    const auto passo = [](int e, QChar c) {
        if (e == AposAspas) {
            if (c == QLatin1Char('"'))
                return int(Citado);
            if (c == QLatin1Char(';'))
                return int(Inicio);
            e = Inicio;
        }
        if (e == Inicio)
            return c == QLatin1Char('"') ? int(Citado) : c == QLatin1Char(';') ? int(Inicio) : int(NaoCitado);
        if (e == NaoCitado)
            return c == QLatin1Char(';') ? int(Inicio) : int(NaoCitado);
        return c == QLatin1Char('"') ? int(AposAspas) : int(Citado);
    };
    const auto alimentar = [&](int e, const QString& t) {
        for (const QChar c : t)
            e = passo(e, c);
        return e;
    };
    QList<TRegistroRef> r;
    int i = 0;
    while (i < linhas.size()) {
        int estado = alimentar(Inicio, linhas[i]);
        qsizetype tamanho = linhas[i].size();
        QString texto = linhas[i];
        int j = i + 1;
        int critica = 0;
        while (estado == Citado) {
            if (j >= linhas.size()) {
                critica = 2;
                break;
            }
            if (tamanho + 1 + linhas[j].size() > TKVTextFile::MaxLineLength) {
                critica = 1;
                break;
            }
            estado = alimentar(passo(estado, QLatin1Char('\n')), linhas[j]);
            tamanho += 1 + linhas[j].size();
            texto += QLatin1Char('\n') + linhas[j];
            ++j;
        }
        if (critica) {
            r << TRegistroRef{i + 1, critica, linhas[i]};
            ++i;
        } else {
            r << TRegistroRef{i + 1, 0, texto};
            i = j;
        }
    }
    return r;
}

} // namespace

// Files of stray and closing quotes over many lines: the reader gives the records the rules
// give when every record is followed from its own first line.
TEST(TKVLeitorCSV, QuotesOverManyLinesReadAsEachRecordFollowedFromItsStart)
{
    QTemporaryDir dir;
    for (unsigned semente = 1; semente <= 12; ++semente) {
        SCOPED_TRACE(semente);
        std::mt19937 gerador(semente);
        const auto sorteio = [&](int n) { return int(gerador() % unsigned(n)); };
        QStringList linhas;
        for (int i = 0; i < 300; ++i) {
            QString linha = sorteio(2) ? QStringLiteral("a") : QStringLiteral("\"");
            const int tamanho = sorteio(4) == 0 ? 1 + sorteio(8) : 200 + sorteio(2500);
            while (linha.size() < tamanho) {
                const int k = sorteio(1000);
                linha += k < 3 ? QLatin1Char('"') : k < 40 ? QLatin1Char(';') : QLatin1Char('b');
            }
            if (sorteio(6) == 0)
                linha = QStringLiteral("a\";\"") + linha;   // opens a quote, keeps an open one open
            linhas << linha;
        }
        TKVLeitorCSV leitor;
        ASSERT_TRUE(leitor.Abrir(WriteFile(dir, linhas.join(QLatin1Char('\n')).toUtf8() + "\n")));
        QList<TRegistroRef> lidos;
        TKVLinhaCSV l;
        while (leitor.Proxima(l)) {
            const int critica = l.Critica.isEmpty()                                               ? 0
                                : l.Critica == TKVLeitorCSV::CriticaAspasAbertas(l.Numero, false) ? 1
                                : l.Critica == TKVLeitorCSV::CriticaAspasAbertas(l.Numero, true)  ? 2
                                                                                                   : -1;
            lidos << TRegistroRef{l.Numero, critica, l.Texto};
        }
        const QList<TRegistroRef> esperados = RegistrosDeReferencia(linhas);
        ASSERT_EQ(lidos.size(), esperados.size());
        for (int i = 0; i < lidos.size(); ++i)
            ASSERT_TRUE(lidos[i] == esperados[i]) << "record " << i << ": line " << lidos[i].Numero << " critique "
                                                  << lidos[i].Critica << " against line " << esperados[i].Numero
                                                  << " critique " << esperados[i].Critica;
    }
}

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "KV.Importacao.Xml.h"
#include "KVTestSupport.h"

namespace {

struct TCasoXml
{
    const char* name;
    QByteArray xml;
    QStringList registros;   // element, then "name=value" of each value in order
    QString erro;            // the start of Erro() afterwards (%1: the file); empty when none
};

QByteArray Texto(int tamanho) { return QByteArray(tamanho, 'x'); }

const int kMaximo = TKVLeitorRegistrosXML::TamanhoMaximoValor;

const TCasoXml kCasos[] = {
    {"AttributesAndTextsInFileOrder",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<raiz><cabecalho><nome>FORA</nome></cabecalho>\n"
     "<reg cco=\"123\"><id><nome>JOSÉ</nome><x a=\"1\"/></id>\n  <cco>9</cco></reg>\n<reg/></raiz>",
     {"reg|cco=123|nome=JOSÉ|a=1|cco=9", "reg"},
     {}},
    {"DeclaredEncodingAndLineFeedsAlone",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<raiz>\n\t<reg>\n\t\t<nome>CONCEI\xc7\xc3O</nome>\n\t</reg>\n</raiz>\n",
     {"reg|nome=CONCEIÇÃO"},
     {}},
    {"TheRootIsRefused", "<?xml version=\"1.0\"?><outra><reg><nome>A</nome></reg></outra>", {}, "raiz errada: outra"},
    {"TruncatedAfterARecord", "<?xml version=\"1.0\"?><raiz><reg><nome>A</nome></reg><reg><nome>B</no", {"reg|nome=A"},
     "O arquivo "},
    {"EmptyFile", "", {}, "O arquivo "},
    // A value no layout allows refuses the file, named by its element and line; one at the
    // bound is read, also when it comes in several pieces (an entity between them).
    {"AValueAtTheBound", "<raiz><reg><nome>" + Texto(kMaximo - 1) + "&amp;</nome></reg></raiz>",
     {"reg|nome=" + QString(kMaximo - 1, QLatin1Char('x')) + "&"}, {}},
    {"AValueOverTheBound",
     "<raiz><reg><nome>A</nome></reg>\n<reg>\n<cco>" + Texto(kMaximo) + "&amp;</cco></reg><reg><nome>B</nome></reg></raiz>",
     {"reg|nome=A"},
     "O arquivo %1 não pôde ser lido.\r\nLinha 3: o valor do elemento \"cco\" tem mais de 65.536 caracteres."},
    // Longer than the parser may hold: the file stops there, its end never reached.
    {"AValueOverThePiecesTheParserHolds", "<raiz>\n<reg><nome>" + Texto(5 * 1024 * 1024) + "</nome></reg></raiz>", {},
     "O arquivo %1 não pôde ser lido.\r\nLinha 2: o valor do elemento \"nome\" tem mais de 65.536 caracteres."},
    {"AnEndlessComment", "<raiz>\n<reg><!--" + Texto(5 * 1024 * 1024) + "--></reg></raiz>", {},
     "O arquivo %1 não pôde ser lido.\r\nLinha 2: o valor do elemento \"reg\" tem mais de 65.536 caracteres."},
    // The bounds of the watch end the file at once, before the parser spends time on them; the
    // records before them are read.
    {"AHundredAttributes",
     "<raiz><reg><nome>A</nome></reg>\n<reg><x" + [] {
         QByteArray a;
         for (int i = 0; i < 100; ++i)
             a += " a" + QByteArray::number(i) + "=\"1\"";
         return a;
     }() + "/></reg></raiz>",
     {"reg|nome=A"},
     "O arquivo %1 não pôde ser lido.\r\nLinha 2: o elemento \"x\" tem mais de 16 atributos."},
    {"FiftyLevels",
     "<raiz><reg><nome>A</nome></reg>\n<reg>" + QByteArray("<n>").repeated(50) + QByteArray("</n>").repeated(50)
         + "</reg></raiz>",
     {"reg|nome=A"},
     "O arquivo %1 não pôde ser lido.\r\nLinha 2: o elemento \"n\" está dentro de mais de 12 níveis de elementos."},
    // A control character makes a value of blanks alone.
    {"ControlCharactersAreValues", "<raiz>\n\t<reg>\n\t\t<nome>\t</nome><cco>  </cco><x>\x7f</x>\n\t</reg>\n</raiz>",
     {"reg|nome=\t|x=\x7f"}, {}},
    // Text beside child elements is no value, however long.
    {"MixedTextIsNoValue", "<raiz><reg><nome>A</nome>" + Texto(kMaximo + 10) + "</reg></raiz>", {"reg|nome=A"}, {}},
};

// Each record read to the end: its element, then "name=value" of each value in order, then the
// values over the bound ("longos=a,b") when it has any.
QStringList Lidos(TKVLeitorRegistrosXML& leitor)
{
    QStringList lidos;
    while (std::optional<TKVRegistroXML> r = leitor.Proximo()) {
        QString s = r->Elemento;
        for (const auto& [campo, valor] : r->Valores)
            s += QLatin1Char('|') + campo + QLatin1Char('=') + valor;
        if (!r->Longos.isEmpty())
            s += QStringLiteral("|longos=") + r->Longos.join(QLatin1Char(','));
        lidos << s;
    }
    return lidos;
}

class LeitorRegistrosXmlTest : public ::testing::TestWithParam<TCasoXml>
{
};

} // namespace

TEST_P(LeitorRegistrosXmlTest, RecordsOneAtATime)
{
    const TCasoXml& c = GetParam();
    QTemporaryDir dir;
    const QString nome = QDir(dir.path()).filePath(QStringLiteral("a.xml"));
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.xml);
    f.close();
    TKVLeitorRegistrosXML leitor([](const QString& e) { return e == QLatin1String("reg"); },
                                 [](const QXmlStreamReader& xml) {
                                     return xml.name() == QLatin1String("raiz") ? QString()
                                                                                 : QStringLiteral("raiz errada: ") + xml.name().toString();
                                 });
    ASSERT_TRUE(leitor.Abrir(nome));
    EXPECT_EQ(Lidos(leitor), c.registros);
    if (c.erro.isEmpty()) {
        EXPECT_TRUE(leitor.Erro().isEmpty()) << leitor.Erro().toStdString();
    } else {
        const QString erro = c.erro.contains(QLatin1String("%1")) ? c.erro.arg(nome) : c.erro;
        EXPECT_TRUE(leitor.Erro().startsWith(erro)) << leitor.Erro().toStdString();
    }
    // once stopped, it stays stopped
    EXPECT_FALSE(leitor.Proximo().has_value());
}

INSTANTIATE_TEST_SUITE_P(TKVLeitorRegistrosXML, LeitorRegistrosXmlTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TKVLeitorRegistrosXML, AMissingFileIsSaid)
{
    TKVLeitorRegistrosXML leitor([](const QString&) { return true; }, {});
    EXPECT_FALSE(leitor.Abrir(QStringLiteral("/nao/existe.xml")));
    EXPECT_EQ(leitor.Erro(), QStringLiteral("O arquivo não existe /nao/existe.xml"));
}

// A text node of 200 MB ends the reading at once with the value's critique, in flat memory:
// neither the reader nor the parser under it holds the value whole.
TEST(TKVLeitorRegistrosXML, AHugeTextNodeEndsTheFileInFlatMemory)
{
    QTemporaryDir dir;
    const QString nome = QDir(dir.path()).filePath(QStringLiteral("enorme.xml"));
    {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<raiz><reg><cco>1</cco></reg>\n<reg><nome>");
        const QByteArray bloco(1024 * 1024, 'A');
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(f.write(bloco), bloco.size());
        f.write("</nome></reg></raiz>\n");
    }
    const bool medir = kvtest::resetPeakResident();
    const qint64 antes = kvtest::peakResidentKiB();
    TKVLeitorRegistrosXML leitor([](const QString& e) { return e == QLatin1String("reg"); }, {});
    ASSERT_TRUE(leitor.Abrir(nome));
    QStringList lidos;
    while (std::optional<TKVRegistroXML> r = leitor.Proximo())
        lidos << r->Elemento + QLatin1Char('|') + r->Valores.value(0).second;
    const qint64 pico = kvtest::peakResidentKiB() - antes;
    EXPECT_EQ(lidos, QStringList{"reg|1"});
    EXPECT_EQ(leitor.Erro(), QStringLiteral("O arquivo ") + nome
                                 + QStringLiteral(" não pôde ser lido.\r\nLinha 3: o valor do elemento \"nome\" tem mais de "
                                                  "65.536 caracteres."));
    EXPECT_LT(leitor.Posicao(), 8 * 1024 * 1024);   // the rest of the file is never read
    if (!medir)
        GTEST_SKIP() << "the system does not reset the peak resident size";
    RecordProperty("PeakResidentGrowthKiB", static_cast<int>(pico));
    EXPECT_LT(pico, 32 * 1024) << "peak resident size grew by " << pico << " KiB";
}

// A value over the bound, told to the record instead of ending the file: the record names it and
// holds no part of it, and the records after it are read.
TEST(TKVLeitorRegistrosXML, AValueOverTheBoundCanRejectItsRecordAlone)
{
    QTemporaryDir dir;
    const QString nome = QDir(dir.path()).filePath(QStringLiteral("a.xml"));
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<raiz><reg><nome>A</nome></reg>\n<reg a=\"" + Texto(kMaximo + 1) + "\"><nome>" + Texto(kMaximo + 1)
            + "</nome><cco>2</cco></reg><reg><nome>B</nome></reg></raiz>");
    f.close();
    TKVLeitorRegistrosXML leitor([](const QString& e) { return e == QLatin1String("reg"); }, {});
    leitor.ValorLongoNoRegistro = true;
    ASSERT_TRUE(leitor.Abrir(nome));
    const QStringList lidos = Lidos(leitor);
    EXPECT_TRUE(leitor.Erro().isEmpty()) << leitor.Erro().toStdString();
    EXPECT_EQ(lidos, (QStringList{"reg|nome=A", "reg|cco=2|longos=a,nome", "reg|nome=B"}));
}

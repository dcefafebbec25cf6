#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "KV.Importacao.Xml.h"

namespace {

struct TCasoXml
{
    const char* name;
    QByteArray xml;
    QStringList registros;   // element, then "name=value" of each value in order
    QString erro;            // the start of Erro() afterwards; empty when none
};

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
};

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
    QStringList lidos;
    while (std::optional<TKVRegistroXML> r = leitor.Proximo()) {
        QString s = r->Elemento;
        for (const auto& [campo, valor] : r->Valores)
            s += QLatin1Char('|') + campo + QLatin1Char('=') + valor;
        lidos << s;
    }
    EXPECT_EQ(lidos, c.registros);
    if (c.erro.isEmpty()) {
        EXPECT_TRUE(leitor.Erro().isEmpty()) << leitor.Erro().toStdString();
    } else {
        EXPECT_TRUE(leitor.Erro().startsWith(c.erro)) << leitor.Erro().toStdString();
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

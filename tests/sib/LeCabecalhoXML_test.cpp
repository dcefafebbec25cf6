/*
 * Exercises a reader that goes through the start of an XML file, counts element ends and stops at
 * a given number of them. Each element's text goes into a map by name and, if a target object is
 * set, into its reflected property of that name. The tests write small files or alter a stored
 * one, then check the map, the target and the count. Failures arrive as exceptions, whose messages
 * are compared at least by their start.
 */
#include "LeCabecalhoXML.h"

#include "KV.System.Reflection.h"
#include "SIBTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// A header holder as the import panel keeps one.
class TCabecalhoTeste : public TKVReflectable
{
public:
    // These names decide which elements are taken over. Matching ignores case, so RegistroANS also
    // receives registroANS from a written file.
    QString RegistroANS, nomeAplicativo, versaoAplicativo, dataHoraRegistroTransacao, cco, tipoTransacao;
    KV_REFLECTABLE(TCabecalhoTeste)
};

// The class description is built on the first call and kept in a local static, so each later call
// returns the same object.
const TKVClassInfo& TCabecalhoTeste::StaticClassInfo()
{
    static const TKVClassInfo info = TKVClassInfoBuilder<TCabecalhoTeste>(QStringLiteral("TCabecalhoTeste"))
                                         .Field(QStringLiteral("RegistroANS"), &TCabecalhoTeste::RegistroANS)
                                         .Field(QStringLiteral("nomeAplicativo"), &TCabecalhoTeste::nomeAplicativo)
                                         .Field(QStringLiteral("versaoAplicativo"), &TCabecalhoTeste::versaoAplicativo)
                                         .Field(QStringLiteral("dataHoraRegistroTransacao"),
                                                &TCabecalhoTeste::dataHoraRegistroTransacao)
                                         .Field(QStringLiteral("cco"), &TCabecalhoTeste::cco)
                                         .Field(QStringLiteral("tipoTransacao"), &TCabecalhoTeste::tipoTransacao)
                                         .Build();
    return info;
}

// Holds a property that is not text, to bring out the error for a value the property cannot take.
class TCabecalhoNumerico : public TKVReflectable
{
public:
    int sequencialTransacao = 0;
    KV_REFLECTABLE(TCabecalhoNumerico)
};

const TKVClassInfo& TCabecalhoNumerico::StaticClassInfo()
{
    static const TKVClassInfo info =
        TKVClassInfoBuilder<TCabecalhoNumerico>(QStringLiteral("TCabecalhoNumerico"))
            .Field(QStringLiteral("sequencialTransacao"), &TCabecalhoNumerico::sequencialTransacao)
            .Build();
    return info;
}

// Uses one fixed name, so a second call in the same folder replaces the earlier file. The file
// object is destroyed on return, which flushes and closes it before the caller reads the path.
QString gravar(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString caminho = QDir(dir.path()).filePath(QStringLiteral("arquivo.xml"));
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return caminho;
}

TEST(LeCabecalhoXML, ReadsTheHeaderOfAWrittenFileAndStopsAtTheLimit)
{
    // After the 20th element end the file is broken on purpose: reading must not get there.
    QByteArray bytes = sibtest::lerArquivo(QStringLiteral(KV_TEST_DATA_DIR "/SIB_TodosOsTipos.sbx"));
    bytes.replace("<nomeMae>MARIA CONCEI\xC7\xC3O</nomeMae>", "<nomeMae>MARIA </quebrado>");
    // Confirms that the damage is really in the file; otherwise stopping early would prove
    // nothing.
    ASSERT_TRUE(bytes.contains("</quebrado>"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caminho = gravar(dir, bytes);

    TCabecalhoTeste alvo;
    TLeCabecalhoXML leitor;
    leitor.ClassObj = &alvo;
    leitor.LerCabecalhoXML(caminho, 20);
    EXPECT_EQ(leitor.ElementosFechados(), 20);
    EXPECT_EQ(alvo.RegistroANS, QStringLiteral("123456"));
    EXPECT_EQ(alvo.nomeAplicativo, QStringLiteral("VORTALE_SIB"));
    EXPECT_EQ(alvo.versaoAplicativo, QStringLiteral("1.7.0.1"));
    EXPECT_EQ(alvo.dataHoraRegistroTransacao, QStringLiteral("2026-03-15T14:05:09"));
    EXPECT_EQ(alvo.tipoTransacao, QStringLiteral("Atualização SIB"));
    // The map also keeps elements for which the target has no property, such as cpf.
    EXPECT_EQ(leitor.Valores().value(QStringLiteral("cpf")), QStringLiteral("52998224725"));
    EXPECT_EQ(leitor.Valores().value(QStringLiteral("nome")), QStringLiteral("JOÃO DA SILVA & FILHOS"));
    EXPECT_EQ(leitor.Valores().value(QStringLiteral("dataNascimento")), QStringLiteral("1970-05-04"));
    // The damaged element lies past the 20th end, so it must have left no entry.
    EXPECT_FALSE(leitor.Valores().contains(QStringLiteral("nomeMae")));
    EXPECT_EQ(alvo.cco, QString());
}

TEST(LeCabecalhoXML, MatchesNamesWithTheirPrefixAndSkipsUnknownOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caminho = gravar(dir, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                        "<ans:raiz xmlns:ans=\"urn:x\"><ans:RegistroANS>999999</ans:RegistroANS>"
                                        "<desconhecido>1</desconhecido><REGISTROANS> 123456 </REGISTROANS>"
                                        "<cco>A &amp; B</cco></ans:raiz>");
    TCabecalhoTeste alvo;
    TLeCabecalhoXML leitor;
    leitor.ClassObj = &alvo;
    // Fewer element ends than the limit: read to the end without error.
    leitor.LerCabecalhoXML(caminho, 20);
    // Five ends: the four children and the root. That is below 20, so the end of the file stops
    // the reading.
    EXPECT_EQ(leitor.ElementosFechados(), 5);
    // The value keeps its blanks, and it comes from REGISTROANS: the element with the ans: prefix
    // does not match the property, so its 999999 is found only in the map, under the full name.
    EXPECT_EQ(alvo.RegistroANS, QStringLiteral(" 123456 "));
    EXPECT_EQ(alvo.cco, QStringLiteral("A & B"));
    EXPECT_EQ(leitor.Valores().value(QStringLiteral("ans:RegistroANS")), QStringLiteral("999999"));
    EXPECT_EQ(leitor.Valores().value(QStringLiteral("desconhecido")), QStringLiteral("1"));
}

// The expected start contains %1 for the file's path, which is known only once the test has
// written the file.
struct FalhaCase
{
    const char* name;
    QByteArray conteudo;
    int limite;
    QString inicio;
};

// The truncated text closes one element, far from its limit of 20, and then ends. In the malformed
// one no element closes properly before the wrong tag, and the limit of 0 does not prevent the
// error. The hundred attributes share one name, yet the message is about their number, so that
// bound is reported ahead of the repetition.
const FalhaCase kFalhas[] = {
    {"Truncado", "<a><b>1</b><c>", 20, QStringLiteral("O arquivo %1 não é um XML válido: ")},
    {"MalFormado", "<a><b>1</c></a>", 0, QStringLiteral("O arquivo %1 não é um XML válido: ")},
    // The bounds of the imports.
    {"CemAtributos", "<a><b" + QByteArray(" x=\"1\"").repeated(100) + ">1</b></a>", 20,
     QStringLiteral("O arquivo %1 não pôde ser lido.\r\nLinha 1: o elemento \"b\" tem mais de 16 atributos.")},
    {"UmValorEnorme", "<a><b>" + QByteArray(4 * 1024 * 1024, 'x') + "</b></a>", 20,
     QStringLiteral("O arquivo %1 não pôde ser lido.\r\nLinha 1: o valor do elemento \"b\" tem mais de 65.536 caracteres.")},
};

TEST(LeCabecalhoXML, RaisesOnBrokenXmlBeforeTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const FalhaCase& c : kFalhas) {
        SCOPED_TRACE(c.name);
        const QString caminho = gravar(dir, c.conteudo);
        // No target object is set: the reader works without one and fills only its map.
        TLeCabecalhoXML leitor;
        try {
            leitor.LerCabecalhoXML(caminho, c.limite);
            // Reached only when the call returns normally, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const TLeCabecalhoXMLErro& e) {
            EXPECT_TRUE(e.message().startsWith(c.inicio.arg(caminho))) << e.message().toStdString();
        }
    }
    // Broken after the limit: no error.
    const QString caminho = gravar(dir, "<a><b>1</b><c></x>");
    TLeCabecalhoXML leitor;
    // The end of b is the first one, so a limit of 1 stops the reading before the mismatched tag
    // after c.
    EXPECT_NO_THROW(leitor.LerCabecalhoXML(caminho, 1));
    EXPECT_EQ(leitor.Valores().value(QStringLiteral("b")), QStringLiteral("1"));
}

TEST(LeCabecalhoXML, RaisesOnAMissingFileAndOnANonTextProperty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLeCabecalhoXML leitor;
    const QString ausente = QDir(dir.path()).filePath(QStringLiteral("ausente.sbx"));
    try {
        leitor.LerCabecalhoXML(ausente, 20);
        ADD_FAILURE() << "no error";
    } catch (const TLeCabecalhoXMLErro& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(ausente)));
    }

    TCabecalhoNumerico alvo;
    // The same reader is used again after its failure, now with a target whose property is an int.
    leitor.ClassObj = &alvo;
    try {
        leitor.LerCabecalhoXML(QStringLiteral(KV_TEST_DATA_DIR "/SIB_TodosOsTipos.sbx"), 20);
        ADD_FAILURE() << "no error";
    } catch (const TLeCabecalhoXMLErro& e) {
        // The text "7" is not converted to a number: a property that is not text raises an error
        // naming the property, the text and the element.
        EXPECT_EQ(e.message(), QStringLiteral("A propriedade \"sequencialTransacao\" não aceita o texto \"7\" do "
                                               "elemento \"sequencialTransacao\"."));
    }
    // The refused value must leave the property at its initial 0.
    EXPECT_EQ(alvo.sequencialTransacao, 0);
}

} // namespace

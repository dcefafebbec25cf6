/*
 * Runs the XML validator and the one-call worker against the carried schema and compares their
 * messages word for word, line and position included. Nearly all documents start from two stored
 * files: a test cuts or replaces a piece of the bytes, validates them from memory or from a
 * temporary folder, and reads the error list. Most cases run in both modes, since whole-document
 * mode gathers errors and the other stops at the first. The last tests start a local HTTP server
 * and put addresses into documents and schemas, then require that no connection was made. Editing
 * a stored file can shift the expected positions.
 */
#include "KV.XML.Valid.h"

#include "KVTestHttpServer.h"
#include "SIBTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace sibtest;

namespace {

// The ":/" prefix is a Qt resource path, so the schema comes from the test binary and not from a
// folder on disk.
const QString kXsd = QStringLiteral(":/xsd/sib.xsd");



// Cuts only the first occurrence of the fragment. An absent fragment gives an empty array instead
// of the unchanged bytes, so a caller can tell that the stored file no longer holds the text it
// meant to remove.
QByteArray sem(QByteArray bytes, const QByteArray& trecho)
{
    const qsizetype at = bytes.indexOf(trecho);
    return at < 0 ? QByteArray() : bytes.remove(at, trecho.size());
}

TEST(KVXMLValid, TheWrittenFilesMatchTheCarriedSchema)
{
    for (const char* name : {"SIB_TodosOsTipos.sbx", "SIB_NaoEnvio61SemValidar.sbx"}) {
        for (const bool todo : {true, false}) {
            SCOPED_TRACE(std::string(name) + (todo ? " whole" : " first"));
            TKVXMLValid valid;
            EXPECT_TRUE(valid.ValidFromFileXML(QStringLiteral(KV_TEST_DATA_DIR "/") + QLatin1String(name),
                                               kXsd, todo));
            // A document that passes must leave no message behind, in either mode.
            EXPECT_EQ(valid.ObterErro(), QString());
        }
    }
}

// Every reason the writer can declare for sending nothing passes the carried schema, the empty
// one of a competence marked neither way included; any other text is refused.
TEST(KVXMLValid, TheSchemaTakesEveryReasonTheWriterWritesAndNoOther)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* motivo : {"", "61", "62"}) {
        SCOPED_TRACE(motivo);
        TSIBSequencialMemoria seq;
        TSIBXmlWriter::Cabecalho cab;
        cab.OperadoraID = QStringLiteral("123456");
        cab.VersaoAplicativo = QStringLiteral("1.0");
        cab.MotivoNaoEnvio = QString::fromLatin1(motivo);
        TSIBXmlWriter writer(cab, seq, sibtest::relogioFixo());
        // The source has no records, so the writer has nothing to send and produces the single
        // file that carries the reason.
        sibtest::TFonteLista nada({});
        const QStringList arquivos = writer.Gerar(dir.path(), nada);
        ASSERT_EQ(arquivos.size(), 1);
        TKVXMLValid valid;
        EXPECT_TRUE(valid.ValidFromFileXML(arquivos[0], kXsd, true)) << valid.ObterErro().toStdString();
        // Each round has a new sequence and the same fixed clock, so the file is deleted to give
        // the next round an empty folder again.
        QFile::remove(arquivos[0]);
    }
    // The refused texts are a number outside the accepted ones, the first digit of an accepted
    // one, and an accepted one with a leading blank. The last shows that the value is compared
    // without trimming.
    for (const char* motivo : {"63", "6", " 61"}) {
        SCOPED_TRACE(motivo);
        QByteArray bytes = golden("SIB_NaoEnvio61SemValidar.sbx");
        bytes.replace("<motivoNaoEnvioBeneficiarios>61<", "<motivoNaoEnvioBeneficiarios>" + QByteArray(motivo) + "<");
        TKVXMLValid valid;
        EXPECT_FALSE(valid.ValidFromContentXML(bytes, kXsd, true));
        // The message has to name the element, so that a failure somewhere else in the document
        // does not count as the refusal wanted here.
        EXPECT_TRUE(valid.ObterErro().contains(QStringLiteral("motivoNaoEnvioBeneficiarios"))) << valid.ObterErro().toStdString();
    }
    TKVXMLValid semMotivo;
    // An empty reason is accepted above, but the element itself must be there: taking out the
    // whole element makes the document invalid.
    EXPECT_FALSE(semMotivo.ValidFromContentXML(
        sem(golden("SIB_NaoEnvio61SemValidar.sbx"), "<motivoNaoEnvioBeneficiarios>61</motivoNaoEnvioBeneficiarios>"),
        kXsd, true));
}

// One removal: the name becomes part of the test's name, the bytes to cut must match the stored
// file exactly, and the error is the full text expected, place included.
struct RemocaoCase
{
    const char* name;
    QByteArray removido;
    QString erro;
};

class KVXMLValidRemocao : public ::testing::TestWithParam<RemocaoCase> {};

TEST_P(KVXMLValidRemocao, AFileWithOneElementRemovedFailsWithItsPlace)
{
    const RemocaoCase& c = GetParam();
    const QByteArray bytes = sem(golden("SIB_TodosOsTipos.sbx"), c.removido);
    // Stops here if the fragment was not found; an empty document would fail validation for an
    // unrelated reason.
    ASSERT_FALSE(bytes.isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caminho = gravar(dir, QStringLiteral("removido.sbx"), bytes);
    for (const bool todo : {true, false}) {
        SCOPED_TRACE(todo);
        TKVXMLValid valid;
        EXPECT_FALSE(valid.ValidFromFileXML(caminho, kXsd, todo));
        // A single removal gives exactly one error even in whole-document mode, so the same list
        // is expected from both modes.
        EXPECT_EQ(valid.Erros(), QStringList{c.erro});
    }
}

// The element blamed depends on what follows the gap. Without versaoPadrao, the next sibling,
// identificacaoSoftwareGerador, is the one not expected; without hash, nothing follows in epilogo,
// so the parent is reported as missing a child.
const RemocaoCase kRemocoes[] = {
    {"VersaoPadrao", "<versaoPadrao>1.1</versaoPadrao>",
     QStringLiteral("Element 'identificacaoSoftwareGerador': This element is not expected. Expected is "
                    "( versaoPadrao ). Linha: 2 Posição: 587")},
    {"Identificacao", "<identificacao><nome>ANA PAULA</nome></identificacao>",
     QStringLiteral("Element 'endereco': This element is not expected. Expected is ( identificacao ). "
                    "Linha: 3 Posição: 1115")},
    {"Hash", "<hash>AA2C76FA713B9C287CB4927127EB8C3B</hash>",
     QStringLiteral("Element 'epilogo': Missing child element(s). Expected is ( hash ). Linha: 3 Posição: 2063")},
    {"MotivoCancelamento", "<motivoCancelamento>42</motivoCancelamento>",
     QStringLiteral("Element 'cancelamento': Missing child element(s). Expected is ( motivoCancelamento ). "
                    "Linha: 3 Posição: 1812")},
};

// The case name is used as the test name suffix, so it must be unique in the table and hold only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(SIB, KVXMLValidRemocao, ::testing::ValuesIn(kRemocoes),
                         [](const auto& info) { return std::string(info.param.name); });

// Puts three independent errors into one file, then reads it without a tight limit, with a limit
// of two, and in first-error mode. The shorter lists must be the beginning of the full one.
TEST(KVXMLValid, WholeDocumentModeCollectsEveryErrorAndFirstErrorModeOne)
{
    QByteArray bytes = golden("SIB_TodosOsTipos.sbx");
    bytes = sem(bytes, "<versaoPadrao>1.1</versaoPadrao>");
    // Both replacements keep the length of the text, 10 characters for the date and 32 for the
    // hash, so they do not move anything that comes after them.
    bytes.replace("<dataReativacao>2026-03-09</dataReativacao>", "<dataReativacao>09/03/2026</dataReativacao>");
    bytes.replace("<hash>AA2C76FA713B9C287CB4927127EB8C3B</hash>", "<hash>aa2c76fa713b9c287cb4927127eb8c3b</hash>");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caminho = gravar(dir, QStringLiteral("varios.sbx"), bytes);

    TKVXMLValid todo;
    EXPECT_FALSE(todo.ValidFromFileXML(caminho, kXsd, true));
    // Errors come in document order. The first has the same place as in the removal table, because
    // the other two edits lie further on in the file.
    EXPECT_EQ(todo.Erros(),
              QStringList({QStringLiteral("Element 'identificacaoSoftwareGerador': This element is not expected. "
                                          "Expected is ( versaoPadrao ). Linha: 2 Posição: 587"),
                           QStringLiteral("Element 'dataReativacao': '09/03/2026' is not a valid value of the "
                                          "atomic type 'xs:date'. Linha: 3 Posição: 1985"),
                           QStringLiteral("Element 'hash': [facet 'pattern'] The value "
                                          "'aa2c76fa713b9c287cb4927127eb8c3b' is not accepted by the pattern "
                                          "'[0-9A-F]{32}'. Linha: 3 Posição: 2098")}));

    TKVXMLValid limitado;
    // With three errors in the file, a limit of 2 keeps the first two and drops the one about the
    // hash.
    limitado.ErrosMax = 2;
    EXPECT_FALSE(limitado.ValidFromFileXML(caminho, kXsd, true));
    EXPECT_EQ(limitado.Erros(), todo.Erros().mid(0, 2));

    TKVXMLValid primeiro;
    EXPECT_FALSE(primeiro.ValidFromFileXML(caminho, kXsd, false));
    EXPECT_EQ(primeiro.Erros(), todo.Erros().mid(0, 1));
}

TEST(KVXMLValid, ABrokenFileGivesItsParseErrorInBothModes)
{
    QByteArray bytes = golden("SIB_TodosOsTipos.sbx");
    // Closes identificacao with the end tag of endereco, which makes the document malformed and
    // not merely invalid against the schema.
    bytes.replace("</nomeMae></identificacao>", "</nomeMae></endereco>");
    for (const bool todo : {true, false}) {
        SCOPED_TRACE(todo);
        TKVXMLValid valid;
        EXPECT_FALSE(valid.ValidFromContentXML(bytes, kXsd, todo));
        // The parse error stands alone: whole-document mode adds no schema errors to it.
        EXPECT_EQ(valid.Erros(), QStringList{QStringLiteral("Opening and ending tag mismatch: identificacao "
                                                            "line 2 and endereco Linha: 2 Posição: 1092")});
    }
}

// A value past the bound, an element with more attributes than the layouts have or nested past
// their depth ends the check at once in both modes, with the element named; the file is never
// held whole.
TEST(KVXMLValid, TheBoundsOfTheImportsEndTheCheckAtOnce)
{
    // The local variable hides the function of the same name from its own initialiser on, so the
    // call needs the leading "::".
    const QByteArray golden = ::golden("SIB_TodosOsTipos.sbx");
    QByteArray atributos;
    // The attribute names differ, a0 to a99, because a repeated name would already be a
    // well-formedness error and would not show the limit on their number.
    for (int i = 0; i < 100; ++i)
        atributos += " a" + QByteArray::number(i) + "=\"1\"";
    struct TCaso
    {
        const char* nome;
        QByteArray de, para;
        QString erro;   // its start
    };
    // Each case swaps an opening tag for an oversized form. The end tags do not contain the
    // searched text, so they stay as they are and the markup remains well formed. The inserted
    // 65537 letters are one over the bound even before the element's own value is counted.
    const TCaso casos[] = {
        {"AValueOfTheBoundPlusOne", "<tipoTransacao>", "<tipoTransacao>" + QByteArray(65537, 'A'),
         QStringLiteral("O valor do elemento \"tipoTransacao\" tem mais de 65.536 caracteres. Linha: 2 Posição: ")},
        {"AHugeValue", "<tipoTransacao>", "<tipoTransacao>" + QByteArray(8 * 1024 * 1024, 'A'),
         QStringLiteral("O valor do elemento \"tipoTransacao\" tem mais de 65.536 caracteres. Linha: 2 Posição: ")},
        {"AHundredAttributes", "<cabecalho>", "<cabecalho" + atributos + ">",
         QStringLiteral("O elemento \"cabecalho\" tem mais de 16 atributos. Linha: 2")},
        {"FiftyLevels", "<cabecalho>", "<cabecalho>" + QByteArray("<x>").repeated(50) + QByteArray("</x>").repeated(50),
         QStringLiteral("O elemento \"x\" está dentro de mais de 12 níveis de elementos. Linha: 2")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TCaso& c : casos)
        for (const bool todo : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (todo ? " todo" : " primeiro"));
            QByteArray bytes = golden;
            // Without this check a tag missing from the stored file would leave the document
            // unchanged and the case would test nothing.
            ASSERT_TRUE(bytes.contains(c.de));
            bytes.replace(c.de, c.para);
            const QString caminho = gravar(dir, QStringLiteral("limite.sbx"), bytes);
            TKVXMLValid valid;
            EXPECT_FALSE(valid.ValidFromFileXML(caminho, kXsd, todo));
            // What the schema says of the markup before the bound comes first; nothing after it.
            ASSERT_FALSE(valid.Erros().isEmpty());
            // Whole-document mode may hold one schema error followed by the bound's message, hence
            // 2; first-error mode holds a single message.
            EXPECT_LE(valid.Erros().size(), todo ? 2 : 1) << valid.ObterErro().toStdString();
            // In first-error mode a schema error about earlier markup may take the only place. The
            // text is then compared only when the message starts with "O ", as those of the bounds
            // do, whereas schema messages start with "Element".
            if (todo || valid.Erros().first().startsWith(QStringLiteral("O "))) {
                EXPECT_TRUE(valid.Erros().last().startsWith(c.erro)) << valid.ObterErro().toStdString();
            }
        }
    // At the bound, the value is the schema's to judge.
    QByteArray bytes = golden;
    // Leaves out 16 letters to make room for the value already in the element, so the total does
    // not pass 65536.
    bytes.replace("<tipoTransacao>", "<tipoTransacao>" + QByteArray(65536 - 16, 'A'));
    TKVXMLValid valid;
    EXPECT_FALSE(valid.ValidFromContentXML(bytes, kXsd, true));
    // The check still fails, but through the schema, so the number of the bound must not appear in
    // the message.
    EXPECT_FALSE(valid.ObterErro().contains(QStringLiteral("65.536"))) << valid.ObterErro().toStdString();
}

TEST(KVXMLValid, EntitiesAreNeitherLoadedNorSubstituted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString segredo = gravar(dir, QStringLiteral("segredo.txt"), "SEGREDO");
    QByteArray bytes = golden("SIB_NaoEnvio61SemValidar.sbx");
    bytes.replace("?>\n<mensagemSIB", "?>\n<!DOCTYPE mensagemSIB [<!ENTITY s SYSTEM \"" +
                                          QFile::encodeName(segredo) + "\">]>\n<mensagemSIB");
    bytes.replace("<fabricanteAplicativo>VORTALE", "<fabricanteAplicativo>&s;VORTALE");
    TKVXMLValid valid;
    EXPECT_FALSE(valid.ValidFromContentXML(bytes, kXsd, true));
    EXPECT_FALSE(valid.ObterErro().contains(QStringLiteral("SEGREDO")));
    // The reference is reported as undefined although the document declares it, which shows that
    // the declaration was not taken up.
    EXPECT_EQ(valid.Erros(), QStringList{QStringLiteral("Entity 's' not defined Linha: 3 Posição: 735")});
}

TEST(KVXMLValid, ACancelledCheckEndsWithoutResult)
{
    // The flag is set before the check starts and is declared before the validator, which receives
    // its address, so it outlives its user.
    std::atomic_bool cancelado{true};
    TKVXMLValid valid;
    valid.SetCancelamento(&cancelado);
    EXPECT_FALSE(valid.ValidFromFileXML(QStringLiteral(KV_TEST_DATA_DIR "/SIB_TodosOsTipos.sbx"), kXsd, true));
    // The false result alone would look like an invalid document; this state, together with an
    // empty error list, is what tells a cancelled check apart.
    EXPECT_TRUE(valid.Cancelado());
    EXPECT_TRUE(valid.Erros().isEmpty());
}

// One call of the worker: the document and the schema that go in, then the result, the message and
// the title that must come back.
struct WorkerCase
{
    const char* name;
    QString arquivo;
    QString xsd;
    bool resultado;
    QString mensagem;
    QString titulo;
};

class KVXMLValidWorkerTest : public ::testing::TestWithParam<WorkerCase> {};

TEST_P(KVXMLValidWorkerTest, HandsBackResultAndMessage)
{
    const WorkerCase& c = GetParam();
    // The null pointer stands for a call without a cancellation flag.
    const TKVXMLVerificacao::TResultado r = TKVXMLVerificacao::Executar({c.arquivo, c.xsd, QString(), true}, nullptr);
    EXPECT_EQ(r.Resultado, c.resultado);
    EXPECT_EQ(r.Mensagem, c.mensagem);
    EXPECT_EQ(r.Titulo, c.titulo);
    EXPECT_FALSE(r.Cancelado);
}

// Defined after the schema path and before the table below because objects in one source file are
// initialised in order of definition, and the table copies both strings.
const QString kGolden = QStringLiteral(KV_TEST_DATA_DIR "/SIB_TodosOsTipos.sbx");

// Success returns an empty message and title. A schema path of blanks counts as not given and gets
// the title "Aviso"; a schema that cannot be found, fetched or compiled gets "Erro". The last case
// passes the data file itself as the schema: it is well-formed XML, so the failure comes from its
// not being a schema document.
const WorkerCase kWorker[] = {
    {"Valido", kGolden, kXsd, true, QString(), QString()},
    {"SemXsd", kGolden, QStringLiteral("  "), false,
     QStringLiteral("O arquivo XSD não foi informado. Para essa opção.\nA validação do XML não pode continuar"),
     QStringLiteral("Aviso")},
    {"XsdInexistente", kGolden, QStringLiteral("/nao/existe/sib.xsd"), false,
     QStringLiteral("Erro ao tentar validar o XML\n\nErro ao tentar validar a estrutura do xml: \n\n"
                    "O esquema XSD \"/nao/existe/sib.xsd\" não foi encontrado."),
     QStringLiteral("Erro")},
    // An address is fetched by the check; plain http is refused before anything is sent.
    {"XsdNaRede", kGolden, QStringLiteral("http://www.ans.gov.br/padroes/sib/schemas/sib.xsd"), false,
     QStringLiteral("Erro ao tentar validar o XML\n\nO esquema da ANS não pôde ser obtido de "
                    "http://www.ans.gov.br/padroes/sib/schemas/sib.xsd:\n\nO endereço do esquema não usa conexão "
                    "segura (https): http://www.ans.gov.br/padroes/sib/schemas/sib.xsd"),
     QStringLiteral("Erro")},
    {"XsdInvalido", kGolden, kGolden, false,
     QStringLiteral("Erro ao tentar validar o XML\n\nErro ao tentar validar a estrutura do xml: \n\n"
                    "O esquema XSD \"" KV_TEST_DATA_DIR "/SIB_TodosOsTipos.sbx\" é inválido: The XML document '"
                    KV_TEST_DATA_DIR "/SIB_TodosOsTipos.sbx' is not a schema document."),
     QStringLiteral("Erro")},
};

INSTANTIATE_TEST_SUITE_P(SIB, KVXMLValidWorkerTest, ::testing::ValuesIn(kWorker),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KVXMLValidWorker, ErrorLinesComeBackSplit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caminho =
        gravar(dir, QStringLiteral("sem-origem.sbx"),
               sem(golden("SIB_NaoEnvio61SemValidar.sbx"), "<origem><registroANS>123456</registroANS></origem>"));
    // Validation errors are handed back as list entries, one per error, and not only inside one
    // message text.
    const TKVXMLVerificacao::TResultado r = TKVXMLVerificacao::Executar({caminho, kXsd, QString(), false}, nullptr);
    EXPECT_FALSE(r.Resultado);
    EXPECT_EQ(r.LinhasErro,
              QStringList{QStringLiteral("Element 'destino': This element is not expected. Expected is ( origem ). "
                                         "Linha: 2 Posição: 470")});
}

} // namespace

namespace {

TEST(KVXMLValidWorker, ACancelledWorkerHandsBackNoResult)
{
    // The flag is const, so the worker can only read it; resetting it is left to the caller.
    const std::atomic_bool cancelado{true};
    const TKVXMLVerificacao::TResultado r = TKVXMLVerificacao::Executar({kGolden, kXsd, QString(), true}, &cancelado);
    EXPECT_TRUE(r.Cancelado);
    EXPECT_FALSE(r.Resultado);
    EXPECT_TRUE(r.LinhasErro.isEmpty());
    // A cancelled run has no text to show, so a caller must look at Cancelado before treating the
    // false result as a failure.
    EXPECT_TRUE(r.Mensagem.isEmpty());
}

} // namespace

namespace {

// Nothing a document names is ever opened: neither an address (the server sees no connection)
// nor a file (its text never reaches the check).
TEST(KVXMLValid, NothingNamedInADocumentIsOpened)
{
    KVTestHttpServer servidor;
    // The reply carries the marker text, so content taken from the server could show up in the
    // messages, just like that of the local file.
    servidor.SetHandler([](const KVTestHttpRequest&) { return KVTestHttpReply::Json("<!ENTITY x 'SEGREDO'>"); });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString segredo = gravar(dir, QStringLiteral("segredo.txt"), "SEGREDO");
    const QByteArray http = servidor.BaseUrl().toUtf8();
    // A system identifier is a URI, so the path is turned into an encoded file URL before it goes
    // into the markup.
    const QByteArray arquivo = QUrl::fromLocalFile(segredo).toEncoded();

    struct Caso
    {
        const char* nome;
        QByteArray doctype;   // put before the root
        QByteArray raiz;      // attributes added to the root
        QByteArray texto;     // put before the maker's name
        // An empty list means that the document must validate.
        QStringList erros;
    };
    const QString indefinida = QStringLiteral("Entity 's' not defined Linha: 3 Posição: %1");
    const Caso casos[] = {
        {"DtdNaRede", "<!DOCTYPE mensagemSIB SYSTEM \"" + http + "/sib.dtd\">\n", "", "", {}},
        {"DtdEmArquivo", "<!DOCTYPE mensagemSIB SYSTEM \"" + arquivo + "\">\n", "", "", {}},
        {"EntidadeNaRede", "<!DOCTYPE mensagemSIB [<!ENTITY s SYSTEM \"" + http + "/e.txt\">]>\n", "", "&s;",
         {indefinida.arg(735)}},
        {"EntidadeEmArquivo", "<!DOCTYPE mensagemSIB [<!ENTITY s SYSTEM \"" + arquivo + "\">]>\n", "", "&s;",
         {indefinida.arg(735)}},
        {"EntidadeDeParametro", "<!DOCTYPE mensagemSIB [<!ENTITY % p SYSTEM \"" + http + "/p.ent\"> %p;]>\n", "", "",
         {QStringLiteral("PEReference: %p; not found Linha: 2 Posição: 79")}},
        {"DicaDeEsquema", "", " xsi:noNamespaceSchemaLocation=\"" + http + "/outro.xsd\"", "", {}},
        {"XInclude", "", " xmlns:xi=\"http://www.w3.org/2001/XInclude\"", "", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray bytes = golden("SIB_NaoEnvio61SemValidar.sbx");
        // The extra attributes go directly after the root's name, ahead of its own. Empty parts of
        // a case put back the same bytes.
        bytes.replace("?>\n<mensagemSIB", "?>\n" + c.doctype + "<mensagemSIB" + c.raiz);
        bytes.replace("<fabricanteAplicativo>VORTALE", "<fabricanteAplicativo>" + c.texto + "VORTALE");
        for (const bool todo : {true, false}) {
            TKVXMLValid valid;
            EXPECT_EQ(valid.ValidFromContentXML(bytes, kXsd, todo), c.erros.isEmpty());
            EXPECT_EQ(valid.Erros(), c.erros) << valid.ObterErro().toStdString();
            EXPECT_FALSE(valid.ObterErro().contains(QStringLiteral("SEGREDO")));
        }
    }
    // Counted after all cases and both modes, so a single connection from any of them fails the
    // test.
    EXPECT_EQ(servidor.Connections(), 0);
}

// A schema reads its includes and imports only from files inside its folder: no address, no
// file outside (by "..", by an absolute path or URL, or through a link).
TEST(KVXMLValid, ASchemaReadsOnlyTheFilesOfItsFolder)
{
    KVTestHttpServer servidor;
    servidor.SetHandler([](const KVTestHttpRequest&) { return KVTestHttpReply::Json("<xs:schema/>"); });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The main schema uses st_codigo without defining it, so it compiles only if the included file
    // was really read.
    const QByteArray tipos = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:simpleType name=\"st_codigo\">"
                             "<xs:restriction base=\"xs:string\"/></xs:simpleType></xs:schema>";
    // The folders must exist before files are written into them; esquema is the schema's folder
    // and fora its neighbour.
    QDir(dir.path()).mkpath(QStringLiteral("esquema/sub"));
    QDir(dir.path()).mkpath(QStringLiteral("fora"));
    gravar(dir, QStringLiteral("esquema/sub/tipos.xsd"), tipos);
    const QString fora = gravar(dir, QStringLiteral("fora/tipos.xsd"), tipos);
    // The link lies inside the schema's folder but leads to a file outside it. The target is a
    // valid schema with the needed type, so only the refusal to follow the link can make the case
    // fail to compile.
    ASSERT_TRUE(QFile::link(fora, QDir(dir.path()).filePath(QStringLiteral("esquema/atalho.xsd"))));
    const QString http = servidor.BaseUrl() + QStringLiteral("/tipos.xsd");
    // Refusals name the resolved file URL, so "../fora/tipos.xsd", the absolute path and the URL
    // all end in this same text.
    const QString arquivoFora = QString::fromUtf8(QUrl::fromLocalFile(fora).toEncoded());
    // For the link the message names the link's own URL, not that of its target.
    const QString atalho =
        QString::fromUtf8(QUrl::fromLocalFile(QDir(dir.path()).filePath(QStringLiteral("esquema/atalho.xsd"))).toEncoded());

    struct Caso
    {
        const char* nome;
        QString inclusao;   // the include's schemaLocation
        QString recusado;   // what the message names as not read; empty: the schema compiles
    };
    const Caso casos[] = {
        {"NaPasta", QStringLiteral("sub/tipos.xsd"), QString()},
        {"SobeDaPasta", QStringLiteral("../fora/tipos.xsd"), arquivoFora},
        {"CaminhoAbsoluto", fora, arquivoFora},
        {"UrlDeArquivo", arquivoFora, arquivoFora},
        {"ArquivoDoSistema", QStringLiteral("file:///etc/passwd"), QStringLiteral("file:///etc/passwd")},
        {"Atalho", QStringLiteral("atalho.xsd"), atalho},
        {"Rede", http, http},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The main schema is written again under the same name in each round; only the location of
        // its include changes.
        const QString esquema = gravar(
            dir, QStringLiteral("esquema/principal.xsd"),
            "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:include schemaLocation=\"" + c.inclusao.toUtf8()
                + "\"/><xs:element name=\"codigo\" type=\"st_codigo\"/></xs:schema>");
        // An empty string means that the schema compiled; anything else is the error text.
        const QString erro = TKVXMLValid::CompilarEsquema(esquema, QString());
        if (c.recusado.isEmpty()) {
            EXPECT_EQ(erro, QString());
            continue;
        }
        EXPECT_TRUE(erro.startsWith(QStringLiteral("O esquema XSD \"%1\" é inválido: ").arg(esquema))) << erro.toStdString();
        // Only the start and the end are compared, which leaves the parser's own wording in
        // between open.
        EXPECT_TRUE(erro.endsWith(
            QStringLiteral("(não são lidos endereços nem arquivos fora da pasta do esquema: %1)").arg(c.recusado)))
            << erro.toStdString();
    }
    // An import of an address is not fetched either: the schema does not compile.
    const QString importa = gravar(dir, QStringLiteral("esquema/importa.xsd"),
                                   "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:import namespace=\"urn:x\" "
                                   "schemaLocation=\"" + http.toUtf8() + "\"/></xs:schema>");
    // The address appears twice in the expected text, as the resource that failed and as the
    // location not read. Both places use %2 and are filled by the one arg call.
    EXPECT_EQ(TKVXMLValid::CompilarEsquema(importa, QString()),
              QStringLiteral("O esquema XSD \"%1\" é inválido: Element '{http://www.w3.org/2001/XMLSchema}import': Failed "
                             "to parse the XML resource '%2'. Linha: 1 (não são lidos endereços nem arquivos fora da "
                             "pasta do esquema: %2)")
                  .arg(importa, http));
    EXPECT_EQ(servidor.Connections(), 0);
}

} // namespace

/*
 * Runs the SIB file writer over movement sources held in memory and reads back what lands in a
 * temporary folder. The checks look at the raw bytes, at stored expected files, and at the text an
 * XML reader gets, from which lerHash recomputes the declared MD5. The writer tests share one
 * path: a sequence store, a writer built from cabecalho() and a fixed clock, a source, then Gerar,
 * which returns the paths. The clock at 2026-03-15 14:05:09 makes file names predictable. The
 * store holds the last number used, so a run that starts at 6 and writes one file leaves 7.
 */
#include "SIBTestSupport.h"

#include "KV.Windows.Application.h"
#include "KVTestDisco.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace sibtest;

namespace {

// Expected files live in tests/sib/data. To regenerate them for review after a deliberate change:
//   KV_SIB_REGENERAR=1 build/tests/test_sib --gtest_filter='*SIBXmlWriterGolden*'
// then inspect the diff of tests/sib/data before committing.
bool regenerar()
{
    // A variable that is set but empty counts as not set; any other value, even "0", turns
    // regeneration on.
    return !qEnvironmentVariableIsEmpty("KV_SIB_REGENERAR");
}

// The header shared by the writer tests. By default the run is declared validated and gives no
// reason for not sending; with validado false the writer adds "SV" to the version.
TSIBXmlWriter::Cabecalho cabecalho(bool validado = true, QString motivo = QString())
{
    TSIBXmlWriter::Cabecalho c;
    c.OperadoraID = QStringLiteral("123456");
    c.VersaoAplicativo = QStringLiteral("1.7.0.1");
    c.ValidarXML = validado;
    c.MotivoNaoEnvio = std::move(motivo);
    return c;
}

// A competence with movements of every kind.
std::vector<TSIBMovimentoXml> movimentosDaCompetencia()
{
    // The list order is the order in the file, because TFonteLista hands movements out by
    // position. Reordering or adding an entry changes the stored expected file.
    std::vector<TSIBMovimentoXml> v;

    // This movement puts XML markup characters, accents and line breaks into ordinary text fields,
    // so escaping and hashing are exercised together.
    TSIBMovimentoXml titular;
    titular.Tipo = tmgInclusao;
    titular.cpf = QStringLiteral("52998224725");
    titular.pisPasep = QStringLiteral("12010379965");
    titular.cns = QStringLiteral("898001160680017");
    titular.nome = QStringLiteral("JOÃO DA SILVA & FILHOS");
    titular.sexo = QStringLiteral("1");
    titular.dataNascimento = TSIBValorXml::Data(QDate(1970, 5, 4));
    titular.nomeMae = QStringLiteral("MARIA CONCEIÇÃO");
    titular.logradouro = QStringLiteral("RUA <DAS> FLORES");
    titular.numero = QStringLiteral("12");
    // An XML reader turns a bare CR LF into a single LF, so the CR survives only as a character
    // reference. Without it the text read back, and so the recomputed hash, would differ.
    titular.complemento = QStringLiteral("BLOCO A\tAPTO 3\r\nFUNDOS");
    titular.bairro = QStringLiteral("CENTRO");
    // Municipio cuts the seven-digit code to six, 3550308 to 355030, which is the form the next
    // field is given directly.
    titular.codigoMunicipio = TSIBValorXml::Municipio(QStringLiteral("3550308"));
    titular.codigoMunicipioResidencia = QStringLiteral("355030");
    titular.cep = QStringLiteral("01001000");
    titular.tipoEndereco = QStringLiteral("1");
    titular.resideExterior = QStringLiteral("0");
    titular.codigoBeneficiario = QStringLiteral("0001");
    titular.relacaoDependencia = TSIBValorXml::Inteiro(1);
    titular.dataContratacao = TSIBValorXml::Data(QDate(2020, 1, 10));
    titular.numeroPlanoANS = QStringLiteral("123456789");
    titular.coberturaParcialTemporaria = QStringLiteral("0");
    titular.itensExcluidosCobertura = QStringLiteral("0");
    v.push_back(titular);

    // Characters outside the common part of ISO-8859-1 and Windows-1252, and a control character.
    TSIBMovimentoXml dependente;
    dependente.Tipo = tmgInclusao;
    dependente.nome = QString::fromUtf8("ŐRSÉG \u0152UVRE \u20AC\u0085X\u0001Y \"Z\"");
    dependente.sexo = QStringLiteral("3");
    // A null date does not give an empty value: Data turns it into 1899-12-30, and the expected
    // file records that.
    dependente.dataNascimento = TSIBValorXml::Data(QDate());
    dependente.codigoMunicipio = QStringLiteral("355030");
    dependente.codigoBeneficiario = QStringLiteral("0002");
    dependente.relacaoDependencia = TSIBValorXml::Inteiro(0);
    dependente.codigoBeneficiarioTitular = QStringLiteral("0001");
    dependente.dataContratacao = TSIBValorXml::Data(QDate(2021, 2, 1));
    dependente.dataCancelamento = TSIBValorXml::Data(QDate(2026, 3, 1));
    dependente.motivoCancelamento = QStringLiteral("41");
    v.push_back(dependente);

    // Only a few fields are set, so the expected file also fixes what the writer does with the
    // ones left unset.
    TSIBMovimentoXml retificacao;
    retificacao.Tipo = tmgRetificacao;
    retificacao.cco = QStringLiteral("012345678901");
    retificacao.nome = QStringLiteral("ANA PAULA");
    retificacao.cep = QStringLiteral("20040002");
    retificacao.numeroPlanoOperadora = QStringLiteral("PLANO-OURO");
    v.push_back(retificacao);

    // Both plan numbers and both identifiers of the contracting company are filled, so the
    // expected file shows how the writer treats them side by side.
    TSIBMovimentoXml mudanca;
    mudanca.Tipo = tmgMudancaContratual;
    mudanca.cco = QStringLiteral("012345678902");
    mudanca.codigoBeneficiario = QStringLiteral("0003");
    mudanca.relacaoDependencia = TSIBValorXml::Inteiro(1);
    mudanca.dataContratacao = TSIBValorXml::Data(QDate(2026, 3, 2));
    mudanca.numeroPlanoANS = QStringLiteral("987654321");
    mudanca.numeroPlanoPortabilidade = QStringLiteral("111222333");
    mudanca.cnpjEmpresaContratante = QStringLiteral("11222333000181");
    mudanca.caepfEmpresaContratante = QStringLiteral("12345678901234");
    v.push_back(mudanca);

    TSIBMovimentoXml cancelamento;
    cancelamento.Tipo = tmgCancelamento;
    cancelamento.cco = QStringLiteral("012345678903");
    cancelamento.dataCancelamento = TSIBValorXml::Data(QDate(2026, 3, 5));
    cancelamento.motivoCancelamento = QStringLiteral("42");
    v.push_back(cancelamento);

    // Without its date a cancellation carries no reason either.
    TSIBMovimentoXml semData;
    semData.Tipo = tmgCancelamento;
    semData.cco = QStringLiteral("012345678904");
    semData.motivoCancelamento = QStringLiteral("42");
    v.push_back(semData);

    TSIBMovimentoXml reativacao;
    reativacao.Tipo = tmgReativacao;
    reativacao.cco = QStringLiteral("012345678905");
    reativacao.dataReativacao = TSIBValorXml::Data(QDate(2026, 3, 9));
    v.push_back(reativacao);
    return v;
}

// One run compared with a stored file: the flags choose the writer's input, and expected names the
// result.
struct GoldenCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* expected;
    bool validado;
    // When false the source is empty, and the file declares a reason for not sending instead of
    // carrying movements.
    bool comMovimentos;
    const char* motivo;
};

// The two rows differ in all the inputs at once: movements with validation and no reason, against
// an empty source without validation and with reason 61.
const GoldenCase kGolden[] = {
    {"TodosOsTipos", "SIB_TodosOsTipos.sbx", true, true, ""},
    {"NaoEnvio61SemValidar", "SIB_NaoEnvio61SemValidar.sbx", false, false, "61"},
};

class SIBXmlWriterGolden : public ::testing::TestWithParam<GoldenCase> {};

// Checks the name, the sequence and the exact bytes, then the hash on its own. The hash check does
// not rely on the stored file, so a wrong hash is noticed even if the expected file was
// regenerated with it.
TEST_P(SIBXmlWriterGolden, WritesTheExpectedFileWithItsHash)
{
    const GoldenCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSIBSequencialMemoria seq(6);
    TSIBXmlWriter writer(cabecalho(c.validado, QString::fromLatin1(c.motivo)), seq, relogioFixo());
    TFonteLista fonte(c.comMovimentos ? movimentosDaCompetencia() : std::vector<TSIBMovimentoXml>{});
    const QStringList arquivos = writer.Gerar(dir.path(), fonte);

    // An assertion that stops the test, because the lines below index the first path.
    ASSERT_EQ(arquivos.size(), 1);
    // The name is the operator's code followed by the clock's date and time: 123456, 20260315,
    // 140509.
    EXPECT_EQ(QFileInfo(arquivos[0]).fileName(), QStringLiteral("12345620260315140509.sbx"));
    EXPECT_EQ(seq.GetSequencial(), 7);
    const QByteArray escrito = lerArquivo(arquivos[0]);
    const QString esperado = QStringLiteral(KV_TEST_DATA_DIR "/") + QLatin1String(c.expected);
    // Regeneration overwrites the expected file with what was just written and then skips, so such
    // a run is not reported as a pass. The name and sequence have been checked by now; the hash
    // has not.
    if (regenerar()) {
        QFile out(esperado);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(escrito);
        GTEST_SKIP() << "regenerated " << esperado.toStdString();
    }
    // A missing expected file is read as an empty array and so differs from the written bytes.
    EXPECT_EQ(escrito, lerArquivo(esperado));

    const THashLido hash = lerHash(arquivos[0]);
    EXPECT_FALSE(hash.erro);
    // An MD5 digest has 16 bytes, hence 32 hexadecimal digits.
    EXPECT_EQ(hash.declarado.size(), 32);
    EXPECT_EQ(hash.calculado, hash.declarado);
}

INSTANTIATE_TEST_SUITE_P(SIB, SIBXmlWriterGolden, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks at the same file twice: bytes is what is stored, with its escapes, and hash.dados is what
// an XML reader makes of it. The hash must belong to the second.
TEST(SIBXmlWriter, HashesTheTextAReaderGetsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSIBSequencialMemoria seq;
    TSIBXmlWriter writer(cabecalho(), seq, relogioFixo());
    TFonteLista fonte(movimentosDaCompetencia());
    const QStringList arquivos = writer.Gerar(dir.path(), fonte);
    // value(0) gives an empty path when nothing was written, so the checks below fail instead of
    // indexing past the end.
    const QByteArray bytes = lerArquivo(arquivos.value(0));
    const THashLido hash = lerHash(arquivos.value(0));

    // The ampersand is escaped in the file and enters the hash plain.
    EXPECT_TRUE(bytes.contains("<nome>JO\xC3" "O DA SILVA &amp; FILHOS</nome>"));
    EXPECT_TRUE(hash.dados.contains(QStringLiteral("JOÃO DA SILVA & FILHOS")));
    // CR and tab travel as references and come back as themselves.
    EXPECT_TRUE(bytes.contains("BLOCO A&#9;APTO 3&#13;\nFUNDOS"));
    EXPECT_TRUE(hash.dados.contains(QStringLiteral("BLOCO A\tAPTO 3\r\nFUNDOS")));
    // Windows-1252 characters stay, as references; outside it accents go, else "?"; a control
    // character becomes "?".
    EXPECT_TRUE(bytes.contains("ORS\xC9G &#338;UVRE &#8364;?X?Y \"Z\""));
    // The replacements come before the hashing. A reader only ever sees the "O" and the "?", so a
    // hash taken over the original name could not be confirmed.
    EXPECT_TRUE(hash.dados.contains(QString::fromUtf8("ORSÉG \u0152UVRE \u20AC?X?Y \"Z\"")));
    EXPECT_TRUE(hash.dados.contains(QStringLiteral("RUA <DAS> FLORES")));
    EXPECT_TRUE(bytes.contains("RUA &lt;DAS&gt; FLORES"));
    // The hash input begins with the schema location.
    QStringEncoder cp1252("windows-1252");
    // The location and the character data are joined with no separator and encoded as
    // Windows-1252, where the euro sign is one byte although the file carries it as a reference.
    // The location comes from the constant here, not from the file as in lerHash, so a wrong
    // attribute cannot confirm itself.
    const QByteArray entrada = cp1252.encode(kSIBSchemaLocation + hash.dados);
    EXPECT_EQ(hash.declarado,
              QString::fromLatin1(QCryptographicHash::hash(entrada, QCryptographicHash::Md5).toHex()).toUpper());
}

// Runs the same header with and without validation; only the application version may differ.
TEST(SIBXmlWriter, WritesTheHeaderValues)
{
    for (const bool validado : {true, false}) {
        SCOPED_TRACE(validado);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TSIBSequencialMemoria seq(41);
        TSIBXmlWriter writer(cabecalho(validado), seq, relogioFixo());
        // One movement is enough: the header is under test, and a source that is not empty needs
        // no reason for not sending.
        TFonteGerada fonte(1);
        const QByteArray bytes = lerArquivo(writer.Gerar(dir.path(), fonte).value(0));
        // The compared start stops right after the opening version tag, because the version
        // depends on validado. The accented letters are single ISO-8859-1 bytes, as the XML
        // declaration says.
        EXPECT_TRUE(bytes.startsWith(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
            "<mensagemSIB xmlns:ansSIB=\"http://www.ans.gov.br/padroes/sib/schemas\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:schemaLocation=\"http://www.ans.gov.br/padroes/sib/schemas "
            "http://www.ans.gov.br/padroes/sib/schemas/sib.xsd\"><cabecalho><identificacaoTransacao>"
            "<tipoTransacao>Atualiza\xE7\xE3o SIB</tipoTransacao><sequencialTransacao>42"
            "</sequencialTransacao><dataHoraRegistroTransacao>2026-03-15T14:05:09"
            "</dataHoraRegistroTransacao></identificacaoTransacao><origem><registroANS>123456"
            "</registroANS></origem><destino><cnpj>03589068000146</cnpj></destino>"
            "<versaoPadrao>1.1</versaoPadrao><identificacaoSoftwareGerador><nomeAplicativo>"
            "VORTALE_SIB</nomeAplicativo><versaoAplicativo>"))
            << bytes.left(900).constData();
        EXPECT_EQ(bytes.contains("<versaoAplicativo>1.7.0.1SV</versaoAplicativo>"), !validado);
        EXPECT_EQ(bytes.contains("<versaoAplicativo>1.7.0.1</versaoAplicativo>"), validado);
        EXPECT_TRUE(bytes.contains("<fabricanteAplicativo>VORTALE</fabricanteAplicativo>"));
        EXPECT_EQ(seq.GetSequencial(), 42);
    }
}

// The two flags given to MotivoNaoEnvio and the element that must come out of them.
struct MotivoCase
{
    const char* name;
    bool inexistenciaBeneficiario;
    bool inexistenciaAtualizacao;
    const char* element;
};

// The update flag wins: with both set the code is 62, not 61. With neither set the element is
// still written, only empty.
const MotivoCase kMotivos[] = {
    {"Beneficiario61", true, false, "<motivoNaoEnvioBeneficiarios>61</motivoNaoEnvioBeneficiarios>"},
    {"Atualizacao62", false, true, "<motivoNaoEnvioBeneficiarios>62</motivoNaoEnvioBeneficiarios>"},
    {"Ambos62", true, true, "<motivoNaoEnvioBeneficiarios>62</motivoNaoEnvioBeneficiarios>"},
    {"Nenhum", false, false, "<motivoNaoEnvioBeneficiarios></motivoNaoEnvioBeneficiarios>"},
};

class SIBXmlWriterMotivo : public ::testing::TestWithParam<MotivoCase> {};

// Follows the reason from the two flags, through the header, to the message body of a file without
// movements.
TEST_P(SIBXmlWriterMotivo, DeclaresTheReasonForNotSending)
{
    const MotivoCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSIBSequencialMemoria seq;
    TSIBXmlWriter writer(
        cabecalho(true, TSIBValorXml::MotivoNaoEnvio(c.inexistenciaBeneficiario, c.inexistenciaAtualizacao)),
        seq, relogioFixo());
    // This source ends at its first call, which is what makes the writer declare a reason.
    TFonteLista fonte({});
    const QStringList arquivos = writer.Gerar(dir.path(), fonte);
    ASSERT_EQ(arquivos.size(), 1);
    const QByteArray bytes = lerArquivo(arquivos[0]);
    // The searched text runs unbroken from the message's opening tag to the epilogue, so nothing
    // else can stand between them.
    EXPECT_TRUE(bytes.contains(QByteArray("<mensagem><operadoraParaANS><naoEnvioBeneficiarios>") + c.element +
                               "</naoEnvioBeneficiarios></operadoraParaANS></mensagem><epilogo>"));
    // The search is case-sensitive. The names ending in "Beneficiarios" with a capital B do not
    // match, so only an element of movements would be caught.
    EXPECT_FALSE(bytes.contains("beneficiarios>"));
    const THashLido hash = lerHash(arquivos[0]);
    EXPECT_EQ(hash.calculado, hash.declarado);
}

INSTANTIATE_TEST_SUITE_P(SIB, SIBXmlWriterMotivo, ::testing::ValuesIn(kMotivos),
                         [](const auto& info) { return std::string(info.param.name); });

// A number of movements and the way it must be spread over files.
struct DivisaoCase
{
    const char* name;
    qint64 movimentos;
    // Movements in each file, in order; the length of the list is the number of files expected.
    QList<int> porArquivo;
};

// The two sides of the limit: exactly 100,000 must not open an empty second file, and one more
// opens a file with a single movement.
const DivisaoCase kDivisoes[] = {
    {"CemMil", 100000, {100000}},
    {"CemMilEUm", 100001, {100000, 1}},
};

class SIBXmlWriterDivisao : public ::testing::TestWithParam<DivisaoCase> {};

// Follows one run across the file limit and checks that each file stands alone, with its own
// number, name and valid hash, while the movements neither repeat nor skip.
TEST_P(SIBXmlWriterDivisao, SplitsAtOneHundredThousand)
{
    const DivisaoCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSIBSequencialMemoria seq(10);
    // The clock stands still: the second file must still get a name of its own.
    TSIBXmlWriter writer(cabecalho(), seq, relogioFixo());
    TFonteGerada fonte(c.movimentos);
    const QStringList arquivos = writer.Gerar(dir.path(), fonte);

    ASSERT_EQ(arquivos.size(), c.porArquivo.size());
    // The writer also keeps the list it returned, and the two must agree in order.
    EXPECT_EQ(arquivos, writer.ListaArquivoGerado());
    // The number of the last movement accounted for. TFonteGerada counts from 1 and writes that
    // number as the CCO, which shows where each file begins.
    qint64 cco = 0;
    for (int i = 0; i < arquivos.size(); ++i) {
        SCOPED_TRACE(i);
        const QByteArray bytes = lerArquivo(arquivos[i]);
        // Counts opening tags, one for each movement, because the source yields reactivations
        // only.
        EXPECT_EQ(int(bytes.count("<reativacao>")), c.porArquivo[i]);
        EXPECT_TRUE(bytes.contains(QStringLiteral("<sequencialTransacao>%1</sequencialTransacao>")
                                       .arg(11 + i)
                                       .toLatin1()));
        // Movements continue where the previous file stopped.
        cco += 1;
        EXPECT_TRUE(bytes.contains(QStringLiteral("<reativacao><cco>%1</cco>").arg(cco, 12, 10, QLatin1Char('0')).toLatin1()));
        // Moves on to the file's last movement. After the first file 1 + 99,999 gives 100,000, so
        // the second must begin with 000000100001.
        cco += c.porArquivo[i] - 1;
        const THashLido hash = lerHash(arquivos[i]);
        EXPECT_FALSE(hash.erro);
        EXPECT_EQ(hash.calculado, hash.declarado);
    }
    EXPECT_EQ(QFileInfo(arquivos[0]).fileName(), QStringLiteral("12345620260315140509.sbx"));
    // The second file moves one second on, from 140509 to 140510, and its content carries the
    // moved time too, so name and header agree.
    if (arquivos.size() == 2) {
        EXPECT_EQ(QFileInfo(arquivos[1]).fileName(), QStringLiteral("12345620260315140510.sbx"));
        EXPECT_TRUE(lerArquivo(arquivos[1]).contains("2026-03-15T14:05:10"));
    }
    // One number is used per file: from 10, one file leaves 11 and two leave 12.
    EXPECT_EQ(seq.GetSequencial(), 10 + int(arquivos.size()));
}

INSTANTIATE_TEST_SUITE_P(SIB, SIBXmlWriterDivisao, ::testing::ValuesIn(kDivisoes),
                         [](const auto& info) { return std::string(info.param.name); });

// Puts a file in the way under the very name the fixed clock produces and expects the writer to
// take the next second.
TEST(SIBXmlWriter, NeverReplacesAFileAlreadyInTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile anterior(QDir(dir.path()).filePath(QStringLiteral("12345620260315140509.sbx")));
    ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
    anterior.write("anterior");
    // Closing flushes the bytes, so the writer finds a complete file and the last check compares
    // stored content.
    anterior.close();

    TSIBSequencialMemoria seq;
    TSIBXmlWriter writer(cabecalho(), seq, relogioFixo());
    TFonteGerada fonte(3);
    const QStringList arquivos = writer.Gerar(dir.path(), fonte);
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_EQ(QFileInfo(arquivos[0]).fileName(), QStringLiteral("12345620260315140510.sbx"));
    EXPECT_EQ(lerArquivo(anterior.fileName()), QByteArray("anterior"));
}

// The target folder is not created, so the file cannot be opened. The number must not be used up
// by a file that does not exist.
TEST(SIBXmlWriter, AFileThatCannotBeWrittenKeepsTheStoredSequence)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pasta = QDir(dir.path()).filePath(QStringLiteral("nao-existe"));
    TSIBSequencialMemoria seq(5);
    TSIBXmlWriter writer(cabecalho(), seq, relogioFixo());
    TFonteGerada fonte(2);
    try {
        writer.Gerar(pasta, fonte);
        // Reached only when Gerar returns normally. FAIL records the failure and leaves the test;
        // it is not caught below.
        FAIL() << "no error";
    } catch (const EKVFileError& e) {
        // One of the program's own errors, which the windows know how to show.
        EXPECT_EQ(e.className(), QStringLiteral("TSIBXmlErro"));
        // Only the start is compared, up to the path in the platform's own separators; what
        // follows it is left open.
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Não foi possível criar o arquivo %1")
                .arg(QDir::toNativeSeparators(QDir(pasta).filePath(QStringLiteral("12345620260315140509.sbx"))))))
            << e.message().toStdString();
    }
    // The store still holds 5 and the list of written files is empty, so a later attempt can use
    // number 6.
    EXPECT_EQ(seq.GetSequencial(), 5);
    EXPECT_TRUE(writer.ListaArquivoGerado().isEmpty());
}

// A full disk: the reason in Portuguese, no file (whole or partial) in the folder, and the
// stored sequence as it was.
TEST(SIBXmlWriter, AFullDiskGivesItsReason)
{
    kvtest::TDiscoPequeno disco(16);
    // Mounting needs rights that not every machine gives, so the test is skipped there instead of
    // failing.
    if (!disco.Montado())
        GTEST_SKIP() << "no right to mount a small disk";
    TSIBSequencialMemoria seq(5);
    TSIBXmlWriter writer(cabecalho(), seq, relogioFixo());
    TFonteGerada fonte(2000);
    try {
        writer.Gerar(disco.Pasta(), fonte);
        FAIL() << "no error";
    } catch (const EKVFileError& e) {
        // The whole message is compared here, reason included, since the cause is known.
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar o arquivo %1.\n\nNão há espaço suficiente no disco")
                                   .arg(QDir::toNativeSeparators(disco.Arquivo(QStringLiteral("12345620260315140509.sbx")))));
    }
    EXPECT_EQ(seq.GetSequencial(), 5);
    // Hidden files are listed too; a partial file left under a hidden name would otherwise go
    // unnoticed.
    EXPECT_TRUE(QDir(disco.Pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The file carries the beneficiaries' personal data: it gets the database's mode.
TEST(SIBXmlWriter, TheFileHasTheModeOfTheDatabase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString banco = QDir(dir.path()).filePath(QStringLiteral("dovrin.dovd"));
    {
        // The inner block closes the file, leaving an empty one whose mode can be set.
        QFile f(banco);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Owner reads and writes, group reads, others nothing: mode 0640.
    ASSERT_TRUE(QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    // The writer is not told of the database directly; the application-wide variable names the
    // file whose mode is copied.
    TKVApplication::GetInstance()->SetVar(QStringLiteral("nome_banco_dados"), banco);
    TSIBSequencialMemoria seq;
    TSIBXmlWriter writer(cabecalho(), seq, relogioFixo());
    TFonteGerada fonte(3);
    const QStringList arquivos = writer.Gerar(dir.path(), fonte);
    // Reset before the assertions, because a failing ASSERT leaves the test at once and later
    // tests would still see this path.
    TKVApplication::GetInstance()->SetVar(QStringLiteral("nome_banco_dados"), QString());
    ASSERT_EQ(arquivos.size(), 1);
    // The mask keeps Qt's owner, group and other bits and drops the user bits (0x0700), which
    // describe the account running the test.
    EXPECT_EQ(QFile::permissions(arquivos[0]) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

// The positions are the start, every 301st movement and the end: 700 is twice 301 plus 98, so the
// last step is shorter.
TEST(SIBXmlWriter, NotifiesOncePerThreeHundredAndOneMovements)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSIBSequencialMemoria seq;
    TSIBXmlWriter writer(cabecalho(), seq, relogioFixo());
    QList<qint64> posicoes;
    // The callback holds the list by reference, so the list must outlive the run; the second
    // argument is ignored.
    writer.SetProgresso([&posicoes](qint64 posicao, int) { posicoes << posicao; });
    TFonteGerada fonte(700);
    writer.Gerar(dir.path(), fonte);
    EXPECT_EQ(posicoes, (QList<qint64>{0, 301, 602, 700}));
}

// A computed value beside the one expected. The conversion has already run when the table is
// built, and the loop only compares.
struct ValorCase
{
    const char* name;
    QString valor;
    QString esperado;
};

TEST(SIBValorXml, AppliesTheValueRules)
{
    // Texto trims both ends but keeps the double space inside. Years are padded to four digits,
    // 987 to 0987, while a fifth digit is kept whole and not cut.
    const ValorCase casos[] = {
        {"Texto", TSIBValorXml::Texto(QStringLiteral(" \t ANA  MARIA\r\n")), QStringLiteral("ANA  MARIA")},
        {"Data", TSIBValorXml::Data(QDate(987, 1, 2)), QStringLiteral("0987-01-02")},
        {"DataVazia", TSIBValorXml::Data(QDate()), QStringLiteral("1899-12-30")},
        {"DataAnoUm", TSIBValorXml::Data(QDate(1, 12, 31)), QStringLiteral("0001-12-31")},
        {"DataUltimoAno", TSIBValorXml::Data(QDate(9999, 10, 9)), QStringLiteral("9999-10-09")},
        {"DataCincoDigitos", TSIBValorXml::Data(QDate(12345, 6, 7)), QStringLiteral("12345-06-07")},
        {"Inteiro", TSIBValorXml::Inteiro(7), QStringLiteral("7")},
        {"Municipio", TSIBValorXml::Municipio(QStringLiteral("3550308")), QStringLiteral("355030")},
    };
    for (const ValorCase& c : casos) {
        // Adds the case's name to a failure, which would otherwise show just the two strings.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.valor, c.esperado);
    }
}

} // namespace

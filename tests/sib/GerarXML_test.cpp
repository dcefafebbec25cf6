/*
 * Runs TGerarXML directly on movements inserted in the test database and reads back what it
 * leaves: the bytes and names of the files, the progress and the number stored in Opcao. Each run
 * takes a new generator with a fixed clock, an output folder and the operator and competence to
 * write. One test compares a whole file with a stored one and recomputes its hash, while others
 * check single rules on a shared set of movements. The character warnings of the validation are
 * held against the file made from the same movement, and the sequence store is also tested on its
 * own.
 */
#include "GerarXML.h"
#include "SIB.Caracteres.h"

#include "KV.System.Exceptions.h"
#include "SIBDatabaseTest.h"
#include "SIBTestSupport.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace sibtest;

namespace {

// Expected files live in tests/sib/data. To regenerate them for review after a deliberate change:
//   KV_SIB_REGENERAR=1 build/tests/test_sib --gtest_filter='GerarXML*Golden*'
// then inspect the diff of tests/sib/data before committing.
bool regenerar()
{
    // An unset variable and an empty one both count as no. Any other value turns regeneration on,
    // even 0.
    return !qEnvironmentVariableIsEmpty("KV_SIB_REGENERAR");
}


// Max and Position are overwritten at each notification, so after a run they show the last one
// received. They start at -1 so that a run that never notified cannot pass for one that reported
// zero.
class TObservadorProgresso : public IObserver
{
public:
    void Update(TSubject* subject) override
    {
        ++notificacoes;
        max = subject->SubjectInfo().Max;
        posicao = subject->SubjectInfo().Position;
    }
    bool UserCanceled() const override { return false; }
    int notificacoes = 0;
    int max = -1;
    int posicao = -1;
};

class GerarXMLTest : public SIBDatabaseTest
{
protected:
    // All five kinds are chosen unless a test narrows them. The clock and the application version
    // are fixed so that the output can be compared byte for byte on another day or with another
    // build.
    std::unique_ptr<TGerarXML> gerador(TArrayOfMovimento tipos = {tmgInclusao, tmgRetificacao, tmgMudancaContratual,
                                                                   tmgCancelamento, tmgReativacao})
    {
        auto g = std::make_unique<TGerarXML>();
        g->MovimentoGerar = std::move(tipos);
        g->SetRelogio(relogioFixo());
        g->SetVersaoAplicativo(QStringLiteral("1.7.0.1"));
        return g;
    }

    // A competence with movements of every kind, stored as the imports leave them.
    void competenciaCompleta()
    {
        // Movements 1 to 7 belong to the pair under test: two inclusions, one rectification, one
        // contract change, two cancellations and one reactivation. Tests rely on these counts, so
        // a row added here changes their progress figures and the golden file. The entities, the
        // trailing blank and the seven-digit municipality of this row feed the value rules.
        InsertMovimento(1, QStringLiteral("1"),
                        {{"CPF", "52998224725"}, {"PIS_PASEP", "12010379965"}, {"CNS", "898001160680017"},
                         {"NOME", QStringLiteral("JOÃO DA SILVA &amp; FILHOS ")}, {"ID_SEXO", "1"},
                         {"DATA_NASCIMENTO", QDate(1970, 5, 4)}, {"NOME_MAE_BENEFICIARIO", QStringLiteral("MARIA CONCEIÇÃO")},
                         {"ENDERECO", "RUA &lt;DAS&gt; FLORES"}, {"NUMERO_ENDERECO", "12"},
                         {"COMPLEMENTO_ENDERECO", "BLOCO A"}, {"BAIRRO", "CENTRO"}, {"ID_MUNICIPIO", 3550308},
                         {"ID_MUNICIPIO_RESIDENCIA", 355030}, {"CEP", "01001000"}, {"TIPO_ENDERECO", "1"},
                         {"RESIDE_EXTERIOR", "0"}, {"ID_BENEFICIARIO", "0001"}, {"ID_RELACAO_DEPENDENCIA", 1},
                         {"DATA_ADESAO", QDate(2020, 1, 10)}, {"RPS", "123456789"}, {"COBERTURA_PARCIAL", "0"},
                         {"ITENS_EXCLUIDO_COBERTURA", "0"}});
        // A dependant under age without birth date and with a cancellation date.
        InsertMovimento(2, QStringLiteral("1"),
                        {{"NOME", "PEDRO DA SILVA"}, {"ID_SEXO", "1"}, {"ID_MUNICIPIO", 355030},
                         {"ID_BENEFICIARIO", "0002"}, {"ID_RELACAO_DEPENDENCIA", 4},
                         {"ID_BENEFICIARIO_TITULAR", "0001"}, {"DATA_ADESAO", QDate(2021, 2, 1)},
                         {"DATA_CANCELAMENTO", QDate(2026, 3, 1)}, {"ID_MOTIVO_CANCELAMENTO", 41},
                         {"RPS", "123456789"}});
        // The CCO is a blank and eleven digits. The blank is deliberate, as a test expects to find
        // it in the file.
        InsertMovimento(3, QStringLiteral("2"),
                        {{"CCO", " 01234567890"}, {"NOME", "ANA PAULA"}, {"CEP", "20040002"},
                         {"SCPA", "PLANO-OURO"}, {"ID_BENEFICIARIO", "0003"}, {"ID_RELACAO_DEPENDENCIA", 1}});
        InsertMovimento(4, QStringLiteral("3"),
                        {{"CCO", "012345678902"}, {"ID_BENEFICIARIO", "0004"}, {"ID_RELACAO_DEPENDENCIA", 1},
                         {"DATA_ADESAO", QDate(2026, 3, 2)}, {"RPS", "987654321"},
                         {"RPS_ORIGEM_PORTABILIDADE", "111222333"}, {"CNPJ_PLANO_COLETIVO", "11222333000181"},
                         {"CAEPFEMPRESACONTRATANTE", "12345678901234"}});
        InsertMovimento(5, QStringLiteral("4"),
                        {{"CCO", "012345678903"}, {"DATA_CANCELAMENTO", QDate(2026, 3, 5)},
                         {"ID_MOTIVO_CANCELAMENTO", 42}});
        // Has a reason but no cancellation date, unlike movement 5, to show what is written for a
        // mandatory date that is empty.
        InsertMovimento(6, QStringLiteral("4"), {{"CCO", "012345678904"}, {"ID_MOTIVO_CANCELAMENTO", 42}});
        InsertMovimento(7, QStringLiteral("5"),
                        {{"CCO", "012345678905"}, {"DATA_REATIVACAO", QDate(2026, 3, 9)}});
        // Other operators and competences stay out of the file.
        Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "005712"}, {"ID_TRIMESTRE", kTrimestre}});
        // One foreign row differs from the pair in the operator alone, the other in the competence
        // alone, so a filter that left out either column would let one of them into the file.
        Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", "202402"}});
        InsertMovimento(8, QStringLiteral("1"), {{"ID_OPERADORA", "005712"}, {"NOME", "OUTRA OPERADORA"}});
        InsertMovimento(9, QStringLiteral("1"), {{"ID_TRIMESTRE", "202402"}, {"NOME", "OUTRA COMPETENCIA"}});
    }
};

} // namespace

TEST_F(GerarXMLTest, GoldenFileFromTheDatabaseWithItsHash)
{
    competenciaCompleta();
    // With 6 stored, the file takes number 7. The sevens of the progress checks are something
    // else: the count of movements.
    Exec(QStringLiteral("update Opcao set SEQUENCIAL = 6"));
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    auto g = gerador();
    TObservadorProgresso obs;
    g->AddObserver(&obs);
    ASSERT_TRUE(g->Executar(pasta.path(), kPar));

    ASSERT_EQ(g->ListaArquivoGerado.size(), 1);
    const QString arquivo = g->ListaArquivoGerado.first();
    // The name is the operator's code 005711 followed by the fixed clock, 2026-03-15 14:05:09,
    // written without separators.
    EXPECT_EQ(QFileInfo(arquivo).fileName(), QStringLiteral("00571120260315140509.sbx"));
    EXPECT_EQ(Scalar(QStringLiteral("select SEQUENCIAL from Opcao")).toInt(), 7);
    EXPECT_EQ(obs.max, 7);
    // The observer's last notice came at 7, while the subject itself ends at 8, so the step for
    // the file is counted without reaching the observer.
    EXPECT_EQ(obs.posicao, 7);
    EXPECT_EQ(g->SubjectInfo().Position, 8);   // seven movements and the file

    const QByteArray escrito = lerArquivo(arquivo);
    const QString esperado = QStringLiteral(KV_TEST_DATA_DIR "/SIB_GerarXML_Banco.sbx");
    // Regenerating stores exactly the bytes just written and then leaves the test through
    // GTEST_SKIP, so the hash checks below do not run. Run again without the variable to have them
    // checked.
    if (regenerar()) {
        QFile out(esperado);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(escrito);
        GTEST_SKIP() << "regenerated " << esperado.toStdString();
    }
    EXPECT_EQ(escrito, lerArquivo(esperado));

    // The hash recomputed by a reader of its own from what the file says.
    const THashLido hash = lerHash(arquivo);
    EXPECT_FALSE(hash.erro);
    EXPECT_EQ(hash.declarado.size(), 32);
    EXPECT_EQ(hash.calculado, hash.declarado);
    // The file holds this name with an escaped ampersand, while the hash takes the plain one: it
    // is computed over the values, not over their escaped text.
    EXPECT_TRUE(hash.dados.contains(QStringLiteral("JOÃO DA SILVA & FILHOS")));
    EXPECT_FALSE(hash.dados.contains(QStringLiteral("OUTRA")));
}

TEST_F(GerarXMLTest, ValueRulesOfTheStoredColumns)
{
    competenciaCompleta();
    QTemporaryDir pasta;
    auto g = gerador();
    ASSERT_TRUE(g->Executar(pasta.path(), kPar));
    // The file is Latin-1, so the literals below spell Ã as the single byte C3. On an empty list,
    // value(0) gives an empty name, and the checks then fail instead of reading past the end.
    const QByteArray xml = lerArquivo(g->ListaArquivoGerado.value(0));
    // Entity decoded, trimmed, escaped again by the writer.
    EXPECT_TRUE(xml.contains("<nome>JO\xC3" "O DA SILVA &amp; FILHOS</nome>"));
    // Stored with entities and written with entities, but decoded in between. Without the
    // decoding, the ampersands would be escaped a second time.
    EXPECT_TRUE(xml.contains("<logradouro>RUA &lt;DAS&gt; FLORES</logradouro>"));
    // A seven-digit municipality keeps its first six.
    EXPECT_TRUE(xml.contains("<codigoMunicipio>355030</codigoMunicipio>"));
    // The rectification's CCO as read, blank included.
    EXPECT_TRUE(xml.contains("<retificacao><cco> 01234567890</cco>"));
    // Matching the whole element also fixes the order of its children: CCO, date, reason.
    EXPECT_TRUE(xml.contains("<cancelamento><cco>012345678903</cco><dataCancelamento>2026-03-05</dataCancelamento>"
                             "<motivoCancelamento>42</motivoCancelamento></cancelamento>"));
    // The cancellation date is mandatory: empty, it is the zero date, and the reason follows.
    EXPECT_TRUE(xml.contains("<cancelamento><cco>012345678904</cco><dataCancelamento>1899-12-30</dataCancelamento>"
                             "<motivoCancelamento>42</motivoCancelamento></cancelamento>"));
    EXPECT_TRUE(xml.contains("<reativacao><cco>012345678905</cco><dataReativacao>2026-03-09</dataReativacao>"));
}

// The validation's warnings come from the writer's own reading of the movements: the file holds
// what they say it will.
TEST_F(GerarXMLTest, TheValidationWarnsOfWhatTheFileGetsInsteadOfACharacter)
{
    // Each character takes a different way out: Ł has no substitute and becomes a question mark, Ě
    // falls back to E, 李 is lost like Ł, and € survives as a character reference.
    InsertMovimento(1, QStringLiteral("1"),
                    {{"NOME", QStringLiteral("ŁUKASZ DĚDEK")}, {"ID_SEXO", "1"}, {"ID_BENEFICIARIO", "0001"},
                     {"ENDERECO", QStringLiteral("RUA 李 ")}, {"BAIRRO", QStringLiteral("CENTRO €")}});
    QTemporaryDir pasta;
    auto g = gerador({tmgInclusao});
    ASSERT_TRUE(g->Executar(pasta.path(), kPar));
    const QByteArray xml = lerArquivo(g->ListaArquivoGerado.value(0));
    EXPECT_TRUE(xml.contains("<nome>?UKASZ DEDEK</nome>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<logradouro>RUA ?</logradouro>"));
    // € is U+20AC, 8364 in decimal. Nothing is lost, so the warnings expected below have no line
    // for the Bairro.
    EXPECT_TRUE(xml.contains("<bairro>CENTRO &#8364;</bairro>"));
    // The key is the movement's ID. The messages follow the fields and, within a field, the order
    // of the characters, so Ł comes before Ě.
    EXPECT_EQ(TSIBCaracteres::Procurar({tmgInclusao}, kOperadora, kTrimestre),
              (QHash<int, QStringList>{
                  {1,
                   {QStringLiteral("Nome: \"Ł\" (U+0141) não cabe no arquivo SIB, será gravado \"?\""),
                    QStringLiteral("Nome: \"Ě\" (U+011A) não cabe no arquivo SIB, será gravado \"E\""),
                    QStringLiteral("Logradouro: \"李\" (U+674E) não cabe no arquivo SIB, será gravado \"?\"")}}}));
    // The search covers just the kinds it is given: the inclusion above raises no warning when
    // cancellations are asked for.
    EXPECT_TRUE(TSIBCaracteres::Procurar({tmgCancelamento}, kOperadora, kTrimestre).isEmpty());
}

TEST_F(GerarXMLTest, OnlyTheChosenKinds)
{
    competenciaCompleta();
    QTemporaryDir pasta;
    auto g = gerador({tmgCancelamento, tmgReativacao});
    TObservadorProgresso obs;
    g->AddObserver(&obs);
    ASSERT_TRUE(g->Executar(pasta.path(), kPar));
    const QByteArray xml = lerArquivo(g->ListaArquivoGerado.value(0));
    // Two cancellations and one reactivation: Max counts the movements of the chosen kinds, not
    // the seven stored for the pair.
    EXPECT_EQ(obs.max, 3);
    EXPECT_FALSE(xml.contains("<inclusao>"));
    EXPECT_FALSE(xml.contains("<retificacao>"));
    EXPECT_EQ(xml.count("<cancelamento>"), 2);
    EXPECT_EQ(xml.count("<reativacao>"), 1);
}

TEST_F(GerarXMLTest, ReasonForNotSendingUsesTheSameTestAsTheMark)
{
    struct Caso { const char* beneficiario; const char* atualizacao; const char* motivo; };
    // With both marks set, 62 wins over 61. With neither, the element is still written, with an
    // empty reason. A lower-case s counts as a mark, and a null column as none.
    const Caso casos[] = {
        {"S", "N", "61"}, {"N", "S", "62"}, {"S", "S", "62"}, {"N", "N", ""}, {"s", nullptr, "61"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(QLatin1String(c.beneficiario), QLatin1String(c.atualizacao)).toStdString());
        Exec(QStringLiteral("update Operadora set INEXISTENCIA_BENEFICIARIO = ?, INEXISTENCIA_ATUALIZACAO = ?"),
             {QString::fromLatin1(c.beneficiario), c.atualizacao ? QVariant(QString::fromLatin1(c.atualizacao)) : QVariant()});
        // A movement is there on purpose: the missing beneficiarios element then comes from
        // InexistenciaBeneficiarioAtiva and not from an empty table.
        InsertMovimento(100, QStringLiteral("1"), {{"NOME", "NÃO VAI"}});
        QTemporaryDir pasta;
        auto g = gerador();
        g->InexistenciaBeneficiarioAtiva = true;
        ASSERT_TRUE(g->Executar(pasta.path(), kPar));
        const QByteArray xml = lerArquivo(g->ListaArquivoGerado.value(0));
        EXPECT_TRUE(xml.contains(QByteArray("<naoEnvioBeneficiarios><motivoNaoEnvioBeneficiarios>") + c.motivo +
                                 "</motivoNaoEnvioBeneficiarios></naoEnvioBeneficiarios>"))
            << xml.toStdString();
        EXPECT_FALSE(xml.contains("<beneficiarios>"));
        // Each turn inserts movement 100 again, so the table has to be emptied first.
        Exec(QStringLiteral("delete from Movimento"));
    }
}

TEST_F(GerarXMLTest, SplitFilesTakeConsecutiveNumbersNeverReused)
{
    // No settings row: the first file stores one, so a later run goes on from there.
    Exec(QStringLiteral("delete from Opcao"));
    for (int i = 1; i <= 5; ++i)
        InsertMovimento(i, QStringLiteral("5"), {{"CCO", QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'))},
                                                 {"DATA_REATIVACAO", QDate(2026, 3, 9)}});
    QStringList sequencias;
    for (int run = 0; run < 2; ++run) {
        QTemporaryDir pasta;
        // The second run has a new generator and a new folder, so only the number stored in the
        // database can make it go on at 4.
        auto g = gerador();
        g->qtdMaximaPorArquivo = 2;
        ASSERT_TRUE(g->Executar(pasta.path(), kPar));
        // Five movements at two per file fill two files and leave one movement for the third,
        // which is checked below.
        ASSERT_EQ(g->ListaArquivoGerado.size(), 3);
        for (const QString& f : g->ListaArquivoGerado)
            sequencias << sequencialDo(f);
        EXPECT_EQ(lerArquivo(g->ListaArquivoGerado[2]).count("<reativacao>"), 1);
        QStringList outra;
        g->GetArquivosGerado(outra);
        EXPECT_EQ(outra, g->ListaArquivoGerado);
        // Names stay apart although the clock stands still.
        EXPECT_EQ(QFileInfo(g->ListaArquivoGerado[1]).fileName(), QStringLiteral("00571120260315140510.sbx"));
    }
    // Numbers 1 to 3 are of the first run and 4 to 6 of the second. The first is 1 because there
    // was no row to count from.
    EXPECT_EQ(sequencias, (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Scalar(QStringLiteral("select SEQUENCIAL from Opcao where ID_OPERADORA = ? and ID_TRIMESTRE = ?"),
                     {kOperadora, kTrimestre}).toInt(), 6);
}

TEST_F(GerarXMLTest, ANumberStoredWithoutThePairsRowMovesTheSettingsRowThere)
{
    // The settings row belongs to another competence: the number goes into it, now the
    // working pair's, and the table keeps its one row.
    Exec(QStringLiteral("update Opcao set ID_TRIMESTRE = '202312', SEQUENCIAL = 40"));
    TSIBSequencialOpcao sequencial(kPar);
    // The row there holds 40, but for another competence, so the pair reads 0 and does not take
    // over a foreign number.
    EXPECT_EQ(sequencial.GetSequencial(), 0);
    sequencial.UpdateSequencial(41);
    EXPECT_EQ(sequencial.GetSequencial(), 41);
    // The key OPCAOID is still 1: the existing row was given the new pair and number, and none was
    // added beside it.
    EXPECT_EQ(Rows(QStringLiteral("select ID_OPERADORA, ID_TRIMESTRE, SEQUENCIAL, OPCAOID from Opcao")),
              QStringList{QStringLiteral("005711|202401|41|1")});
}

// The run is of the pair it is given, whatever the selection holds meanwhile: its movements,
// its name and its sequence number.
TEST_F(GerarXMLTest, WritesThePairItIsGivenWhateverTheSelection)
{
    competenciaCompleta();
    Exec(QStringLiteral("update Opcao set SEQUENCIAL = 6"));
    // The selected operator has a movement of its own, so a run that followed the selection would
    // show it in the file or in its name.
    SetWorking(QStringLiteral("005712"), kTrimestre);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    auto g = gerador();
    ASSERT_TRUE(g->Executar(pasta.path(), kPar)) << g->MensagemErro().toStdString();
    ASSERT_EQ(g->ListaArquivoGerado.size(), 1);
    EXPECT_TRUE(QFileInfo(g->ListaArquivoGerado.first()).fileName().startsWith(kOperadora));
    QFile f(g->ListaArquivoGerado.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("PEDRO DA SILVA")));
    EXPECT_FALSE(xml.contains(QStringLiteral("OUTRA OPERADORA")));
    EXPECT_FALSE(xml.contains(QStringLiteral("OUTRA COMPETENCIA")));
    // The number went from 6 to 7 in the row of the pair written, and the row did not move to the
    // selected operator.
    EXPECT_EQ(Rows(QStringLiteral("select ID_OPERADORA, ID_TRIMESTRE, SEQUENCIAL from Opcao")),
              QStringList{QStringLiteral("005711|202401|7")});

    // The other operator's competence has no movement: its file declares so, numbered 1 in
    // the settings row, which moves to it.
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "005713"}, {"ID_TRIMESTRE", kTrimestre},
                                         {"INEXISTENCIA_BENEFICIARIO", "S"}});
    // The selection returns to the first operator, so it again differs from the pair about to be
    // written.
    SetWorking(kOperadora, kTrimestre);
    QTemporaryDir outra;
    auto vazio = gerador();
    vazio->InexistenciaBeneficiarioAtiva = true;
    ASSERT_TRUE(vazio->Executar(outra.path(), {QStringLiteral("005713"), kTrimestre})) << vazio->MensagemErro().toStdString();
    ASSERT_EQ(vazio->ListaArquivoGerado.size(), 1);
    EXPECT_TRUE(QFileInfo(vazio->ListaArquivoGerado.first()).fileName().startsWith(QStringLiteral("005713")));
    // The number is 1 and not 8: the row moves to the new pair, but the count of the pair it
    // leaves is not carried on.
    EXPECT_EQ(Rows(QStringLiteral("select ID_OPERADORA, ID_TRIMESTRE, SEQUENCIAL from Opcao")),
              QStringList{QStringLiteral("005713|202401|1")});
}

TEST_F(GerarXMLTest, AFolderThatCannotBeWrittenLeavesTheSequence)
{
    // One movement is there to be written, so the failure comes from the folder and not from a
    // lack of data.
    InsertMovimento(1, QStringLiteral("5"), {{"CCO", "000000000001"}});
    auto g = gerador();
    // The failure comes back as false with a text in MensagemErro, not as an exception, so a
    // caller has to test the result.
    EXPECT_FALSE(g->Executar(QStringLiteral("/nonexistent/pasta"), kPar));
    EXPECT_TRUE(g->MensagemErro().startsWith(QStringLiteral("Não foi possível criar o arquivo /nonexistent/pasta/")))
        << g->MensagemErro().toStdString();
    EXPECT_TRUE(g->ListaArquivoGerado.isEmpty());
    // No file was saved, so no number is used. The coalesce reads a null number as 0, so the check
    // holds whether the row has a null or a zero.
    EXPECT_EQ(Scalar(QStringLiteral("select coalesce(SEQUENCIAL, 0) from Opcao")).toInt(), 0);
}

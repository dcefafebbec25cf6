/*
 * Runs the movement validation against a working database, with a rule engine supplied through a
 * factory, and checks what it leaves behind: critique rows in MovimentoErro, the TemErro flag in
 * Movimento, and the notifications sent on the way. A full run, Validar(), reads only the ticked
 * kinds, clears the earlier critiques first and then stores new ones after each hundred movements
 * and at the end. Validar(id) handles a single movement and replaces only its rows. The two also
 * differ in marking: a warning alone marks the movement in the second form but not in the first. A
 * cancelled or failed run must leave the tables as they were.
 */
#include "ValidaMovimento.h"

#include "ErroMovimento.h"
#include "KV.Data.h"
#include "KV.Windows.AlertList.h"
#include "Movimento.Entity.h"
#include "MotorRoteiroTestSupport.h"
#include "SIBDatabaseTest.h"

namespace {

// Every tenth movement gets an error (the tenth of each hundred a long content too), every one
// ending in 5 a warning only.
void regraPadrao(const TMovimentoModel& m, TKVAlertList& l)
{
    // Among 250 movements this gives 25 errors and 25 warnings. Movements 10, 110 and 210 get 110
    // characters, more than the 100 that are stored; the other errors carry the name.
    if (m.MovimentoID % 10 == 0)
        alerta(l, TAlertType::atError, QStringLiteral("0101"),
               m.MovimentoID % 100 == 10 ? QString(110, QLatin1Char('x')) : m.NOME);
    else if (m.MovimentoID % 10 == 5)
        alerta(l, TAlertType::atWarning, QStringLiteral("0102"), m.NOME);
}

// Remembers how many critique rows were stored at each notification and cancels from a position.
class TObservador : public IObserver
{
public:
    // The default of -1 means no cancelling, because UserCanceled asks for a limit above zero.
    explicit TObservador(int cancelarEm = -1) : m_cancelarEm(cancelarEm) {}
    void Update(TSubject* subject) override
    {
        // Kept because UserCanceled receives no subject. Until the first notification it is null,
        // and the answer is then no.
        m_subject = subject;
        // Reads the table in the middle of the run. The counts include work the run may still
        // undo, which is how the tests see clearing and storing step by step.
        auto q = KVData::CreateQuery(QStringLiteral("select count(*) as n from MovimentoErro"), true);
        linhas << q->FieldAsInteger(QStringLiteral("n"));
        textos << subject->SubjectInfo().VarText;
    }
    bool UserCanceled() const override
    {
        // Positions move in blocks, so the cancel takes effect at the first notification at or
        // past the limit: 150 is noticed at 200.
        return m_cancelarEm > 0 && m_subject && m_subject->SubjectInfo().Position >= m_cancelarEm;
    }
    // One entry per notification, so its size also tells how many notifications there have been.
    QList<int> linhas;
    QStringList textos;

private:
    int m_cancelarEm;
    TSubject* m_subject = nullptr;
};

// Fills the tables for the tests and supplies engines that run a plain function as their rule.
class ValidaMovimentoTest : public SIBDatabaseTest
{
protected:
    // Inserts n movements with consecutive numbers from primeiro. Name, beneficiary and CCO derive
    // from the number, so movement 11 has CCO 000000000011, and ranges used in one test must not
    // overlap.
    void movimentos(int n, const QString& tipo = QStringLiteral("1"), int primeiro = 1)
    {
        for (int i = primeiro; i < primeiro + n; ++i)
            InsertMovimento(i, tipo, {{"NOME", QStringLiteral("BENEFICIARIO %1").arg(i)},
                                      {"ID_BENEFICIARIO", QStringLiteral("B%1").arg(i)},
                                      {"CPF", "52998224725"}, {"CCO", QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'))}});
    }
    static TValidaMovimento::TFabricaMotor fabrica(TMotorRoteiro::Regra regra = regraPadrao)
    {
        // The rule is captured by value and each call builds a new engine, so the factory can be
        // called after the argument is gone.
        return [regra] { return std::make_unique<TMotorRoteiro>(regra); };
    }
    QVariantList ids(const QString& sql) { return Column(sql); }
    // The numbers from 1 to ate whose last digit is resto: faixa(250, 5) is 5, 15 and so on up to
    // 245, the movements a branch of regraPadrao picks.
    static QVariantList faixa(int ate, int resto)
    {
        QVariantList v;
        for (int i = 1; i <= ate; ++i)
            if (i % 10 == resto)
                v << i;
        return v;
    }
};

} // namespace

TEST_F(ValidaMovimentoTest, WritesCritiquesAfterEachHundredAndAtTheEnd)
{
    // Two full blocks of a hundred and a remainder of 50, so both the storing within the run and
    // the final one take place.
    movimentos(250);
    TValidaMovimento run(kPar, fabrica());
    run.Inclusao = true;
    TObservador obs;
    run.AddObserver(&obs);
    EXPECT_TRUE(run.Validar());
    EXPECT_EQ(run.Resultado(), TKVResultadoProcesso::rpSucesso);
    EXPECT_TRUE(run.OcorreuErro());

    // Start, after each of the two clearing statements, after the 100th and after the 200th;
    // the last 50 at the end, told with the bar full.
    EXPECT_EQ(obs.linhas, (QList<int>{0, 0, 0, 20, 40, 50}));
    // The first three notifications come before any movement is read and have no text. After that
    // each hundred adds 20 rows, ten errors and ten warnings, and the last 50 movements add ten.
    EXPECT_EQ(obs.textos, (QStringList{QString(), QString(), QString(), "100", "200", "250"}));
    EXPECT_EQ(run.SubjectInfo().Max, 250);
    EXPECT_EQ(run.SubjectInfo().Position, 250);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from MovimentoErro")).toInt(), 50);

    // Errors mark the movement; warnings only leave it "N" with "Aviso" rows.
    EXPECT_EQ(ids(QStringLiteral("select MovimentoID from Movimento where TemErro = 'S' order by 1")), faixa(250, 0));
    EXPECT_EQ(ids(QStringLiteral("select MovimentoID from MovimentoErro where TipoAlerta = 'Aviso' order by 1")),
              faixa(250, 5));
    EXPECT_EQ(Scalar(QStringLiteral("select TemErro from Movimento where MovimentoID = 5")).toString(), "N");
    // Content cut to 100; the movement's own values copied.
    EXPECT_EQ(Scalar(QStringLiteral("select char_length(ConteudoCampo) from MovimentoErro where MovimentoID = 110")).toInt(),
              100);
    // Movement 20 is one of the errors that use the name as content, and its row must repeat the
    // movement's name, CPF and beneficiary.
    EXPECT_EQ(Scalar(QStringLiteral("select nome || '|' || cpf || '|' || id_beneficiario || '|' || ErroID from "
                                    "MovimentoErro where MovimentoID = 20")).toString(),
              QStringLiteral("BENEFICIARIO 20|52998224725|B20|0101"));
    // The keys follow one another.
    EXPECT_EQ(Scalar(QStringLiteral("select max(MovimentoErroID) - min(MovimentoErroID) from MovimentoErro")).toInt(), 49);
}

// A finished run is followed by one that is cancelled halfway. Both the critiques and the flags
// must be those of the first.
TEST_F(ValidaMovimentoTest, ACancelLeavesThePreviousValidationAsItWas)
{
    movimentos(250);
    {
        TValidaMovimento primeira(kPar, fabrica());
        primeira.Inclusao = true;
        ASSERT_TRUE(primeira.Validar());
    }
    // The keys are kept, not just their count: rows deleted and written again would have the right
    // number but could carry other keys.
    const QVariantList criticas = ids(QStringLiteral("select MovimentoErroID from MovimentoErro order by 1"));
    ASSERT_EQ(criticas.size(), 50);

    // The second run would flag every movement.
    TValidaMovimento run(kPar, fabrica([](const TMovimentoModel& m, TKVAlertList& l) {
        alerta(l, TAlertType::atError, QStringLiteral("0201"), m.NOME);
    }));
    run.Inclusao = true;
    // 150 lies between two blocks, so the run goes on to 200 before it hears the cancel.
    TObservador obs(150);
    run.AddObserver(&obs);
    // A cancel is reported by returning false with Cancelado() set; no exception is thrown.
    EXPECT_FALSE(run.Validar());
    EXPECT_TRUE(run.Cancelado());
    EXPECT_EQ(run.MensagemErro(), TSubject::MensagemCancelado());
    EXPECT_EQ(run.SubjectInfo().Position, 200);
    EXPECT_EQ(ids(QStringLiteral("select MovimentoErroID from MovimentoErro order by 1")), criticas);
    // The second rule would have flagged all of the 200 movements read, so finding only the tens
    // shows that the flags were undone too.
    EXPECT_EQ(ids(QStringLiteral("select MovimentoID from Movimento where TemErro = 'S' order by 1")), faixa(250, 0));
}

// The competence-wide clearing runs in chunks, so the window hears from the run between them and
// a cancel there undoes what was cleared.
TEST_F(ValidaMovimentoTest, ClearingALargeTableNotifiesBetweenChunksAndCanBeCancelled)
{
    movimentos(3);
    // The rows all belong to movement 1, and one SQL statement writes them, since inserting 45,000
    // through the rules would be slow.
    InserirNumerados(QStringLiteral("MovimentoErro"), QStringLiteral("MovimentoErroID, MovimentoID, ErroID"),
                     QStringLiteral("N, 1, '0101'"), 45000);
    // The cancelled pass must come first: it leaves the 45,000 rows in place for the pass that
    // clears them.
    for (const bool cancelar : {true, false}) {
        SCOPED_TRACE(cancelar);
        // The position does not help while rows are being cleared, so this observer counts
        // notifications. The first is the start and the second follows the first chunk, where it
        // cancels.
        class TCancelaNaLimpeza : public TObservador
        {
        public:
            explicit TCancelaNaLimpeza(bool cancelar) : m_cancelar(cancelar) {}
            bool UserCanceled() const override { return m_cancelar && linhas.size() >= 2; }

        private:
            bool m_cancelar;
        } obs(cancelar);
        // The rule raises nothing, so the rows counted afterwards can only be those the clearing
        // left.
        TValidaMovimento run(kPar, fabrica([](const TMovimentoModel&, TKVAlertList&) {}));
        run.Inclusao = true;
        run.AddObserver(&obs);
        EXPECT_EQ(run.Validar(), !cancelar);
        EXPECT_EQ(run.Cancelado(), cancelar);
        if (cancelar) {
            // A chunk is 20,000 rows: 45,000 becomes 25,000, the cancel is heard, and the table is
            // back at 45,000 afterwards.
            EXPECT_EQ(obs.linhas, (QList<int>{45000, 25000}));
            EXPECT_EQ(Scalar(QStringLiteral("select count(*) from MovimentoErro")).toInt(), 45000);
        } else {
            // 45,000, 25,000, 5,000, 0: the last chunk is a partial one. Only the first four
            // notifications belong to this clearing, so the later ones are left out.
            EXPECT_EQ(obs.linhas.mid(0, 4), (QList<int>{45000, 25000, 5000, 0}));
            EXPECT_EQ(Scalar(QStringLiteral("select count(*) from MovimentoErro")).toInt(), 0);
        }
    }
}

TEST_F(ValidaMovimentoTest, OnlyTheTickedKindsAreCountedAndRead)
{
    movimentos(3, QStringLiteral("1"), 1);
    // Starts at 11 to keep its keys apart from movements 1 to 3.
    movimentos(4, QStringLiteral("4"), 11);
    // Another competence of the operator stays out.
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", "202402"}});
    InsertMovimento(50, QStringLiteral("4"), {{"ID_TRIMESTRE", "202402"}});
    QStringList vistos;
    // The rule records the kind of each movement that reaches the engine, which shows what was
    // read and not just what was counted.
    TValidaMovimento run(kPar, fabrica([&vistos](const TMovimentoModel& m, TKVAlertList&) { vistos << m.ID_TIPO_MOVIMENTO; }));
    run.Cancelamento = true;
    EXPECT_TRUE(run.Validar());
    // The maximum is the 4 cancellations of this competence, not the 7 movements in it nor the 5
    // cancellations in the table.
    EXPECT_EQ(run.SubjectInfo().Max, 4);
    EXPECT_EQ(vistos, (QStringList{"4", "4", "4", "4"}));
}

// The rule works, but storing its alert fails. The run must throw, name the operator, quarter and
// movement, and leave no rows or flags.
TEST_F(ValidaMovimentoTest, AFailedCritiqueWriteEndsTheRunWithAnError)
{
    movimentos(30);
    // A code longer than its column is refused by the database.
    TValidaMovimento run(kPar, fabrica([](const TMovimentoModel& m, TKVAlertList& l) {
        // A single bad critique among 30 movements is enough to end the whole run.
        if (m.MovimentoID == 7)
            alerta(l, TAlertType::atError, QStringLiteral("12345"), QStringLiteral("x"));
    }));
    run.Inclusao = true;
    try {
        run.Validar();
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        // The name is that of movement 30, not 7: with fewer than a hundred movements the
        // critiques are stored at the end, when the last one read is the current one.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ocorreu um erro na validação do movimento.\n\nOperadora:005711\n"
                                                          "Trimestre: 202401\nNome: BENEFICIARIO 30\n\nErro:")))
            << e.message().toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from MovimentoErro")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento where TemErro = 'S'")).toInt(), 0);
}

// A full run sets the scene, then one object validates single movements in turn: one with a
// warning, one without alerts, one already flagged and one that does not exist.
TEST_F(ValidaMovimentoTest, OneMovementAloneReplacesOnlyItsOwnCritiques)
{
    movimentos(20);
    TValidaMovimento run(kPar, fabrica());
    run.Inclusao = true;
    ASSERT_TRUE(run.Validar());
    ASSERT_EQ(ids(QStringLiteral("select MovimentoID from MovimentoErro order by 1")), (QVariantList{5, 10, 15, 20}));

    // No kind is ticked here; validating by number does not need it.
    TValidaMovimento one(kPar, fabrica());
    // A warning alone marks it.
    EXPECT_TRUE(one.Validar(15));
    EXPECT_TRUE(one.OcorreuErro());
    ASSERT_EQ(one.AlertList().Count(), 1);
    EXPECT_EQ(one.AlertList().GetAlert(0).AlertID, QStringLiteral("0102"));
    EXPECT_EQ(ids(QStringLiteral("select MovimentoID from MovimentoErro order by 1")), (QVariantList{5, 10, 15, 20}));
    // 15 joins 10 and 20 because of its warning, whereas 5, which got the same warning in the full
    // run, stays unmarked.
    EXPECT_EQ(ids(QStringLiteral("select MovimentoID from Movimento where TemErro = 'S' order by 1")),
              (QVariantList{10, 15, 20}));
    // A clean movement: nothing of its own, the others untouched.
    Exec(QStringLiteral("update Movimento set TemErro = 'S' where MovimentoID = 3"));
    // The flag set by hand has no critique behind it, and validating must take it back to "N".
    EXPECT_TRUE(one.Validar(3));
    EXPECT_FALSE(one.OcorreuErro());
    // The list held one alert after movement 15, so it is emptied for each call and does not add
    // up.
    EXPECT_EQ(one.AlertList().Count(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select TemErro from Movimento where MovimentoID = 3")).toString(), "N");
    EXPECT_EQ(ids(QStringLiteral("select MovimentoID from MovimentoErro order by 1")), (QVariantList{5, 10, 15, 20}));
    // Validated again, a movement keeps one set of critiques.
    EXPECT_TRUE(one.Validar(10));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from MovimentoErro where MovimentoID = 10")).toInt(), 1);
    // A movement that is not there is no clean movement.
    EXPECT_FALSE(one.Validar(999));
    // An unknown number gives false, an error result and a message naming movement, competence and
    // operator; nothing is thrown.
    EXPECT_EQ(one.Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_EQ(one.MensagemErro(), QStringLiteral("O movimento 999 não foi encontrado na competência 202401 da operadora 005711."));
}

// The critique table is emptied as a whole by a full run, whichever operator it is for, while
// TemErro is reset only for the run's own operator.
TEST_F(ValidaMovimentoTest, AnotherOperatorsRunDeletesTheFirstOnesCritiques)
{
    movimentos(10);
    TValidaMovimento run(kPar, fabrica());
    run.Inclusao = true;
    run.Validar();
    // Of ten movements, 5 gets a warning and 10 an error, hence two rows.
    ASSERT_EQ(Scalar(QStringLiteral("select count(*) from MovimentoErro")).toInt(), 2);
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "005712"}, {"ID_TRIMESTRE", kTrimestre}});
    // This operator has no movements. The run still succeeds and still clears the table.
    TValidaMovimento outra(TParTrabalho{QStringLiteral("005712"), kTrimestre}, fabrica());
    outra.Inclusao = true;
    EXPECT_TRUE(outra.Validar());
    EXPECT_FALSE(outra.OcorreuErro());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from MovimentoErro")).toInt(), 0);
    // Its own reset touches its own movements only.
    EXPECT_EQ(Scalar(QStringLiteral("select TemErro from Movimento where MovimentoID = 10")).toString(), "S");
}

// With the option on, a cancellation is completed from the Beneficiario_ANS row with the same CCO
// before the rules see it.
TEST_F(ValidaMovimentoTest, WithTheRegulatorsCopyCancellationsAreCompletedFromIt)
{
    Insert(QStringLiteral("OPERADORAOPCAO"), {{"OPERADORAID", kOperadora}, {"VERIFICARBASEANS", "S"}});
    // The CCO is the number 11 padded to twelve digits, the one movimentos() gives the
    // cancellation inserted next; that is what links the two rows.
    Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora},
                                                {"CCO", "000000000011"}, {"NOME", "NOME DA COPIA"}});
    movimentos(1, QStringLiteral("4"), 11);
    QStringList nomes;
    TValidaMovimento run(kPar, fabrica([&nomes](const TMovimentoModel& m, TKVAlertList&) { nomes << m.NOME; }));
    run.Cancelamento = true;
    run.Inclusao = true;
    movimentos(1, QStringLiteral("1"), 12);
    EXPECT_TRUE(run.Validar());
    // The inclusion keeps its own name and only the cancellation takes the copy's. The inclusion
    // also comes first although its number, 12, is the higher one.
    EXPECT_EQ(nomes, (QStringList{"BENEFICIARIO 12", "NOME DA COPIA"}));
}

// What the SIB file cannot carry is a warning of the run, in the words of the writer: the field,
// the character and what the file gets. It never blocks the file and never marks the movement.
TEST_F(ValidaMovimentoTest, CharactersTheFileCannotCarryAreWarnedOf)
{
    // Holds characters of three sorts: those that fit (É and the euro sign), one that loses its
    // accent (Ě), and those that become "?". The last one in the address lies beyond U+FFFF and
    // takes two units in a QString, yet must be reported as one character.
    InsertMovimento(1, QStringLiteral("1"),
                    {{"NOME", QStringLiteral("JOSÉ ŁUKASZ DĚDEK")}, {"ID_BENEFICIARIO", "B1"}, {"CPF", "52998224725"},
                     {"ENDERECO", QStringLiteral("RUA 李 \U0001F600")}, {"BAIRRO", QStringLiteral("CENTRO €")}});
    // Its accented letters all fit in the file, so this movement must get no row.
    InsertMovimento(2, QStringLiteral("1"), {{"NOME", QStringLiteral("ANA ÇÃO")}, {"ID_BENEFICIARIO", "B2"}});
    // A cancellation writes no name: what the file leaves out is nobody's concern.
    InsertMovimento(3, QStringLiteral("4"),
                    {{"NOME", QStringLiteral("ŁUKASZ")}, {"CCO", QStringLiteral("00000000000\u0141")},
                     {"ID_BENEFICIARIO", "B3"}});
    // The engine raises nothing, so every row below comes from the character check.
    TValidaMovimento run(kPar, fabrica([](const TMovimentoModel&, TKVAlertList&) {}));
    run.Inclusao = true;
    run.Cancelamento = true;
    EXPECT_TRUE(run.Validar());
    // Warnings alone are enough for OcorreuErro in a full run, although no movement ends up
    // marked.
    EXPECT_TRUE(run.OcorreuErro());

    QStringList criticas;
    // Joins the columns with "|" and sorts by key, so the comparison also fixes the order in which
    // the warnings were stored.
    for (const QVariant& v : Column(QStringLiteral("select MovimentoID || '|' || ErroID || '|' || TipoAlerta || '|' || "
                                                   "nome || '|' || ConteudoCampo from MovimentoErro order by MovimentoErroID")))
        criticas << v.toString();
    // One row per character, four for movement 1. Movement 3 is warned of its CCO only, though its
    // name has the same letter.
    EXPECT_EQ(criticas,
              (QStringList{
                  QStringLiteral("1|0000|Aviso|JOSÉ ŁUKASZ DĚDEK|Nome: \"Ł\" (U+0141) não cabe no arquivo SIB, será gravado \"?\""),
                  QStringLiteral("1|0000|Aviso|JOSÉ ŁUKASZ DĚDEK|Nome: \"Ě\" (U+011A) não cabe no arquivo SIB, será gravado \"E\""),
                  QStringLiteral("1|0000|Aviso|JOSÉ ŁUKASZ DĚDEK|Logradouro: \"李\" (U+674E) não cabe no arquivo SIB, será "
                                 "gravado \"?\""),
                  QStringLiteral("1|0000|Aviso|JOSÉ ŁUKASZ DĚDEK|Logradouro: \"\U0001F600\" (U+1F600) não cabe no arquivo SIB, "
                                 "será gravado \"?\""),
                  QStringLiteral("3|0000|Aviso|ŁUKASZ|CCO: \"Ł\" (U+0141) não cabe no arquivo SIB, será gravado \"?\""),
              }));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento where TemErro = 'S'")).toInt(), 0);

    // Alone, any alert marks the movement, and the warnings come with the engine's.
    TValidaMovimento um(kPar, fabrica([](const TMovimentoModel& m, TKVAlertList& l) {
        alerta(l, TAlertType::atError, QStringLiteral("0102"), m.NOME);
    }));
    EXPECT_TRUE(um.Validar(1));
    // One alert from the engine and the four character warnings of movement 1; the engine's comes
    // first.
    ASSERT_EQ(um.AlertList().Count(), 5);
    EXPECT_EQ(um.AlertList().GetAlert(0).AlertID, QStringLiteral("0102"));
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(um.AlertList().GetAlert(i).AlertID, QStringLiteral("0000"));
        EXPECT_EQ(um.AlertList().GetAlert(i).AlertType, TAlertType::atWarning);
    }
    // Section 4 is the fifth part, after number, code, type and name, and runs to the end. The
    // alert in memory must have the same text as the stored row.
    EXPECT_EQ(um.AlertList().GetAlert(1).Content, criticas.at(0).section(QLatin1Char('|'), 4));
    TValidaMovimento limpo(kPar, fabrica([](const TMovimentoModel&, TKVAlertList&) {}));
    EXPECT_TRUE(limpo.Validar(2));
    EXPECT_FALSE(limpo.OcorreuErro());
    EXPECT_TRUE(limpo.Validar(3));
    EXPECT_TRUE(limpo.OcorreuErro());
    // Movement 1 was marked by the earlier single validation and 3 by its CCO warning, while 2,
    // with no alert, stays unmarked.
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento where TemErro = 'S' order by 1")),
              (QVariantList{1, 3}));
}

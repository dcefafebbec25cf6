// The two wizards that import a CSV file through its preview: beneficiaries and plans.
#include <gtest/gtest.h>

#include "Frm.ImportaBeneficiario.h"
#include "Frm.ImportaPlano.h"
#include "Dominio.Types.h"
#include "ImportaPlano.h"
#include "../ImportaTestDatabase.h"
#include "KV.FrmPreview.h"
#include "KVScreenTestSupport.h"
#include "TelasProcessoTeste.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QFile>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>

using kvtest::TMessageRecorder;

namespace {

// Callers add the "\r\n" themselves, and a test that needs a line with too few fields chops the
// end off the returned text.
QString Linha(const QString& codigo, const QString& nome)
{
    return LinhaBeneficiarioCSV(codigo, nome);
}

// Each test starts from a register holding one beneficiary, ANTIGO, and one plan, SCPA VELHO. A
// run that replaces the register removes them and a refused run leaves them, so the lists read
// back afterwards tell the two apart.
class FrmImportaCSVTest : public ImportaTestDatabase
{
protected:
    void SetUp() override
    {
        ImportaTestDatabase::SetUp();
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"NOME", "ANTIGO"}});
        Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "VELHO"}});
    }
    // The wizard goes before the base fixture is taken down, so it does not outlive the database
    // it was opened on. If it already closed and deleted itself, the pointer is null and the
    // delete does nothing.
    void TearDown() override
    {
        delete janela.data();
        ImportaTestDatabase::TearDown();
    }
    // Returns the wizard with its own type, so that tests reach members such as Preview(), while
    // the fixture keeps it only as a TKVfrmWizard. It is opened with show(), not exec(), so
    // control comes straight back and the test makes the clicks itself.
    template <class W>
    W* Abrir(W* w)
    {
        // One wizard at a time; one that closed itself is already gone.
        delete janela.data();
        janela = w;
        w->show();
        return w;
    }
    // Welcome page, then the file page with the name.
    static void AteArquivo(TfrmImportaCSV* w, const QString& arquivo)
    {
        // This click has to leave the welcome page, so the helper suits a wizard just opened or
        // one that Voltar() took back to that page. On the file page, setting the name directly is
        // enough.
        w->btnProximo()->click();
        w->edtNomeArquivo()->setText(arquivo);
    }
    // Keeps the order of the query. The results are compared as whole lists, so the SQL passed in
    // needs an "order by" that fixes the order of its rows.
    QStringList Nomes(const QString& sql)
    {
        QStringList l;
        for (const QVariant& v : Column(sql))
            l << v.toString();
        return l;
    }
    QStringList Beneficiarios() { return Nomes(QStringLiteral("select NOME from Beneficiario order by BENEFICIARIOID")); }
    // Type and number are joined into one text and sorted by it, so RPS 123456789 and SCPA ABC
    // come back as RPS123456789, SCPAABC, the order the expected lists must use.
    QStringList Planos() { return Nomes(QStringLiteral("select TIPO_PLANO || ID_PLANO from Plano order by 1")); }
    static QStringList Textos(const TMessageRecorder& r)
    {
        QStringList l;
        for (const TKVMessageRequest& m : r.requests)
            l << m.text;
        return l;
    }

    // A QPointer, because a wizard may delete itself on closing: the pointer then turns null
    // instead of dangling, and both Abrir and TearDown can delete it without asking.
    QPointer<TKVfrmWizard> janela;
};

} // namespace

// Walks one wizard through a missing file, a file with a quoted separator and a good file, and
// imports only the last. The same window serves all three, so it also checks that a refusal or a
// step back leaves the wizard usable.
TEST_F(FrmImportaCSVTest, BeneficiariesReplaceTheRegisterThroughThePreview)
{
    TMessageRecorder caixas;
    TRejeitadosVistos rejeitados;
    // A quoted ';' in a name does not break the preview's layout.
    const QString aspas = EscreverArquivo(dir.path(), QStringLiteral("aspas.csv"),
                                          Linha(QStringLiteral("A1"), QStringLiteral("ANA; SILVA")).toUtf8() + "\r\n");
    const QString arquivo = EscreverArquivo(
        dir.path(), QStringLiteral("ben.csv"),
        (Linha(QStringLiteral("A1"), QStringLiteral("ANA SILVA")) + "\r\n" + Linha(QStringLiteral("B2"), "BIA") + "\r\n")
            .toUtf8());
    auto* w = Abrir(new TfrmImportaBeneficiario(kPar, nullptr, Regras()));
    // The missing name is refused on the file page, which stays current. That is why the loop
    // below can type the next name without passing the welcome page again.
    AteArquivo(w, dir.filePath(QStringLiteral("nao.csv")));
    w->btnProximo()->click();
    EXPECT_EQ(Textos(caixas), QStringList{"O arquivo não foi encontrado."});
    // The order matters: the file left in the preview by the last round is the one imported, so
    // the two-line file must come second.
    for (const QString& nome : {aspas, arquivo}) {
        SCOPED_TRACE(nome.toStdString());
        w->edtNomeArquivo()->setText(nome);
        w->btnProximo()->click();
        ASSERT_EQ(w->PaginaAtual(), w->IndiceDe(QStringLiteral("pgPreeview")));
        EXPECT_FALSE(w->Preview()->HasError());
        EXPECT_TRUE(w->btnProximo()->isEnabled());
        // Steps back from the preview to the file page for the next name. The last round stays on
        // the preview, ready for the import.
        if (nome == aspas)
            w->Voltar();
    }
    // Two rows, A1 and B2, show that the second file took the place of the first one's single row
    // instead of being added to it.
    EXPECT_EQ(w->Preview()->Modelo()->rowCount(), 2);
    w->btnProximo()->click();
    w->btnConcluir()->click();

    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(Beneficiarios(), (QStringList{"ANA SILVA", "BIA"}));
    // Only the last box is compared, since the recorder still holds the one about the missing
    // file.
    EXPECT_EQ(Textos(caixas).last(), TfrmImportaBeneficiario::MensagemSucesso());
    EXPECT_TRUE(rejeitados.aberturas.isEmpty());
}

// One good line and one short line, without the option to import with errors: the good line must
// not reach the register either, so ANTIGO is still the only name.
TEST_F(FrmImportaCSVTest, ARejectedBeneficiaryLineKeepsTheRegisterAndIsListed)
{
    TMessageRecorder caixas;
    TRejeitadosVistos rejeitados;
    QString curta = Linha(QStringLiteral("C3"), QStringLiteral("CAIO"));
    curta.chop(2);   // 33 fields
    const QString arquivo = EscreverArquivo(
        dir.path(), QStringLiteral("ben.csv"), (Linha(QStringLiteral("A1"), QStringLiteral("ANA")) + "\r\n" + curta + "\r\n").toUtf8());
    auto* w = Abrir(new TfrmImportaBeneficiario(kPar, nullptr, Regras()));
    AteArquivo(w, arquivo);
    w->btnProximo()->click();
    w->btnProximo()->click();
    w->btnConcluir()->click();

    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(Beneficiarios(), QStringList{"ANTIGO"});
    // Asserted rather than expected, because the next line reads element 0.
    ASSERT_EQ(rejeitados.aberturas.size(), 1);
    EXPECT_EQ(rejeitados.aberturas[0].Entidade, etBeneficiario);
    EXPECT_FALSE(Textos(caixas).contains(TfrmImportaBeneficiario::MensagemSucesso()));
    // After the refusal the same run cannot be started again from here, but the way back stays
    // open for choosing another file.
    EXPECT_FALSE(w->btnConcluir()->isEnabled());
    EXPECT_TRUE(w->btnVoltar()->isEnabled());
}

TEST_F(FrmImportaCSVTest, ABeneficiaryFileGoneAfterThePreviewGivesAMessageAndTheWizardStays)
{
    TMessageRecorder caixas;
    const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("ben.csv"),
                                            Linha(QStringLiteral("A1"), QStringLiteral("ANA")).toUtf8() + "\r\n");
    auto* w = Abrir(new TfrmImportaBeneficiario(kPar, nullptr, Regras()));
    AteArquivo(w, arquivo);
    w->btnProximo()->click();
    w->btnProximo()->click();
    // Removed after both Próximo clicks and before Concluir, so the preview has already read the
    // file and only the import itself meets its absence.
    QFile::remove(arquivo);
    w->btnConcluir()->click();
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Beneficiarios(), QStringList{"ANTIGO"});
    // Must stop the test on an empty list, since last() may not be called on one.
    ASSERT_FALSE(caixas.requests.isEmpty());
    EXPECT_NE(caixas.requests.last().text, TfrmImportaBeneficiario::MensagemSucesso());
}

// Runs each file through a new wizard and compares the register, the single message box, the
// stored critiques and the opening of the rejected lines' list.
TEST_F(FrmImportaCSVTest, PlansAreReplacedOnlyByAWholeFile)
{
    struct Caso
    {
        const char* nome;
        QByteArray conteudo;
        bool cabecalho;
        bool aceito;
        QStringList planos;
        QString caixa;
        QStringList rejeitadas;   // the store's critiques, listed after the box
    };
    // The count of rejected lines is put in front: two bad lines give "2 linha(s) rejeitada(s):
    // ...".
    const QString mantidos = QStringLiteral(" linha(s) rejeitada(s): nenhum plano foi importado e os planos anteriores "
                                            "foram mantidos.");
    // In "cabecalho" the first of two lines is a header, so one plan is counted. In "semPlano" the
    // first line has commas, which do not separate fields, so it counts as 1 column of 3; the
    // second has an RPS number of 8 digits where 9 are needed.
    const Caso casos[] = {
        {"valido", "RPS;123456789;1\r\nSCPA;ABC;2\r\n", false, true, {"RPS123456789", "SCPAABC"},
         TfrmImportaPlano::MensagemSucesso(2), {}},
        {"cabecalho", "Tipo;Plano;Contratacao\r\nSCPA;ABC;2\r\n", true, true, {"SCPAABC"},
         TfrmImportaPlano::MensagemSucesso(1), {}},
        {"semPlano", "RPS,123456789,1\r\nRPS;12345678;1\r\n", false, false, {"SCPAVELHO"}, "2" + mantidos,
         {"1|O campo Código Plano não foi informado: a linha tem 1 coluna(s), são esperadas 3.",
          "2|Número do Plano RPS deve conter 9 dígitos.\r\nContém: 8 digitos"}},
        // A bad contract type among good lines: the old plans stay and the line is listed.
        {"tipoContratacaoInvalido", "SCPA;ABC;2\r\nSCPA;DEF;X\r\n", false, false, {"SCPAVELHO"}, "1" + mantidos,
         {"2|O campo Tipo Contratação deve conter somente números de 0 a 9.\r\nValor informado: X"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // An accepted case replaces the plans, so each round puts VELHO back before its wizard
        // opens.
        Exec(QStringLiteral("delete from Plano"));
        Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "VELHO"}});
        // Both recorders live for one round, so the counts checked below belong to this case
        // alone.
        TMessageRecorder caixas;
        TRejeitadosVistos vistos;
        const QString arquivo = EscreverArquivo(dir.path(), QString::fromLatin1(c.nome) + ".csv", c.conteudo);
        auto* w = Abrir(new TfrmImportaPlano(kPar, nullptr));
        AteArquivo(w, arquivo);
        w->btnProximo()->click();
        ASSERT_EQ(w->PaginaAtual(), w->IndiceDe(QStringLiteral("pgPreview")));
        // The box is on the preview page, so it can be set only once that page is reached, and it
        // must be set before Concluir starts the import.
        w->Preview()->chbPrimeiraLinhacabecalho()->setChecked(c.cabecalho);
        w->btnProximo()->click();
        w->btnConcluir()->click();
        EXPECT_EQ(w->result() == QDialog::Accepted, c.aceito);
        EXPECT_EQ(Planos(), c.planos);
        ASSERT_EQ(caixas.requests.size(), 1);
        EXPECT_EQ(caixas.requests[0].text, c.caixa);
        QStringList rejeitadas;
        for (const QVariant& v : Column(QStringLiteral("select i.LINHA || '|' || e.CONTEUDOCAMPO from ImportaCritica e join "
                                                       "Importa i on i.IMPORTAID = e.IMPORTAID order by i.IMPORTAID, e.ORDEM")))
            rejeitadas << v.toString();
        EXPECT_EQ(rejeitadas, c.rejeitadas);
        // The rejected lines are listed from the store.
        ASSERT_EQ(vistos.aberturas.size(), c.rejeitadas.isEmpty() ? 0 : 1);
        if (!vistos.aberturas.isEmpty()) {
            EXPECT_EQ(vistos.aberturas[0].Entidade, etPlano);
        }
        if (!c.aceito) {
            EXPECT_FALSE(w->btnConcluir()->isEnabled());
        }
        // Deleted while this round's recorders still exist. Left to the next Abrir, the wizard
        // would outlive them.
        delete janela.data();
    }
}

// Importing with errors, a run that stores the register but rejects a line ends with how many
// were imported and how many rejected, never "concluído com sucesso", then lists the line.
TEST_F(FrmImportaCSVTest, ImportingBeneficiariesWithErrorsSaysHowManyWereRejected)
{
    TMessageRecorder caixas;
    TRejeitadosVistos rejeitados;
    QString curta = Linha(QStringLiteral("C3"), QStringLiteral("CAIO"));
    curta.chop(2);   // 33 fields
    const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("ben.csv"),
                                            (Linha(QStringLiteral("A1"), QStringLiteral("ANA")) + "\r\n"
                                             + Linha(QStringLiteral("B2"), QStringLiteral("BIA")) + "\r\n" + curta + "\r\n")
                                                .toUtf8());
    auto* w = Abrir(new TfrmImportaBeneficiario(kPar, nullptr, Regras()));
    AteArquivo(w, arquivo);
    // Set on the file page, before moving on. With it the wizard ends Accepted and stores the two
    // good lines, where the same short line without it keeps the old register.
    w->chkImportarComErro()->setChecked(true);
    w->btnProximo()->click();
    w->btnProximo()->click();
    w->btnConcluir()->click();

    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(Beneficiarios(), (QStringList{"ANA", "BIA"}));
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, TfrmImportaBeneficiario::MensagemParcial(2, 1));
    // The wording is spelled out as well, since comparing with MensagemParcial alone would pass
    // whatever text it built.
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("Importação dos Beneficiários concluída com linhas rejeitadas.\n\n"
                                                      "2 beneficiário(s) importado(s)\n1 linha(s) rejeitada(s), que não "
                                                      "foram importadas e são listadas a seguir."));
    ASSERT_EQ(rejeitados.aberturas.size(), 1);
    EXPECT_EQ(rejeitados.aberturas[0].Entidade, etBeneficiario);
}

TEST_F(FrmImportaCSVTest, ThePlanFilePageRefusesAnEmptyOrMissingName)
{
    TMessageRecorder caixas;
    auto* w = Abrir(new TfrmImportaPlano(kPar, nullptr));
    const QString faltando = dir.filePath(QStringLiteral("nao.csv"));
    // Voltar() at the end of each round returns to the welcome page, where AteArquivo has to
    // start.
    for (const QString& nome : {QString(), faltando}) {
        AteArquivo(w, nome);
        w->btnProximo()->click();
        EXPECT_EQ(w->PaginaAtual(), w->PaginaArquivo());
        w->Voltar();
    }
    ASSERT_EQ(caixas.requests.size(), 2);
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Informe o nome"));
    EXPECT_EQ(caixas.requests[1].text, QStringLiteral("O arquivo informado não existe.\n\nInformado: ") + faltando);
    EXPECT_EQ(caixas.requests[1].caption, QStringLiteral("Arquivo Inválido"));
}

namespace {

// Each preview column shows its whole title: the header section is at least as wide as the
// title's text plus the header's margins on both sides.
void TitulosInteiros(TKVFrmPreview* preview)
{
    auto* grade = preview->findChild<QTableView*>(QStringLiteral("cxGridView"));
    // An ASSERT returns from this helper only, so the calling test carries on with its next
    // checks.
    ASSERT_NE(grade, nullptr);
    const QHeaderView* h = grade->horizontalHeader();
    const int margem = 2 * grade->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    // Without a column the loop would check nothing and the helper would pass.
    ASSERT_GT(h->count(), 0);
    for (int c = 0; c < h->count(); ++c) {
        const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
        SCOPED_TRACE(titulo.toStdString());
        EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(titulo) + margem);
    }
}

// The preview pages are headed alike: their title and description in the band.
void TituloDaPrevia(TKVfrmWizard* w)
{
    EXPECT_TRUE(w->PHeader()->isVisible());
    EXPECT_EQ(w->lblTitulo()->text(), QStringLiteral("Pré-Visualização"));
    EXPECT_EQ(w->lblDescricao()->text(),
              QStringLiteral("Essa página contém uma pré visualização do arquivo escolhido para ser importado"));
}

} // namespace

TEST_F(FrmImportaCSVTest, ThePreviewsShowTheirTitleAndTheirWholeColumnTitles)
{
    TMessageRecorder caixas;
    {
        const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("planos.csv"), "RPS;123456789;1\r\n");
        auto* w = Abrir(new TfrmImportaPlano(kPar, nullptr));
        AteArquivo(w, arquivo);
        w->btnProximo()->click();
        // The two wizards name their preview pages differently, pgPreview here and pgPreeview for
        // beneficiaries, so the literals are not interchangeable.
        ASSERT_EQ(w->PaginaAtual(), w->IndiceDe(QStringLiteral("pgPreview")));
        TitulosInteiros(w->Preview());
        TituloDaPrevia(w);
    }
    {
        const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("ben.csv"),
                                                (Linha(QStringLiteral("A1"), QStringLiteral("ANA SILVA")) + "\r\n").toUtf8());
        auto* w = Abrir(new TfrmImportaBeneficiario(kPar, nullptr, Regras()));
        AteArquivo(w, arquivo);
        w->btnProximo()->click();
        ASSERT_EQ(w->PaginaAtual(), w->IndiceDe(QStringLiteral("pgPreeview")));
        TitulosInteiros(w->Preview());
        TituloDaPrevia(w);
    }
}

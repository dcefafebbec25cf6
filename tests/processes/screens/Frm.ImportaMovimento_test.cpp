/*
 * Drives the movement import wizard page by page against a test database and checks what each run
 * leaves behind: the rows of Movimento, the file and format remembered in Opcao, the message boxes
 * and the list of rejected lines. The fixture seeds two old movements named ANTIGO, so a refused
 * or cancelled run shows as both names still there, and a replacing run as both gone. Input files
 * are built in memory by Csv and Sbx, written to the test's directory and typed into the wizard.
 * Recorder objects, declared before the wizard runs, collect the boxes and lists it opens.
 */
#include <gtest/gtest.h>

#include "Dominio.Types.h"
#include "Frm.ImportaMovimento.h"
#include "SIB.Types.h"
#include "Frm.ValidaInformacoesXML.h"
#include "../ImportaTestDatabase.h"
#include "KV.FrmProgress.h"
#include "KVScreenTestSupport.h"
#include "TelasProcessoTeste.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using kvtest::TMessageRecorder;

namespace {

// Builds one data line per name and no header line. "1;COD;ANA" followed by 27 semicolons has 29
// separators, so 30 fields, with the name in the third and the rest empty.
QByteArray Csv(const QStringList& nomes)
{
    QByteArray out;
    for (const QString& nome : nomes)
        out += ("1;COD;" + nome + QString(27, QLatin1Char(';')) + "\r\n").toUtf8();
    return out;
}

// The registration goes into registroANS, which decides whether the confirmation page accepts the
// file. The fixed date, time and manufacturer are read back from that page by the SBX test, so a
// change here must be made there too. Names are inserted unescaped and must not hold "&" or "<".
QByteArray Sbx(const QString& registro, const QStringList& nomes)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mensagemSIB><cabecalho><identificacaoTransacao>"
                     "<tipoTransacao>ATUALIZACAO SIB</tipoTransacao><sequencialTransacao>1</sequencialTransacao>"
                     "<dataHoraRegistroTransacao>2024-01-10T10:20:30</dataHoraRegistroTransacao>"
                     "</identificacaoTransacao><origem><registroANS>"
                     + registro.toUtf8()
                     + "</registroANS></origem><versaoPadrao>1.1</versaoPadrao><identificacaoSoftwareGerador>"
                       "<nomeAplicativo>GESTOR</nomeAplicativo><versaoAplicativo>2.3</versaoAplicativo>"
                       "<fabricanteAplicativo>FABRICA</fabricanteAplicativo></identificacaoSoftwareGerador>"
                       "</cabecalho><mensagem><operadoraParaANS><beneficiarios>\n";
    for (const QString& nome : nomes)
        out += ("<inclusao><identificacao><nome>" + nome + "</nome></identificacao></inclusao>\n").toUtf8();
    return out + "</beneficiarios></operadoraParaANS></mensagem></mensagemSIB>\n";
}

// Base of the wizard tests. It owns at most one wizard through janela, and its helpers walk the
// pages and read the stored names back.
class FrmImportaMovimentoTest : public ImportaTestDatabase
{
protected:
    void SetUp() override
    {
        ImportaTestDatabase::SetUp();
        // Two rows with the same name: a test that keeps them expects "ANTIGO" twice, ahead of
        // anything imported.
        for (int id = 1; id <= 2; ++id)
            InsertMovimento(id, QStringLiteral("1"), {{"NOME", QStringLiteral("ANTIGO")}});
    }

    TfrmImportaMovimento* Abrir()
    {
        auto* w = new TfrmImportaMovimento(kPar, nullptr, Regras());
        // One wizard at a time; one that closed itself is already gone.
        delete janela.data();
        // Kept in a QPointer, so a wizard destroyed in any way leaves null here and the later
        // deletes of janela do nothing.
        janela = w;
        // The wizard has to be on screen because the tests check isVisible(), which is false for
        // children of a hidden window.
        w->show();
        return w;
    }
    void TearDown() override
    {
        // The wizard goes before the base class tears down the database it was working with.
        delete janela.data();
        ImportaTestDatabase::TearDown();
    }

    // From the first page to the last, with the file and the options given.
    void Preencher(TfrmImportaMovimento* w, const QString& arquivo, QRadioButton* politica, bool manter)
    {
        // The format page is left as it opens, so the remembered or default format applies. The
        // second click leaves the file page for the options.
        w->btnProximo()->click();
        w->edtNomeArquivo()->setText(arquivo);
        w->btnProximo()->click();
        // A failed ASSERT returns from this helper only; the calling test goes on with the wizard
        // on whatever page it reached.
        ASSERT_EQ(w->PaginaAtual(), w->IndiceDe(QStringLiteral("pagOpcoes")));
        politica->setChecked(true);
        w->chkNaoExcluir()->setChecked(manter);
        // The third click leads from the options to the last page, where btnConcluir starts the
        // run.
        w->btnProximo()->click();
    }

    // Ordered by id, so old movements come before the imported ones and a list can be compared
    // whole.
    QStringList Nomes() { return ListaDe(QStringLiteral("select NOME from Movimento order by MOVIMENTOID")); }
    QStringList ListaDe(const QString& sql)
    {
        QStringList l;
        for (const QVariant& v : Column(sql))
            l << v.toString();
        return l;
    }
    // Keeps the texts alone, in the order the boxes appeared; a test that cares about a caption
    // reads the request itself.
    static QStringList Textos(const TMessageRecorder& r)
    {
        QStringList l;
        for (const TKVMessageRequest& m : r.requests)
            l << m.text;
        return l;
    }

    QPointer<TfrmImportaMovimento> janela;
};

// One policy with the outcome expected for the same three-line file.
struct TCasoPolitica
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores, without spaces.
    const char* nome;
    // A pointer to the getter, not the button, because the table is filled before any wizard
    // exists.
    QRadioButton* (TfrmImportaMovimento::*politica)() const;
    bool manter;
    // Whether the dialog ends as Accepted. It is separate from listaRejeitados: a partial import
    // is accepted and still lists its rejected line.
    bool aceito;
    QStringList nomes;     // Movimento afterwards
    bool listaRejeitados;
    QString caixa;         // the end message; none when refused (the list says it)
};

// Must stay above kPoliticas, which copies it while the globals are initialised in the order they
// are defined.
const QString kSucesso = QStringLiteral("Importação do movimento concluída com sucesso");

class FrmImportaMovimentoPoliticas : public FrmImportaMovimentoTest, public ::testing::WithParamInterface<TCasoPolitica>
{
};

// Of the lines ANA, ERRO BIA and CAIO only the second is in error. Discarding it stores two names,
// or four with the two old ones kept; importing with errors stores all three and lists nothing.
const TCasoPolitica kPoliticas[] = {
    // The default policy refuses the file: the old movements stay, the rejected line is listed.
    {"Reportar", &TfrmImportaMovimento::rbNaoImportar, false, false, {"ANTIGO", "ANTIGO"}, true, {}},
    // Movements stored and one rejected: the end message says how many of each, never success.
    {"Desconsiderar", &TfrmImportaMovimento::rbDesconsiderarComErro, false, true, {"ANA", "CAIO"}, true,
     QStringLiteral("Importação do movimento concluída com movimentos rejeitados.\n\n2 movimento(s) importado(s)\n"
                    "1 movimento(s) rejeitado(s), que não foram importados e são listados a seguir.")},
    {"DesconsiderarMantendo", &TfrmImportaMovimento::rbDesconsiderarComErro, true, true,
     {"ANTIGO", "ANTIGO", "ANA", "CAIO"}, true, TfrmImportaMovimento::MensagemParcial(2, 1)},
    {"ImportarComErro", &TfrmImportaMovimento::rbImportarComErro, false, true, {"ANA", "ERRO BIA", "CAIO"}, false, kSucesso},
};

} // namespace

TEST_P(FrmImportaMovimentoPoliticas, EveryPolicyStoresWhatItSaysAndListsTheRejectedLines)
{
    const TCasoPolitica& c = GetParam();
    TMessageRecorder caixas;
    TRejeitadosVistos rejeitados;
    const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("mov.csv"),
                                            Csv({QStringLiteral("ANA"), QStringLiteral("ERRO BIA"), QStringLiteral("CAIO")}));
    TfrmImportaMovimento* w = Abrir();
    // The member pointer is applied to this wizard to obtain the radio button of the case.
    Preencher(w, arquivo, (w->*c.politica)(), c.manter);
    // The label about the deleted movements shows on the last page only when the old ones are not
    // being kept.
    EXPECT_EQ(w->lblExcluidos()->isVisible(), !c.manter);
    w->btnConcluir()->click();

    EXPECT_EQ(Nomes(), c.nomes);
    EXPECT_EQ(w->result() == QDialog::Accepted, c.aceito);
    // The whole list is compared, so an unexpected extra box fails as well as a missing one.
    EXPECT_EQ(Textos(caixas), c.caixa.isEmpty() ? QStringList{} : QStringList{c.caixa});
    // An ASSERT, because the block below indexes the first opening.
    ASSERT_EQ(rejeitados.aberturas.size(), c.listaRejeitados ? 1 : 0);
    if (c.listaRejeitados) {
        EXPECT_EQ(rejeitados.aberturas[0].Entidade, etMovimento);
        EXPECT_EQ(rejeitados.aberturas[0].TipoImportacao, tiCSV);
    }
    if (!c.aceito) {
        // The wizard stays on its last page, to be left or run again with other options.
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->btnConcluir()->isEnabled());
        EXPECT_TRUE(w->btnVoltar()->isEnabled());
    }
    // The file and its format are remembered for the working pair.
    EXPECT_EQ(Scalar(QStringLiteral("select ULTIMO_ARQUIVO_MOVIMENTO from Opcao")).toString(), arquivo);
    // Checked for all the policies, so a refused run remembers its file and format too.
    EXPECT_EQ(Scalar(QStringLiteral("select ULTIMO_FORMATO_IMPORTADO from Opcao")).toString(), QStringLiteral("CSV"));
}

// Names each instance after its case, so a failure reads ".../Reportar" instead of ".../0".
INSTANTIATE_TEST_SUITE_P(Politicas, FrmImportaMovimentoPoliticas, ::testing::ValuesIn(kPoliticas),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(FrmImportaMovimentoTest, TheStoredFormatChecksItsRadioAndTheOldOneReadsAsCsv)
{
    // "SIB" and the unknown "XYZ" both fall back to CSV; only "SBX" selects the other radio.
    for (const auto& [guardado, sbx] : {std::pair{"SIB", false}, std::pair{"SBX", true}, std::pair{"XYZ", false}}) {
        SCOPED_TRACE(guardado);
        // Without a where clause this changes every Opcao row. It runs before the wizard is
        // opened, which reads the values when it is created or shown.
        Exec(QStringLiteral("update Opcao set ULTIMO_FORMATO_IMPORTADO = ?, ULTIMO_ARQUIVO_MOVIMENTO = ?"),
             {QString::fromLatin1(guardado), QStringLiteral("/tmp/ultimo.txt")});
        TfrmImportaMovimento* w = Abrir();
        EXPECT_EQ(w->rbSBX()->isChecked(), sbx);
        EXPECT_EQ(w->rbCSV()->isChecked(), !sbx);
        EXPECT_FALSE(w->rbSIB()->isChecked());
        EXPECT_FALSE(w->rbSIB()->isVisible());
        // The remembered name is shown as stored; nothing in this test creates that file.
        EXPECT_EQ(w->edtNomeArquivo()->text(), QStringLiteral("/tmp/ultimo.txt"));
        // The header box is for text files; the confirmation page for SBX files.
        w->btnProximo()->click();
        EXPECT_EQ(w->chkPrimeiraLinhaCabecalho()->isVisible(), !sbx);
        EXPECT_EQ(w->PaginaVisivel(w->IndiceDe(QStringLiteral("pgValidaXML"))), sbx);
        // Each round needs a new wizard, since the one open has already taken its values from
        // Opcao.
        delete janela.data();
    }
}

TEST_F(FrmImportaMovimentoTest, TheFilePageRefusesAnEmptyOrMissingName)
{
    TMessageRecorder caixas;
    TfrmImportaMovimento* w = Abrir();
    w->btnProximo()->click();
    // The file page's index, taken after the first click, is where the wizard must remain after
    // both refusals.
    const int pagina = w->PaginaAtual();
    const QString faltando = dir.filePath(QStringLiteral("nao.csv"));
    // Two spaces count as an empty name. The other path is well formed, but nothing creates the
    // file, so it meets the second check and its own message.
    for (const QString& nome : {QStringLiteral("  "), faltando}) {
        w->edtNomeArquivo()->setText(nome);
        w->btnProximo()->click();
        EXPECT_EQ(w->PaginaAtual(), pagina);
    }
    // One box per refused name; the ASSERT also protects the indexing below.
    ASSERT_EQ(caixas.requests.size(), 2);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("Informe o nome do arquivo a ser importado"));
    EXPECT_EQ(caixas.requests[1].text, QStringLiteral("O arquivo \"") + faltando + QStringLiteral("\" não foi encontrado"));
    EXPECT_EQ(caixas.requests[1].caption, QStringLiteral("Atenção"));
}

TEST_F(FrmImportaMovimentoTest, AnSbxFileIsConfirmedOnlyForTheWorkingOperator)
{
    TMessageRecorder caixas;
    TRejeitadosVistos rejeitados;
    struct Caso
    {
        const char* nome;
        QByteArray conteudo;
        bool valido;
    };
    // The first file is well formed but carries another registration, the second is not XML at
    // all, and only the third belongs to the working operator.
    const Caso casos[] = {
        {"outra", Sbx(QStringLiteral("999999"), {QStringLiteral("ANA")}), false},
        {"texto", QByteArray("1;COD;ANA;;;\r\n"), false},
        {"propria", Sbx(kOperadora, {QStringLiteral("ANA"), QStringLiteral("BIA")}), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = EscreverArquivo(dir.path(), QString::fromLatin1(c.nome) + ".sbx", c.conteudo);
        TfrmImportaMovimento* w = Abrir();
        w->rbSBX()->setChecked(true);
        w->btnProximo()->click();
        w->edtNomeArquivo()->setText(arquivo);
        // Two clicks: from the file page to the options, then to the confirmation page, which
        // stands in between only for SBX.
        w->btnProximo()->click();
        w->btnProximo()->click();
        ASSERT_EQ(w->PaginaAtual(), w->IndiceDe(QStringLiteral("pgValidaXML")));
        TFrmValidaInformacoesXML* painel = w->ValidaXML();
        // The button and the warning are opposites: a refused file shows the warning and blocks
        // the way forward.
        EXPECT_EQ(w->btnProximo()->isEnabled(), c.valido);
        EXPECT_EQ(painel->lblAviso()->isVisible(), !c.valido);
        if (QString::fromLatin1(c.nome) == QLatin1String("outra")) {
            EXPECT_EQ(painel->lblAviso()->text(), QStringLiteral("Este arquivo não pertence a operadora ativa"));
        }
        if (!c.valido) {
            // A click that slips through does not move on either.
            w->btnProximo()->click();
            EXPECT_EQ(w->PaginaAtual(), w->IndiceDe(QStringLiteral("pgValidaXML")));
            delete janela.data();
            continue;
        }
        // The registration is shown with a hyphen before its last digit, and the "T" between date
        // and time in the file becomes " / ".
        EXPECT_EQ(painel->edtRegistroANS()->text(), QStringLiteral("00571-1"));
        EXPECT_EQ(painel->edtDataHora()->text(), QStringLiteral("2024-01-10 / 10:20:30"));
        EXPECT_EQ(painel->edtFabricante()->text(), QStringLiteral("FABRICA"));
        w->btnProximo()->click();
        w->btnConcluir()->click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
        // The keep option was not ticked, so the two ANTIGO rows have been replaced.
        EXPECT_EQ(Nomes(), (QStringList{"ANA", "BIA"}));
        EXPECT_EQ(Scalar(QStringLiteral("select ULTIMO_FORMATO_IMPORTADO from Opcao")).toString(), QStringLiteral("SBX"));
        delete janela.data();
    }
    // One box for the three cases together: a file refused on the confirmation page is reported by
    // its label, not by a message box.
    EXPECT_EQ(Textos(caixas), QStringList{kSucesso});
    EXPECT_TRUE(rejeitados.aberturas.isEmpty());
}

TEST_F(FrmImportaMovimentoTest, ACancelHalfwayStoresNothingAndKeepsTheOldMovements)
{
    // Answers yes to the question asked after the cancel; another answer would let the import
    // carry on.
    TMessageRecorder caixas(KVMB::IDYES);
    TRejeitadosVistos rejeitados;
    QStringList nomes;
    for (int i = 0; i < 300; ++i)
        nomes << QStringLiteral("NOVO %1").arg(i);
    const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("grande.csv"), Csv(nomes));
    TfrmImportaMovimento* w = Abrir();
    // The old movements are set to be replaced here, so finding them afterwards proves the cancel
    // undid or prevented their removal.
    Preencher(w, arquivo, w->rbDesconsiderarComErro(), false);
    // The user clicks the progress window's cancel as soon as it shows, and confirms.
    bool clicou = false;
    QTimer vigia;
    // A zero-interval timer fires whenever events are processed, which lets it act while the click
    // on btnConcluir has not yet returned. The flag limits it to one cancel, as later ticks may
    // still find the progress window.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (auto* progresso = w->findChild<TKVFrmProgress*>(); progresso && !clicou) {
            clicou = true;
            progresso->btnCancel()->click();
        }
    });
    vigia.start(0);
    w->btnConcluir()->click();
    vigia.stop();

    // Without this the test could pass for a run that never showed its progress window.
    EXPECT_TRUE(clicou);
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(Nomes(), (QStringList{"ANTIGO", "ANTIGO"}));
    // The list cannot be expected empty, because the cancel's own question is recorded in it.
    EXPECT_FALSE(Textos(caixas).contains(kSucesso));
    EXPECT_TRUE(rejeitados.aberturas.isEmpty());
    // Closing the wizard is possible again once the run is over.
    EXPECT_TRUE(w->btnCancelar()->isEnabled());
}

/*
 * Runs the import wizard for conference files from the folder page to its result, with real files
 * in a temporary folder and a test database. Each test opens the wizard through the fixture; those
 * that import write their files first, then click btnProximo to reach the file list, again to
 * leave it, and btnConcluir to import. The outcome is read from three places: the dialog result,
 * the recorded message boxes and the codes left in Beneficiario_ANS. A row seeded beforehand tells
 * replacing the stored copy apart from appending to it.
 */
#include <gtest/gtest.h>

#include "Frm.ImportaArqConferencia.h"
#include "../ImportaTestDatabase.h"
#include "KV.FrmListFilesByExt.h"
#include "KVScreenTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

using kvtest::TMessageRecorder;

namespace {

// Builds a conference file whose header carries the given operator code, with the beneficiary
// elements pasted in unchanged. With inteiro false the closing tags are left off, so the header is
// complete but the document is not well-formed.
QByteArray Cnx(const QString& registro, const QByteArray& beneficiarios, bool inteiro = true)
{
    QByteArray texto = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<mensagemSIB><cabecalho><identificacaoTransacao>"
                       "<tipoTransacao>CONFERENCIA CADASTRAL</tipoTransacao><sequencialTransacao>1</sequencialTransacao>"
                       "</identificacaoTransacao><destino><registroANS>"
                       + registro.toUtf8()
                       + "</registroANS></destino></cabecalho>\n<mensagem>\n<ansParaOperadora>\n<conferencia>\n"
                       + beneficiarios;
    if (inteiro)
        texto += "\n</conferencia>\n</ansParaOperadora>\n</mensagem>\n</mensagemSIB>\n";
    return texto;
}

// Fixture that holds the folder offered to the wizard and the one wizard open at a time. The tests
// get a plain pointer from Abrir, and the fixture does the deleting.
class FrmImportaArqConferenciaTest : public ImportaTestDatabase
{
protected:
    void SetUp() override
    {
        ImportaTestDatabase::SetUp();
        // The old copy. Its code 000000000001 must be gone after an import that replaces.
        Insert(QStringLiteral("Beneficiario_ANS"),
               {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"CCO", "000000000001"}, {"NOME", "ANTIGO"}});
        pasta = dir.filePath(QStringLiteral("cnx"));
        QDir().mkpath(pasta);
    }
    // The window goes before the base class takes down its part. If the wizard has already been
    // destroyed the pointer is null, and deleting null does nothing.
    void TearDown() override
    {
        delete janela.data();
        ImportaTestDatabase::TearDown();
    }
    void Escrever(const QString& nome, const QByteArray& conteudo) { EscreverArquivo(pasta, nome, conteudo); }
    // Creates a wizard without a parent, shows it and fills in the folder. Any earlier wizard is
    // deleted on the way, so pointers from a previous call must not be used afterwards.
    TfrmImportaArqConferencia* Abrir()
    {
        auto* w = new TfrmImportaArqConferencia(kPar, nullptr);
        // One wizard at a time; one that closed itself is already gone.
        delete janela.data();
        janela = w;
        w->show();
        w->edtPasta()->setText(pasta);
        return w;
    }
    // Returns the stored codes in the order of their ids, so comparisons check the order of import
    // as well as the content.
    QStringList Copia()
    {
        QStringList l;
        for (const QVariant& v : Column(QStringLiteral("select CCO from Beneficiario_ANS order by BENEFICIARIOID")))
            l << v.toString();
        return l;
    }

    QString pasta;
    // A QPointer turns null by itself when the window is destroyed, which keeps the deletes in
    // Abrir and TearDown from hitting a dead object.
    QPointer<TfrmImportaArqConferencia> janela;
};

} // namespace

TEST_F(FrmImportaArqConferenciaTest, OnlyTheOperatorsConferenceFilesAreOfferedAndImported)
{
    TMessageRecorder caixas;
    // Four cases: two files of the operator, one with its extension in upper case, then one of
    // another operator and one that is not XML. All four are listed, but only the first two can be
    // selected.
    Escrever(QStringLiteral("a.cnx"), Cnx(kOperadora, "<beneficiario cco=\"111111111111\"/>"));
    Escrever(QStringLiteral("b.CNX"), Cnx(kOperadora, "<beneficiario cco=\"222222222222\"/>"));
    Escrever(QStringLiteral("c.cnx"), Cnx(QStringLiteral("999999"), "<beneficiario cco=\"333333333333\"/>"));
    Escrever(QStringLiteral("d.cnx"), "isto nao e xml");
    TfrmImportaArqConferencia* w = Abrir();
    w->btnProximo()->click();
    ASSERT_NE(w->Lista(), nullptr);
    EXPECT_EQ(w->Lista()->Count(), 4);
    // The operator's two files come ticked, the other two cannot be.
    EXPECT_EQ(w->Selecionados(), (QStringList{QDir::toNativeSeparators(QDir(pasta).filePath(QStringLiteral("a.cnx"))),
                                             QDir::toNativeSeparators(QDir(pasta).filePath(QStringLiteral("b.CNX")))}));
    EXPECT_TRUE(w->Lista()->cbxTodos()->isChecked());
    EXPECT_TRUE(w->btnProximo()->isEnabled());
    // Every file unticked: no way forward.
    w->Lista()->cbxTodos()->click();
    EXPECT_TRUE(w->Selecionados().isEmpty());
    EXPECT_FALSE(w->btnProximo()->isEnabled());
    w->Lista()->cbxTodos()->click();
    ASSERT_EQ(w->Selecionados().size(), 2);
    EXPECT_TRUE(w->btnProximo()->isEnabled());
    // Tries to tick the invalid files from code. The selection must stay at two, so the refusal
    // does not depend on the mouse.
    for (int i = 0; i < w->Lista()->Count(); ++i)
        if (!w->Lista()->Valido(i)) {
            SCOPED_TRACE(w->Lista()->Caminho(i).toStdString());
            w->Lista()->Marcar(i, true);
        }
    EXPECT_EQ(w->Selecionados().size(), 2);
    w->btnProximo()->click();
    w->btnConcluir()->click();

    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The seeded code is missing from the list: without the keep box the import replaces the old
    // copy.
    EXPECT_EQ(Copia(), (QStringList{"111111111111", "222222222222"}));
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, TfrmImportaArqConferencia::MensagemSucesso());
}

// Unticking one file with the mouse unticks "(Todos)"; ticking it again ticks it.
TEST_F(FrmImportaArqConferenciaTest, UntickingAFileUnticksTodos)
{
    for (const char* nome : {"a.cnx", "b.cnx", "c.cnx"})
        Escrever(QString::fromLatin1(nome), Cnx(kOperadora, "<beneficiario cco=\"111111111111\"/>"));
    TfrmImportaArqConferencia* w = Abrir();
    w->btnProximo()->click();
    ASSERT_NE(w->Lista(), nullptr);
    // Lets the pending layout and paint events run, so that the row positions used for the clicks
    // are up to date.
    QApplication::processEvents();
    QTreeWidget* arvore = w->Lista()->TreeList();
    // Asks the style where the check mark of a row is drawn and clicks its centre, in viewport
    // coordinates. The check indicator feature must be set, or the style reserves no space for the
    // mark and returns an empty rectangle.
    const auto clicar = [arvore](int linha) {
        QStyleOptionViewItem opcao;
        opcao.initFrom(arvore);
        opcao.rect = arvore->visualRect(arvore->model()->index(linha, 0));
        opcao.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect marca = arvore->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, arvore);
        QTest::mouseClick(arvore->viewport(), Qt::LeftButton, {}, marca.center());
    };
    ASSERT_TRUE(w->Lista()->cbxTodos()->isChecked());
    clicar(1);
    EXPECT_EQ(arvore->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(w->Lista()->cbxTodos()->isChecked());
    // Two of three files remain ticked, which is still enough to go forward.
    EXPECT_EQ(w->Selecionados().size(), 2);
    EXPECT_TRUE(w->btnProximo()->isEnabled());
    clicar(1);
    EXPECT_TRUE(w->Lista()->cbxTodos()->isChecked());
    EXPECT_EQ(w->Selecionados().size(), 3);
}

TEST_F(FrmImportaArqConferenciaTest, TheKeepBoxAppendsAndABrokenSecondFileIsReported)
{
    TMessageRecorder caixas;
    Escrever(QStringLiteral("a.cnx"), Cnx(kOperadora, "<beneficiario cco=\"111111111111\"/>"));
    // Truncated past its header: listed as valid, broken when read.
    QByteArray muitos;
    // Thirty complete records, 700000000000 to 700000000029, come before the break. Had any of
    // them been kept, the list of codes checked below would show it.
    for (int i = 0; i < 30; ++i)
        muitos += "<beneficiario cco=\"" + QByteArray::number(700000000000LL + i) + "\"/>\n";
    Escrever(QStringLiteral("b.cnx"), Cnx(kOperadora, muitos + "<benefi", false));
    TfrmImportaArqConferencia* w = Abrir();
    w->btnProximo()->click();
    ASSERT_EQ(w->Selecionados().size(), 2);
    w->btnProximo()->click();
    w->btnConcluir()->click();

    EXPECT_EQ(w->result(), QDialog::Rejected);
    // The first file stays (each file is stored on its own), the old copy is gone, and the user is told.
    EXPECT_EQ(Copia(), QStringList{"111111111111"});
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Erro"));
    // The error tells how far the import came: one of two files, with the name of the one stored.
    EXPECT_TRUE(caixas.requests[0].text.contains(QStringLiteral("(1 de 2) - a.cnx")));

    // Again with the keep box: appended to what is there.
    Escrever(QStringLiteral("b.cnx"), Cnx(kOperadora, "<beneficiario cco=\"222222222222\"/>"));
    // Only b.cnx is left to offer, now whole, so the code from a.cnx can only come from the first
    // run.
    QFile::remove(QDir(pasta).filePath(QStringLiteral("a.cnx")));
    caixas.requests.clear();
    TfrmImportaArqConferencia* outra = Abrir();
    // Ticked before the import starts. The result then holds the code of the first run followed by
    // the new one.
    outra->chkNaoExcluir()->setChecked(true);
    outra->btnProximo()->click();
    ASSERT_EQ(outra->Selecionados().size(), 1);
    outra->btnProximo()->click();
    outra->btnConcluir()->click();
    EXPECT_EQ(outra->result(), QDialog::Accepted);
    EXPECT_EQ(Copia(), (QStringList{"111111111111", "222222222222"}));
    delete janela.data();
}

TEST_F(FrmImportaArqConferenciaTest, AMissingFolderIsRefused)
{
    TMessageRecorder caixas;
    TfrmImportaArqConferencia* w = Abrir();
    // Replaces the folder that Abrir filled in with one that was never created. The wizard must
    // stay on its first page, numbered 0, and show a single box.
    w->edtPasta()->setText(dir.filePath(QStringLiteral("nao")));
    w->btnProximo()->click();
    EXPECT_EQ(w->PaginaAtual(), 0);
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("A pasta informado não foi encontrado."));
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Arquivo não encontrado"));
}

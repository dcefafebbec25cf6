/*
 * Builds the four pages shared by the CSV import wizards and keeps the user from passing a file
 * that can't be used. Leaving the file page goes through the derived ValidarArquivo; showing the
 * preview page loads the file again, and the preview's HasError then decides whether the user may
 * go on. The derived constructor can add its controls to the page layouts, since this constructor
 * has finished them by then.
 */
#include "Frm.ImportaCSV.h"

#include "Frm.Processos.Comum.h"
#include "KV.FrmPreview.h"
#include "KV.Windows.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The texts are copied because Procurar and PaginaMostrada still need the filter and the preview
// layout after construction, when the caller's temporary is gone.
TfrmImportaCSV::TfrmImportaCSV(const TTextosImportaCSV& textos, QWidget* parent) : TKVfrmWizard(parent), FTextos(textos)
{
    setWindowTitle(textos.Caption);
    resize(640, 460);

    QWidget* inicial = AdicionarPagina(QStringLiteral("pgInicial"), QStringLiteral("Bem Vindo"), textos.DescricaoInicial,
                                       QStringLiteral("KV_WIZARD32"));
    QVBoxLayout* l = KVTelaProcesso::LayoutPagina(inicial);
    // The only kind these imports read.
    FrbCSV = new QRadioButton(QStringLiteral("Arquivo Texto Delimitado (.csv)"), inicial);
    FrbCSV->setObjectName(QStringLiteral("rbCSV"));
    FrbCSV->setChecked(true);
    FlnkLayout = KVTelaProcesso::LinkLayout(inicial, textos.TextoLink, textos.UrlLayout, QStringLiteral("lnkLayout"));
    FlnkLayout->setContentsMargins(22, 0, 0, 0);
    l->addSpacing(8);
    l->addWidget(FrbCSV);
    l->addWidget(FlnkLayout);
    l->addStretch(1);

    QWidget* arquivo = AdicionarPagina(QStringLiteral("pgSelecionarArquivo"), QStringLiteral("Selecionar Arquivo"),
                                       QStringLiteral("Selecione o nome e o local onde encontra-se o arquivo"),
                                       QStringLiteral("KV_FOLDEROPEN32"));
    // PodeAvancar and PaginaMostrada compare the page they are given with these stored indexes.
    FpgArquivo = IndiceDe(QStringLiteral("pgSelecionarArquivo"));
    FLayoutArquivo = KVTelaProcesso::LayoutPagina(arquivo);
    FedtNomeArquivo = KVTelaProcesso::CampoArquivo(FLayoutArquivo, textos.RotuloArquivo, QStringLiteral("edtNomeArquivo"),
                                                   [this] { Procurar(); });

    QWidget* preview = AdicionarPagina(textos.NomePaginaPreview, textos.TituloPreview, textos.DescricaoPreview,
                                       QStringLiteral("KV_PREVIEW32"));
    FpgPreview = IndiceDe(textos.NomePaginaPreview);
    l = KVTelaProcesso::LayoutPagina(preview);
    l->setContentsMargins(6, 6, 6, 6);
    FPreview = new TKVFrmPreview(preview);
    FPreview->setObjectName(QStringLiteral("Preview"));
    l->addWidget(FPreview);
    // The next button serves the other pages too, so a load that ends while another page is
    // current must leave it alone.
    connect(FPreview, &TKVFrmPreview::Carregado, this, [this] {
        if (PaginaAtual() == FpgPreview)
            btnProximo()->setEnabled(!FPreview->HasError());
    });

    QWidget* concluir = AdicionarPagina(QStringLiteral("pgConcluir"), QStringLiteral("Concluir"),
                                        QStringLiteral("Clique no botão Concluir para iniciar o processo"),
                                        QStringLiteral("KV_FINISH32"));
    FLayoutConcluir = KVTelaProcesso::LayoutPagina(concluir);
}

QString TfrmImportaCSV::Arquivo() const
{
    // Trimmed here so that the check, the preview and the import work with the same name; one made
    // of spaces counts as empty.
    return FedtNomeArquivo->text().trimmed();
}

void TfrmImportaCSV::Procurar()
{
    // The dialog opens from the name already typed, and an empty answer keeps that name in the
    // field.
    const QString escolhido = KVWindows::OpenDialog(FTextos.Filtro, QString(), KVTelaProcesso::PastaInicial(Arquivo()),
                                                    QString(), QFileInfo(Arquivo()).fileName());
    if (!escolhido.isEmpty())
        FedtNomeArquivo->setText(escolhido);
}

bool TfrmImportaCSV::PodeAvancar(int pagina)
{
    // The page is tested first, so the derived check and its message box run on the file page
    // alone.
    if (pagina == FpgArquivo && !ValidarArquivo()) {
        FedtNomeArquivo->setFocus();
        return false;
    }
    // Repeats the rule behind the button's state, so advancing does not depend on the button
    // alone.
    if (pagina == FpgPreview)
        return !FPreview->HasError();
    return true;
}

void TfrmImportaCSV::PaginaMostrada(int pagina)
{
    if (pagina != FpgPreview)
        return;
    // Read again each time: the user may have chosen another file or corrected this one.
    FPreview->SetTipoArquivo(tpArqCSV);
    // Layout, name and line count are set before Carregar, which works from them.
    FPreview->SetLayout(FTextos.LayoutPreview);
    FPreview->SetNomeArquivo(Arquivo());
    FPreview->SetNumLinhaMostrar(10);
    FPreview->SetApplyBestFit(true);
    FPreview->Carregar();
    // Set here too, because the Carregado handler does nothing while PaginaAtual is not yet the
    // preview.
    btnProximo()->setEnabled(!FPreview->HasError());
}

void TfrmImportaCSV::FicarNaPagina()
{
    // This comes first because it sets the buttons again and could undo the line below.
    AtualizarBotoes();
    btnConcluir()->setEnabled(false);
}

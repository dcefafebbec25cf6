/*
 * Builds the import page, whose three settings travel by different routes. The plan-code switch is
 * bound to its column by Ligar, the header switch writes its number into Opcao() itself, and the
 * folder goes to the dialog, which saves it after an accepted OK. The two hand-made connections
 * emit Alterado themselves.
 */
#include "Frm.OpcaoImportacao.h"

#include "Frm.Opcao.h"
#include "Frm.OpcaoPasta.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmOpcaoImportacao::TfrmOpcaoImportacao(TfrmOpcao& dialogo, QWidget* parent)
    : TLWFrmOpcaoPagina(dialogo, parent),
      FchkNaoValidarPlano(new QCheckBox(QStringLiteral("Não validar Existência código de Planos"), this)),
      FedtPasta(new QLineEdit(this)), FchkCabecalho(new QCheckBox(QStringLiteral("Primeira Linha contém cabeçalho"), this))
{
    setObjectName(QStringLiteral("frmOpcaoImportacao"));
    FchkNaoValidarPlano->setObjectName(QStringLiteral("chkNaoValidarPlano"));
    FedtPasta->setObjectName(QStringLiteral("edtPastaImportacao"));
    FchkCabecalho->setObjectName(QStringLiteral("chkCabecalho"));

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(QStringLiteral("Pasta Importação XML e CSV"),
                 KVOpcaoPasta::ComBotao(FedtPasta, QStringLiteral("btnPastaImportacao"), [this] { EscolherPasta(); }));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(FchkNaoValidarPlano);
    layout->addLayout(form);
    layout->addWidget(FchkCabecalho);
    layout->addStretch(1);

    Ligar(QStringLiteral("NAO_VALIDAR_CODIGO_PLANO"), FchkNaoValidarPlano);
    // The folder is the program's, kept in the INI file; the header switch is a number (1 on).
    FedtPasta->setText(dialogo.PastaImportacao());
    // Connected after the initial setText, so filling the field is not reported as an edit. Only
    // the dialog's copy is trimmed: typing "/dados " keeps the space on screen but stores
    // "/dados".
    connect(FedtPasta, &QLineEdit::textChanged, this, [this, &dialogo](const QString& pasta) {
        dialogo.SetPastaImportacao(pasta.trimmed());
        emit Alterado();
    });
    // Any number other than 1 shows as off, and the stored number stays unchanged until the box is
    // toggled.
    FchkCabecalho->setChecked(Opcao().CABECALHO_ARQUIVO_IMPORTACAO == 1);
    connect(FchkCabecalho, &QCheckBox::toggled, this, [this](bool marcado) {
        Opcao().CABECALHO_ARQUIVO_IMPORTACAO = marcado ? 1 : 0;
        emit Alterado();
    });
}

QStringList TfrmOpcaoImportacao::Colunas()
{
    // The header column is listed although Ligar does not bind it, since the toggle handler edits
    // it. The import folder is absent because it is not a column.
    return {QStringLiteral("NAO_VALIDAR_CODIGO_PLANO"), QStringLiteral("CABECALHO_ARQUIVO_IMPORTACAO")};
}

QWidget* TfrmOpcaoImportacao::ControleInicial() const { return FedtPasta; }

void TfrmOpcaoImportacao::EscolherPasta() { KVOpcaoPasta::Escolher(FedtPasta); }

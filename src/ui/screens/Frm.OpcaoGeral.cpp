/*
 * Builds the general page and handles its two path pickers. Four controls are bound to settings
 * columns through Ligar, while the conference-file switch is read from and written to the dialog
 * directly. The picker buttons only put a path into their line edits, so a chosen path and a typed
 * one continue from the same field.
 */
#include "Frm.OpcaoGeral.h"

#include "Frm.OpcaoPasta.h"
#include "KV.Windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TFrmOpcaoGeral::TFrmOpcaoGeral(TLWFrmOpcao& dialogo, QWidget* parent)
    : TLWFrmOpcaoPagina(dialogo, parent), FedtPastaXML(new QLineEdit(this)), FcbIN55(new QComboBox(this)),
      FedtExecutavel(new QLineEdit(this)),
      FchkPermiteAlterar(new QCheckBox(QStringLiteral("Permite alterar Beneficiário Arquivo de Conferência"), this)),
      FchkVerificarBaseANS(new QCheckBox(QStringLiteral("Utilizar Arquivo de Conferência para aprimorar validações"), this))
{
    setObjectName(QStringLiteral("FrmOpcaoGeral"));
    FedtPastaXML->setObjectName(QStringLiteral("edtPastaXML"));
    FcbIN55->setObjectName(QStringLiteral("cbIN55"));
    // Each pair is the text shown and the code behind it, so the wording can change freely but the
    // letters A, E and N must keep matching the values in IN55TipoAlerta.
    KVBinderWidget::PreencherCombo(FcbIN55, {{QStringLiteral("Aviso"), QStringLiteral("A")},
                                             {QStringLiteral("Erro"), QStringLiteral("E")},
                                             {QStringLiteral("Nenhum"), QStringLiteral("N")}});
    FcbIN55->setMinimumWidth(120);
    FcbIN55->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FedtExecutavel->setObjectName(QStringLiteral("edtExecutavel"));
    FchkPermiteAlterar->setObjectName(QStringLiteral("chkPermiteAlterar"));
    FchkVerificarBaseANS->setObjectName(QStringLiteral("chkVerificarBaseANS"));

    auto* form = new QFormLayout;
    form->setVerticalSpacing(10);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(QStringLiteral("Pasta armazenamento XML gerado"),
                 KVOpcaoPasta::ComBotao(FedtPastaXML, QStringLiteral("btnPastaXML"), [this] { EscolherPasta(); }));
    form->addRow(QStringLiteral("Validar IN 55/2014/DIDES :"), FcbIN55);
    form->addRow(QStringLiteral("Executável do SIB Client"),
                 KVOpcaoPasta::ComBotao(FedtExecutavel, QStringLiteral("btnExecutavel"), [this] { EscolherExecutavel(); }));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addWidget(FchkPermiteAlterar);
    layout->addWidget(FchkVerificarBaseANS);
    layout->addStretch(1);

    Ligar(QStringLiteral("PASTA_XML"), FedtPastaXML);
    Ligar(QStringLiteral("IN55TipoAlerta"), FcbIN55);
    Ligar(QStringLiteral("EXECUTAVEL_SIBCLIENTE"), FedtExecutavel);
    Ligar(QStringLiteral("PERMITEALTERARBASEANS"), FchkPermiteAlterar);
    // The conference-file switch is the operator's, not the competence's row.
    FchkVerificarBaseANS->setChecked(Dialogo().VerificarBaseANS());
    // Connected only after setChecked, so showing a flag that is already on does not count as an
    // edit. From then on each toggle updates the dialog's copy and announces the change itself,
    // because this box does not go through Ligar.
    connect(FchkVerificarBaseANS, &QCheckBox::toggled, this, [this](bool marcado) {
        Dialogo().SetVerificarBaseANS(marcado);
        emit Alterado();
    });
}

QStringList TFrmOpcaoGeral::Colunas()
{
    // These match the four Ligar calls in the constructor. The conference-file switch is left out
    // because it is not a column of the settings row.
    return {QStringLiteral("PASTA_XML"), QStringLiteral("IN55TipoAlerta"), QStringLiteral("EXECUTAVEL_SIBCLIENTE"),
            QStringLiteral("PERMITEALTERARBASEANS")};
}

QWidget* TFrmOpcaoGeral::ControleInicial() const { return FedtPastaXML; }

void TFrmOpcaoGeral::EscolherPasta() { KVOpcaoPasta::Escolher(FedtPastaXML); }

void TFrmOpcaoGeral::EscolherExecutavel()
{
    const QFileInfo atual(FedtExecutavel->text().trimmed());
    // The dialog starts from the path already in the field. For "/opt/sib/client" that is the
    // containing folder, "/opt/sib"; for "/opt/sib/" the file name is empty, so the path is used
    // as it stands. An empty field likewise passes an empty path, not the current directory.
    const QString escolhido = KVWindows::OpenDialog(QStringLiteral("Programas|*"), QString(),
                                                    atual.fileName().isEmpty() ? atual.filePath() : atual.absolutePath(),
                                                    QStringLiteral("Executável do SIB Client"));
    // An empty result means no file was chosen, and the field keeps its text.
    if (escolhido.isEmpty())
        return;
    const QFileInfo arquivo(escolhido);
    // Both tests are needed: on Unix a directory can carry the executable permission too, and an
    // ordinary document is a file without it. A refused choice is shown in the message and the
    // field keeps its earlier path.
    if (!arquivo.isFile() || !arquivo.isExecutable()) {
        KVWindows::MessageBox(QStringLiteral("O arquivo escolhido não é um programa executável.") + QStringLiteral("\r\n")
                                  + QStringLiteral("Informado: ") + escolhido,
                              QStringLiteral("Executável do SIB Client"), KVMB::MB_ICONWARNING);
        return;
    }
    FedtExecutavel->setText(escolhido);
}

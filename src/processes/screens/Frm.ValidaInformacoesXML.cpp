/*
 * Shows the header of one movement file in read-only fields, so the user can check it before
 * importing. The constructor builds the rows and the warning label once. Carregar then overwrites
 * every text, the red style and the label's visibility, so the same widget can be loaded again for
 * another file. The validity flag it stores drives both warnings, and stays false until a first
 * load succeeds.
 */
#include "Frm.ValidaInformacoesXML.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFrmValidaInformacoesXML::TFrmValidaInformacoesXML(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmValidaInformacoesXML"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    // Rows appear in the order of the calls below; each field is a child of this widget, which
    // deletes it.
    const auto campo = [this, form](const QString& rotulo, const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        // Keeps the field out of the Tab order, while a click still lets the user select and copy
        // its text.
        e->setFocusPolicy(Qt::ClickFocus);
        form->addRow(rotulo, e);
        return e;
    };
    FedtFabricante = campo(QStringLiteral("Fabricante:"), "edtFabricante");
    FedtNomeAplicativo = campo(QStringLiteral("Nome Aplicativo: "), "edtNomeAplicativo");
    FedtVersao = campo(QStringLiteral("Versão:"), "edtVersao");
    FedtDataHora = campo(QStringLiteral("Data/Hora Registro Transacao:"), "edtDataHora");
    FedtRegistroANS = campo(QStringLiteral("Registro ANS:"), "edtRegistroANS");
    FedtTipoTransacao = campo(QStringLiteral("Tipo Transacao:"), "edtTipoTransacao");
    FedtTamanho = campo(QStringLiteral("Tamanho do arquivo:"), "edtTamanho");
    layout->addLayout(form);
    FlblAviso = new QLabel(this);
    FlblAviso->setObjectName(QStringLiteral("lblAviso"));
    FlblAviso->setAlignment(Qt::AlignCenter);
    FlblAviso->setWordWrap(true);
    // A copy of the label's own font, so only the weight changes and not the family or size.
    QFont negrito = FlblAviso->font();
    negrito.setBold(true);
    FlblAviso->setFont(negrito);
    FlblAviso->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(FlblAviso);
    // Takes the spare height, which keeps the form and the warning together at the top.
    layout->addStretch(1);
}

void TFrmValidaInformacoesXML::Carregar(const QString& arquivo, const QString& operadora)
{
    FConfirmacao = TConfirmacaoArquivoSIB::Carregar(arquivo, operadora);
    FArquivoValido = FConfirmacao.Valido;
    FedtFabricante->setText(FConfirmacao.Fabricante);
    FedtNomeAplicativo->setText(FConfirmacao.NomeAplicativo);
    FedtVersao->setText(FConfirmacao.Versao);
    FedtDataHora->setText(FConfirmacao.DataHora);
    FedtRegistroANS->setText(FConfirmacao.RegistroANS);
    FedtTipoTransacao->setText(FConfirmacao.TipoTransacao);
    FedtTamanho->setText(FConfirmacao.Tamanho);
    // The registration that does not match stands out, as does the warning.
    FedtRegistroANS->setStyleSheet(FArquivoValido ? QString() : QStringLiteral("color: red;"));
    FlblAviso->setText(FConfirmacao.Motivo);
    // Visibility follows the flag and not the text, so a valid file shows no warning whatever
    // Motivo holds.
    FlblAviso->setVisible(!FArquivoValido);
}

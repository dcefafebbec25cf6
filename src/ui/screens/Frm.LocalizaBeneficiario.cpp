#include "Frm.LocalizaBeneficiario.h"

#include "KV.FrmDBLocate.h"
#include "KV.Localizador.h"
#include "KV.Mascara.h"
#include "KV.MaskEdit.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.View.Router.h"
#include "KV.Windows.h"
#include "SIB.Telas.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const QString kMascaraCPF = QStringLiteral("###.###.###-##;0; ");
}

TfrmLocalizaBeneficiario::TfrmLocalizaBeneficiario(QAbstractItemView* grade, QWidget* parent)
    : TKVfrmDialog(parent), FGrade(grade), FedtConteudo(new QLineEdit(ClientArea()))
{
    setObjectName(QStringLiteral("frmLocalizaBeneficiario"));
    setWindowTitle(QStringLiteral("Localizar"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(10, 10, 10, 4);
    auto* grupo = new QGroupBox(QStringLiteral(" Campo a Localizar "), ClientArea());
    grupo->setObjectName(QStringLiteral("rgCampo"));
    auto* opcoes = new QVBoxLayout(grupo);
    FrbNome = new QRadioButton(QStringLiteral("Nome"), grupo);
    FrbNome->setObjectName(QStringLiteral("rbNome"));
    FrbCodigo = new QRadioButton(QStringLiteral("Código Beneficiário na Operadora"), grupo);
    FrbCodigo->setObjectName(QStringLiteral("rbCodigo"));
    FrbCPF = new QRadioButton(QStringLiteral("CPF"), grupo);
    FrbCPF->setObjectName(QStringLiteral("rbCPF"));
    FrbCCO = new QRadioButton(QStringLiteral("CCO"), grupo);
    FrbCCO->setObjectName(QStringLiteral("rbCCO"));
    for (QRadioButton* rb : {FrbNome, FrbCodigo, FrbCPF, FrbCCO}) {
        opcoes->addWidget(rb);
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                EscolherCampo();
        });
    }
    FrbNome->setChecked(true);
    layout->addWidget(grupo);
    auto* rotulo = new QLabel(QStringLiteral("Conteúdo a Localizar"), ClientArea());
    rotulo->setBuddy(FedtConteudo);
    layout->addWidget(rotulo);
    FedtConteudo->setObjectName(QStringLiteral("edtConteudo"));
    FedtConteudo->setMaxLength(70);
    layout->addWidget(FedtConteudo);
    btnOK()->setDefault(true);
    setMinimumWidth(360);
}

void TfrmLocalizaBeneficiario::EscolherCampo()
{
    FedtConteudo->clear();
    KVMaskEdit::SetInputMask(FedtConteudo, FrbCPF->isChecked() ? KVMascara::ParaQt(kMascaraCPF) : QString());
    FedtConteudo->setFocus();
}

std::pair<QString, QString> TfrmLocalizaBeneficiario::Opcao() const
{
    // The field each option searches, and its name in the messages.
    if (FrbCodigo->isChecked())
        return {QStringLiteral("id_beneficiario"), QStringLiteral("Código Beneficiário")};
    if (FrbCPF->isChecked())
        return {QStringLiteral("cpf"), QStringLiteral("CPF")};
    if (FrbCCO->isChecked())
        return {QStringLiteral("cco"), QStringLiteral("CCO")};
    return {QStringLiteral("nome"), QStringLiteral("Nome")};
}

QString TfrmLocalizaBeneficiario::Campo() const { return Opcao().first; }

QString TfrmLocalizaBeneficiario::Rotulo() const { return Opcao().second; }

QString TfrmLocalizaBeneficiario::Conteudo() const
{
    if (FrbCPF->isChecked())
        return KVMascara::Valor(FedtConteudo->displayText(), kMascaraCPF).trimmed();
    return FedtConteudo->text().trimmed();
}

void TfrmLocalizaBeneficiario::showEvent(QShowEvent* event)
{
    TKVfrmDialog::showEvent(event);
    FedtConteudo->setFocus();
}

bool TfrmLocalizaBeneficiario::Localizar()
{
    const QString valor = Conteudo();
    if (valor.isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("O campo 'Conteúdo a Localizar' é obrigatório"), QStringLiteral("Atenção"),
                              KVMB::MB_ICONWARNING);
        return false;
    }
    QAbstractItemModel* model = FGrade ? FGrade->model() : nullptr;
    auto* localizador = dynamic_cast<IKVLocalizador*>(model);
    int row = -1;
    try {
        if (localizador)
            row = localizador->Localizar(Campo(), valor, TKVOpcoesLocalizar{});
    } catch (const EKVException& e) {
        KVWindows::MessageBox(e.message(), QStringLiteral("Localizar"), KVMB::MB_ICONWARNING);
        return false;
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Localizar"), KVMB::MB_ICONWARNING);
        return false;
    }
    if (row < 0) {
        KVWindows::MessageBox(QStringLiteral("O ") + Rotulo() + QStringLiteral(": ") + valor + KVEnvironment::NewLine()
                                  + QStringLiteral("Não foi encontrado"),
                              QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
        return false;
    }
    int coluna = 0;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, KVRoles::NomeCampo).toString().compare(Campo(), Qt::CaseInsensitive) == 0)
            coluna = c;
    TKVFrmDBLocate::Posicionar(FGrade, row, coluna);
    return true;
}

bool TfrmLocalizaBeneficiario::Executar(QWidget* dono, QAbstractItemView* grade)
{
    auto* dialogo = new TfrmLocalizaBeneficiario(grade, dono);
    return dialogo->exec() == QDialog::Accepted;
}

namespace {
class TLocalizacaoBeneficiarioTela : public ILocalizacaoBeneficiario
{
public:
    bool Localizar(QWidget* dono, QAbstractItemView* grade) override
    {
        return TfrmLocalizaBeneficiario::Executar(dono, grade);
    }
};
} // namespace

void TfrmLocalizaBeneficiario::InstalarLocalizacao()
{
    TKVClassRegistry::Instalar<ILocalizacaoBeneficiario>(std::make_shared<TLocalizacaoBeneficiarioTela>());
}

void TfrmLocalizaBeneficiario::btnOKClick()
{
    if (Localizar())
        TKVfrmDialog::btnOKClick();
}

/*
 * Asks for a field and a value and searches the list behind a grid for the beneficiary that has
 * it. The checked radio button decides everything that varies: the column searched, its name in
 * the messages and whether the text box takes a CPF mask. The search is handed to the grid's model
 * through IKVLocalizador, and the answer arrives in a callback, possibly after Localizar has
 * returned. The outcome then goes to the caller's function and to the Localizado signal;
 * btnOKClick uses that same path to decide whether to close.
 */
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
// One mask serves both directions: EscolherCampo sets it for typing and Conteudo uses it to take
// the value out again, so the two must keep using the same constant.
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
            // A change of option toggles two buttons, the one left and the one chosen; reacting to
            // the latter alone prepares the text box once.
            if (on)
                EscolherCampo();
        });
    }
    // Checked after the connections are made, so this first choice also runs EscolherCampo. That
    // method reads FrbCPF and changes FedtConteudo, so both must exist by now.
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
    // Text typed for one field is dropped when another is chosen, before the mask changes under
    // it.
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
    // Name is also the answer when no button is checked.
    return {QStringLiteral("nome"), QStringLiteral("Nome")};
}

QString TfrmLocalizaBeneficiario::Campo() const { return Opcao().first; }

QString TfrmLocalizaBeneficiario::Rotulo() const { return Opcao().second; }

QString TfrmLocalizaBeneficiario::Conteudo() const
{
    // The masked text is read as displayed and reduced to its value: 111.222.333-44 is searched as
    // 11122233344.
    if (FrbCPF->isChecked())
        return KVMascara::Valor(FedtConteudo->displayText(), kMascaraCPF).trimmed();
    return FedtConteudo->text().trimmed();
}

void TfrmLocalizaBeneficiario::showEvent(QShowEvent* event)
{
    TKVfrmDialog::showEvent(event);
    FedtConteudo->setFocus();
}

void TfrmLocalizaBeneficiario::Localizar(std::function<void(bool achou)> depois)
{
    // Each way out of the search that still has a dialog ends here, so the caller's function runs
    // first and the signal follows, once per search.
    const auto terminar = [this, depois](bool achou) {
        if (depois)
            depois(achou);
        emit Localizado(achou);
    };
    const QString valor = Conteudo();
    if (valor.isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("O campo 'Conteúdo a Localizar' é obrigatório"), QStringLiteral("Atenção"),
                              KVMB::MB_ICONWARNING);
        terminar(false);
        return;
    }
    QAbstractItemModel* model = FGrade ? FGrade->model() : nullptr;
    // A missing grid gives a null model and the cast then gives null too, so that case and a model
    // that cannot search both end as not found, without a message.
    auto* localizador = dynamic_cast<IKVLocalizador*>(model);
    if (!localizador) {
        terminar(false);
        return;
    }
    // Taken now, because the user may choose another option before the answer comes.
    const QString campo = Campo();
    const QString rotulo = Rotulo();
    const QPointer<TfrmLocalizaBeneficiario> self(this);
    // A paged list answers once its read is over, off the window's thread.
    localizador->Localizar(campo, valor, TKVOpcoesLocalizar{}, [self, terminar, campo, rotulo, valor](const IKVLocalizador::TAchado& a) {
        // The dialog may have been destroyed while the list was being read; nobody is told then.
        if (!self)
            return;
        QAbstractItemModel* m = self->FGrade ? self->FGrade->model() : nullptr;
        int coluna = 0;
        // Finds the column by field name without regard to case, so cpf matches CPF; when no
        // column carries the name, column 0 stands.
        for (int c = 0; m && c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, KVRoles::NomeCampo).toString().compare(campo, Qt::CaseInsensitive) == 0)
                coluna = c;
        terminar(TKVFrmDBLocate::Responder(
            self->FGrade, coluna, a,
            [](const QString& erro) { KVWindows::MessageBox(erro, QStringLiteral("Localizar"), KVMB::MB_ICONWARNING); },
            [&] {
                KVWindows::MessageBox(QStringLiteral("O ") + rotulo + QStringLiteral(": ") + valor + KVEnvironment::NewLine()
                                          + QStringLiteral("Não foi encontrado"),
                                      QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
            }));
    });
}

bool TfrmLocalizaBeneficiario::Executar(QWidget* dono, QAbstractItemView* grade)
{
    auto* dialogo = new TfrmLocalizaBeneficiario(grade, dono);
    return dialogo->exec() == QDialog::Accepted;
}

namespace {
// Lets code that knows just the ILocalizacaoBeneficiario interface open this dialog through the
// class registry.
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
    // OK closes only after a match.
    Localizar([this](bool achou) {
        // The base method is named explicitly, since a plain call would start the search again.
        // Without a match the dialog stays open for another try.
        if (achou)
            TKVfrmDialog::btnOKClick();
    });
}
